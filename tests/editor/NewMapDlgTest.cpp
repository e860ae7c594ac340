// The new-map dialog driven as the user would: the basic choices, the random-map
// part and the consistency of its player and team lists, what OK resolves, and the
// map the document makes of it.
#include "EditorDemoData.h"

#include "Editor/MapDoc.h"
#include "Editor/MapValidation.h"
#include "Editor/NewMapDlg.h"
#include "Editor/rmg/AbstractGenerator.h"
#include "foundation/Random.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"

#include <QWidget>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

using Dlg = TNewMapDlg;

// The demo data: the document's random maps need the generator's tables.
class NewMapDlgTest : public TArchiveShapesTest {
protected:
  // The demo texts have to be loaded before a dialog is built, because the tests compare its
  // labels and list entries with rows of the text table.
  void SetUp() override {
    TArchiveShapesTest::SetUp();
    LoadDemoTexts();
    // A fixed seed makes the dialog's random draws repeat from run to run. The test that collects
    // 30 draws and expects each possible team count among them depends on that.
    SeedRand(7);
  }

  // The pointer is dereferenced unchecked, so the id must belong to a combo box of this dialog.
  static CComboBox& Combo(CDialog& d, int id) { return *d.GetDlgItemAs<CComboBox>(id); }
  // Returns the values behind the items in list order, so one comparison checks content, order and
  // length. In these lists -1 stands for random, and in the team lists 0 stands for "as many as
  // players". The cast through a signed pointer-sized integer brings a stored -1 back as -1.
  static std::vector<int> Data(CDialog& d, int id) {
    std::vector<int> data;
    CComboBox& c = Combo(d, id);
    for (int i = 0; i < c.GetCount(); ++i)
      data.push_back(static_cast<int>(static_cast<std::intptr_t>(c.GetItemData(i))));
    return data;
  }
  // A list with nothing selected gives -99, which no item carries, so it cannot be mistaken for
  // -1, the random entry.
  static int Selected(CDialog& d, int id) {
    CComboBox& c = Combo(d, id);
    return c.GetCurSel() < 0 ? -99 : static_cast<int>(static_cast<std::intptr_t>(c.GetItemData(c.GetCurSel())));
  }
  // Chooses the item with the data as the user would.
  static void Choose(CDialog& d, int id, int data) {
    CComboBox& c = Combo(d, id);
    for (int i = 0; i < c.GetCount(); ++i)
      if (static_cast<int>(static_cast<std::intptr_t>(c.GetItemData(i))) == data) {
        // As in Win32, selecting an item by code is not a user's choice, so the change
        // notification is sent by hand. Without it the dialog would not learn that the lists
        // depending on this one need trimming or growing.
        c.SetCurSel(i);
        d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
        return;
      }
    // Reached when the value is not offered, for instance because an earlier choice trimmed the
    // list. The failure is recorded but the script goes on with the old selection.
    ADD_FAILURE() << "no item " << data << " in " << id;
  }
  static void Click(CDialog& d, int id) { d.GetDlgItemAs<CButton>(id)->Click(); }
  // Qt's isHidden reports a widget's own hidden state, while isVisible would also be false when
  // merely a parent is not shown. The answer therefore doesn't depend on the dialog being on
  // screen.
  static bool Hidden(CDialog& d, int id) { return d.GetDlgItem(id)->GetWidget()->isHidden(); }

  // Runs the dialog on the parameters; returns its result and the dialog's choice.
  int Run(const TNewMapParameters& in, const std::function<void(CDialog&)>& act, TNewMapParameters& out) {
    Dlg dialog(nullptr, in);
    // The script is queued before DoModal, which blocks until the dialog ends. The act must
    // therefore finish by pressing OK or Cancel. Capturing it by reference works because it runs
    // while Run is still on the stack.
    TModalScript::PushDialog([&](CDialog& d) { act(d); });
    int result = dialog.DoModal();
    // The parameters are copied whichever button ended the dialog, so a caller that cares about
    // Cancel has to look at the returned result.
    out = dialog.params;
    return result;
  }
};

