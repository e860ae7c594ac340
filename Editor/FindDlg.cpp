/*
 * Offers a fixed list of object patterns, lets the user choose one in a dialog and walks the
 * objects of the map to the next or previous match. A pattern is known by its index in the list
 * from GetFindPatterns(): the dialog stores it with each list entry, FindPatternForObject returns
 * it and FindObjectOnMap takes it. The order in which the list is built thus fixes the meaning of
 * the indices, and also which pattern wins when an object matches several.
 */
#include "Editor/FindDlg.h"

#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/TownTraits.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// An index outside the table gives an empty name instead of reading past its end. The sign is
// tested before the cast, which would turn -1 into a huge number.
template <std::size_t N>
std::string Entry(const std::array<std::string, N>& table, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? table[static_cast<std::size_t>(i)] : std::string();
}

class TSingleTypePattern : public TObjectPattern {
public:
  explicit TSingleTypePattern(int objectClass) : objectClass(objectClass) {}
  bool Matches(const TGameObject& o) const override { return o.GetObjectClass() == objectClass; }

protected:
  int objectClass;
};

class TSingleTypeSingleExtraPattern : public TObjectPattern {
public:
  TSingleTypeSingleExtraPattern(int objectClass, int subtype) : objectClass(objectClass), subtype(subtype) {}
  bool Matches(const TGameObject& o) const override {
    return o.GetObjectClass() == objectClass && o.GetObjectSubclass() == subtype;
  }

protected:
  int objectClass, subtype;
};

// One list entry for two subtypes of the same class.
class TSingleTypeDoubleExtraPattern : public TObjectPattern {
public:
  TSingleTypeDoubleExtraPattern(int objectClass, int subtype1, int subtype2)
      : objectClass(objectClass), subtype1(subtype1), subtype2(subtype2) {}
  bool Matches(const TGameObject& o) const override {
    return o.GetObjectClass() == objectClass && (o.GetObjectSubclass() == subtype1 || o.GetObjectSubclass() == subtype2);
  }

protected:
  int objectClass, subtype1, subtype2;
};

// One list entry for two object classes, whatever the subtype.
class TDoubleTypePattern : public TObjectPattern {
public:
  TDoubleTypePattern(int class1, int class2) : class1(class1), class2(class2) {}
  bool Matches(const TGameObject& o) const override {
    return o.GetObjectClass() == class1 || o.GetObjectClass() == class2;
  }

protected:
  int class1, class2;
};

class TDoubleTypeSingleExtraPattern : public TObjectPattern {
public:
  TDoubleTypeSingleExtraPattern(int class1, int class2, int subtype) : class1(class1), class2(class2), subtype(subtype) {}
  bool Matches(const TGameObject& o) const override {
    // The parentheses matter: without them the subtype would be checked for class2 only.
    return (o.GetObjectClass() == class1 || o.GetObjectClass() == class2) && o.GetObjectSubclass() == subtype;
  }

protected:
  int class1, class2, subtype;
};

class TGeneralSingleTypePattern : public TSingleTypePattern {
public:
  using TSingleTypePattern::TSingleTypePattern;
  std::string GetName() const override { return GetObjectClassName(objectClass); }
};

class TGeneralDoubleTypePattern : public TDoubleTypePattern {
public:
  using TDoubleTypePattern::TDoubleTypePattern;
  // The name comes from class1 alone, so the order of the constructor arguments decides what the
  // list shows.
  std::string GetName() const override { return GetObjectClassName(class1); }
};

class TArtifactPattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TArtifactPattern(int artifact) : TSingleTypeSingleExtraPattern(5, artifact) {}
  std::string GetName() const override {
    return IsValidArtifact(subtype) ? ArtifactTraits[static_cast<std::size_t>(subtype)].name : std::string();
  }
};

class TCreatureBankPattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TCreatureBankPattern(int bank) : TSingleTypeSingleExtraPattern(16, bank) {}
  std::string GetName() const override { return Entry(CreatureBankNames, subtype); }
};

// Shared by the single and the double pattern of class 17, so that both name a subtype alike.
std::string OneCreatureGeneratorName(int subtype) {
  return subtype >= 0 && subtype < OneCreatureGeneratorCount
             ? OneCreatureGeneratorInfos[static_cast<std::size_t>(subtype)].name
             : std::string();
}

class TGenerator1Pattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TGenerator1Pattern(int subtype) : TSingleTypeSingleExtraPattern(17, subtype) {}
  std::string GetName() const override { return OneCreatureGeneratorName(subtype); }
};

