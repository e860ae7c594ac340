// The scenario property sheet: the general page's map, colour, prerequisites, choice
// and text; the prologue, epilogue and crossover pages; OK and Cancel.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "foundation/tables/GameTables.h"
#include "Libraries/ResourceManager/Archives.h"
#include "Libraries/ResourceManager/Resource.h"
#include "tools/gamedata/CampaignPictures.h"
#include "tools/gamedata/LodWriter.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>

#include <filesystem>

namespace {

// The values are page indexes: Show hands them to SetActivePage and GetPage as plain ints, so
// their order must match the order in which the sheet holds its pages.
enum Page { General, Prologue, Epilogue, Crossover, StartingOptions };

// Run plays one user session on a slot of `doc`: the script given to it drives the open sheet and
// must end it with a button. The tests then read the campaign for what was stored and `modified`
// for what the sheet reported.
class ScenarioPropsSheetTest : public TColdrinDataTest {
protected:
  void SetUp() override {
    TColdrinDataTest::SetUp();
    NewCampaign(doc);
    doc.SetModifiedFlag(false);
  }
  // Fetched from the document on each call, so no reference is held across a second NewCampaign,
  // which some tests make.
  TCampaign& Campaign() { return *doc.GetCampaign(); }
  // Runs the sheet on the slot; `act` gets the sheet and ends it.
  template <class Act> int Run(int slot, Act act) {
    // The sheet lives only as long as this call, so its modified state is copied out before it is
    // destroyed.
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    // The script is queued before DoModal, because DoModal comes back only after the sheet has
    // been ended. The cast relies on this sheet being the next dialog to open. Capturing `act` by
    // reference is enough, as it runs inside this call.
    TModalScript::PushDialog([&](CDialog& d) { act(static_cast<CPropertySheet&>(d)); });
    const int result = sheet.DoModal();
    modified = sheet.IsModified();
    return result;
  }
  // Activates the page as a click on its tab would and returns it. A test that leaves a page out
  // of its script thereby also tests OK with that page not activated.
  static CPropertyPage& Show(CPropertySheet& sheet, Page page) {
    EXPECT_TRUE(sheet.SetActivePage(int(page)));
    return *sheet.GetPage(int(page));
  }
  // The check is an EXPECT with the id in its message, since the fatal ASSERT form cannot be used
  // in a function that returns a value.
  template <class T> static T& Item(CPropertyPage& page, int id) {
    T* item = page.GetDlgItemAs<T>(id);
    EXPECT_NE(item, nullptr) << id;
    return *item;
  }
  // `value` is the data stored with the entry, not its row: FindItem turns it into a row.
  // Selecting from code stands in for the user's click, so the change notification is passed to
  // the page by hand.
  static void Choose(CPropertyPage& page, int id, int value) {
    auto& list = Item<CComboBox>(page, id);
    list.SetCurSel(FindItem(list, value));
    page.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
  }

  TCampaignDoc doc;
  // Holds the answer of the latest Run only; each Run overwrites it. A test that builds its own
  // sheet has to ask that sheet instead.
  bool modified = false;
};

TEST_F(ScenarioPropsSheetTest, ASlotWithoutAMapKeepsOnlyItsColourAndCancelKeepsNothing) {
  // Cancel goes first: the colour is then still expected to be 0. After the OK round it is 5, and
  // a cancelled choice of 5 could no longer be told from a stored one.
  for (int button : {IDCANCEL, IDOK}) {
    Run(1, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, General);
      EXPECT_EQ(Item<CStatic>(page, TScenarioPropsGeneralPage::IdTitle).GetWindowText(), (CampaignText::Text<1, 25>.c_str()));
      // Without a map the general page stays usable for the colour while its text box is disabled;
      // the prologue page is disabled as a whole.
      EXPECT_FALSE(Item<CWnd>(page, TScenarioPropsGeneralPage::IdText).IsWindowEnabled());
      EXPECT_FALSE(Show(sheet, Prologue).IsWindowEnabled());
      // Back to the general page, so that the colour is chosen on the active page.
      Show(sheet, General);
      Choose(page, TScenarioPropsGeneralPage::IdColour, 5);
      sheet.PressButton(button);
    });
    EXPECT_EQ(Campaign().GetScenario(1).GetRegionColour(), button == IDOK ? 5 : 0);
    EXPECT_EQ(modified, button == IDOK);
  }
}

// Each label of the general page stands beside or just above what it names.
TEST_F(ScenarioPropsSheetTest, GeneralPageLabelsStandByWhatTheyName) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("labels.ztm", "Labels"));
  using P = TScenarioPropsGeneralPage;
  Run(0, [](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    // Lets Qt carry out pending layout work, so that the rectangles read below are the final ones.
    QApplication::processEvents();
    QWidget* top = page.GetWidget();
    // Gives a control's rectangle in the page's own coordinates. Controls may sit in different
    // parent widgets, and their local positions could not be compared directly.
    const auto at = [top, &page](int id) {
      QWidget* w = page.GetDlgItem(id)->GetWidget();
      return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    };
    // `above` tells which of the two placements is checked: label over the control, or label to
    // the left of it.
    struct TPair {
      int label, control;
      bool above;
    };
    // Ties each label id to its control by position, so a change in the order of LabelIds has to
    // be followed here.
    const TPair pairs[] = {{P::LabelIds[0], P::IdRegion, false},   {P::LabelIds[1], P::IdTitle, false},
                           {P::LabelIds[2], P::IdFileName, false}, {P::LabelIds[3], P::IdColour, false},
                           {P::LabelIds[4], P::IdChoice, true},    {P::LabelIds[5], P::IdPrerequisites, true}};
    for (const TPair& p : pairs) {
      SCOPED_TRACE(page.GetDlgItem(p.label)->GetWindowText());
      const QRect label = at(p.label), control = at(p.control);
      if (p.above) {
        // QRect's bottom() is the last row inside the rectangle, top + height - 1, so a label and
        // a control that touch still pass.
        EXPECT_LE(label.bottom(), control.top());
        // The gap must be smaller than the label is high. A label at top 10 with height 16 has its
        // bottom at 25, so a control may start at 40 (gap 15) but not at 41 (gap 16).
        EXPECT_LT(control.top() - label.bottom(), label.height());
        // The two must also overlap horizontally, or a label over the neighbouring column would
        // pass.
        EXPECT_TRUE(label.left() < control.right() && control.left() < label.right());
      } else {
        // Beside the control the distance is left open: the label has to end before the control
        // begins and share some of its height.
        EXPECT_LE(label.right(), control.left());
        EXPECT_TRUE(label.top() < control.bottom() && control.top() < label.bottom());
      }
    }
    sheet.PressButton(IDCANCEL);
  });
}