TEST_F(NewMapDlgTest, OpensCollapsedAndTheRandomBoxShowsTheGeneratorOptions) {
  TNewMapParameters out;
  Run(DefaultNewMapParameters(), [](CDialog& d) {
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdFormat2)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdSize1)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdTwoLevels)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(d.GetDlgItemAs<CButton>(Dlg::IdRandomMap)->GetCheck(), BST_UNCHECKED);
    // A sample from the separator, the player and team lists, the water choices and the monster
    // choices, enough to show that the whole random part folds and unfolds together.
    const int randomPart[] = {Dlg::IdSeparator, Dlg::IdHumans, Dlg::IdComputerTeams, Dlg::IdWaterIslands, Dlg::IdMonstersStrong};
    for (int id : randomPart)
      EXPECT_TRUE(Hidden(d, id)) << id;
    EXPECT_FALSE(Hidden(d, IDOK));
    // Measured before the click, as the reference for the check that the dialog grows when the
    // random part appears.
    int collapsed = d.GetWidget()->sizeHint().height();
    Click(d, Dlg::IdRandomMap);
    for (int id : randomPart)
      EXPECT_FALSE(Hidden(d, id)) << id;
    EXPECT_GT(d.GetWidget()->sizeHint().height(), collapsed);
    // The lists start at random, teams at "as many as players".
    EXPECT_EQ(Data(d, Dlg::IdHumans), (std::vector<int>{-1, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Computers stop at 7 because at least one of the eight players is human; unlike the humans'
    // list, this one offers 0.
    EXPECT_EQ(Data(d, Dlg::IdComputers), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Data(d, Dlg::IdHumanTeams), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7}));
    // Fixed team counts end one below the largest player count, since one team per player is
    // already the entry 0. Up to 7 computers therefore give 1 to 6 here, and up to 8 humans give 1
    // to 7 above.
    EXPECT_EQ(Data(d, Dlg::IdComputerTeams), (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Selected(d, Dlg::IdHumans), -1);
    EXPECT_EQ(Selected(d, Dlg::IdHumanTeams), 0);
    d.PressButton(IDCANCEL);
  }, out);
}

// Each choice is labelled with its own row of the text table, so that the label a map
// maker picks is the value the map gets.
TEST_F(NewMapDlgTest, EveryControlShowsItsOwnText) {
  TNewMapParameters out;
  Run(DefaultNewMapParameters(), [](CDialog& d) {
    // The row numbers don't simply follow the order of the controls: the third format takes row
    // 537, after the monster rows, while its neighbours take 520 and 521. Rows 524 and 525 each
    // label two controls, one among the players and one among the teams.
    const std::pair<int, const char*> texts[] = {
        {Dlg::IdFormatGroup, EditorText::Row<519>.c_str()}, {Dlg::IdFormat0, EditorText::Row<520>.c_str()},
        {Dlg::IdFormat1, EditorText::Row<521>.c_str()},     {Dlg::IdFormat2, EditorText::Row<537>.c_str()},
        {Dlg::IdSizeGroup, EditorText::Row<513>.c_str()},   {Dlg::IdSize0, EditorText::Row<514>.c_str()},
        {Dlg::IdSize1, EditorText::Row<515>.c_str()},       {Dlg::IdSize2, EditorText::Row<516>.c_str()},
        {Dlg::IdSize3, EditorText::Row<517>.c_str()},       {Dlg::IdTwoLevels, EditorText::Row<518>.c_str()},
        {Dlg::IdRandomMap, EditorText::Row<522>.c_str()},   {Dlg::IdPlayersGroup, EditorText::Row<523>.c_str()},
        {Dlg::IdHumanLabel, EditorText::Row<524>.c_str()},  {Dlg::IdComputerLabel, EditorText::Row<525>.c_str()},
        {Dlg::IdTeamsGroup, EditorText::Row<526>.c_str()},  {Dlg::IdHumanTeamsLabel, EditorText::Row<524>.c_str()},
        {Dlg::IdComputerTeamsLabel, EditorText::Row<525>.c_str()},
        {Dlg::IdWaterGroup, EditorText::Row<527>.c_str()},  {Dlg::IdWaterRandom, EditorText::Row<528>.c_str()},
        {Dlg::IdWaterNone, EditorText::Row<529>.c_str()},   {Dlg::IdWaterNormal, EditorText::Row<530>.c_str()},
        {Dlg::IdWaterIslands, EditorText::Row<531>.c_str()}, {Dlg::IdMonstersGroup, EditorText::Row<532>.c_str()},
        {Dlg::IdMonstersRandom, EditorText::Row<533>.c_str()}, {Dlg::IdMonstersWeak, EditorText::Row<534>.c_str()},
        {Dlg::IdMonstersNormal, EditorText::Row<535>.c_str()}, {Dlg::IdMonstersStrong, EditorText::Row<536>.c_str()},
        {IDOK, EditorText::Row<157>.c_str()},               {IDCANCEL, EditorText::Row<158>.c_str()},
        {IDHELP, EditorText::Row<159>.c_str()}};
    EXPECT_EQ(d.GetWindowText(), EditorText::Row<184>.c_str());
    for (const auto& [id, text] : texts)
      EXPECT_EQ(d.GetDlgItem(id)->GetWindowText(), text) << id;
    // Random first in every list, then "as many as players" for the teams.
    for (int id : {Dlg::IdHumans, Dlg::IdComputers, Dlg::IdHumanTeams, Dlg::IdComputerTeams})
      EXPECT_EQ(Combo(d, id).GetLBText(0), EditorText::Row<11>.c_str()) << id;
    for (int id : {Dlg::IdHumanTeams, Dlg::IdComputerTeams})
      EXPECT_EQ(Combo(d, id).GetLBText(1), EditorText::Row<10>.c_str()) << id;
    // The humans' list has no 0 entry, so the number 1 comes directly after random.
    EXPECT_EQ(Combo(d, Dlg::IdHumans).GetLBText(1), "1");
    d.PressButton(IDCANCEL);
  }, out);
}