class TGenerator1DoublePattern : public TSingleTypeDoubleExtraPattern {
public:
  TGenerator1DoublePattern(int subtype1, int subtype2) : TSingleTypeDoubleExtraPattern(17, subtype1, subtype2) {}
  // Named after the first subtype only: the pair 51 and 68 appears under the name of 51 but finds
  // both.
  std::string GetName() const override { return OneCreatureGeneratorName(subtype1); }
};

class TGenerator4Pattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TGenerator4Pattern(int subtype) : TSingleTypeSingleExtraPattern(20, subtype) {}
  std::string GetName() const override {
    return subtype >= 0 && subtype < FourCreatureGeneratorCount
               ? FourCreatureGeneratorInfos[static_cast<std::size_t>(subtype)].name
               : std::string();
  }
};

class TGarrisonPattern : public TDoubleTypeSingleExtraPattern {
public:
  explicit TGarrisonPattern(int subtype) : TDoubleTypeSingleExtraPattern(33, 219, subtype) {}
  std::string GetName() const override { return Entry(GarrisonNames, subtype); }
};

class THeroClassPattern : public TSingleTypeSingleExtraPattern {
public:
  explicit THeroClassPattern(int heroClass) : TSingleTypeSingleExtraPattern(34, heroClass) {}
  std::string GetName() const override {
    return subtype >= 0 && subtype < HeroClassCount ? HeroClassTraits[static_cast<std::size_t>(subtype)].name
                                                    : std::string();
  }
};

class TMinePattern : public TDoubleTypeSingleExtraPattern {
public:
  explicit TMinePattern(int subtype) : TDoubleTypeSingleExtraPattern(53, 220, subtype) {}
  std::string GetName() const override { return Entry(MineNames, subtype); }
};

class TCreaturePattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TCreaturePattern(int creature) : TSingleTypeSingleExtraPattern(54, creature) {}
  std::string GetName() const override {
    return IsValidCreature(subtype) ? CreatureTraits[static_cast<std::size_t>(subtype)].singular : std::string();
  }
};

class TResourcePattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TResourcePattern(int resource) : TSingleTypeSingleExtraPattern(79, resource) {}
  std::string GetName() const override { return Entry(ResourceTypeNames, subtype); }
};

class TTownTypePattern : public TSingleTypeSingleExtraPattern {
public:
  explicit TTownTypePattern(int townType) : TSingleTypeSingleExtraPattern(98, townType) {}
  std::string GetName() const override {
    // The size of this table is read at run time, so the bound comes from the table and not from a
    // constant.
    const auto& table = TownTypeTraitsTable();
    return subtype >= 0 && static_cast<std::size_t>(subtype) < table.size()
               ? table[static_cast<std::size_t>(subtype)].name
               : std::string();
  }
};

// Inclusive ranges of numbers.
std::vector<int> Ranges(std::initializer_list<std::pair<int, int>> ranges) {
  // Ranges of 2 to 2 and 4 to 15 give 2, 4, 5 and so on up to 15, thirteen numbers in all. A range
  // whose first number exceeds its last adds nothing.
  std::vector<int> numbers;
  for (auto [first, last] : ranges)
    for (int n = first; n <= last; ++n)
      numbers.push_back(n);
  return numbers;
}

