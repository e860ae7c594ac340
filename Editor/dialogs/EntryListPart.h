#pragma once
// The list of the treasure contents and quest list categories: one or two headers,
// the list, and Add, Edit, Remove and Remove all below it. The dialog that shows it
// derives from this part too and supplies the entry editor, the texts and the
// limit; a row's item data is the entry itself.
#include "foundation/tables/TextRef.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDialog;
class QGridLayout;

// Item data of an entry of two numbers (creature and count, skill and level): the
// second above the low 16 bits of the first.
std::uintptr_t EntryPair(int first, int second);
int EntryPairFirst(std::uintptr_t data);
int EntryPairSecond(std::uintptr_t data);

class TEntryListPart {
public:
  struct TIds {
    int list, add, edit, remove, removeAll;
  };
  // One header spans both columns; two stand over one column each.
  struct THeader {
    int id;
    TTextRef text;
  };
  // Add, Edit, Remove and Remove all.
  using TButtonTexts = std::array<TTextRef, 4>;
  enum class TInsert { AtEnd, BeforeSelection };

  int GetEntryCount() const { return list.GetCount(); }

protected:
  TEntryListPart(CDialog& owner, TIds ids, std::vector<THeader> headers, const TButtonTexts& buttonTexts,
                 unsigned listStyle, TInsert insert);
  ~TEntryListPart() = default;

  // Headers in row 0 of the grid, the list in row 1, the buttons in row 2.
  void CreateListControls(QGridLayout* grid);
  // Before the owner's base initialisation.
  void SetListTexts();
  // Refills the list from the entries' data in the order given, nothing selected.
  void Refill(const std::vector<std::uintptr_t>& entries);
  std::vector<std::uintptr_t> Entries() const;

  virtual bool CanAdd() const = 0;
  // Runs the entry editor; the new item data, or nothing after Cancel.
  virtual std::optional<std::uintptr_t> EditEntry(std::optional<std::uintptr_t> current) = 0;
  virtual std::string EntryText(std::uintptr_t data) const = 0;
  // The set of what may still be added follows the entries.
  virtual void EntryAdded(std::uintptr_t) {}
  virtual void EntryRemoved(std::uintptr_t) {}
  // After a refill, an add or a remove.
  virtual void EntriesChanged() {}
  // A remove emptied the list.
  virtual void LastEntryRemoved() {}

  CListBox list;
  CButton add, edit, remove, removeAll;

private:
  void Insert(int index, std::uintptr_t data);
  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnRemoveAll();
  void OnSelChange();

  CDialog& owner;
  TIds ids;
  std::vector<THeader> headers;
  std::array<CStatic, 2> headerControls;
  TButtonTexts buttonTexts;
  unsigned listStyle;
  TInsert insert;
};
