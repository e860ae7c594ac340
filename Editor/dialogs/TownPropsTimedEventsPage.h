#pragma once
// A town's own timed events, listed by the day they first fire; events of one
// day keep their stored order, which Up and Down change.
#include "Editor/dialogs/PropsSheet.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"

#include <bitset>
#include <vector>

class TGameMap;

class TTownPropsTimedEventsPage : public TPropsPage {
public:
  enum : int {
    IdLabel = 1470, IdList = 1471, IdAdd = 1472, IdEdit = 1473, IdDelete = 1474, IdDeleteAll = 1475, IdUp = 1476,
    IdDown = 1477
  };
  static constexpr unsigned TemplateId = 265;
  static constexpr std::size_t MaxEvents = 500;

  TTownPropsTimedEventsPage(const TGameMap* source, TGameMap* copy, int level, int index);

  bool OnInitDialog() override;
  void OnOK() override;

  const std::vector<TTownEvent>& GetWorkingList() const { return events; }

protected:
  void CreateControls() override;

private:
  TTown* CopyTown() const;
  int Insert(std::size_t i);
  void OnSelectionChanged();
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnDeleteAll();
  void OnMove(int direction);
  // Runs the town event sheet on the event; true with OK, the result in `event`.
  bool EditEvent(TTownEvent& event);

  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  const TTown* unedited;
  std::bitset<8> present;
  std::vector<TTownEvent> events;
  CStatic label;
  CListBox list;
  CButton addButton, editButton, deleteButton, deleteAllButton, upButton, downButton;
};
