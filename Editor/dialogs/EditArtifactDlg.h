#pragma once
// Adds or changes one entry of the artifacts editor: a position (worn or the
// backpack) and an artifact that fits it, combination artifacts included.
#include "Editor/dialogs/ArtifactsDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>

class TEditArtifactDlg : public CDialog {
public:
  enum : int { IdArtifact = 1134, IdPosition = 1133, IdPositionLabel = 1668, IdArtifactLabel = 1669 };
  static constexpr int TemplateId = 178;

  // Adding an entry.
  TEditArtifactDlg(CWnd* parent, const std::uint32_t* freePositions, const TArtifactLockCounts* lockCounts,
                   bool backpackFull, int formatIndex);
  // Changing one.
  TEditArtifactDlg(CWnd* parent, const std::uint32_t* freePositions, const TArtifactLockCounts* lockCounts,
                   bool backpackFull, int formatIndex, int artifact, int position);

  bool OnInitDialog() override;
  void OnOK() override;

  // Whether the artifact may go to the worn position now.
  bool Fits(int artifact, int position) const;

  // The choice, read after IDOK: an artifact and a position (19 the backpack).
  int chosenArtifact = -1;
  int chosenPosition = TArtifactsDlg::BackpackPosition;

protected:
  void CreateControls() override;

private:
  void FillArtifacts();
  void OnPositionChanged();
  void OnArtifactChanged();

  CButton okButton, cancelButton, helpButton;
  CComboBox artifactList, positionList;
  CStatic positionLabel, artifactLabel;
  const std::uint32_t* freePositions;
  const TArtifactLockCounts* lockCounts;
  bool backpackFull;
  int formatIndex;
};