// Adds the patterns for whole classes first and those for single subtypes after them. Inserting or
// moving an entry shifts the indices of those that follow and can change which pattern
// FindPatternForObject reports.
TFindPatterns BuildFindPatterns() {
  TFindPatterns p;
  for (int c : Ranges({{2, 2}, {4, 15}, {22, 32}, {34, 39}, {41, 45}, {47, 49}, {51, 52}, {54, 98}, {100, 113},
                       {162, 164}, {206, 216}, {222, 222}, {224, 229}, {231, 231}}))
    p.push_back(std::make_unique<TGeneralSingleTypePattern>(c));
  p.push_back(std::make_unique<TGeneralDoubleTypePattern>(53, 220));
  p.push_back(std::make_unique<TGeneralDoubleTypePattern>(99, 221));
  // Pairs two runs of classes at a constant distance of 51: k = 0 joins 114 with 165, and k = 24
  // joins 138 with 189.
  for (int k = 0; k <= 24; ++k)
    p.push_back(std::make_unique<TGeneralDoubleTypePattern>(114 + k, 165 + k));
  p.push_back(std::make_unique<TGeneralDoubleTypePattern>(143, 190));
  // Here the distance is 44, from 147 with 191 up to 161 with 205.
  for (int k = 0; k <= 14; ++k)
    p.push_back(std::make_unique<TGeneralDoubleTypePattern>(147 + k, 191 + k));
  p.push_back(std::make_unique<TGeneralDoubleTypePattern>(21, 223));
  p.push_back(std::make_unique<TGeneralDoubleTypePattern>(46, 230));
  for (int a = 7; a <= 140; ++a)
    p.push_back(std::make_unique<TArtifactPattern>(a));
  for (int b = 0; b <= 6; ++b)
    p.push_back(std::make_unique<TCreatureBankPattern>(b));
  // The subtypes left out between 0 and 79 are 7, 13, 16, 47, 51 and 68 to 72. They are the ones
  // covered by the five pairs below, so each subtype has one entry of its own or one shared entry.
  for (int s : Ranges({{0, 6}, {8, 12}, {14, 15}, {17, 46}, {48, 50}, {52, 67}, {73, 79}}))
    p.push_back(std::make_unique<TGenerator1Pattern>(s));
  for (auto [s1, s2] : std::initializer_list<std::pair<int, int>>{{51, 68}, {7, 69}, {13, 70}, {16, 71}, {47, 72}})
    p.push_back(std::make_unique<TGenerator1DoublePattern>(s1, s2));
  for (int s = 0; s <= 1; ++s)
    p.push_back(std::make_unique<TGenerator4Pattern>(s));
  // Each of these entries covers classes 33 and 219 together, as the mine entries below cover 53
  // and 220.
  for (int s = 0; s <= 1; ++s)
    p.push_back(std::make_unique<TGarrisonPattern>(s));
  for (int h = 0; h <= 15; ++h)
    p.push_back(std::make_unique<THeroClassPattern>(h));
  for (int s = 0; s <= 7; ++s)
    p.push_back(std::make_unique<TMinePattern>(s));
  // Creatures 122, 124, 126 and 128 get no entry.
  for (int c : Ranges({{0, 121}, {123, 123}, {125, 125}, {127, 127}, {129, 144}}))
    p.push_back(std::make_unique<TCreaturePattern>(c));
  for (int r = 0; r <= 6; ++r)
    p.push_back(std::make_unique<TResourcePattern>(r));
  for (int t = 0; t <= 8; ++t)
    p.push_back(std::make_unique<TTownTypePattern>(t));
  return p;
}

} // namespace

const TFindPatterns& GetFindPatterns() {
  // Built on the first call and constant from then on, so an index stays valid for as long as the
  // program runs.
  static const TFindPatterns patterns = BuildFindPatterns();
  return patterns;
}

// Returns the first match, or -1 when no pattern fits. An object of class 5 and subtype 7 gives 2,
// the entry for class 5 as a whole, since classes 2 and 4 take indices 0 and 1; the artifact entry
// for 7 also matches but comes later.
int FindPatternForObject(const TGameObject& object) {
  const TFindPatterns& patterns = GetFindPatterns();
  for (std::size_t i = 0; i < patterns.size(); ++i)
    if (patterns[i]->Matches(object))
      return static_cast<int>(i);
  return -1;
}

// ---- The dialog

TFindDlg::TFindDlg(CWnd* parent, int patternIndex) : CDialog(308, parent), patternIndex(patternIndex) {
  // Both buttons end in Search and differ only in the direction they pass.
  MapNotify(IdList, LBN_SELCHANGE, [this] { OnSelectionChanged(); });
  MapNotify(IdFindNext, BN_CLICKED, [this] { Search(false); });
  MapNotify(IdFindPrevious, BN_CLICKED, [this] { Search(true); });
}

