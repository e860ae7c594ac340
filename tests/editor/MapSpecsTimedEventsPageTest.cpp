// The timed events page and the timed-event sheet.
#include "EventListSession.h"
#include "MapSpecsFixture.h"
#include "UserTyping.h"

#include "Editor/dialogs/EditTimedEventResourcesPage.h"
#include "Editor/dialogs/EditTimedEventSheet.h"
#include "Editor/dialogs/MapSpecsTimedEventsPage.h"
#include "Editor/dialogs/ResourceQuantitiesDlg.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"

namespace {

using Page = TMapSpecsTimedEventsPage;
using General = TEditTimedEventGeneralPage;

// `firstDay` counts from 0, while the dialogs show days from 1.
TTimedEvent Event(const std::string& name, int firstDay) {
  TTimedEvent event;
  event.name = name;
  event.firstDay = firstDay;
  return event;
}

// Fixture that adds the timed events page and its event sheet to the shared specifications
// fixture.
class MapSpecsTimedEventsPageTest : public TMapSpecsFixture {
protected:
  // Returns whether the sheet reported a change; pass IDCANCEL to leave it without storing.
  bool RunEvents(TGameMap& map, std::function<void(Page&)> act, int button = IDOK) {
    return Run<Page>(map, &TMapSpecsSheet::TimedEventsPage, std::move(act), button);
  }
  static CListBox& List(Page& page) { return *page.GetDlgItemAs<CListBox>(Page::IdList); }
  // Gives the names in row order. It goes through the item values because the rows are sorted by
  // day while the working list keeps the stored order.
  static std::vector<std::string> Names(Page& page) {
    std::vector<std::string> names;
    for (int i = 0; i < List(page).GetCount(); ++i)
      names.push_back(page.GetWorkingList()[List(page).GetItemData(i)].name);
    return names;
  }
  static void Select(Page& page, int item) { Choose(page, Page::IdList, item); }
  // The event sheet: `act` works on its general page, then OK.
  static void QueueEventSheet(std::function<void(General&, TEditTimedEventSheet&)> act, int button = IDOK) {
    // Queue it before pressing Add or Edit, which run the event sheet until it closes.
    TModalScript::PushDialog([act, button](CDialog& d) {
      auto& sheet = static_cast<TEditTimedEventSheet&>(d);
      act(sheet.GeneralPage(), sheet);
      d.PressButton(button);
    });
  }
};

}  // namespace

// Listed by first day; one day's events in their stored order, which Up and Down change.
TEST_F(MapSpecsTimedEventsPageTest, ListedInFiringOrderAndMovedWithinADay) {
  TGameMap map = PopulatedMap();
  // The events of day 2 are stored at places 1, 3 and 4, with another day's event in between, so a
  // move has to reach past a neighbour in storage.
  map.SetTimedEvents({Event("late", 9), Event("a", 2), Event("early", 0), Event("b", 2), Event("c", 2)});
  EXPECT_TRUE(RunEvents(map, [](Page& page) {
    EXPECT_EQ(Names(page), (std::vector<std::string>{"early", "a", "b", "c", "late"}));
    EXPECT_EQ(List(page).GetText(0), "Day 1: early");
    Select(page, 1);
    EXPECT_FALSE(Enabled(page, Page::IdUp)) << "the item above fires on another day";
    EXPECT_TRUE(Enabled(page, Page::IdDown));
    // Swaps a and b between places 1 and 3; early stays at place 2.
    page.PressButton(Page::IdDown);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"early", "b", "a", "c", "late"}));
    // The selection follows the moved event, not the row it left.
    EXPECT_EQ(List(page).GetCurSel(), 2);
    EXPECT_TRUE(Enabled(page, Page::IdUp));
    Select(page, 3);
    // The row below holds late, which fires on another day.
    EXPECT_FALSE(Enabled(page, Page::IdDown));
    page.PressButton(Page::IdUp);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"early", "b", "c", "a", "late"}));
  }));
  std::vector<std::string> stored;
  for (const TTimedEvent& e : map.GetTimedEvents())
    stored.push_back(e.name);
  // The two moves gave late, b, early, a, c and then late, b, early, c, a. Events of other days
  // kept their places.
  EXPECT_EQ(stored, (std::vector<std::string>{"late", "b", "early", "c", "a"}));
}