// A map file's name may be as long as the file system allows, and a map from
// another tool may have a title as long: the sheet keeps to the screen, so that
// OK and Cancel can be reached, and the page still holds the whole texts.
TEST_F(ScenarioPropsSheetTest, LongMapFileNameAndTitleKeepTheSheetOnTheScreen) {
  // The file name comes to 244 characters with its extension. A wide letter is used so that the
  // texts need as much room as possible; both would stretch the sheet if the layout followed them.
  const std::string fileName = std::string(240, 'W') + ".ztm", title(200, 'W');
  Campaign().SetScenarioMap(0, DemoScenarioMap(fileName, title));
  using P = TScenarioPropsGeneralPage;
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    QApplication::processEvents();
    // availableGeometry leaves out areas the desktop keeps for itself, such as a task bar, and
    // frameGeometry below includes the window's frame.
    const QRect area = sheet.GetWidget()->screen()->availableGeometry();
    EXPECT_LE(sheet.GetWidget()->frameGeometry().width(), area.width());
    for (int id : {IDOK, IDCANCEL}) {
      QWidget* button = sheet.GetDlgItem(id)->GetWidget();
      // The button's corner is mapped to global coordinates because the screen area is given in
      // them. The whole button has to lie inside, not just a part of it.
      EXPECT_TRUE(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()))) << id;
    }
    // What is painted may be cut short, but the control must still report the full text.
    EXPECT_EQ(page.GetDlgItem(P::IdFileName)->GetWindowText(), fileName);
    EXPECT_EQ(page.GetDlgItem(P::IdTitle)->GetWindowText(), title);
    sheet.PressButton(IDCANCEL);
  });
}

TEST_F(ScenarioPropsSheetTest, ChoosingAMapFileTakesItOnOkOnly) {
  const std::string path = WriteMapFile("chosen.ztm", "Chosen");
  // Choose and Replace take one place: one of them is shown; Save and Remove need a map.
  const auto mapButtons = [](CPropertyPage& page) {
    using P = TScenarioPropsGeneralPage;
    // The order of the four answers is Choose visible, Replace visible, Save enabled, Remove
    // enabled. An empty slot gives {true, false, false, false} and a slot with a map {false, true,
    // true, true}.
    return std::vector<bool>{Item<CButton>(page, P::IdChoose).IsWindowVisible(),
                             Item<CButton>(page, P::IdReplace).IsWindowVisible(),
                             Item<CButton>(page, P::IdSave).IsWindowEnabled(),
                             Item<CButton>(page, P::IdRemove).IsWindowEnabled()};
  };
  // Cancel goes first, so that the slot is still empty when the OK round starts and both rounds
  // can expect the same buttons at the beginning.
  for (int button : {IDCANCEL, IDOK}) {
    Run(0, [&](CPropertySheet& sheet) {
      // Pages shown before the map is chosen follow it too.
      for (Page other : {Prologue, Epilogue, Crossover})
        EXPECT_FALSE(Show(sheet, other).IsWindowEnabled()) << other;
      CPropertyPage& page = Show(sheet, General);
      EXPECT_EQ(mapButtons(page), (std::vector<bool>{true, false, false, false}));
      // A cancelled file dialog takes nothing.
      TModalScript::PushFileDialog(std::nullopt);
      // The answer to the file dialog is queued before the click, since the dialog opens and
      // closes within Click.
      Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
      EXPECT_EQ(mapButtons(page), (std::vector<bool>{true, false, false, false}));
      TModalScript::PushFileDialog(path);
      Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
      EXPECT_EQ(mapButtons(page), (std::vector<bool>{false, true, true, true}));
      EXPECT_EQ(Item<CStatic>(page, TScenarioPropsGeneralPage::IdTitle).GetWindowText(), "Chosen");
      // A newly chosen map comes with choice 1 already selected, without any action on the box.
      EXPECT_EQ(SelectedData(Item<CComboBox>(page, TScenarioPropsGeneralPage::IdChoice)), 1);
      for (Page other : {Prologue, Epilogue, Crossover})
        EXPECT_TRUE(Show(sheet, other).IsWindowEnabled()) << other << ": the other pages follow the map";
      Show(sheet, General);
      // The edit takes a line break as two characters, "\r\n"; the scenario stores "\n". The check
      // after the loop shows the conversion made on OK.
      Item<CEdit>(page, TScenarioPropsGeneralPage::IdText).SetWindowText("Story\r\ntold");
      sheet.PressButton(button);
    });
    // The map was already shown on all pages, so this tells whether it was held in the sheet's own
    // state until OK.
    EXPECT_EQ(Campaign().GetScenario(0).HasMap(), button == IDOK);
  }
  // The scenario keeps the bare file name, although the file dialog returned a full path.
  EXPECT_EQ(Campaign().GetScenario(0).GetMap()->GetFileName(), "chosen.ztm");
  EXPECT_EQ(Campaign().GetScenario(0).GetText(), "Story\ntold");
  EXPECT_TRUE(Campaign().GetScenario(0).GetStartingOptions() != nullptr);

  // Removing the map and choosing the same file again is a change.
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    // This run opens on a slot that already has its map, so the page must start with the buttons
    // that follow a choice in the earlier runs.
    EXPECT_EQ(mapButtons(page), (std::vector<bool>{false, true, true, true}));
    // Save with its file dialog cancelled writes nothing.
    const auto before = std::distance(std::filesystem::directory_iterator(temp.Path()), {});
    TModalScript::PushFileDialog(std::nullopt);
    Item<CButton>(page, TScenarioPropsGeneralPage::IdSave).Click();
    // The number of entries in the folder is compared, so a file written under any new name would
    // show.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), before);
    Item<CButton>(page, TScenarioPropsGeneralPage::IdRemove).Click();
    EXPECT_EQ(mapButtons(page), (std::vector<bool>{true, false, false, false}));
    // After the removal the file name gives way to the same text that stands for the title of an
    // empty slot.
    EXPECT_EQ(Item<CStatic>(page, TScenarioPropsGeneralPage::IdFileName).GetWindowText(), (CampaignText::Text<1, 25>.c_str()));
    TModalScript::PushFileDialog(path);
    Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
    sheet.PressButton(IDOK);
  });
  // The slot ends with a map of the same name and content as before, yet the sheet must report a
  // change: the scenario was removed and begun anew in between.
  EXPECT_TRUE(modified);
}

