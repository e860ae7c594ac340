/*
 * Asks for an artifact through a replaceable hook, or through the modal dialog when none is set.
 */
#include "Editor/dialogs/PickArtifact.h"

#include "Editor/dialogs/SelectArtifactDlg.h"

#include <utility>

namespace {

TArtifactPickerHook& Hook() {
  // Built on first use, so static initialisers elsewhere may set it.
  static TArtifactPickerHook hook;
  return hook;
}

}  // namespace

void SetArtifactPickerHook(TArtifactPickerHook hook) { Hook() = std::move(hook); }

std::optional<int> PickArtifact(CWnd* parent, int formatIndex, int current) {
  if (Hook())
    return Hook()(parent, formatIndex, current);
  TSelectArtifactDlg dialog(parent, formatIndex, current);
  if (dialog.DoModal() != IDOK)
    return std::nullopt;
  return dialog.chosenArtifact;
}