TEST_F(MapSpecsTimedEventsPageTest, EditingTheFirstDayMovesTheItem) {
  TGameMap map = PopulatedMap();
  map.SetTimedEvents({Event("one", 0), Event("two", 4)});
  EXPECT_TRUE(RunEvents(map, [](Page& page) {
    Select(page, 0);
    QueueEventSheet([](General& general, TEditTimedEventSheet&) {
      SetText(general, General::IdFirstDay, "700");
      // The typed 700 is brought down to 672 when the field loses focus, so the check has to come
      // after that.
      KillFocus(general, General::IdFirstDay);
      EXPECT_EQ(general.GetDlgItem(General::IdFirstDay)->GetWindowText(), "672");
    });
    page.PressButton(Page::IdEdit);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(List(page).GetCurSel(), 1);
  }));
  // Day 672 as shown is stored as 671. The event is still at place 0, because a new day moves the
  // row and not the stored event.
  EXPECT_EQ(map.GetTimedEvents()[0].firstDay, 671);
}

TEST_F(MapSpecsTimedEventsPageTest, AddRemoveAndTheFullList) {
  TGameMap map = PopulatedMap();
  // One short of the limit, so a single Add fills the list and a single Remove opens it again.
  std::vector<TTimedEvent> many(Page::MaxEvents - 1, Event("x", 3));
  map.SetTimedEvents(many);
  // Adding and removing the same event is no change.
  EXPECT_FALSE(RunEvents(map, [](Page& page) {
    EXPECT_TRUE(Enabled(page, Page::IdAdd));
    QueueEventSheet([](General& general, TEditTimedEventSheet& sheet) {
      EXPECT_FALSE(sheet.IsOKEnabled()) << "a new event has no name";
      // A name of blanks counts as no name.
      SetText(general, General::IdName, "  ");
      EXPECT_FALSE(sheet.IsOKEnabled());
      SetText(general, General::IdName, "new");
      EXPECT_TRUE(sheet.IsOKEnabled());
      // Day 0 is below the first day and comes out as day 1. That sorts the new event above the
      // others, which show day 4, so it lands in row 0.
      SetText(general, General::IdFirstDay, "0");
    });
    page.PressButton(Page::IdAdd);
    EXPECT_FALSE(Enabled(page, Page::IdAdd));
    EXPECT_EQ(List(page).GetText(List(page).GetCurSel()), "Day 1: new");
    page.PressButton(Page::IdRemove);
    EXPECT_TRUE(Enabled(page, Page::IdAdd));
    EXPECT_EQ(List(page).GetCurSel(), 0) << "the item at the removed place";
  }));
  EXPECT_EQ(map.GetTimedEvents(), many);

  // c fires first, so the rows are c, a, b and row 1 is a, which is stored at place 0.
  map.SetTimedEvents({Event("a", 1), Event("b", 1), Event("c", 0)});
  EXPECT_TRUE(RunEvents(map, [](Page& page) {
    Select(page, 1);
    page.PressButton(Page::IdRemove);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"c", "b"}));
    page.PressButton(Page::IdRemoveAll);
    EXPECT_EQ(List(page).GetCount(), 0);
    for (int id : {Page::IdEdit, Page::IdRemove, Page::IdRemoveAll, Page::IdUp, Page::IdDown})
      EXPECT_FALSE(Enabled(page, id)) << id;
  }));
  EXPECT_TRUE(map.GetTimedEvents().empty());
}

// Long sessions of adds, edits, removals and moves, each step checked; OK stores the
// events in the order meant, Cancel nothing.
TEST_F(MapSpecsTimedEventsPageTest, LongSessionsKeepRowsChoiceAndStoredOrderInStep) {
  const TEventListIds ids{Page::IdList, Page::IdAdd, Page::IdEdit, Page::IdRemove, Page::IdRemoveAll,
                          Page::IdUp, Page::IdDown};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    TGameMap map = PopulatedMap();
    map.SetTimedEvents({Event("a", 1), Event("b", 0), Event("c", 1)});
    const std::vector<TTimedEvent> before = map.GetTimedEvents();
    // Seeds 4, 8 and 12 end with Cancel, the other nine with OK.
    const int button = seed % 4 == 0 ? IDCANCEL : IDOK;
    // Declared outside the script because it is compared with the map after the sheet has closed.
    std::vector<TTimedEvent> meant;
    RunEvents(
      map,
      [&](Page& page) {
        // The session is given the starting list and returns what the list should have become. The
        // lambda tells it how to reach the general page from the sheet that Add or Edit opens.
        meant = RunEventListSession(
          page, ids, Page::MaxEvents, [](CDialog& d) -> General& { return static_cast<TEditTimedEventSheet&>(d).GeneralPage(); },
          before, seed, 40);
        // Compared before the button is pressed, so the sessions that end in Cancel test the
        // working list as well.
        EXPECT_EQ(page.GetWorkingList(), meant);
      },
      button);
    EXPECT_EQ(map.GetTimedEvents(), button == IDOK ? meant : before);
  }
}

