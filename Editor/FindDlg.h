#pragma once
// Find: the catalogue of search patterns (an object class, a given artifact,
// dwelling, town type, ...), the dialog that picks one, and the search itself.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

class TGameObject;
class TGameMap;

// A pattern looks only at the object's type: its class and subtype.
class TObjectPattern {
public:
  virtual ~TObjectPattern() = default;
  virtual bool Matches(const TGameObject& object) const = 0;
  // The display name, read from the game tables loaded at start-up.
  virtual std::string GetName() const = 0;
};

using TFindPatterns = std::vector<std::unique_ptr<TObjectPattern>>;

// The 567 patterns in their fixed order; the index is what the view keeps.
const TFindPatterns& GetFindPatterns();
// The first pattern in catalogue order that matches, -1 for none.
int FindPatternForObject(const TGameObject& object);

class TFindDlg : public CDialog {
public:
  enum : int { IdLabel = 1672, IdList = 1622, IdFindNext = 1620, IdFindPrevious = 1621 };

  // patternIndex: the pattern to preselect, -1 for none.
  TFindDlg(CWnd* parent, int patternIndex);
  bool OnInitDialog() override;
  void OnOK() override;

  int patternIndex;
  bool backwards = false;

protected:
  void CreateControls() override;

private:
  void OnSelectionChanged();
  void Search(bool back);

  CStatic label;
  CListBox list;
  CButton findNext, findPrevious, cancelButton;
};

// A search position: level and object index.
struct TFindPosition {
  int level = 0;
  int index = 0;
  friend bool operator==(const TFindPosition&, const TFindPosition&) = default;
};

// The next (or previous) object of both levels after `start` that matches the
// pattern, coming back to `start` last; none (index 0) when nothing matches.
// A start of index 0 means no selection.
TFindPosition FindObjectOnMap(const TGameMap& map, int pattern, TFindPosition start, bool backwards);
