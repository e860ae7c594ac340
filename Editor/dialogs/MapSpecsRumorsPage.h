#pragma once
// The map's rumours, at most 30, listed by name.
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"

#include <vector>

class TGameMap;

class TMapSpecsRumorsPage : public TPropsPage {
public:
  enum : int { IdList = 1068, IdAdd = 1069, IdEdit = 1070, IdRemove = 1071, IdRemoveAll = 1072, IdListLabel = 1692 };
  static constexpr int MaxRumors = 30;

  TMapSpecsRumorsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

  const std::vector<TRumor>& GetWorkingList() const { return rumors; }

protected:
  void CreateControls() override;

private:
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnRemoveAll();
  void EnableItemButtons(bool enable);

  CButton addButton, editButton, removeAllButton, removeButton;
  CListBox list;
  CStatic listLabel;
  const TGameMap* source;
  TGameMap* copy;
  std::vector<TRumor> rumors;
};