TEST_F(ScenarioPropsSheetTest, AScenarioTextAtItsLimitWithLineBreaksSurvivesAnUntouchedOk) {
  // The text import fills the limit counting a line break as one character; the
  // edit counts two.
  std::string text;
  // Adds lines of 39 letters and a break while another 40 characters stay below the limit. With a
  // limit of 600 this stops at 560 characters, after 14 lines.
  while (text.size() + 40 < ScenarioTextLimit)
    text += std::string(39, 't') + '\n';
  // Fills the rest exactly up to the limit. For 600 that is 40 more letters, and the edit then has
  // to hold 614 characters because each of the 14 breaks takes two.
  text.resize(ScenarioTextLimit, 'u');
  Campaign().SetScenarioMap(0, DemoScenarioMap("t.ztm"));
  Campaign().GetScenarioForWriting(0).SetText(text);
  Run(0, [&](CPropertySheet& sheet) {
    // Shows the general page so that the text passes through its edit and is read back on OK.
    Show(sheet, General);
    sheet.PressButton(IDOK);
  });
  EXPECT_FALSE(modified);
  EXPECT_EQ(Campaign().GetScenario(0).GetText(), text);
}

// The list offers the other scenarios that can be required without closing a circle. One that is
// already required through another is shown checked but disabled, because unchecking it could have
// no effect while the link through the other remains.
TEST_F(ScenarioPropsSheetTest, PrerequisitesOfferNoCycleAndGreyIndirectOnes) {
  for (int slot = 0; slot < 3; ++slot)
    Campaign().SetScenarioMap(slot, DemoScenarioMap("m" + std::to_string(slot) + ".ztm", "Map " + std::to_string(slot)));
  // Slot 1 requires slot 0 and slot 2 requires slot 1, so slot 2 requires slot 0 indirectly.
  Campaign().SetPrerequisite(1, 0, true);
  Campaign().SetPrerequisite(2, 1, true);
  Run(2, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    auto& list = Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites);
    // Slots 0 and 1 are offered to slot 2; a scenario is not offered as its own prerequisite.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(ItemData(list, 0), 0);
    EXPECT_EQ(list.GetCheck(0), BST_CHECKED);
    EXPECT_FALSE(list.List()->item(0)->flags() & Qt::ItemIsEnabled) << "a prerequisite through slot 1";
    EXPECT_TRUE(list.List()->item(1)->flags() & Qt::ItemIsEnabled);
    // Unchecking the direct one frees the indirect one.
    list.List()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(list.GetCheck(0), BST_CHECKED);
    // The link to slot 0 is kept when the one through slot 1 goes. It can now be removed by
    // itself, so the entry has to become enabled without the list being reopened.
    EXPECT_TRUE(list.List()->item(0)->flags() & Qt::ItemIsEnabled) << "now a direct prerequisite";
    sheet.PressButton(IDOK);
  });
  EXPECT_TRUE(modified);
  // Only the unchecked link is expected to go. Slot 1 still requires slot 0, which is why the next
  // run offers slot 0 nothing.
  EXPECT_FALSE(Campaign().IsPrerequisite(2, 1));
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    EXPECT_EQ(Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites).GetCount(), 0)
        << "slots 1 and 2 depend on slot 0 and are not offered";
    sheet.PressButton(IDCANCEL);
  });
}

// A click on an entry's box changes its check without selecting the entry: the
// entry whose check changed is the one that counts, not the selected one.
TEST_F(ScenarioPropsSheetTest, ThePrerequisiteWhoseBoxIsClickedIsTaken) {
  for (int slot = 0; slot < 3; ++slot)
    Campaign().SetScenarioMap(slot, DemoScenarioMap("m" + std::to_string(slot) + ".ztm", "Map " + std::to_string(slot)));
  Run(2, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    auto& list = Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites);
    ASSERT_EQ(list.GetCount(), 2);
    // Selects the first entry while the second one is checked below, so that a handler reading the
    // selection would take the wrong slot.
    list.SetCurSel(0);
    list.List()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list.GetCheck(0), BST_UNCHECKED);
    EXPECT_EQ(list.GetCheck(1), BST_CHECKED);
    sheet.PressButton(IDOK);
  });
  EXPECT_TRUE(modified);
  EXPECT_TRUE(Campaign().IsPrerequisite(2, 1));
  EXPECT_FALSE(Campaign().IsPrerequisite(2, 0));
}

// Checking a prerequisite also gives it to the slots that require this one, and
// unchecking it takes it from this slot only: the copy keeps the other slot's flag, but
// with nothing changed OK leaves the campaign as it was.
TEST_F(ScenarioPropsSheetTest, APrerequisiteCheckedAndUncheckedAgainLeavesTheCampaignAsItWas) {
  for (int slot = 0; slot < 3; ++slot)
    Campaign().SetScenarioMap(slot, DemoScenarioMap("m" + std::to_string(slot) + ".ztm", "Map " + std::to_string(slot)));
  // Slot 0 requires slot 1, the slot being edited. Checking slot 2 for slot 1 therefore hands it
  // on to slot 0 as well.
  Campaign().SetPrerequisite(0, 1, true);
  Run(1, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, General);
    auto& list = Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites);
    // Slot 0 is not offered to slot 1, since the two would then require each other; slot 2 is the
    // one entry left.
    ASSERT_EQ(list.GetCount(), 1);
    ASSERT_EQ(ItemData(list, 0), 2);
    list.List()->item(0)->setCheckState(Qt::Checked);
    list.List()->item(0)->setCheckState(Qt::Unchecked);
    sheet.PressButton(IDOK);
  });
  // The working copy now differs from the campaign by the flag left on slot 0, so comparing whole
  // copies would report a change. What counts is that slot 1's own prerequisites are the same as
  // at the start.
  EXPECT_FALSE(modified);
  EXPECT_TRUE(Campaign().IsPrerequisite(0, 1));
  // This is the flag that would appear if the working copy were stored all the same.
  EXPECT_FALSE(Campaign().IsPrerequisite(0, 2));
  EXPECT_FALSE(Campaign().IsPrerequisite(1, 2));
}

TEST_F(ScenarioPropsSheetTest, PrologueListsFollowTheEditionAndTheBoxMakesADefaultRecord) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("p.ztm"));
  // The expected list lengths for each edition: edition 1 offers 57 movies and 48 pieces of music,
  // edition 2 offers 101 and 49.
  struct TCase {
    int edition;
    int movies, music;
  } cases[] = {{1, 57, 48}, {2, 101, 49}};
  for (const TCase& c : cases) {
    doc.SetEditionIndex(c.edition);
    // The first round stores an epilogue. Without clearing it the second round would start with
    // the box checked, and the click would remove the record instead of making one.
    Campaign().GetScenarioForWriting(0).ClearEpilogue();
    Run(0, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, Epilogue);
      EXPECT_EQ(Item<CComboBox>(page, TScenarioPropsProloguePageBase::IdMovie).GetCount(), c.movies);
      EXPECT_EQ(Item<CListBox>(page, TScenarioPropsProloguePageBase::IdMusic).GetCount(), c.music);
      EXPECT_FALSE(Item<CWnd>(page, TScenarioPropsProloguePageBase::IdText).IsWindowEnabled());
      Item<CButton>(page, TScenarioPropsProloguePageBase::IdCheck).Click();
      EXPECT_TRUE(Item<CWnd>(page, TScenarioPropsProloguePageBase::IdText).IsWindowEnabled());
      sheet.PressButton(IDOK);
    });
  }
  const TScenarioPrologue* epilogue = Campaign().GetScenario(0).GetEpilogue();
  ASSERT_NE(epilogue, nullptr);
  // Checking the box alone makes a record with the first movie, the first piece of music and no
  // text.
  EXPECT_EQ(*epilogue, (TScenarioPrologue{0, 0, ""}));
  // The two pages share their control ids, so this makes sure that an epilogue made on one is not
  // stored as a prologue too.
  EXPECT_EQ(Campaign().GetScenario(0).GetPrologue(), nullptr);
}

