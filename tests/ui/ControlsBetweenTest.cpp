// The run of controls between two others in creation order.
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsBetween.h"
#include "platform/ui/Dialog.h"

#include <vector>

namespace {

// Five buttons with the ids 1..5, created in that order, then one more with id 3.
class TRow : public CDialog {
public:
  CButton buttons[6];
  bool Build() { return BuildWindow(nullptr, false); }

protected:
  void CreateControls() override {
    for (int i = 0; i < 6; ++i)
      buttons[i].Create(this, i < 5 ? i + 1 : 3, "");
  }
};

std::vector<int> Ids(const std::vector<CWnd*>& run) {
  std::vector<int> ids;
  for (CWnd* control : run)
    ids.push_back(control->GetDlgCtrlID());
  return ids;
}

class ControlsBetweenTest : public TUiTest {};

TEST_F(ControlsBetweenTest, TakesTheControlsStrictlyBetweenInCreationOrder) {
  TRow row;
  ASSERT_TRUE(row.Build());
  const struct {
    int after, until;
    std::vector<int> expected;
  } cases[] = {
    {1, 5, {2, 3, 4}},
    {2, 4, {3}},
    {4, 5, {}},
    {5, 1, {}},      // the end comes first
    {9, 5, {}},      // no such start
    {4, 9, {5, 3}},  // no such end: up to the last control
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ids(ControlsBetween(row, c.after, c.until)), c.expected) << c.after << ".." << c.until;
}

} // namespace
