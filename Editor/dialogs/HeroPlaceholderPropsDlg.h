/*
 * Declares a dialog that keeps the map it was given by pointer beside a whole TGameMap of its own,
 * with one placeholder pointer for each. The given placeholder is reached through a pointer to
 * const, so edits can go only through copyPlaceholder. A level and an index say which object is
 * meant.
 */
#pragma once
// A hero placeholder: its owner and either a rating (1 to 8) or a specific hero,
// chosen by class and then by hero. Edits a copy of the map.
#include "model/GameMap.h"
#include "model/Hero.h"
#include "Editor/dialogs/ObjectEditDlg.h"
#include "platform/ui/Controls.h"

#include <array>
#include <set>

class THeroPlaceholderPropsDlg : public TObjectEditDlg {
public:
  enum : int {
    IdRatingLabel = 1820,
    IdHeroLabel = 1916,
    IdClassLabel = 1915,
    IdOwner = 1727,
    IdOwnerLabel = 1893,
    IdRatingSpin = 1817,
    IdRating = 1816,
    IdHero = 1255,
    IdClass = 1344,
    IdByRating = 1814,
    IdSpecificHero = 1815,
    IdGroup = 1914,
  };
  static constexpr int TemplateId = 335;

  THeroPlaceholderPropsDlg(CWnd* parent, TGameMap* map, int level, int index);

  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

protected:
  void CreateControls() override;

private:
  void OnModeClicked();
  void OnRatingKillFocus();
  void OnClassChanged();
  void FillHeroes(int heroClass);
  int RatingFromEdit() const;

  CStatic ratingLabel, heroLabel, classLabel, ownerLabel;
  CComboBox ownerList;
  CSpinButtonCtrl ratingSpin;
  CEdit ratingEdit;
  CComboBox heroList, classList;
  CButton byRating, specificHero, group;
  int mode = 0;
  int shownMode = 0;
  TGameMap* received;
  int level;
  int index;
  const THeroPlaceholder* receivedPlaceholder;
  TGameMap copy;
  THeroPlaceholder* copyPlaceholder;
  // One set for each class index from 0 to HeroClassCount - 1. A std::set holds no duplicates and
  // is walked in ascending order.
  std::array<std::set<int>, HeroClassCount> classHeroes;
};