TEST_F(NewMapDlgTest, BasicChoicesWithoutTheRandomBoxKeepTheCallersOptions) {
  struct TCase {
    // Format and size are indices into the control arrays below and also the values expected in
    // the result, so a button wired to the wrong value fails.
    int format, size;
    bool twoLevels, tickAndClear;
  } cases[] = {{0, 0, false, false}, {1, 3, true, true}, {2, 2, false, true}};
  const int formats[] = {Dlg::IdFormat0, Dlg::IdFormat1, Dlg::IdFormat2};
  const int sizes[] = {Dlg::IdSize0, Dlg::IdSize1, Dlg::IdSize2, Dlg::IdSize3};
  for (const TCase& c : cases) {
    TNewMapParameters out;
    int result = Run(DefaultNewMapParameters(), [&](CDialog& d) {
      Click(d, formats[c.format]);
      Click(d, sizes[c.size]);
      // The check is set rather than clicked: the box starts ticked, and a click would toggle it
      // instead of giving the state the case asks for.
      d.GetDlgItemAs<CButton>(Dlg::IdTwoLevels)->SetCheck(c.twoLevels ? BST_CHECKED : BST_UNCHECKED);
      if (c.tickAndClear) {
        // Options chosen and then hidden again are ignored.
        Click(d, Dlg::IdRandomMap);
        Choose(d, Dlg::IdHumans, 3);
        // The second click clears the box again. What counts is its state at OK, so the three
        // humans chosen in between must leave no options behind.
        Click(d, Dlg::IdRandomMap);
      }
      d.PressButton(IDOK);
    }, out);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(out.format, c.format);
    EXPECT_EQ(out.sizeIndex, c.size);
    EXPECT_EQ(out.twoLevels, c.twoLevels);
    EXPECT_EQ(out.randomOptions, nullptr);
  }
}

