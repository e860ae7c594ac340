// The frame every property editor shares: the modified protocol of pages, the
// OR of a sheet, OK held disabled by invalid pages, captions and button texts.
#include "EditorTest.h"

#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <QVBoxLayout>

#include <string>

namespace {

// Drives a two-page property sheet through scripted modal runs and checks what reaches the edited
// strings, what counts as modified and when OK is enabled. Each page loads its target string into
// an edit control, tells the parent sheet when the text turns blank or stops being blank, and
// writes the text back on OK. A script has to be pushed before DoModal, because the modal run is
// what plays it. Separate tests cover the blank-string check and the texts taken from the text
// table.
constexpr int IdName = 1001;

// A page editing one name; a blank name is refused through its parent sheet.
class TNamePage : public TPropsPage {
public:
  // The page keeps references to the sheet and to both strings, so all three must outlive it.
  TNamePage(TParentSheet& parent, const std::string& source, std::string& target)
      : TPropsPage(500, GeneralPageTitle()), parent(parent), source(source), target(target) {
    MapNotify(IdName, EN_CHANGE, [this] { OnNameChanged(); });
  }

  // The value is loaded before the base call because, as in MFC, that call runs the data exchange
  // that fills the edit from it.
  bool OnInitDialog() override {
    ClearModified();
    value = target;
    invalid = false;
    CDialog::OnInitDialog();
    return true;
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IdName, value); }
  // UpdateData(true) pulls the edit text into value through DoDataExchange. The comparison is with
  // source, so a name that was changed and then changed back counts as unmodified.
  void OnOK() override {
    UpdateData(true);
    target = value;
    NoteChange(target != source);
  }

  int applied = 0;

protected:
  void CreateControls() override {
    auto* layout = new QVBoxLayout(GetWidget());
    edit.Create(this, IdName, WS_VISIBLE | WS_TABSTOP);
    layout->addWidget(edit.GetWidget());
  }

private:
  // Only a switch between blank and not blank is reported. The sheet counts these calls, so going
  // from "" to "  " must not disable OK a second time, or one EnableOK would no longer undo it.
  void OnNameChanged() {
    bool blank = IsBlankString(edit.GetWindowText());
    if (blank != invalid) {
      invalid = blank;
      blank ? parent.DisableOK() : parent.EnableOK();
    }
  }

  TParentSheet& parent;
  const std::string& source;
  std::string& target;
  std::string value;
  bool invalid = false;
  CEdit edit;
};

class TTwoNameSheet : public TPropsSheet, public TParentSheet {
public:
  // AddOwnedPage leaves ownership with the sheet; the array holds plain pointers for the tests to
  // look at.
  TTwoNameSheet(const std::string (&source)[2], std::string (&target)[2])
      : TPropsSheet(MapSpecsCaption(), nullptr) {
    for (int i = 0; i < 2; ++i)
      pages[i] = &AddOwnedPage<TNamePage>(*this, source[i], target[i]);
  }
  void EnableOK() override { CountedEnableOK(); }
  void DisableOK() override { CountedDisableOK(); }

  TNamePage* pages[2] = {};
};

class PropsSheetTest : public TEditorTest {
protected:
  void SetUp() override {
    TEditorTest::SetUp();
    LoadDemoTexts();
  }
  // Both arrays start equal, so an OK without edits compares equal on each page.
  const std::string source[2] = {"north", "south"};
  std::string target[2] = {"north", "south"};
};

// The cast is unchecked, so the dialog must be a TPropsSheet. The result follows the active page
// and has to be fetched again after SetActivePage.
CEdit* NameEdit(CDialog& sheet) {
  auto& s = static_cast<TPropsSheet&>(sheet);
  return s.GetActivePage()->GetDlgItemAs<CEdit>(IdName);
}

}  // namespace

