// The new-campaign and campaign properties dialogs, driven as the user would.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/CampaignView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

// Gives the item data of the rows in list order, so the tests compare type numbers and not row
// texts. The list is not checked for null: the dialog passed has to be the new-campaign one.
std::vector<int> Types(CDialog& d) {
  auto* list = d.GetDlgItemAs<CListBox>(TNewCampaignDlg::IdTypeList);
  std::vector<int> types;
  for (int i = 0; i < list->GetCount(); ++i)
    types.push_back(ItemData(*list, i));
  return types;
}

void ClickRadio(CDialog& d, int id) { d.GetDlgItemAs<CButton>(id)->Click(); }

class CampaignPropsDlgTest : public TColdrinDataTest {
protected:
  // The base class is set up first, then the campaign is made. The modified flag is cleared last,
  // so that a flag found set later comes from the test itself.
  void SetUp() override {
    TColdrinDataTest::SetUp();
    NewCampaign(doc);
    doc.SetModifiedFlag(false);
  }
  TCampaignDoc doc;
};

TEST_F(CampaignPropsDlgTest, NewCampaignOffersTheLaterTypesOnlyForTheThirdEdition) {
  TNewCampaignDlg dialog(nullptr, 1, 2);
  // The script is queued before DoModal, which opens the dialog and runs it.
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_EQ(d.GetWindowText(), (CampaignText::Text<6, 1>.c_str()));
    EXPECT_EQ(Types(d).size(), 13u);
    ClickRadio(d, TNewCampaignDlg::IdEdition2);
    EXPECT_EQ(Types(d).size(), 20u);
    auto* list = d.GetDlgItemAs<CListBox>(TNewCampaignDlg::IdTypeList);
    // Type 16 is not among the types of edition 1, whose list ends at 13, so the switch back below
    // takes the selected row away.
    list->SetCurSel(FindItem(*list, 16));
    ClickRadio(d, TNewCampaignDlg::IdEdition1);
    EXPECT_EQ(Types(d).back(), 13);
    EXPECT_EQ(SelectedData(*list), 1) << "the first type is selected when the chosen one went";
    d.PressButton(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetEdition(), 1);
  // The dialog was opened with type 2, so 1 shows that the selection made by the switch was read
  // and not the initial value.
  EXPECT_EQ(dialog.GetCampaignType(), 1);
}

TEST_F(CampaignPropsDlgTest, ADoubleClickOnATypeIsOk) {
  TNewCampaignDlg dialog(nullptr, 2, 1);
  TModalScript::PushDialog([](CDialog& d) {
    auto* list = d.GetDlgItemAs<CListBox>(TNewCampaignDlg::IdTypeList);
    list->SetCurSel(FindItem(*list, 19));
    // The script presses no button: the IDOK expected below has to come from the double click.
    d.OnChildNotify(TNewCampaignDlg::IdTypeList, TNotifyInfo{LBN_DBLCLK});
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.GetEdition(), 2);
  EXPECT_EQ(dialog.GetCampaignType(), 19);
}

TEST_F(CampaignPropsDlgTest, FileNewWithCancelKeepsTheCampaign) {
  doc.GetCampaign()->SetName("Still here");
  TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDCANCEL); });
  // With this request set, SaveModified opens the new-campaign dialog. Its Cancel makes
  // SaveModified return false, which tells the caller to keep the document.
  doc.SetAskForNewCampaign();
  EXPECT_FALSE(doc.SaveModified());
  EXPECT_EQ(doc.GetCampaign()->GetName(), "Still here");
}