TEST_F(ScenarioPropsSheetTest, AnUntouchedOkKeepsAMovieAndMusicTheEditionDoesNotOffer) {
  // A version-5 file may name any of the 101 movies and 49 pieces of music; an
  // edition-1 campaign offers only the first 57 and 48.
  doc.SetEditionIndex(1);
  Campaign().SetScenarioMap(0, DemoScenarioMap("p.ztm"));
  // Both values lie outside what edition 1 offers: movie 80 is beyond the last index 56, and music
  // 48 is one past the last index 47. The lists have no entry to select for them.
  const TScenarioPrologue stored{80, 48, "Later"};
  Campaign().GetScenarioForWriting(0).SetPrologue(std::make_unique<TScenarioPrologue>(stored));
  Campaign().GetScenarioForWriting(0).SetEpilogue(std::make_unique<TScenarioPrologue>(stored));
  Run(0, [&](CPropertySheet& sheet) {
    // Both pages have to be shown, so that the stored values go through controls that cannot
    // display them before OK reads the pages.
    Show(sheet, Prologue);
    Show(sheet, Epilogue);
    sheet.PressButton(IDOK);
  });
  EXPECT_FALSE(modified);
  EXPECT_EQ(*Campaign().GetScenario(0).GetPrologue(), stored);
  EXPECT_EQ(*Campaign().GetScenario(0).GetEpilogue(), stored);
}

TEST_F(ScenarioPropsSheetTest, AMovieStillIsLoadedOnceAndTheTextKeepsItsLines) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("p.ztm"));
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, Prologue);
    Item<CButton>(page, TScenarioPropsProloguePageBase::IdCheck).Click();
    // The count is shared by all pages and keeps growing through the test program, so it is
    // compared with its value here. It is read after the click on the box, which may load a still
    // of its own.
    const int before = TScenarioPropsProloguePageBase::LoadedStillCount();
    // The same movie is chosen twice with a notification each time; only the first may add to the
    // count.
    Choose(page, TScenarioPropsProloguePageBase::IdMovie, 7);
    Choose(page, TScenarioPropsProloguePageBase::IdMovie, 7);
    EXPECT_EQ(TScenarioPropsProloguePageBase::LoadedStillCount(), before + 1);
    auto& music = Item<CListBox>(page, TScenarioPropsProloguePageBase::IdMusic);
    // No notification is sent for the music, unlike for the movie: the page has to read the
    // selected entry itself by the time OK is pressed.
    music.SetCurSel(FindItem(music, 12));
    Item<CEdit>(page, TScenarioPropsProloguePageBase::IdText).SetWindowText("Once\r\nupon");
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(*Campaign().GetScenario(0).GetPrologue(), (TScenarioPrologue{7, 12, "Once\nupon"}));
  EXPECT_TRUE(modified);
}

// A scenario text at its limit with line breaks is longer in the edit, where a
// break takes two characters; an untouched OK keeps it whole.
TEST_F(ScenarioPropsSheetTest, TextAtItsLimitWithLineBreaksSurvivesAnUntouchedOk) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("p.ztm"));
  std::string text;
  // Twenty lines of 29 letters and a break make 600 characters, which the ASSERT below compares
  // with the limit. In the edit the same text takes 620. Each line has its own letter, from 'a' to
  // 't', so a lost or moved line would show.
  for (int line = 0; line < 20; ++line)
    text += std::string(29, 'a' + line) + "\n";
  ASSERT_EQ(text.size(), ScenarioTextLimit);
  Campaign().GetScenarioForWriting(0).SetText(text);
  doc.SetModifiedFlag(false);
  // OK is pressed at once, with no page activated by the script, so the text must survive on
  // whichever page the sheet opens with.
  EXPECT_EQ(Run(0, [](CPropertySheet& sheet) { sheet.PressButton(IDOK); }), IDOK);
  EXPECT_EQ(Campaign().GetScenario(0).GetText(), text);
  EXPECT_FALSE(modified);
}

