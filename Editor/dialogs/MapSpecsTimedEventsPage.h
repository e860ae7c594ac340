#pragma once
// The map's timed events, at most 500, listed in the order in which they fire:
// by first day, and events of one day in their stored order, which Up and Down
// change.
#include "Editor/dialogs/ItemListPage.h"
#include "model/MapEvents.h"

#include <cstdint>

class TGameMap;

class TMapSpecsTimedEventsPage : public TItemListPage<TTimedEvent> {
public:
  enum : int {
    IdAdd = 1082, IdEdit = 1083, IdRemove = 1084, IdRemoveAll = 1085, IdList = 1086, IdUp = 1601,
    IdDown = 1602, IdListLabel = 1693,
  };
  static constexpr int MaxEvents = 500;

  TMapSpecsTimedEventsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  int InsertItem(std::size_t index) override;
  std::optional<TTimedEvent> RunEditor(const TTimedEvent& event) override;
  void UpdateButtons() override;
  std::uint8_t PlayersPresent() const;
  void OnMove(int step);

  CButton downButton, upButton;
  const TGameMap* source;
  TGameMap* copy;
};
