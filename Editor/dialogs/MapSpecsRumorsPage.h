/*
 * Declares a list page that supplies the rumour-specific steps, inserting a row and running the
 * editor, to a generic base.
 */
#pragma once
// The map's rumours, at most 30, listed by name.
#include "Editor/dialogs/ItemListPage.h"
#include "model/MapEvents.h"

class TGameMap;

class TMapSpecsRumorsPage : public TItemListPage<TRumor> {
public:
  enum : int { IdList = 1068, IdAdd = 1069, IdEdit = 1070, IdRemove = 1071, IdRemoveAll = 1072, IdListLabel = 1692 };
  static constexpr int MaxRumors = 30;

  TMapSpecsRumorsPage(const TGameMap* source, TGameMap* copy);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  int InsertItem(std::size_t index) override;
  std::optional<TRumor> RunEditor(const TRumor& rumor) override;

  // Serves only as the reference for the comparison in OnOK; edits are written to `copy`.
  const TGameMap* source;
  TGameMap* copy;
};
