#pragma once
// One timed event of a town: what every timed event has (its general and
// resources pages) and what only town events have: buildings it gives the
// town and creatures it adds to the town's dwellings. The pages write into
// the sheet's working event after the modal loop; the caller takes it on OK.
#include "Editor/dialogs/EditTimedEventGeneralPage.h"
#include "Editor/dialogs/PropsSheet.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"

#include <array>
#include <bitset>

class TEditTownEventBuildingsPage : public TPropsPage {
public:
  enum : int { IdLabel = 1480, IdTree = 1481, IdGranted = 1482 };
  static constexpr unsigned TemplateId = 266;
  static constexpr std::uintptr_t Granted = 1u << 16;

  TEditTownEventBuildingsPage(const TTownEvent* event, int townType);
  bool OnInitDialog() override;
  void OnOK() override;
  const TTownBuildingSet& GetGranted() const { return granted; }

protected:
  void CreateControls() override;

private:
  void Grant(HTREEITEM item);
  void Revoke(HTREEITEM item);
  void OnSelectionChanged();
  void OnGrantedClicked();

  const TTownEvent* event;
  int townType;
  TTownBuildingSet granted;
  CStatic label;
  CTreeCtrl tree;
  CButton grantedBox;
};

class TEditTownEventCreaturesPage : public TPropsPage {
public:
  enum : int { IdLabelHeading = 1483, IdCountHeading = 1484, IdNote = 1485, IdLabel0 = 1490, IdCount0 = 1500, IdSpin0 = 1510 };
  static constexpr unsigned TemplateId = 267;
  static constexpr int MaxDigits = 4;
  static constexpr int MaxCount = 9999;

  TEditTownEventCreaturesPage(const TTownEvent* event, int townType);
  bool OnInitDialog() override;
  void OnOK() override;
  const std::array<int, DwellingLevelCount>& GetCounts() const { return counts; }

protected:
  void CreateControls() override;

private:
  struct TRow {
    CStatic label;
    CEdit count;
    CSpinButtonCtrl spin;
  };
  const TTownEvent* event;
  int townType;
  std::array<int, DwellingLevelCount> counts{};
  CStatic labelHeading, countHeading, note;
  std::array<TRow, DwellingLevelCount> rows;
};

class TEditTimedEventResourcesPage;

// Its general page holds OK through the timed-event interface; the same two
// operations serve the town sheet's general page interface.
class TEditTownEventSheet : public TPropsSheet, public TEditTimedEventGeneralPageParentSheet {
public:
  // `present`: the players who own a town or hero (their boxes can change).
  TEditTownEventSheet(CWnd* parent, const std::bitset<8>* present, int townType, int formatIndex,
                      const TTownEvent& event);

  int DoModal() override;
  const TTownEvent& GetEvent() const { return working; }

  // The simple form: the general page holds OK while the name is blank.
  void EnableOK() override { SimpleEnableOK(); }
  void DisableOK() override { SimpleDisableOK(); }

  TEditTimedEventGeneralPage& GeneralPage() const { return *general; }
  TEditTimedEventResourcesPage& ResourcesPage() const { return *resources; }
  TEditTownEventBuildingsPage& BuildingsPage() const { return *buildings; }
  TEditTownEventCreaturesPage& CreaturesPage() const { return *creatures; }

private:
  TTownEvent working;
  TEditTimedEventGeneralPage* general = nullptr;
  TEditTimedEventResourcesPage* resources = nullptr;
  TEditTownEventBuildingsPage* buildings = nullptr;
  TEditTownEventCreaturesPage* creatures = nullptr;
};
