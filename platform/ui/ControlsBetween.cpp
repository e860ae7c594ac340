/*
 * Tests the end id before collecting a control and the start id after it, so neither boundary
 * joins the run.
 */
#include "platform/ui/ControlsBetween.h"

std::vector<CWnd*> ControlsBetween(const CWnd& parent, int afterId, int untilId) {
  std::vector<CWnd*> run;
  bool after = false;
  for (CWnd* control : parent.GetControls()) {
    if (control->GetDlgCtrlID() == untilId)
      break;
    if (after)
      run.push_back(control);
    if (control->GetDlgCtrlID() == afterId)
      after = true;
  }
  return run;
}
