#pragma once
// The three parts of a random dwelling's dialog, each a child dialog over one
// part of the object: its owner, its range of creature levels and its
// alignment (a set of town types or a linked random town). Each edits the
// edited object (a map copy's or a clone) and compares with the unedited one.
#include "model/GameMap.h"
#include "model/Generator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <vector>

class TRandomGeneratorOwnerDlg : public CDialog {
public:
  enum : int { IdLabel = 1893, IdOwner = 1727 };
  static constexpr unsigned TemplateId = 322;

  TRandomGeneratorOwnerDlg(const TFlaggableObject* unedited, TFlaggableObject* edited);
  bool OnInitDialog() override;
  void OnOK() override;
  bool modified = false;

protected:
  void CreateControls() override;

private:
  const TFlaggableObject* unedited;
  TFlaggableObject* edited;
  CStatic label;
  CComboBox ownerList;
};

class TRandomGeneratorLevelDlg : public CDialog {
public:
  enum : int { IdGroup = 1894, IdMinLabel = 1895, IdMaxLabel = 1896, IdMin = 1745, IdMax = 1746, IdMinSpin = 1747, IdMaxSpin = 1748 };
  static constexpr unsigned TemplateId = 323;
  static constexpr int TopLevel = 6;

  TRandomGeneratorLevelDlg(const TAbstractRandomlyLeveledGenerator* unedited, TAbstractRandomlyLeveledGenerator* edited);
  bool OnInitDialog() override;
  void OnOK() override;
  bool modified = false;

protected:
  void CreateControls() override;

private:
  // The level shown in an edit (1-7) less one; an empty or unreadable field reads as 0.
  int Shown(const CEdit& edit) const;
  void Show(CEdit& edit, int level);
  void OnMinChanged();
  void OnMaxChanged();

  const TAbstractRandomlyLeveledGenerator* unedited;
  TAbstractRandomlyLeveledGenerator* edited;
  bool correcting = false;
  CButton group;
  CStatic minLabel, maxLabel;
  CEdit minEdit, maxEdit;
  CSpinButtonCtrl minSpin, maxSpin;
};

class TRandomGeneratorAlignmentDlg : public CDialog {
public:
  enum : int { IdGroup = 1897, IdFromBoxes = 1732, IdSameAsTown = 1733, IdTowns = 1742, IdBox8 = 1813 };
  // The boxes of town types 0-7; type 8 has IdBox8.
  static constexpr int IdBox0 = 1734;
  static constexpr unsigned TemplateId = 324;

  TRandomGeneratorAlignmentDlg(const TGameMap* source, TGameMap* copy, int level, int index);
  bool OnInitDialog() override;
  void OnOK() override;
  bool modified = false;

  const std::vector<TObjectKey>& Candidates() const { return candidates; }
  static int BoxId(int townType) { return townType == 8 ? IdBox8 : IdBox0 + townType; }

protected:
  void CreateControls() override;

private:
  TAbstractRandomlyAlignedGenerator* Edited() const;
  const TAbstractRandomlyAlignedGenerator* Unedited() const;
  void OnRadioClicked();
  void OnBoxClicked(int townType);

  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  std::vector<TObjectKey> candidates;
  bool linked = false;
  TAlignmentSet alignments;
  CButton group, fromBoxes, sameAsTown;
  std::array<CButton, AlignmentCount> boxes;
  CListBox towns;
};
