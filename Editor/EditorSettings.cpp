/*
 * Keeps the one settings record of the process and moves it to and from the profile. Loading and
 * saving must use the same key names, or a setting would fall back to its default at the next
 * start.
 */
#include "Editor/EditorSettings.h"

#include "platform/ui/Profile.h"

namespace {

constexpr const char* Section = "Settings";

} // namespace

TEditorSettings& EditorSettings() {
  // Created on the first call with the defaults of the struct, which therefore also serve as
  // defaults for the first load.
  static TEditorSettings settings;
  return settings;
}

void LoadEditorSettings(const TProfile& profile) {
  TEditorSettings& s = EditorSettings();
  int zoom = profile.GetInt(Section, "Zoom", s.zoom);
  // Out of range means back to 0, not to the nearest limit: 3 gives 0, not 2.
  s.zoom = zoom < 0 || zoom > 2 ? 0 : zoom;
  s.grid = profile.GetInt(Section, "Grid", s.grid) != 0;
  s.passability = profile.GetInt(Section, "Passability", s.passability) != 0;
  s.animation = profile.GetInt(Section, "Animation", s.animation) != 0;
  s.cycling = profile.GetInt(Section, "Cycling", s.cycling) != 0;
  // Compared as unsigned, so that a negative value is out of range too.
  auto autosave = static_cast<unsigned>(profile.GetInt(Section, "Autosave", static_cast<int>(s.autosave)));
  // 60 is kept, while 61 turns autosave off.
  s.autosave = autosave > 60 ? 0 : autosave;
  auto frequency = static_cast<unsigned>(profile.GetInt(Section, "SpecialTileFreq", static_cast<int>(s.specialTileFreq)));
  // 8 is kept, while 9 gives the default 4.
  s.specialTileFreq = frequency > 8 ? 4 : frequency;
}

void SaveEditorSettings(TProfile& profile) {
  const TEditorSettings& s = EditorSettings();
  profile.WriteInt(Section, "Zoom", s.zoom);
  profile.WriteInt(Section, "Grid", s.grid ? 1 : 0);
  profile.WriteInt(Section, "Passability", s.passability ? 1 : 0);
  profile.WriteInt(Section, "Animation", s.animation ? 1 : 0);
  profile.WriteInt(Section, "Cycling", s.cycling ? 1 : 0);
  profile.WriteInt(Section, "Autosave", static_cast<int>(s.autosave));
  profile.WriteInt(Section, "SpecialTileFreq", static_cast<int>(s.specialTileFreq));
}