void TFindDlg::CreateControls() {
  auto* layout = new QVBoxLayout(GetWidget());
  label.Create(this, IdLabel);
  // Sorting by name means that a position in the list says nothing about the pattern's index,
  // which is why each item carries the index as its data.
  list.Create(this, IdList, WS_VISIBLE | WS_TABSTOP | LBS_SORT);
  layout->addWidget(label.GetWidget());
  layout->addWidget(list.GetWidget(), 1);
  findNext.Create(this, IdFindNext, "", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  findPrevious.Create(this, IdFindPrevious, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  cancelButton.Create(this, IDCANCEL, "", BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (CButton* b : {&findNext, &findPrevious, &cancelButton})
    buttons->addWidget(b->GetWidget());
  layout->addLayout(buttons);
  SetWindowText(EditorText::Row<182>.c_str());
}

bool TFindDlg::OnInitDialog() {
  cancelButton.SetWindowText(EditorText::Row<158>.c_str());
  label.SetWindowText(EditorText::Row<351>.c_str());
  findNext.SetWindowText(EditorText::Row<352>.c_str());
  findPrevious.SetWindowText(EditorText::Row<353>.c_str());
  CDialog::OnInitDialog();
  const TFindPatterns& patterns = GetFindPatterns();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    int item = list.AddString(patterns[i]->GetName());
    // Has to follow its AddString at once, because the returned position holds only until a later
    // name is sorted in before it.
    list.SetItemData(item, i);
  }
  // Looked up after the list is complete, when the positions no longer shift. A patternIndex of
  // -1, or one that no item carries, leaves nothing selected.
  int selected = -1;
  if (patternIndex >= 0)
    for (int item = 0; item < list.GetCount(); ++item)
      if (list.GetItemData(item) == static_cast<std::uintptr_t>(patternIndex))
        selected = item;
  if (selected >= 0) {
    list.SetCurSel(selected);
    if (QListWidget* w = list.List())
      w->scrollToItem(w->item(selected), QAbstractItemView::PositionAtTop);
  }
  // The search buttons work only with a selection; OnSelectionChanged keeps this up to date
  // afterwards.
  findNext.EnableWindow(selected >= 0);
  findPrevious.EnableWindow(selected >= 0);
  return true;
}

void TFindDlg::OnSelectionChanged() {
  bool any = list.GetCurSel() >= 0;
  findNext.EnableWindow(any);
  findPrevious.EnableWindow(any);
}

void TFindDlg::Search(bool back) {
  // Stored before OnOK, which may close the dialog, so that the direction and the pattern are both
  // set when it ends.
  backwards = back;
  OnOK();
}

void TFindDlg::OnOK() {
  int item = list.GetCurSel();
  // Enter without a choice searches for nothing.
  if (item < 0)
    return;
  // Translates the sorted list position back to the index in GetFindPatterns(), the form that
  // FindObjectOnMap expects.
  patternIndex = static_cast<int>(list.GetItemData(item));
  EndDialog(IDOK);
}

// ---- The search

TFindPosition FindObjectOnMap(const TGameMap& map, int pattern, TFindPosition start, bool backwards) {
  // Goes once round the objects of both levels, beginning with the neighbour of start, and returns
  // the first match. A bad pattern index, a map without objects or a full circle without a match
  // gives a default position.
  const TFindPatterns& patterns = GetFindPatterns();
  if (pattern < 0 || static_cast<std::size_t>(pattern) >= patterns.size())
    return {};
  const TObjectPattern& wanted = *patterns[static_cast<std::size_t>(pattern)];
  // Index 0 stands for no object. Level 1 is asked for only when the map has an underground.
  const bool has[2] = {map.GetLevel(0).GetFirstObject() != 0,
                       map.HasUnderground() && map.GetLevel(1).GetFirstObject() != 0};
  // The loop below needs at least one object to step to.
  if (!has[0] && !has[1])
    return {};
  // An object lifted by a drag is selected but out of the level's order.
  if (start.index == 0 || start.level < 0 || start.level > 1 || !has[start.level] ||
      !map.GetLevel(start.level).GetObject(start.index) ||
      map.GetLevel(start.level).GetLiftedObject() == start.index) {
    // No selection: find next starts at the very last object, find previous at the very first.
    if (!backwards)
      start = has[1] ? TFindPosition{1, map.GetLevel(1).GetLastObject()} : TFindPosition{0, map.GetLevel(0).GetLastObject()};
    else
      start = has[0] ? TFindPosition{0, map.GetLevel(0).GetFirstObject()} : TFindPosition{1, map.GetLevel(1).GetFirstObject()};
  }
  // From here on start is an object within its level's order. The loop ends only by coming back to
  // it, so a start outside that order would never be reached again.
  TFindPosition at = start;
  do {
    const TMapLevel& level = map.GetLevel(at.level);
    // The step comes before the test. With nothing selected, starting at the very last object
    // therefore makes the very first one the first to be examined.
    at.index = backwards ? level.GetPrevObject(at.index) : level.GetNextObject(at.index);
    // Past the end of a level, the walk moves to the other level if that has objects and otherwise
    // wraps round in the same one. With objects 3 and 8 on level 0 and 5 on level 1, a forward
    // search from 8 visits 5, then 3, then 8 itself.
    if (at.index == 0) {
      if (has[1 - at.level])
        at.level = 1 - at.level;
      const TMapLevel& next = map.GetLevel(at.level);
      // Enters the level from the end that suits the direction: going backwards begins at its last
      // object.
      at.index = backwards ? next.GetLastObject() : next.GetFirstObject();
    }
    const TGameObject* object = map.GetLevel(at.level).GetObject(at.index);
    if (object && wanted.Matches(*object))
      return at;
  } while (!(at == start));
  // The start object is tested last, so a selected object that is the only match is found again,
  // and this point is reached only when nothing matches.
  return {};
}
