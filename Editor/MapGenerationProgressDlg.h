#pragma once
// The modeless progress window shown while the random map generator runs on the
// main thread: shown and painted once, then only its bar moves.
#include "Editor/rmg/ProgressBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class TMapGenerationProgressDlg : public CDialog, public type_progress_bar {
public:
  enum : int { IdProgress = 1872, IdText = 1873 };

  // Creates and shows the window at once, centred over the parent's client area
  // (or the screen); raises TRuntimeError when it cannot be created.
  explicit TMapGenerationProgressDlg(CWnd* parent);
  ~TMapGenerationProgressDlg() override;

  void set_total(int total) override;
  void advance(int steps) override;

  bool OnInitDialog() override;
  CProgressCtrl& GetProgressCtrl() { return progress; }

protected:
  void CreateControls() override;
  void OnDestroy() override;

private:
  CStatic text;
  CProgressCtrl progress;
  bool ready = false;
};
