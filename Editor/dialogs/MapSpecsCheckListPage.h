#pragma once
// A map specifications page of one sorted check list in columns under a label:
// the artifacts and the secondary skills the map allows. Each page keeps its
// own rule for what a cleared box may leave.
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

#include <string>

class TGameMap;

class TMapSpecsCheckListPage : public TPropsPage {
protected:
  TMapSpecsCheckListPage(unsigned templateId, const std::string& title, int listId, int labelId,
                         const TGameMap* source, TGameMap* copy);

  void CreateControls() override;
  // Two columns over the list's width, once the items are in.
  void SplitIntoColumns();
  virtual void OnCheckChanged(int item) = 0;

  CCheckListBox list;
  CStatic label;
  const TGameMap* source;
  TGameMap* copy;

private:
  int listId, labelId;
};