// The game data hold a movie's still picture damaged: the prologue page that shows
// that movie, and choosing it on the epilogue page, report the failure and keep the
// editor running; the movie is still the one stored.
TEST_F(ScenarioPropsSheetTest, AMovieWhoseStillIsDamagedIsReportedAndStillStored) {
  constexpr int Damaged = 42;
  // The name is kept because the first message must mention it.
  const std::string damagedName = CampaignMovies[std::size_t(Damaged)].resourceName;
  gamedata::TLodWriter bitmaps;
  bitmaps.Add("dfault24.pcx", gamedata::WriteBitmap24Member(32, 32, 0), true);
  // Movie 1 gets a good still, since the epilogue starts with it. Showing that page then reports
  // nothing, and the number of messages at the end stays at two.
  bitmaps.Add(CampaignMovies[1].resourceName, gamedata::WriteBitmap24Member(64, 48, 2), true);
  // Three bytes in place of a picture: the member is found by its name but cannot be read as a
  // bitmap.
  bitmaps.Add(damagedName, {1, 2, 3});
  bitmaps.Write(temp.File("ztbitmap.lod"));
  gamedata::TLodWriter().Write(temp.File("ztkx_bmp.lod"));
  // Puts the usual archives back in its destructor, so that the later tests find them even when an
  // ASSERT leaves this test early. It is declared before the switch so that it covers each step of
  // it.
  struct TDemoArchivesAfterwards {
    ~TDemoArchivesAfterwards() {
      ResourceManager::ClearResourceCache();
      ResourceManager::SetDataDirectory((std::string(QV_BUILD_DATA_DIR) + "/").c_str());
      ResourceManager::OpenArchives(false, true, nullptr);
    }
  } restore;
  // The cache is emptied before the switch; a still that an earlier test loaded under the same
  // name could otherwise be served from memory and the damaged member not be read.
  ResourceManager::ClearResourceCache();
  ResourceManager::SetDataDirectory((temp.Path().string() + "/").c_str());
  ASSERT_TRUE(ResourceManager::OpenArchives(false, true, nullptr));

  Campaign().SetScenarioMap(0, DemoScenarioMap("p.ztm"));
  const TScenarioPrologue prologue{Damaged, 4, "Before"};
  Campaign().GetScenarioForWriting(0).SetPrologue(std::make_unique<TScenarioPrologue>(prologue));
  Campaign().GetScenarioForWriting(0).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{1, 2, "After"}));
  Run(0, [&](CPropertySheet& sheet) {
    // The prologue already names the damaged movie, so the message box opens while the page is
    // being shown. Its answer has to be queued before Show.
    TModalScript::PushMessageBox(IDOK);
    EXPECT_NO_THROW(Show(sheet, Prologue));
    CPropertyPage& page = *sheet.GetPage(int(Prologue));
    // The failed picture must not stop the page from filling its other controls.
    EXPECT_EQ(Item<CEdit>(page, TScenarioPropsProloguePageBase::IdText).GetWindowText(), "Before");
    EXPECT_EQ(SelectedData(Item<CComboBox>(page, TScenarioPropsProloguePageBase::IdMovie)), Damaged);
    CPropertyPage& epilogue = Show(sheet, Epilogue);
    // The second box comes from the epilogue page, where the damaged movie is chosen by hand.
    TModalScript::PushMessageBox(IDOK);
    EXPECT_NO_THROW(Choose(epilogue, TScenarioPropsProloguePageBase::IdMovie, Damaged));
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(*Campaign().GetScenario(0).GetPrologue(), prologue);
  // Only the movie changes; the music and the text keep the values they were stored with.
  EXPECT_EQ(*Campaign().GetScenario(0).GetEpilogue(), (TScenarioPrologue{Damaged, 2, "After"}));
  const std::vector<std::string> boxes = SeenBoxTexts();
  // One message for each page: neither showing the epilogue with movie 1 nor pressing OK adds
  // another.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find(damagedName), std::string::npos) << boxes[0];
}

TEST_F(ScenarioPropsSheetTest, ReplacingTheMapKeepsThePrologueAndEpilogueShown) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("old.ztm"));
  Campaign().GetScenarioForWriting(0).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 4, "Before"}));
  Campaign().GetScenarioForWriting(0).SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{5, 6, "After"}));
  const std::string path = WriteMapFile("new.ztm", "Newer");
  // Both pages are shown before the map is replaced, so their controls are already filled and must
  // neither be reset by the new map nor write default records over the old ones on OK.
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& prologue = Show(sheet, Prologue);
    Show(sheet, Epilogue);
    CPropertyPage& general = Show(sheet, General);
    TModalScript::PushFileDialog(path);
    Item<CButton>(general, TScenarioPropsGeneralPage::IdReplace).Click();
    // The prologue page is read again without being activated: the reference taken before the
    // replacement has to show the kept record at once.
    EXPECT_EQ(Item<CButton>(prologue, TScenarioPropsProloguePageBase::IdCheck).GetCheck(), BST_CHECKED);
    EXPECT_EQ(Item<CEdit>(prologue, TScenarioPropsProloguePageBase::IdText).GetWindowText(), "Before");
    sheet.PressButton(IDOK);
  });
  EXPECT_EQ(Campaign().GetScenario(0).GetMap()->GetFileName(), "new.ztm");
  ASSERT_NE(Campaign().GetScenario(0).GetPrologue(), nullptr);
  // Replacing differs from removing and choosing again: the record belongs to the scenario and
  // stays while only its map is exchanged.
  EXPECT_EQ(*Campaign().GetScenario(0).GetPrologue(), (TScenarioPrologue{3, 4, "Before"}));
  ASSERT_NE(Campaign().GetScenario(0).GetEpilogue(), nullptr);
  EXPECT_EQ(*Campaign().GetScenario(0).GetEpilogue(), (TScenarioPrologue{5, 6, "After"}));
}

TEST_F(ScenarioPropsSheetTest, CrossoverListsOnlyRealCreaturesAndUncheckAllLeavesArtifacts) {
  Campaign().SetScenarioMap(0, DemoScenarioMap("c.ztm"));
  TScenarioCrossover record;
  record.artifacts.set(7);
  // Looks for a creature with a negative level, which the page does not list; the last one found
  // is used. It stays -1 if the table has none, and the checks that need one are then skipped.
  int unlisted = -1;
  for (int c = 0; c < CrossoverCreatureCount; ++c)
    if (CreatureTraits[std::size_t(c)].level < 0)
      unlisted = c;
  // Sets the unlisted creature in the stored record, where the user has no box for clearing it.
  // Uncheck All has to reach it all the same.
  if (unlisted >= 0)
    record.creatures.set(std::size_t(unlisted));
  Campaign().GetScenarioForWriting(0).SetCrossover(record);
  Run(0, [&](CPropertySheet& sheet) {
    CPropertyPage& page = Show(sheet, Crossover);
    auto& creatures = Item<CCheckListBox>(page, TScenarioPropsCrossoverPage::IdCreatures);
    if (unlisted >= 0) {
      EXPECT_EQ(FindItem(creatures, unlisted), -1);
    }
    // Check All comes first, so that Uncheck All has listed creatures to clear as well as the
    // unlisted one.
    Item<CButton>(page, TScenarioPropsCrossoverPage::IdCheckAll).Click();
    Item<CButton>(page, TScenarioPropsCrossoverPage::IdUncheckAll).Click();
    // The flag boxes have consecutive ids starting at IdFlag0, so this is flag 4, the bit tested
    // below.
    Item<CButton>(page, TScenarioPropsCrossoverPage::IdFlag0 + 4).Click();
    sheet.PressButton(IDOK);
  });
  const TScenarioCrossover& stored = Campaign().GetScenario(0).GetCrossover();
  // The artifact shows that Uncheck All works on the creature list alone.
  EXPECT_TRUE(stored.artifacts.test(7));
  EXPECT_TRUE(stored.creatures.none()) << "unlisted creatures are cleared too";
  EXPECT_TRUE(stored.flags.test(4));
  EXPECT_TRUE(modified);
}