TEST_F(MapSpecsTimedEventsPageTest, CancelledEventSheetChangesNothing) {
  TGameMap map = PopulatedMap();
  map.SetTimedEvents({Event("one", 0)});
  EXPECT_FALSE(RunEvents(map, [](Page& page) {
    Select(page, 0);
    // The name is really changed in the sheet, so it is the Cancel that must keep it from the
    // list.
    QueueEventSheet([](General& general, TEditTimedEventSheet&) { SetText(general, General::IdName, "other"); },
                    IDCANCEL);
    page.PressButton(Page::IdEdit);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"one"}));
  }));
}

// What the edition allows and how the two target boxes keep one set.
TEST_F(MapSpecsTimedEventsPageTest, EventSheetFollowsTheEdition) {
  TTimedEvent event = Event("e", 5);
  // Longer than the 300 characters that can be pasted in format 0, to show that an existing
  // message survives.
  event.message = std::string(310, 'm');
  // Bits 0 and 7 are set, while the mask 0x03 given to the sheet has just players 0 and 1 on the
  // map.
  event.players = 0x81;
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TEditTimedEventSheet sheet(nullptr, 0x03, format, event);
    TModalScript::PushDialog([format](CDialog& d) {
      General& general = static_cast<TEditTimedEventSheet&>(d).GeneralPage();
      EXPECT_EQ(general.GetDlgItem(General::IdMessage)->GetWindowText().size(), 310u) << "a limit cuts nothing shown";
      EXPECT_EQ(Enabled(general, General::IdHuman), format == 2);
      EXPECT_TRUE(Checked(general, General::IdFirstPlayer));
      EXPECT_FALSE(Checked(general, General::IdFirstPlayer + 1));
      EXPECT_FALSE(Enabled(general, General::IdFirstPlayer + 7)) << "player 7 has nothing on the map";
      // Sets bit 1, turning 0x81 into 0x83. Bit 7 has to survive although its box is disabled.
      Click(general, General::IdFirstPlayer + 1);
      if (format == 2) {
        Click(general, General::IdHuman);  // the only one set: computer takes over
        EXPECT_TRUE(Checked(general, General::IdComputer));
      }
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.result.players, 0x83) << "absent players keep their bits";
    // The event starts out applying to humans and not to computers. The boxes are worked in format
    // 2 alone, so the other formats keep that setting.
    EXPECT_EQ(sheet.result.appliesToHuman, format != 2);
    EXPECT_EQ(sheet.result.appliesToComputer, format == 2);
    EXPECT_EQ(sheet.result.message.size(), 310u);
  }
}

