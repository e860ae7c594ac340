#pragma once
// The dialogs of the three random dwellings, assembled from the owner, level
// and alignment parts. The two with an alignment edit a copy of the map
// (linking to a town changes the map); the level-only one edits a clone.
#include "Editor/dialogs/RandomGeneratorChildDlgs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>

// What the three dialogs share: the children over their placeholders, the
// modal buttons and the OK handling.
class TRandomGeneratorDlgBase : public CDialog {
public:
  enum : int { IdOwnerPlace = 1540, IdSecondPlace = 1743, IdThirdPlace = 1744 };

  bool OnInitDialog() override;
  void OnOK() override;
  bool modified = false;

  TRandomGeneratorOwnerDlg* OwnerPart() const { return owner.get(); }
  TRandomGeneratorLevelDlg* LevelPart() const { return levels.get(); }
  TRandomGeneratorAlignmentDlg* AlignmentPart() const { return alignment.get(); }

protected:
  TRandomGeneratorDlgBase(unsigned templateId, CWnd* parent, const TGameObject& captioned);
  void CreateControls() override;
  // Builds a child; a failed allocation raises TAllocationFailure.
  template <class T, class... A>
  static std::unique_ptr<T> MakeChild(A&&... args);

  std::unique_ptr<TRandomGeneratorOwnerDlg> owner;
  std::unique_ptr<TRandomGeneratorLevelDlg> levels;
  std::unique_ptr<TRandomGeneratorAlignmentDlg> alignment;

private:
  const TGameObject& captioned;
  CStatic ownerPlace, secondPlace, thirdPlace;
  CButton ok, cancel, help;
};

class TRandomGeneratorPropsDlg : public TRandomGeneratorDlgBase {
public:
  static constexpr unsigned TemplateId = 319;
  TRandomGeneratorPropsDlg(CWnd* parent, TGameMap* map, int level, int index);
  int DoModal() override;

private:
  TGameMap* map;
  TGameMap copy;
};

class TRandomlyAlignedGeneratorPropsDlg : public TRandomGeneratorDlgBase {
public:
  static constexpr unsigned TemplateId = 320;
  TRandomlyAlignedGeneratorPropsDlg(CWnd* parent, TGameMap* map, int level, int index);
  int DoModal() override;

private:
  TGameMap* map;
  TGameMap copy;
};

class TRandomlyLeveledGeneratorPropsDlg : public TRandomGeneratorDlgBase {
public:
  static constexpr unsigned TemplateId = 321;
  explicit TRandomlyLeveledGeneratorPropsDlg(CWnd* parent, TRandomlyLeveledGenerator* object);
  int DoModal() override;

private:
  TRandomlyLeveledGenerator* object;
  std::unique_ptr<TGameObject> clone;
  TRandomlyLeveledGenerator* edited;
};
