#pragma once
// The editor of everything a hero carries: the worn positions and the backpack.
// A child dialog without buttons of its own; its owner reads the artifacts
// after its own OK.
#include "model/HeroTables.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <cstdint>

// One count per position kind: how many positions of the kind worn combination
// artifacts hold locked for their components.
using TArtifactLockCounts = std::array<int, 15>;

class TArtifactsDlg : public CDialog {
public:
  enum : int {
    IdSpellBook = 1204,
    IdList = 1188,
    IdRemoveAll = 1132,
    IdRemove = 1131,
    IdEdit = 1130,
    IdAdd = 1129,
    IdLabel = 1645,
  };
  static constexpr int TemplateId = 360;
  static constexpr int BackpackPosition = 19;
  static constexpr int MaxBackpack = 64;

  // Creates the window at once over the owner's placeholder; TRuntimeError when
  // that fails.
  TArtifactsDlg(CWnd* parent, int formatIndex, int placeholderId);

  bool OnInitDialog() override;
  void SetArtifacts(const THeroArtifacts& artifacts);
  const THeroArtifacts& GetArtifacts() const { return current; }
  // The owner enables or disables the editor as a whole.
  void Enable(bool enable);
  bool IsEnabled() const { return enabled; }

  std::uint32_t GetFreePositions() const { return freePositions; }
  const TArtifactLockCounts& GetLockCounts() const { return lockCounts; }

  // Item data of a row.
  // The artifact takes the low 16 bits with its sign: a damaged file may hold a
  // negative number, which must not borrow from the position.
  static std::uintptr_t RowData(int position, int artifact) {
    return static_cast<std::uintptr_t>(position) * 65536u + static_cast<std::uint16_t>(artifact);
  }

protected:
  void CreateControls() override;

private:
  std::uint32_t ManagedPositions() const;
  void RecomputeFreePositions();
  // The row's index, -1 when the row could not be completed.
  int AddEntry(int index, int artifact, int position);
  void RemoveEntry(int row);
  void RemoveAllEntries();
  void SortBy(int column);
  bool CanAddMore() const;
  int SelectedRow() const;
  void SelectRow(int row);
  void UpdateRowButtons();

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnRemoveAll();
  void OnSpellBook();

  CButton spellBook;
  CListCtrl list;
  CButton removeAllButton, removeButton, editButton, addButton;
  CStatic label;
  int formatIndex;
  THeroArtifacts current;
  std::uint32_t freePositions = 0;
  TArtifactLockCounts lockCounts{};
  bool enabled = true;
};