TEST_F(MapSpecsTimedEventsPageTest, ResourcesPageWritesOnlyWhatChanged) {
  TTimedEvent event = Event("e", 1);
  // The interval has no entry in the repeat box, which therefore shows no selection. OK must take
  // that as "unchanged" and not as a choice.
  event.repeatInterval = 9;  // none of the choices: kept
  TEditTimedEventSheet sheet(nullptr, 0xff, 2, event);
  TModalScript::PushDialog([](CDialog& d) {
    auto& s = static_cast<TEditTimedEventSheet&>(d);
    EXPECT_EQ(s.GeneralPage().GetDlgItemAs<CComboBox>(General::IdRepeat)->GetCurSel(), -1);
    s.SetActivePage(&s.ResourcesPage());
    // The amount fields have consecutive ids, so the offset 2 matches `resources[2]` in the
    // result.
    s.ResourcesPage().Quantities().GetDlgItem(TResourceQuantitiesDlg::IdAmount0 + 2)->SetWindowText("25");
    d.PressButton(IDOK);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.result.resources[2], 25);
  EXPECT_EQ(sheet.result.repeatInterval, 9);
  EXPECT_EQ(sheet.result.name, "e");
}

// The message, the computer box and the repeat interval each count as a change alone.
TEST_F(MapSpecsTimedEventsPageTest, EachGeneralFieldChangedAloneIsTaken) {
  // `act` changes one field, and `taken` compares the event before and after to see that the
  // change came through.
  struct TCase {
    const char* what;
    std::function<void(General&)> act;
    std::function<bool(const TTimedEvent&, const TTimedEvent&)> taken;
  } cases[] = {
    {"message", [](General& g) { SetText(g, General::IdMessage, "News"); },
     [](const TTimedEvent&, const TTimedEvent& now) { return now.message == "News"; }},
    {"computer", [](General& g) { Click(g, General::IdComputer); },
     [](const TTimedEvent& was, const TTimedEvent& now) { return now.appliesToComputer != was.appliesToComputer; }},
    {"repeat",
     [](General& g) { ChooseCombo(g, General::IdRepeat, g.GetDlgItemAs<CComboBox>(General::IdRepeat)->GetCount() - 1); },
     [](const TTimedEvent& was, const TTimedEvent& now) { return now.repeatInterval != was.repeatInterval; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new event for each case, so that one case's change cannot hide that another was missed.
    const TTimedEvent event = Event("e", 1);
    TEditTimedEventSheet sheet(nullptr, 0xff, 2, event);
    TModalScript::PushDialog([&](CDialog& d) {
      c.act(static_cast<TEditTimedEventSheet&>(d).GeneralPage());
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(c.taken(event, sheet.result));
    EXPECT_EQ(sheet.result.name, "e");
  }
}

// Each of the eleven repeat choices shows its own text and stores its own interval.
TEST_F(MapSpecsTimedEventsPageTest, EveryRepeatChoiceStoresItsInterval) {
  // Intervals in days by position in the box: the first eight equal their index, then it goes on
  // in weeks, so choice 8 stores 14.
  static constexpr int Days[] = {0, 1, 2, 3, 4, 5, 6, 7, 14, 21, 28};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    TEditTimedEventSheet sheet(nullptr, 0xff, 2, Event("e", 1));
    TModalScript::PushDialog([i](CDialog& d) {
      General& general = static_cast<TEditTimedEventSheet&>(d).GeneralPage();
      const CComboBox& repeat = *general.GetDlgItemAs<CComboBox>(General::IdRepeat);
      ASSERT_EQ(repeat.GetCount(), 11);
      // The choices take consecutive text rows, from row 32 for the first to row 42 for the last.
      EXPECT_EQ(repeat.GetLBText(i), EditorTextRow(2 + 30 + static_cast<unsigned>(i)).c_str());
      ChooseCombo(general, General::IdRepeat, i);
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.result.repeatInterval, Days[i]);
  }
}

// A pasted message is held to 300 characters in the first edition only.
TEST_F(MapSpecsTimedEventsPageTest, PastedMessageIsHeldTo300CharactersInTheFirstEditionOnly) {
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    TEditTimedEventSheet sheet(nullptr, 0xff, format, Event("e", 1));
    TModalScript::PushDialog([](CDialog& d) {
      General& general = static_cast<TEditTimedEventSheet&>(d).GeneralPage();
      // Pasted, since the limit binds user input; text set by the program may be longer, as the
      // 310 characters in the edition test show.
      PasteOver(*general.GetDlgItem(General::IdMessage), std::string(400, 'm'));
      d.PressButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Format 0 keeps the first 300 of the 400 characters; formats 1 and 2 keep them all.
    EXPECT_EQ(sheet.result.message, std::string(format == 0 ? 300 : 400, 'm'));
  }
}

// Whom the event applies to carries its own texts: each player by number, humans and computers.
TEST_F(MapSpecsTimedEventsPageTest, EachChoiceCarriesItsOwnText) {
  TEditTimedEventSheet sheet(nullptr, 0xff, 2, Event("e", 1));
  TModalScript::PushDialog([](CDialog& d) {
    General& general = static_cast<TEditTimedEventSheet&>(d).GeneralPage();
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // in Entry<12, 4>.
    EXPECT_EQ(general.GetDlgItem(General::IdComputer)->GetWindowText(), (EditorText::Entry<12, 4>.c_str()));
    EXPECT_EQ(general.GetDlgItem(General::IdHuman)->GetWindowText(), (EditorText::Entry<12, 7>.c_str()));
    // Players count from 0 in the ids but from 1 in the text, so player 0's box must read as
    // number 1.
    for (int p = 0; p < 8; ++p)
      EXPECT_EQ(general.GetDlgItem(General::IdFirstPlayer + p)->GetWindowText(),
                FormatCString((EditorText::Entry<12, 3>.c_str()), p + 1))
        << p;
    // The test only reads the texts, so it leaves by Cancel.
    d.PressButton(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
