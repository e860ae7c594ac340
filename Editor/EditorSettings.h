#pragma once
// The seven user settings of section "Settings" of the profile: read once at
// start-up, changed by the View commands and the options dialog, written back
// at exit.
class TProfile;

struct TEditorSettings {
  int zoom = 0;                    // 0..2
  bool grid = false;
  bool passability = false;
  bool animation = false;
  bool cycling = false;
  unsigned autosave = 0;           // minutes, 0..60, 0 = off
  unsigned specialTileFreq = 4;    // 0..8
};

// The process-wide values.
TEditorSettings& EditorSettings();

// Reads the keys in the order of the record, each with the current value as
// default; values out of range are corrected quietly.
void LoadEditorSettings(const TProfile& profile);
// Writes the seven keys as integers (booleans as 0 or 1).
void SaveEditorSettings(TProfile& profile);