// A map removed and chosen again in one run of the sheet starts from the default
// crossover, also when the crossover page was shown before.
TEST_F(ScenarioPropsSheetTest, AMapRemovedAndChosenAgainStartsFromTheDefaultCrossover) {
  const std::string path = WriteMapFile("again.ztm", "Again");
  Campaign().SetScenarioMap(0, DemoScenarioMap("first.ztm"));
  TScenarioCrossover record;
  // 0x10 has bit 4 alone set. The default record has flag 0 set and flag 4 clear, so old and
  // default values differ in both of the boxes checked below.
  record.flags = std::bitset<CrossoverFlagCount>(0x10u);
  record.artifacts.set(7);
  Campaign().GetScenarioForWriting(0).SetCrossover(record);
  Run(0, [&](CPropertySheet& sheet) {
    // Showing the page first fills its controls with the old record. If they were not refilled
    // after the removal, OK would write that record back for the new map.
    Show(sheet, Crossover);
    CPropertyPage& general = Show(sheet, General);
    Item<CButton>(general, TScenarioPropsGeneralPage::IdRemove).Click();
    TModalScript::PushFileDialog(path);
    Item<CButton>(general, TScenarioPropsGeneralPage::IdChoose).Click();
    CPropertyPage& page = Show(sheet, Crossover);
    EXPECT_EQ(Item<CButton>(page, TScenarioPropsCrossoverPage::IdFlag0).GetCheck(), BST_CHECKED);
    EXPECT_EQ(Item<CButton>(page, TScenarioPropsCrossoverPage::IdFlag0 + 4).GetCheck(), BST_UNCHECKED);
    sheet.PressButton(IDOK);
  });
  // The whole record is compared, so artifact 7 must be gone as well, although no box was looked
  // at for it.
  EXPECT_EQ(Campaign().GetScenario(0).GetCrossover(), TScenarioCrossover());
}

TEST_F(ScenarioPropsSheetTest, EveryCrossoverCreatureOfferedSurvivesASaveInTheCampaignsVersion) {
  // A version-3 campaign file keeps 138 creature bits, versions 5 and 6 keep 145.
  for (int edition : {0, 1}) {
    doc.SetEditionIndex(edition);
    // The map's format code has to suit the edition: 14 for edition 0 and 21 for edition 1.
    const int format = edition == 0 ? 14 : 21;
    const TByteVector bytes = MapFileBytes(DemoMapHeader("X"), format, edition);
    Campaign().SetScenarioMap(0, std::make_shared<TGzDeflatedScenarioMap>("x.ztm", bytes, edition, false));
    Run(0, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, Crossover);
      Item<CButton>(page, TScenarioPropsCrossoverPage::IdCheckAll).Click();
      sheet.PressButton(IDOK);
    });
    const TScenarioCrossover offered = Campaign().GetScenario(0).GetCrossover();
    // Makes sure that something was checked; an empty record would come back equal in every
    // version and prove nothing.
    EXPECT_TRUE(offered.creatures.any());
    // The campaign is written and read back in memory. A creature that the page offers but the
    // file's version has no bit for would be lost here, and the comparison below would fail.
    const auto [read, readEdition] = ReadCampaignBytes(WriteCampaignBytes(Campaign(), edition));
    EXPECT_EQ(readEdition, edition);
    EXPECT_EQ(read.GetScenario(0).GetCrossover(), offered) << "edition " << edition;
    // Clears the record, so that the next edition does not start with the creatures of this one.
    Campaign().GetScenarioForWriting(0).SetCrossover(TScenarioCrossover());
  }
}

TEST_F(ScenarioPropsSheetTest, EveryPageLeftUntouchedChangesNothingForEveryCampaignTypeAndEdition) {
  // Indexed by edition, so that each map is built in a format belonging to the campaign's edition.
  constexpr int FormatCodes[] = {14, 21, 28};
  // Editions 0 and 1 are run with campaign types 1 to 13, edition 2 with every type up to
  // CampaignTypeCount.
  for (int edition = 0; edition < 3; ++edition)
    for (int type = 1; type <= (edition == 2 ? CampaignTypeCount : 13); ++type) {
      SCOPED_TRACE(testing::Message() << "type " << type << ", edition " << edition);
      doc.SetModifiedFlag(false);
      NewCampaign(doc, type);
      doc.SetEditionIndex(edition);
      const int last = Campaign().GetSlotCount() - 1;
      // Every slot gets a map, and each scenario after the first requires the one before it. The
      // last one thus depends on all the others, the longest chain the campaign can have.
      for (int k = 0; k <= last; ++k) {
        Campaign().SetScenarioMap(k, std::make_shared<TGzDeflatedScenarioMap>(
                                         "m" + std::to_string(k) + ".ztm",
                                         MapFileBytes(DemoMapHeader("Map"), FormatCodes[edition], edition), edition, false));
        if (k > 0)
          Campaign().SetPrerequisite(k, k - 1, true);
      }
      // The last slot also gets a prologue and crossover options and the first slot a resource
      // bonus, so the untouched pages have records of several kinds to carry through.
      Campaign().GetScenarioForWriting(last).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 5, "Before"}));
      Campaign().SetScenarioStartingOptions(
          last, std::make_unique<TScenarioOptionsCrossoverScenario>(
                    std::vector<TScenarioOptionsCrossoverScenario::TEntry>{{0, 0}}));
      {
        // The list owns its bonuses and is moved into the options; the inner block ends its name
        // right after that.
        TScenarioBonusList bonuses;
        bonuses.push_back(std::make_unique<TScenarioBonusResource>(3, 500));
        Campaign().SetScenarioStartingOptions(0, std::make_unique<TScenarioOptionsBonus>(0, std::move(bonuses)));
      }
      // Copying the campaign does not part the two: they go on sharing one body until something is
      // written, which the check after the runs relies on.
      const TCampaign before = Campaign();
      for (int slot : {0, last}) {
        EXPECT_EQ(Run(slot,
                      [](CPropertySheet& sheet) {
                        // Each page is activated once, so every one has filled its controls before
                        // OK reads them.
                        for (Page page : {Prologue, Epilogue, Crossover, StartingOptions, General})
                          Show(sheet, page);
                        sheet.PressButton(IDOK);
                      }),
                  IDOK);
        EXPECT_FALSE(modified) << "slot " << slot;
      }
      // Stricter than equal contents: writing the same values back would already give the campaign
      // a body of its own.
      EXPECT_TRUE(Campaign().SharesBodyWith(before));
    }
}