TEST_F(NewMapDlgTest, PlayerCountsLimitTheOtherListsAndTheResult) {
  struct TCase {
    int humans, humanTeams, computers, computerTeams;
    // The lists follow from the players chosen. With 3 humans, computers go up to 8 - 3 = 5 and
    // human teams up to 3 - 1 = 2; with 4 computers, their teams go up to 4 - 1 = 3.
    std::vector<int> computersOffered, humanTeamsOffered, computerTeamsOffered;
    TRandomMapOptions expected;
  } cases[] = {
    // Eight humans leave no computers whatever was chosen.
    {8, 7, -1, -1, {-1, 0}, {-1, 0, 1, 2, 3, 4, 5, 6, 7}, {-1, 0}, {8, 7, 0, 0, 0, 0}},
    // One human: one team, whatever the teams list said.
    {1, 0, 2, 0, {-1, 0, 1, 2, 3, 4, 5, 6, 7}, {-1, 0}, {-1, 0, 1}, {1, 1, 2, 2, 0, 0}},
    // "As many as players" and more teams than players both mean one team each.
    {3, 0, 4, 3, {-1, 0, 1, 2, 3, 4, 5}, {-1, 0, 1, 2}, {-1, 0, 1, 2, 3}, {3, 3, 4, 3, 0, 0}},
    {4, 2, 1, 0, {-1, 0, 1, 2, 3, 4}, {-1, 0, 1, 2, 3}, {-1, 0}, {4, 2, 1, 1, 0, 0}},
  };
  for (const TCase& c : cases) {
    TNewMapParameters out;
    Run(DefaultNewMapParameters(), [&](CDialog& d) {
      Click(d, Dlg::IdRandomMap);
      // Humans come first because their number trims the computers and the human teams; the
      // computers must likewise precede their own teams. In another order a value could be chosen
      // and then trimmed away.
      Choose(d, Dlg::IdHumans, c.humans);
      EXPECT_EQ(Data(d, Dlg::IdComputers), c.computersOffered) << c.humans;
      EXPECT_EQ(Data(d, Dlg::IdHumanTeams), c.humanTeamsOffered) << c.humans;
      Choose(d, Dlg::IdHumanTeams, c.humanTeams);
      Choose(d, Dlg::IdComputers, c.computers);
      EXPECT_EQ(Data(d, Dlg::IdComputerTeams), c.computerTeamsOffered) << c.humans;
      Choose(d, Dlg::IdComputerTeams, c.computerTeams);
      Click(d, Dlg::IdWaterNone);
      Click(d, Dlg::IdMonstersNormal);
      d.PressButton(IDOK);
    }, out);
    ASSERT_NE(out.randomOptions, nullptr);
    const TRandomMapOptions& o = *out.randomOptions;
    EXPECT_EQ(o.humans, c.expected.humans) << c.humans;
    EXPECT_EQ(o.humanTeams, c.expected.humanTeams) << c.humans;
    EXPECT_EQ(o.computers, c.expected.computers) << c.humans;
    EXPECT_EQ(o.computerTeams, c.expected.computerTeams) << c.humans;
  }
}

