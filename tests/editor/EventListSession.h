#pragma once
// A seeded session of a user on a page that lists timed events by first day (the
// map's and a town's): adds and edits, each confirmed or cancelled, removals by
// button and by the Delete key, moves within a day, clearing the list, choosing and
// unchoosing rows. After every step the rows, their item values, the selection and
// the buttons must agree with the events the user meant the page to hold. A list as
// long as the page's limit (a file may give a longer one) refuses Add.
#include "Editor/dialogs/EditTimedEventGeneralPage.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/FormatCString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

struct TEventListIds {
  int list, add, edit, remove, removeAll, up, down;
};

// Runs the steps on `page`, whose working list starts as `events` and which adds up
// to `most` events; `general` finds the general page of the event sheet the page
// opens. Returns the events the page must hold now, in their stored order.
template <class Event>
std::vector<Event> RunEventListSession(CDialog& page, const TEventListIds& ids, std::size_t most,
                                       std::function<TEditTimedEventGeneralPage&(CDialog&)> general,
                                       std::vector<Event> events, unsigned seed, int steps) {
  using G = TEditTimedEventGeneralPage;
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Mostly a few days, so that days are shared; now and then the last day.
  auto day = [&] { return below(6) == 0 ? 671 : below(3); };
  CListBox& list = *page.GetDlgItemAs<CListBox>(ids.list);
  std::optional<std::size_t> chosen;  // the stored index of the chosen event
  auto rows = [&] {
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return events[a].firstDay < events[b].firstDay; });
    return order;
  };
  auto enabled = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled(); };
  auto check = [&](const std::string& step) {
    const std::vector<std::size_t> order = rows();
    ASSERT_EQ(list.GetCount(), static_cast<int>(order.size())) << step;
    for (int row = 0; row < list.GetCount(); ++row) {
      const Event& e = events[order[row]];
      ASSERT_EQ(list.GetItemData(row), order[row]) << step << ", row " << row;
      ASSERT_EQ(list.GetText(row), FormatCString(EditorText::Shared<149>.c_str(), e.firstDay + 1, e.name.c_str()))
        << step;
    }
    const int row = list.GetCurSel();
    ASSERT_EQ(row >= 0, chosen.has_value()) << step;
    if (chosen) {
      ASSERT_EQ(list.GetItemData(row), *chosen) << step;
    }
    const auto sameDay = [&](int other) {
      return chosen && other >= 0 && other < list.GetCount() &&
             events[order[other]].firstDay == events[*chosen].firstDay;
    };
    EXPECT_EQ(enabled(ids.edit), chosen.has_value()) << step;
    EXPECT_EQ(enabled(ids.remove), chosen.has_value()) << step;
    EXPECT_EQ(enabled(ids.up), sameDay(row - 1)) << step;
    EXPECT_EQ(enabled(ids.down), sameDay(row + 1)) << step;
    EXPECT_EQ(enabled(ids.removeAll), !events.empty()) << step;
    EXPECT_EQ(enabled(ids.add), events.size() < most) << step;
  };
  // The event sheet: the name and first day typed, then OK or Cancel.
  auto queueSheet = [&](const Event& e, bool ok) {
    TModalScript::PushDialog([general, e, ok](CDialog& sheet) {
      TEditTimedEventGeneralPage& g = general(sheet);
      g.GetDlgItem(G::IdName)->SetWindowText(e.name);
      g.GetDlgItem(G::IdFirstDay)->SetWindowText(std::to_string(e.firstDay + 1));
      sheet.PressButton(ok ? IDOK : IDCANCEL);
    });
  };
  check("start");
  for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step) {
    const std::string name = "step " + std::to_string(step);
    switch (below(8)) {
    case 0: {
      if (!enabled(ids.add)) {
        page.PressButton(ids.add);
        check(name + ": add to a full list");
        break;
      }
      Event e;
      e.name = name;
      e.firstDay = day();
      const bool ok = below(3) != 0;
      queueSheet(e, ok);
      page.PressButton(ids.add);
      if (ok) {
        events.push_back(e);
        chosen = events.size() - 1;
      }
      check(name + ": add");
      break;
    }
    case 1:
      if (list.GetCount() > 0) {
        const int row = below(list.GetCount());
        list.SetCurSel(row);
        page.OnChildNotify(ids.list, TNotifyInfo{LBN_SELCHANGE});
        chosen = rows()[row];
        check(name + ": choose");
      }
      break;
    case 2:
      if (chosen) {
        Event e = events[*chosen];
        e.name = name;
        e.firstDay = day();
        const bool ok = below(3) != 0;
        queueSheet(e, ok);
        if (below(2))
          page.PressButton(ids.edit);
        else
          page.OnChildNotify(ids.list, TNotifyInfo{LBN_DBLCLK});
        if (ok)
          events[*chosen] = e;
        check(name + ": edit");
      }
      break;
    case 3:
      if (chosen) {
        const int row = list.GetCurSel();
        if (below(2))
          page.PressButton(ids.remove);
        else
          page.OnChildNotify(ids.list, TNotifyInfo{LBN_DELETEKEY});
        events.erase(events.begin() + static_cast<std::ptrdiff_t>(*chosen));
        chosen.reset();
        if (!events.empty())
          chosen = rows()[std::min<std::size_t>(static_cast<std::size_t>(row), events.size() - 1)];
        check(name + ": remove");
      }
      break;
    case 4:
    case 5:
      if (chosen) {
        const int other = list.GetCurSel() + (below(2) ? -1 : 1);
        const int button = other < list.GetCurSel() ? ids.up : ids.down;
        if (enabled(button)) {
          const std::size_t partner = rows()[other];
          page.PressButton(button);
          std::swap(events[*chosen], events[partner]);
          chosen = partner;
          check(name + ": move");
        }
      }
      break;
    case 6:
      if (below(4) == 0) {
        page.PressButton(ids.removeAll);
        events.clear();
        chosen.reset();
        check(name + ": remove all");
      }
      break;
    default:
      list.SetCurSel(-1);
      page.OnChildNotify(ids.list, TNotifyInfo{LBN_SELCHANGE});
      chosen.reset();
      check(name + ": nothing chosen");
      break;
    }
  }
  return events;
}