// One campaign through the document's commands: what each sheet shows after a text
// import, a reload and a save with reopening is what the document holds, and an
// untouched OK writes nothing back.
TEST_F(ScenarioPropsSheetTest, SheetsShowTheCampaignAfterImportReloadAndReopen) {
  // The scenarios keep bare file names, and reloading asks for no folder, so the maps must be
  // found in the current one.
  TScopedCurrentFolder here(temp.Path().string());
  const char* const titles[] = {"Alpha", "Beta", "Gamma"};
  for (int slot = 0; slot < 3; ++slot) {
    const std::string path = WriteMapFile(std::string(1, char('a' + slot)) + ".ztm", titles[slot]);
    // The three sheets build a chain, each slot requiring the one before it. The rows of the
    // prerequisite list match the slot numbers here, so row slot - 1 is the previous scenario.
    Run(slot, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, General);
      TModalScript::PushFileDialog(path);
      Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
      Item<CEdit>(page, TScenarioPropsGeneralPage::IdText).SetWindowText("Story " + std::to_string(slot) + "\r\nend");
      if (slot > 0)
        Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites).List()->item(slot - 1)->setCheckState(Qt::Checked);
      CPropertyPage& prologue = Show(sheet, Prologue);
      Item<CButton>(prologue, TScenarioPropsProloguePageBase::IdCheck).Click();
      Item<CEdit>(prologue, TScenarioPropsProloguePageBase::IdText).SetWindowText("Before " + std::to_string(slot));
      sheet.PressButton(IDOK);
    });
  }
  // Slot 2 was given slot 1 alone; slot 0 has to follow from slot 1's own prerequisite.
  ASSERT_TRUE(Campaign().IsPrerequisite(2, 0));

  const std::string textPath = temp.File("texts.txt");
  TModalScript::PushFileDialog(textPath);
  doc.OnExportTexts();
  std::vector<char> bytes = ReadBytes(textPath);
  std::string text(bytes.begin(), bytes.end());
  // The exported file is edited as a user would do it: one scenario text and one prologue. 7 and 8
  // are the lengths of the replaced words, and the new words differ in length from the old.
  text.replace(text.find("Story 1"), 7, "Tale 1");
  text.replace(text.find("Before 2"), 8, "Prelude 2");
  WriteBytes(textPath, std::vector<char>(text.begin(), text.end()));
  TModalScript::PushFileDialog(textPath);
  // The import first asks for the file and then shows a message, so both answers are queued before
  // the command.
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  // Writes the first map's file anew under its old name with another title. After the reload slot
  // 0 must show that title while its texts stay.
  WriteMapFile("a.ztm", "Alpha renamed");
  doc.OnReloadScenarioMaps();

  TCampaignDoc reopened;
  // Stops the test if saving or reopening failed, since the loop below reads the reopened
  // campaign.
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen(doc, temp.File("thread.ztc"), reopened));

  // Written as the edit shows them, with "\r\n" for a break. Slot 1 carries the imported scenario
  // text and slot 2 the imported prologue.
  const std::string texts[] = {"Story 0\r\nend", "Tale 1\r\nend", "Story 2\r\nend"};
  const std::string prologues[] = {"Before 0", "Before 1", "Prelude 2"};
  for (TCampaignDoc* shown : {&doc, &reopened})
    for (int slot = 0; slot < 3; ++slot) {
      SCOPED_TRACE(testing::Message() << (shown == &doc ? "edited" : "reopened") << ", slot " << slot);
      const TCampaign before = *shown->GetCampaign();
      // The sheet is built here and not through Run, because Run works on `doc` alone and this
      // loop also visits the reopened document.
      TScenarioPropsSheet props(nullptr, *shown, slot);
      TModalScript::PushDialog([&](CDialog& d) {
        auto& sheet = static_cast<CPropertySheet&>(d);
        CPropertyPage& page = Show(sheet, General);
        EXPECT_EQ(Item<CStatic>(page, TScenarioPropsGeneralPage::IdTitle).GetWindowText(),
                  slot == 0 ? "Alpha renamed" : titles[slot]);
        EXPECT_EQ(Item<CEdit>(page, TScenarioPropsGeneralPage::IdText).GetWindowText(), texts[slot]);
        CPropertyPage& prologue = Show(sheet, Prologue);
        EXPECT_EQ(Item<CEdit>(prologue, TScenarioPropsProloguePageBase::IdText).GetWindowText(), prologues[slot]);
        // The remaining pages are shown as well, so that each could write something back on OK if
        // it did not keep what it was given.
        for (Page other : {Epilogue, Crossover, StartingOptions, General})
          Show(sheet, other);
        sheet.PressButton(IDOK);
      });
      EXPECT_EQ(props.DoModal(), IDOK);
      EXPECT_FALSE(props.IsModified());
      EXPECT_TRUE(shown->GetCampaign()->SharesBodyWith(before));
    }
}

// A scenario moved to another slot (its map removed in one sheet and chosen in
// another) takes no prerequisite or crossover entry with it, and the campaign saves
// and reopens as it stands, in each edition.
TEST_F(ScenarioPropsSheetTest, AScenarioMovedToAnotherSlotLeavesNoLinkBehindInEveryEdition) {
  using TEntries = std::vector<TScenarioOptionsCrossoverScenario::TEntry>;
  constexpr int FormatCodes[] = {14, 21, 28};
  // Chooses a map for an empty slot and, unless `required` is -1, checks that slot as its
  // prerequisite. The row is looked up by slot number, since the list leaves some slots out and
  // rows need not match slots.
  const auto choose = [&](int slot, const std::string& path, int required) {
    Run(slot, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, General);
      TModalScript::PushFileDialog(path);
      Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
      if (required >= 0) {
        auto& list = Item<CCheckListBox>(page, TScenarioPropsGeneralPage::IdPrerequisites);
        list.List()->item(FindItem(list, required))->setCheckState(Qt::Checked);
      }
      sheet.PressButton(IDOK);
    });
  };
  for (int edition = 0; edition < 3; ++edition) {
    SCOPED_TRACE(testing::Message() << "edition " << edition);
    doc.SetModifiedFlag(false);
    NewCampaign(doc, 2);
    doc.SetEditionIndex(edition);
    std::vector<std::string> files;
    for (const char* title : {"First", "Second", "Third"}) {
      files.push_back(temp.File(std::string(title) + ".ztm"));
      WriteBytes(files.back(), MapFileBytes(DemoMapHeader(title), FormatCodes[edition], edition));
    }
    // Builds the chain again: slot 1 requires slot 0, and slot 2 requires slot 1 and through it
    // slot 0.
    choose(0, files[0], -1);
    choose(1, files[1], 0);
    choose(2, files[2], 1);
    // The third scenario's hero comes from the second or the first.
    Run(2, [&](CPropertySheet& sheet) {
      auto& page = static_cast<TScenarioPropsStartingOptionsPage&>(Show(sheet, StartingOptions));
      page.GetDlgItemAs<CButton>(TScenarioPropsStartingOptionsPage::IdCrossover)->Click();
      // Slot 1 is added before slot 0, and the entries are expected in that order, not sorted by
      // slot.
      for (int from : {1, 0}) {
        // The dialog's script is queued before the click on Add opens it. `from` is captured by
        // value, so each script keeps its own slot.
        TModalScript::PushDialog([from](CDialog& d) {
          SelectItem(*d.GetDlgItemAs<CListBox>(TEditCrossoverScenarioOptionDlg::IdScenarios), from);
          d.PressButton(IDOK);
        });
        page.Option(1).GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
      }
      sheet.PressButton(IDOK);
    });
    auto* entered = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(Campaign().GetScenario(2).GetStartingOptions());
    ASSERT_NE(entered, nullptr);
    ASSERT_EQ(entered->GetEntries(), (TEntries{{1, 0}, {0, 0}}));
    // The second scenario moves from slot 1 to slot 3.
    Run(1, [&](CPropertySheet& sheet) {
      // Removing the map also has to clear what other scenarios hold about slot 1: slot 2's
      // prerequisite and its crossover entry.
      Item<CButton>(Show(sheet, General), TScenarioPropsGeneralPage::IdRemove).Click();
      sheet.PressButton(IDOK);
    });
    // The same file goes into slot 3 without prerequisites. Nothing of its time in slot 1 may
    // follow it.
    choose(3, files[1], -1);

    TCampaignDoc reopened;
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen(doc, temp.File("moved.ztc"), reopened));
    EXPECT_EQ(reopened.GetEditionIndex(), edition);
    // The same checks run on the edited campaign and on the reopened one, so a link dropped in
    // memory but still written to the file would be found.
    for (const TCampaign* campaign : {&Campaign(), reopened.GetCampaign()}) {
      EXPECT_FALSE(campaign->GetScenario(1).HasMap());
      EXPECT_EQ(campaign->GetScenario(3).GetMap()->GetTitle(), "Second");
      for (int k = 0; k < 4; ++k) {
        // Slot 2 keeps slot 0 although it came to it through slot 1. For k = 1 and k = 3 the
        // answer must be false: the link neither stays on the empty slot nor moves with the
        // scenario.
        EXPECT_EQ(campaign->IsPrerequisite(2, k), k == 0) << k;
        EXPECT_FALSE(campaign->IsPrerequisite(3, k) || campaign->IsPrerequisite(k, 3)) << k;
      }
      auto* crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(campaign->GetScenario(2).GetStartingOptions());
      ASSERT_NE(crossover, nullptr);
      // Of the entries {1, 0} and {0, 0} the first named slot 1 and is gone; the second still
      // names a scenario that slot 2 requires.
      EXPECT_EQ(crossover->GetEntries(), (TEntries{{0, 0}}));
    }
  }
}

} // namespace