// Random teams are drawn from one team up to one per player, for each side.
TEST_F(NewMapDlgTest, RandomTeamsAreDrawnUpToThePlayerCount) {
  // Sets gather the distinct results of all runs, so the comparison below fails both for a count
  // outside the range and for one that is never drawn.
  std::set<int> humanTeams, computerTeams;
  for (int run = 0; run < 30; ++run) {
    TNewMapParameters out;
    Run(DefaultNewMapParameters(), [&](CDialog& d) {
      Click(d, Dlg::IdRandomMap);
      Choose(d, Dlg::IdHumans, 4);
      Choose(d, Dlg::IdHumanTeams, -1);
      Choose(d, Dlg::IdComputers, 3);
      Choose(d, Dlg::IdComputerTeams, -1);
      d.PressButton(IDOK);
    }, out);
    ASSERT_NE(out.randomOptions, nullptr);
    EXPECT_EQ(out.randomOptions->humans, 4);
    EXPECT_EQ(out.randomOptions->computers, 3);
    humanTeams.insert(out.randomOptions->humanTeams);
    computerTeams.insert(out.randomOptions->computerTeams);
  }
  EXPECT_EQ(humanTeams, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(computerTeams, (std::set<int>{1, 2, 3}));

  // Fixed team counts above the players drawn mean one team each.
  for (int run = 0; run < 10; ++run) {
    TNewMapParameters out;
    Run(DefaultNewMapParameters(), [&](CDialog& d) {
      Click(d, Dlg::IdRandomMap);
      // Humans are left at random, so the full list up to 7 is still offered and the number drawn
      // at OK may turn out smaller than the teams chosen.
      Choose(d, Dlg::IdHumanTeams, 7);
      Choose(d, Dlg::IdComputers, -1);
      Choose(d, Dlg::IdComputerTeams, 6);
      d.PressButton(IDOK);
    }, out);
    ASSERT_NE(out.randomOptions, nullptr);
    const TRandomMapOptions& o = *out.randomOptions;
    // With 5 humans drawn, 7 teams become 5; with 8 drawn, the 7 stay.
    EXPECT_EQ(o.humanTeams, std::min(o.humans, 7));
    // With no computers drawn this expects 0 teams, and with 7 drawn the chosen 6 stay.
    EXPECT_EQ(o.computerTeams, std::min(o.computers, 6));
  }
}

TEST_F(NewMapDlgTest, TrimmingTheComputersListSelectsItsNewLastItem) {
  TNewMapParameters out;
  Run(DefaultNewMapParameters(), [&](CDialog& d) {
    Click(d, Dlg::IdRandomMap);
    // Seven computers can be chosen while the humans are still random. Six humans then leave room
    // for 8 - 6 = 2, so the selected 7 disappears and the selection moves to 2, which in turn
    // shortens the computer teams to one fixed count.
    Choose(d, Dlg::IdComputers, 7);
    Choose(d, Dlg::IdHumans, 6);
    EXPECT_EQ(Selected(d, Dlg::IdComputers), 2);
    EXPECT_EQ(Data(d, Dlg::IdComputerTeams), (std::vector<int>{-1, 0, 1}));
    // Back to random humans: the lists grow again.
    Choose(d, Dlg::IdHumans, -1);
    EXPECT_EQ(Data(d, Dlg::IdComputers).back(), 7);
    EXPECT_EQ(Data(d, Dlg::IdHumanTeams).back(), 7);
    d.PressButton(IDCANCEL);
  }, out);
}

TEST_F(NewMapDlgTest, WaterIsPassedOnAndRandomChoicesAreResolvedHere) {
  // Each choice is labelled with what it gives.
  struct TCase {
    int water, monsters;
    // Random water stays unresolved and is passed on as 3, while random monsters are drawn in the
    // dialog, so that case can just be checked against a range.
    int expectedWater, expectedMonsters;  // 99: any of -1, 0, 1
    const char *waterLabel, *monstersLabel;
  } cases[] = {{Dlg::IdWaterRandom, Dlg::IdMonstersWeak, 3, -1, "Random", "Weak"},
               {Dlg::IdWaterNone, Dlg::IdMonstersNormal, 0, 0, "None", "Normal"},
               {Dlg::IdWaterNormal, Dlg::IdMonstersStrong, 1, 1, "Normal", "Strong"},
               {Dlg::IdWaterIslands, Dlg::IdMonstersRandom, 2, 99, "Islands", "Random"}};
  for (const TCase& c : cases) {
    TNewMapParameters out;
    Run(DefaultNewMapParameters(), [&](CDialog& d) {
      // Compared with literal words rather than table rows, so this also ties the wording to the
      // value each button yields.
      EXPECT_EQ(d.GetDlgItem(c.water)->GetWindowText(), c.waterLabel);
      EXPECT_EQ(d.GetDlgItem(c.monsters)->GetWindowText(), c.monstersLabel);
      Click(d, Dlg::IdRandomMap);
      Click(d, c.water);
      Click(d, c.monsters);
      d.PressButton(IDOK);
    }, out);
    ASSERT_NE(out.randomOptions, nullptr);
    const TRandomMapOptions& o = *out.randomOptions;
    EXPECT_EQ(o.water, c.expectedWater);
    if (c.expectedMonsters == 99) {
      EXPECT_GE(o.monsters, -1);
      EXPECT_LE(o.monsters, 1);
    } else {
      EXPECT_EQ(o.monsters, c.expectedMonsters);
    }
    // Random players and teams always resolve within their limits.
    EXPECT_GE(o.humans, 1);
    EXPECT_LE(o.humans + o.computers, 8);
    EXPECT_GE(o.humanTeams, 1);
    EXPECT_LE(o.humanTeams, o.humans);
    EXPECT_LE(o.computerTeams, o.computers);
    // No computers means no computer teams, and at least one computer means at least one team.
    EXPECT_EQ(o.computerTeams == 0, o.computers == 0);
  }
}

TEST_F(NewMapDlgTest, TheDocumentsDialogChangesTheParametersOnlyOnOK) {
  InstallNewMapDialog();
  TMapDoc doc;
  TModalScript::PushDialog([](CDialog& d) {
    Click(d, Dlg::IdSize3);
    d.PressButton(IDCANCEL);
  });
  // Makes the next SaveModified run the dialog. It is set again before the second attempt, and a
  // cancelled dialog makes SaveModified return false, which stops the new map.
  doc.SetNewMapDialogPending();
  EXPECT_FALSE(doc.SaveModified());
  // Still the default size index, although the largest size was clicked before Cancel.
  EXPECT_EQ(doc.GetNewMapParameters().sizeIndex, 1);
  TModalScript::PushDialog([](CDialog& d) {
    Click(d, Dlg::IdSize3);
    Click(d, Dlg::IdFormat0);
    d.PressButton(IDOK);
  });
  doc.SetNewMapDialogPending();
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(doc.GetNewMapParameters().sizeIndex, 3);
  EXPECT_EQ(doc.GetNewMapParameters().format, 0);
  // The dialog hook is static and would outlive this test, so it is removed here.
  TMapDoc::SetNewMapDialog(nullptr);
}

// File New through the document: the generated map follows every choice of the
// dialog, is unsaved with nothing to undo (an edit undone leaves it so), comes again
// the same from the same seed, and saves and reopens as it is. Cancel keeps the map;
// a choice no template can meet says so and gives an empty map of the chosen size.
TEST_F(NewMapDlgTest, TheDocumentMakesTheRandomMapTheDialogAskedFor) {
  struct TCase {
    // Here format and size hold control ids, not indices as in the test of the basic choices.
    int format, size;
    bool twoLevels;
    int humans, humanTeams, computers, computerTeams, water, monsters;
    // The sum of both sides' teams: one human team and one computer team give 2. The last case has
    // a single human team and no computers, and expects teams to be off.
    int teams;  // 0: none
    const char* described;
  } cases[] = {
      {Dlg::IdFormat0, Dlg::IdSize1, false, 2, 1, 2, 1, Dlg::IdWaterNone, Dlg::IdMonstersStrong, 2,
       "size 72, levels 1, humans 2, computers 2, water None, monsters 4, original map"},
      {Dlg::IdFormat1, Dlg::IdSize1, true, 1, 0, 3, 1, Dlg::IdWaterNormal, Dlg::IdMonstersWeak, 2,
       "size 72, levels 2, humans 1, computers 3, water normal, monsters 2, first expansion map"},
      {Dlg::IdFormat2, Dlg::IdSize0, false, 2, 1, 0, 0, Dlg::IdWaterIslands, Dlg::IdMonstersNormal, 0,
       "size 36, levels 1, humans 2, computers 0, water islands, monsters 3, second expansion map"},
  };
  InstallNewMapDialog();
  // A constant clock gives the generator the same seed each time, which is what lets a second File
  // New be compared byte for byte with the first.
  set_generator_clock([] { return 7001u; });
  TMapDoc doc;
  // What File New does: the save question, the dialog, the new map.
  auto fileNew = [&doc](const std::function<void(CDialog&)>& act) {
    // The save question appears just for a modified document, so its answer is queued under the
    // same condition; otherwise it would be left over for a later box.
    if (doc.IsModified())
      TModalScript::PushMessageBox(IDNO);
    TModalScript::PushDialog(act);
    doc.SetNewMapDialogPending();
    // When the dialog is cancelled the second call is skipped, and the current map stays.
    return doc.SaveModified() && doc.OnNewDocument();
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.described);
    auto choose = [&c](CDialog& d) {
      Click(d, c.format);
      Click(d, c.size);
      d.GetDlgItemAs<CButton>(Dlg::IdTwoLevels)->SetCheck(c.twoLevels ? BST_CHECKED : BST_UNCHECKED);
      Click(d, Dlg::IdRandomMap);
      Choose(d, Dlg::IdHumans, c.humans);
      Choose(d, Dlg::IdHumanTeams, c.humanTeams);
      Choose(d, Dlg::IdComputers, c.computers);
      Choose(d, Dlg::IdComputerTeams, c.computerTeams);
      Click(d, c.water);
      Click(d, c.monsters);
      d.PressButton(IDOK);
    };
    // Counted before the first File New of the pass, which asks nothing: the document is either
    // fresh or was saved at the end of the previous pass.
    const std::size_t boxes = SeenBoxTexts().size();
    ASSERT_TRUE(fileNew(choose));
    const TGameMap& map = *doc.GetMap();
    EXPECT_EQ(map.GetSize(), c.size == Dlg::IdSize0 ? 36 : 72);
    EXPECT_EQ(map.HasUnderground(), c.twoLevels);
    EXPECT_EQ(map.GetFormat(), c.format == Dlg::IdFormat0 ? 0 : c.format == Dlg::IdFormat1 ? 1 : 2);
    EXPECT_NE(map.GetDescription().find(c.described), std::string::npos) << map.GetDescription();
    int humans = 0;
    for (const TMapPlayer& player : map.GetPlayers())
      humans += player.HasFlag(TMapPlayer::CanBeHuman);
    EXPECT_EQ(humans, c.humans);
    // The formula allows a lone human at least one computer opponent. The cases give 2 + 2, 1 + 3
    // and 2 + 0 players.
    EXPECT_EQ(static_cast<int>(map.GetPlayerCount()), c.humans + std::max(c.computers, c.humans == 1 ? 1 : 0));
    EXPECT_EQ(map.GetTeams().teamsOn, c.teams != 0);
    if (c.teams != 0) {
      EXPECT_EQ(map.GetTeams().teamCount, c.teams);
    }
    // The whole output must be this one row with its line end, so an additional message from the
    // validation fails the test.
    EXPECT_EQ(TMapValidationFunc(map).Validate(), std::string(EditorText::Row<110>.c_str()) + "\r\n");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    // The reference for three comparisons below: after the undo, after generating again, and after
    // saving and reopening.
    const std::string generated = MapBytes(map);

    doc.BeginTerrainStroke(0, 2);
    doc.PaintTerrain(0, 0, 4, 4);
    doc.EndTerrainStroke();
    ASSERT_TRUE(doc.CanUndo());
    // One Undo must take back the whole stroke, since nothing may be left to undo afterwards.
    doc.Undo();
    EXPECT_TRUE(doc.IsModified()) << "the generated map was never saved";
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(MapBytes(*doc.GetMap()), generated);

    ASSERT_TRUE(fileNew(choose));
    // The map is fetched from the document again, because File New may have replaced the one the
    // reference above was bound to.
    EXPECT_EQ(MapBytes(*doc.GetMap()), generated) << "same seed, same choices";
    const std::string path = temp.File("random.ztm");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // A second document, so the map compared comes from the file and not from anything the first
    // one still holds.
    TMapDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(MapBytes(*reopened.GetMap()), generated);
    EXPECT_EQ(SeenBoxTexts().size(), boxes + 1) << "only the save question of the second File New";
  }

  const std::string kept = MapBytes(*doc.GetMap());
  // The last pass saved its map, so no save question is due and the dialog alone is scripted.
  EXPECT_FALSE(fileNew([](CDialog& d) { d.PressButton(IDCANCEL); }));
  EXPECT_EQ(MapBytes(*doc.GetMap()), kept);
  EXPECT_FALSE(doc.IsModified());
  // Two humans and two computers: no template of a 36-tile surface has four starts.
  ASSERT_TRUE(fileNew([](CDialog& d) {
    Click(d, Dlg::IdFormat1);
    Click(d, Dlg::IdSize0);
    d.GetDlgItemAs<CButton>(Dlg::IdTwoLevels)->SetCheck(BST_UNCHECKED);
    Click(d, Dlg::IdRandomMap);
    Choose(d, Dlg::IdHumans, 2);
    Choose(d, Dlg::IdComputers, 2);
    // Answers the message that no template fits, which comes up after the dialog has closed. The
    // unmodified document causes no save question that could take this answer first.
    TModalScript::PushMessageBox(IDOK);
    d.PressButton(IDOK);
  }));
  EXPECT_EQ(SeenBoxTexts().back(), EditorText::Row<214>.c_str());
  EXPECT_EQ(doc.GetMap()->GetSize(), 36);
  EXPECT_EQ(doc.GetMap()->GetFormat(), 1);
  EXPECT_FALSE(doc.GetMap()->HasUnderground());
  // No players shows that this is the empty map and not a generated one; unlike a generated map,
  // it also counts as unmodified.
  EXPECT_EQ(doc.GetMap()->GetPlayerCount(), 0u);
  EXPECT_FALSE(doc.IsModified());
  // The clock and the dialog hook are global and are reset so that later tests don't inherit them.
  set_generator_clock(nullptr);
  TMapDoc::SetNewMapDialog(nullptr);
}

} // namespace
