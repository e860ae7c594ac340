#pragma once
// Which of a town's buildings stand at the start and which may never be
// built: the standard buildings of the type with only the fort to choose, or
// custom buildings in a tree where building a building builds what it
// requires and forbidding or removing one does the same to what requires it.
#include "Editor/dialogs/PropsSheet.h"
#include "model/Town.h"
#include "platform/ui/Controls.h"

class TGameMap;

class TTownPropsBuildingsPage : public TPropsPage {
public:
  enum : int {
    IdCustom = 1450, IdFort = 1451, IdTreeLabel = 1452, IdTree = 1453, IdAllowed = 1454, IdBuilt = 1455,
    IdBuildAll = 1456, IdClearAll = 1457, IdDescription = 1458
  };
  static constexpr unsigned TemplateId = 183;
  static constexpr std::uintptr_t Built = 1u << 16;
  static constexpr std::uintptr_t Forbidden = 1u << 17;
  // Forbidden itself or below a forbidden building.
  static constexpr std::uintptr_t Blocked = 1u << 18;
  static constexpr int Fort = 3;

  TTownPropsBuildingsPage(const TGameMap* source, TGameMap* copy, int level, int index);

  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;

private:
  TTown* CopyTown() const;
  void ShowStates();
  void Block(HTREEITEM item);
  void Unblock(HTREEITEM item);
  void Build(HTREEITEM item);
  void Unbuild(HTREEITEM item);
  void ReadTree();
  // In the state bytes: unbuilds every built building that requires `building`.
  void UnbuildDependents(int building);
  void ShowSelection();
  void EnableTree(bool enable);

  void OnCustomClicked();
  void OnFortClicked();
  void OnBuiltClicked();
  void OnAllowedClicked();
  void OnBuildAll();
  void OnClearAll();

  const TGameMap* source;
  TGameMap* copy;
  int level, index;
  const TTown* unedited;
  int townType = 0;
  bool custom = false;
  TTownBuildingStates states{};
  CButton customBox, fortBox, allowedBox, builtBox, buildAllButton, clearAllButton;
  CStatic treeLabel, description;
  CTreeCtrl tree;
};