TEST(IsBlankStringTest, OnlyWhiteSpaceIsBlank) {
  const struct {
    const char* text;
    bool blank;
  } cases[] = {
    {"", true}, {" ", true}, {" \t\n\v\f\r", true}, {"x", false}, {"x   ", false}, {"  \tx", false}, {" x ", false},
    {"\t\t.\t", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsBlankString(c.text), c.blank) << '"' << c.text << '"';
}

TEST_F(PropsSheetTest, OKAppliesOnlyShownPagesAndReportsChange) {
  TTwoNameSheet sheet(source, target);
  TModalScript::PushDialog([](CDialog& d) {
    NameEdit(d)->SetWindowText("east");
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(target[0], "east");
  // The second page never loaded its value, so running its OnOK would have replaced "south" with
  // an empty string.
  EXPECT_EQ(target[1], "south");
  EXPECT_TRUE(sheet.pages[0]->IsModified());
  EXPECT_FALSE(sheet.pages[1]->IsPageCreated());
  EXPECT_FALSE(sheet.pages[1]->IsModified());
  // One modified page is enough: true for the first and false for the second gives true for the
  // sheet.
  EXPECT_TRUE(sheet.IsModified());
}

TEST_F(PropsSheetTest, OKWithoutChangeAndCancelReportNothing) {
  {
    TTwoNameSheet sheet(source, target);
    TModalScript::PushDialog([](CDialog& d) {
      // Showing the second page makes it take part in OK; it writes "south" over "south", which is
      // no change.
      static_cast<TPropsSheet&>(d).SetActivePage(1);
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.IsModified());
  }
  {
    TTwoNameSheet sheet(source, target);
    TModalScript::PushDialog([](CDialog& d) {
      // The edit reaches only the control, since the target is written in OnOK and Cancel does not
      // get there.
      NameEdit(d)->SetWindowText("west");
      d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_FALSE(sheet.IsModified());
    EXPECT_EQ(target[0], "north");
  }
}

// With two invalid pages, making one valid leaves OK disabled until the other is.
TEST_F(PropsSheetTest, CountingFormHoldsOKWhileAnyPageIsInvalid) {
  TTwoNameSheet sheet(source, target);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TTwoNameSheet&>(d);
    // The count of invalid pages runs 1 here, 2 after the second page is emptied, 1 after "up" and
    // 0 after "down".
    NameEdit(d)->SetWindowText("  ");
    EXPECT_FALSE(s.IsOKEnabled());
    s.SetActivePage(1);
    NameEdit(d)->SetWindowText("");
    EXPECT_EQ(s.InvalidPageCount(), 2);
    NameEdit(d)->SetWindowText("up");
    EXPECT_FALSE(s.IsOKEnabled());
    s.SetActivePage(0);
    NameEdit(d)->SetWindowText("down");
    EXPECT_TRUE(s.IsOKEnabled());
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(target[0], "down");
  EXPECT_EQ(target[1], "up");
}

TEST_F(PropsSheetTest, CaptionsAndButtonsComeFromTheTextTable) {
  TTwoNameSheet sheet(source, target);
  EXPECT_EQ(sheet.pages[0]->GetTitle(), EditorText::Shared<158>.c_str());
  // Without this check, two empty strings would satisfy the comparison that follows.
  EXPECT_FALSE(MapSpecsCaption().empty());
  EXPECT_EQ(MapSpecsCaption(), EditorText::Shared<5>.c_str());
  EXPECT_EQ(EventSheetCaption(), EditorText::Shared<7>.c_str());

  class TButtons : public CDialog {
  public:
    TButtons() : CDialog(300) {}
    bool OnInitDialog() override {
      // The buttons are created with empty texts, so what the script reads later can only have
      // been set by this call.
      SetModalButtonTexts(*this);
      return CDialog::OnInitDialog();
    }

  protected:
    void CreateControls() override {
      auto* layout = new QVBoxLayout(GetWidget());
      // The first pair is spelled out so that the braced pairs after it can take its type.
      for (auto [button, id] : {std::pair{&ok, IDOK}, {&cancel, IDCANCEL}, {&help, IDHELP}}) {
        button->Create(this, id, "", BS_PUSHBUTTON | WS_VISIBLE);
        layout->addWidget(button->GetWidget());
      }
    }
    CButton ok, cancel, help;
  } dialog;
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), EditorText::Shared<155>.c_str());
    EXPECT_EQ(d.GetDlgItem(IDCANCEL)->GetWindowText(), EditorText::Shared<156>.c_str());
    EXPECT_EQ(d.GetDlgItem(IDHELP)->GetWindowText(), EditorText::Shared<157>.c_str());
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