TEST_F(CampaignPropsDlgTest, OkWithoutChangesLeavesTheDocumentAlone) {
  TCampaignPropsDlg dialog(nullptr, doc);
  TModalScript::PushDialog([](CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(TCampaignPropsDlg::IdEdition1)->IsWindowEnabled()) << "an edition is never lowered";
    // One entry more than the 48 that EarlierEditionsCanBeRaised expects for editions 0 and 1.
    EXPECT_EQ(d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic)->GetCount(), 49);
    d.PressButton(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(CampaignPropsDlgTest, TextsAtTheirLimitsSurviveAnUntouchedOk) {
  // The edit counts a line break as two characters, the campaign as one; a text
  // imported or read from a file may fill the campaign's limit with line breaks, and
  // a name read from a file may be longer than the edit's limit.
  std::string lines;
  // Each round adds 30 characters and runs only while the result stays below the limit, so the
  // resize pads with 1 to 30 letters and never cuts. With a limit of 100 the loop stops at 90 and
  // ten are added.
  while (lines.size() + 30 < CampaignDescriptionLimit)
    lines += std::string(29, 'd') + '\n';
  lines.resize(CampaignDescriptionLimit, 'e');
  // Every byte but a carriage return (which a multi-line edit takes for a line break),
  // line breaks inside the one-line name included.
  std::string bytes;
  // Starting at 1 leaves the zero byte out as well, which makes 254 characters.
  for (int c = 1; c < 256; ++c)
    if (c != '\r')
      bytes += char(c);
  // The last case has blanks and tabs at the ends of both texts, which shows that nothing is
  // trimmed.
  struct TCase {
    std::string name, description;
  } cases[] = {
    {std::string(CampaignNameLimit, 'n'), lines},
    {std::string(CampaignNameLimit + 20, 'm'), "short"},
    {bytes, bytes},
    {"\t lead and trail ", " \t"},
  };
  for (const TCase& c : cases) {
    doc.GetCampaign()->SetName(c.name);
    doc.GetCampaign()->SetDescription(c.description);
    // Cleared after both texts are set, and for each case anew, so the check below sees only what
    // this dialog did.
    doc.SetModifiedFlag(false);
    TCampaignPropsDlg dialog(nullptr, doc);
    TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_FALSE(doc.IsModified());
    // The texts are compared besides the flags, since a text could be altered without the dialog
    // reporting it.
    EXPECT_EQ(doc.GetCampaign()->GetName(), c.name);
    EXPECT_EQ(doc.GetCampaign()->GetDescription(), c.description);
  }
}

// A name copied from a text file brings its line end along: the name edit keeps
// the first line only, so the campaign's exported texts still read back.
TEST_F(CampaignPropsDlgTest, APastedNameKeepsItsFirstLineAndTheTextsReadBack) {
  TCampaignPropsDlg dialog(nullptr, doc);
  TModalScript::PushDialog([](CDialog& d) {
    // The paste goes to the widget as a key press, because SetWindowText would not take the path
    // of a paste.
    QWidget* name = d.GetDlgItem(TCampaignPropsDlg::IdName)->GetWidget();
    name->setFocus();
    QGuiApplication::clipboard()->setText("Elves\r\nof the north\r\n");
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    d.PressButton(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(doc.GetCampaign()->GetName(), "Elves");
  std::ostringstream out;
  doc.GetCampaign()->ExportTexts(out);
  // The import goes into a copy, which has the same scenarios as the campaign that was exported.
  TCampaign copy = *doc.GetCampaign();
  std::istringstream in(out.str());
  EXPECT_NO_THROW(copy.ImportTexts(in));
}

TEST_F(CampaignPropsDlgTest, ChangesReachTheDocumentOnOkOnly) {
  struct TCase {
    int button;
    // Cancel has to come first: it expects an empty name and a clear modified flag, and the OK
    // case leaves neither behind.
    bool applied;
  } cases[] = {{IDCANCEL, false}, {IDOK, true}};
  for (const TCase& c : cases) {
    TCampaignPropsDlg dialog(nullptr, doc);
    TModalScript::PushDialog([&](CDialog& d) {
      d.GetDlgItem(TCampaignPropsDlg::IdName)->SetWindowText("New name");
      // Typed with the edit's two-character line break; the campaign is expected to hold a single
      // line feed.
      d.GetDlgItem(TCampaignPropsDlg::IdDescription)->SetWindowText("Line one\r\nLine two");
      d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdOptionFlag)->SetCheck(BST_CHECKED);
      auto* music = d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic);
      // SetCurSel takes a row, so FindItem first looks up the row whose item data is 48.
      music->SetCurSel(FindItem(*music, 48));
      d.PressButton(c.button);
    });
    dialog.DoModal();
    EXPECT_EQ(doc.IsModified(), c.applied);
    EXPECT_EQ(doc.GetCampaign()->GetName(), c.applied ? "New name" : "");
  }
  EXPECT_EQ(doc.GetCampaign()->GetDescription(), "Line one\nLine two");
  EXPECT_EQ(doc.GetCampaign()->GetOptionFlag(), 1);
  EXPECT_EQ(doc.GetCampaign()->GetMusic(), 48);
}

// The option flag or the music changed alone is a change: stored, and the campaign
// marked modified.
TEST_F(CampaignPropsDlgTest, TheFlagOrTheMusicAloneIsAChange) {
  struct TCase {
    const char* what;
    int flag;
    // Each case differs from the zeros set below in one field only, so a dialog that missed that
    // field would report no change.
    int music;
  } cases[] = {{"flag", 1, 0}, {"music", 0, 30}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    doc.GetCampaign()->SetOptionFlag(0);
    doc.GetCampaign()->SetMusic(0);
    doc.SetModifiedFlag(false);
    TCampaignPropsDlg dialog(nullptr, doc);
    TModalScript::PushDialog([&](CDialog& d) {
      // Both controls are set in each case; one of them gets the value it already has, which must
      // not matter.
      d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdOptionFlag)->SetCheck(c.flag ? BST_CHECKED : BST_UNCHECKED);
      auto* music = d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic);
      music->SetCurSel(FindItem(*music, c.music));
      d.PressButton(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetCampaign()->GetOptionFlag(), c.flag);
    EXPECT_EQ(doc.GetCampaign()->GetMusic(), c.music);
  }
}

TEST_F(CampaignPropsDlgTest, EarlierEditionsCanBeRaised) {
  struct TCase {
    int edition;
    int click;  // 0: none
    int expected;
    int musicEntries;
  } cases[] = {
    {0, 0, 0, 48},
    {0, TCampaignPropsDlg::IdEdition1, 1, 48},
    {1, TCampaignPropsDlg::IdEdition2, 2, 48},
  };
  for (const TCase& c : cases) {
    doc.SetEditionIndex(c.edition);
    // Cleared after the edition is set, so that only a click in the dialog can account for a
    // modified document.
    doc.SetModifiedFlag(false);
    TCampaignPropsDlg dialog(nullptr, doc);
    TModalScript::PushDialog([&](CDialog& d) {
      // At edition 0 neither button is checked, as there is no button for that edition.
      EXPECT_EQ(d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdEdition1)->GetCheck(), c.edition == 1 ? 1 : 0);
      EXPECT_EQ(d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdEdition2)->GetCheck(), 0);
      EXPECT_EQ(d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic)->GetCount(), c.musicEntries);
      if (c.click)
        ClickRadio(d, c.click);
      d.PressButton(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(doc.GetEditionIndex(), c.expected);
    // OK marks the document only when the edition really moved: the first case stays at 0 and
    // unmodified, the second goes from 0 to 1.
    EXPECT_EQ(doc.IsModified(), c.expected != c.edition);
  }
}

TEST_F(CampaignPropsDlgTest, AVersionThreeCampaignTakesMusicOnlyWithALaterEdition) {
  // A version-3 file keeps no music: a choice made there would be lost by the save.
  doc.SetEditionIndex(0);
  TCampaignPropsDlg dialog(nullptr, doc);
  TModalScript::PushDialog([](CDialog& d) {
    auto* music = d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic);
    EXPECT_FALSE(music->IsWindowEnabled());
    ClickRadio(d, TCampaignPropsDlg::IdEdition1);
    // The box has to follow the click at once, while the dialog is still open, or the music could
    // not be chosen in the same visit.
    EXPECT_TRUE(music->IsWindowEnabled());
    music->SetCurSel(FindItem(*music, 40));
    d.PressButton(IDOK);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(doc.GetEditionIndex(), 1);
  // Written and read back in the raised edition, which proves that the music reaches the file and
  // not only the campaign in memory.
  const auto [read, edition] = ReadCampaignBytes(WriteCampaignBytes(*doc.GetCampaign(), doc.GetEditionIndex()));
  EXPECT_EQ(edition, 1);
  EXPECT_EQ(read.GetMusic(), 40);
}

} // namespace