// Maps chosen from a folder and under names that are not UTF-8, start with a dash or
// hold a line break, with titles and texts of every byte of the code page: untouched
// sheets change nothing, and the campaign, its texts file and its maps go to such
// paths and come back from them as they were.
TEST_F(ScenarioPropsSheetTest, MapsTextsAndFilesOfAnyBytesSurviveSheetsFilesAndReload) {
  std::string highBytes;
  // The counter is an int because a char could not reach the end value 0x100; each value is cast
  // as it is added. This gives 128 bytes, 0x80 to 0xFF.
  for (int c = 0x80; c < 0x100; ++c)
    highBytes += char(c);
  std::string text = "First\nlines ";
  // Starts at 1, so the text holds no zero byte. The carriage return is left out because the edit
  // uses it as part of its own line break.
  for (int c = 1; c < 256; ++c)
    if (c != '\r' && c != '\t')  // a tab comes back from the texts file as a line break
      text += char(c);
  const std::string folder = temp.File("maps \xFF\x81\n -x") + "/";
  std::filesystem::create_directories(folder);
  const std::string names[] = {"-m \xFF\x8D.ztm", " \xA0\xAD\x90.ztm", "\x9D\x98 .ztm"};
  for (int slot = 0; slot < 3; ++slot) {
    // Each title takes 30 of the high bytes, 40 apart: 0x80 to 0x9D for slot 0, 0xA8 to 0xC5 for
    // slot 1 and 0xD0 to 0xED for slot 2.
    WriteBytes(folder + names[slot], MapFileBytes(DemoMapHeader(highBytes.substr(std::size_t(slot) * 40, 30)), 28, 2));
    Run(slot, [&](CPropertySheet& sheet) {
      CPropertyPage& page = Show(sheet, General);
      TModalScript::PushFileDialog(folder + names[slot]);
      Item<CButton>(page, TScenarioPropsGeneralPage::IdChoose).Click();
      sheet.PressButton(IDOK);
    });
    ASSERT_TRUE(Campaign().GetScenario(slot).HasMap());
    // The name has to come back byte for byte, without the folder and without any conversion to
    // another encoding.
    EXPECT_EQ(Campaign().GetScenario(slot).GetMap()->GetFileName(), names[slot]);
    // Each slot drops one more character from the front, so the three texts differ and a mix-up
    // between slots would show.
    Campaign().GetScenarioForWriting(slot).SetText(text.substr(std::size_t(slot)));
  }
  Campaign().SetName(highBytes.substr(100));
  Campaign().SetDescription(text);
  // A separate run for every page, so that a change caused by one page is reported with its slot
  // and page number and not hidden among the others.
  for (int slot = 0; slot < 3; ++slot)
    for (Page page : {General, Prologue, Epilogue, Crossover, StartingOptions}) {
      Run(slot, [&](CPropertySheet& sheet) {
        Show(sheet, page);
        sheet.PressButton(IDOK);
      });
      EXPECT_FALSE(modified) << slot << " " << page;
    }
  const TCampaign made = Campaign();
  // Exports the texts into one string, so that a single comparison covers all that the export
  // writes.
  const auto texts = [](const TCampaign& c) {
    std::ostringstream out;
    c.ExportTexts(out);
    return out.str();
  };

  TCampaignDoc reopened;
  SaveAndReopen(doc, folder + "\xFF-c \n.ztc", reopened);
  EXPECT_EQ(texts(*reopened.GetCampaign()), texts(made));

  const std::string textFile = folder + "-\x81t\xFF\n.txt";
  TModalScript::PushFileDialog(textFile);
  doc.OnExportTexts();
  // The texts are overwritten before the import, so that the comparison can succeed only if the
  // file brings them back.
  Campaign().SetName("x");
  Campaign().SetDescription("y");
  for (int slot = 0; slot < 3; ++slot)
    Campaign().GetScenarioForWriting(slot).SetText("z");
  TModalScript::PushFileDialog(textFile);
  TModalScript::PushMessageBox(IDOK);
  doc.OnImportTexts();
  EXPECT_EQ(texts(Campaign()), texts(made));

  // The reload looks for the bare names in the current folder, so the folder with the odd name is
  // made current first. The extraction below writes there too.
  TScopedCurrentFolder here(folder);
  doc.OnReloadScenarioMaps();
  EXPECT_EQ(texts(Campaign()), texts(made));
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(Campaign().GetScenario(slot).GetMap()->GetFileName(), names[slot]);
    // The files are deleted after the reload, so that those compared below must have been written
    // by the extraction.
    std::filesystem::remove(folder + names[slot]);
  }
  doc.OnExtractScenarioMaps();
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_EQ(ReadBytes(folder + names[slot]), Campaign().GetScenario(slot).GetMap()->GetBytes());
  // The save, both text commands, the reload and the extraction together may show one message; a
  // failure reported for one of the odd paths would add another.
  EXPECT_EQ(SeenBoxTexts().size(), 1u) << "only the import's message";
}
