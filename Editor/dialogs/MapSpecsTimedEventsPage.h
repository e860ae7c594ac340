#pragma once
// The map's timed events, at most 500, listed in the order in which they fire:
// by first day, and events of one day in their stored order, which Up and Down
// change.
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"

#include <vector>

class TGameMap;

class TMapSpecsTimedEventsPage : public TPropsPage {
public:
  enum : int {
    IdAdd = 1082, IdEdit = 1083, IdRemove = 1084, IdRemoveAll = 1085, IdList = 1086, IdUp = 1601,
    IdDown = 1602, IdListLabel = 1693,
  };
  static constexpr int MaxEvents = 500;

  TMapSpecsTimedEventsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  const std::vector<TTimedEvent>& GetWorkingList() const { return events; }

protected:
  void CreateControls() override;

private:
  int Insert(std::size_t index);
  void UpdateButtons();
  std::uint8_t PlayersPresent() const;
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnRemoveAll();
  void OnMove(int step);

  CButton downButton, upButton, removeAllButton, removeButton, editButton, addButton;
  CListBox list;
  CStatic listLabel;
  const TGameMap* source;
  TGameMap* copy;
  std::vector<TTimedEvent> events;
};
