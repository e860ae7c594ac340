// Seeded sessions of coldrin's commands and dialogs while the campaign's map files
// change on disk (other players, towns and heroes, other editions, damaged, removed or
// replaced by a folder): after every step each scenario's option still fits its map,
// every stored map is a file's bytes as read, and a save, a reopen, a text export and
// import and an extraction give back exactly what the campaign holds.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"

#include <QListWidget>

#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

// Draws of the program's generator on the session's own state.
struct TRng {
  std::uint32_t s;
  int Next(int n) { return NextRand(s) % n; }
  bool Coin(int in = 2) { return Next(in) == 0; }
};

TMapHeader RandomHeader(TRng& r, const std::string& title, int formatIndex) {
  TMapHeader h;
  h.name = title;
  h.description = "probe";
  for (int i = 0; i < 128; ++i)
    if (!r.Coin(3))
      h.heroesForHire.set(std::size_t(i));
  if (r.Coin(6))
    h.heroesForHire.reset();
  const int forcedHuman = r.Next(8);
  for (int p = 0; p < 8; ++p) {
    TMapHeaderPlayer& pl = h.players[std::size_t(p)];
    const int kind = p == forcedHuman ? 2 + r.Next(2) : r.Next(4);
    if (kind == 0)
      continue;
    pl.canBeComputer = kind != 3 || r.Coin();
    pl.canBeHuman = kind >= 2;
    if (!pl.canBeComputer && !pl.canBeHuman)
      pl.canBeHuman = true;
    if (r.Coin()) {
      pl.hasMainTown = true;
      pl.mainTownType = r.Coin(5) ? -1 : r.Next(3);
      pl.generateHeroAtMainTown = formatIndex == 0 ? true : r.Coin();
      pl.mainTown = {4 * p + 2, 5, 0};
    }
    pl.hasRandomHero = r.Coin(3);
    const int heroes = formatIndex == 0 ? 0 : r.Next(3);
    std::set<int> used;
    for (int i = 0; i < heroes; ++i) {
      int id = r.Next(12);
      if (!used.insert(id).second)
        continue;
      pl.heroes.push_back({id, r.Coin() ? "" : "H" + std::to_string(id)});
    }
  }
  return h;
}

const int Codes[3] = {14, 21, 28};

class CampaignSessionTest : public TColdrinDataTest {
protected:
  TCampaign& C() { return *doc.GetCampaign(); }

  void CheckInvariants(const std::string& where) {
    const TCampaign& c = C();
    for (int s = 0; s < c.GetSlotCount(); ++s) {
      const TCampaignScenario& sc = c.GetScenario(s);
      if (!sc.HasMap()) {
        if (sc.GetStartingOptions())
          ADD_FAILURE() << where << " slot " << s << " no map but an option";
        continue;
      }
      const TCampaignScenarioMap& m = *sc.GetMap();
      // The bytes are one version of the file.
      const auto& versions = written[m.GetFileName()];
      if (std::find(versions.begin(), versions.end(), sc.GetMap()->GetBytes()) == versions.end())
        ADD_FAILURE() << where << " slot " << s << " map bytes of " << m.GetFileName() << " never written";
      const TScenarioStartingOptions* o = sc.GetStartingOptions();
      if (!o) {
        ADD_FAILURE() << where << " slot " << s << " no option";
        continue;
      }
      if (auto* b = dynamic_cast<const TScenarioOptionsBonus*>(o)) {
        seen.bonuses += b->GetBonuses().size();
        const int p = b->GetPlayer();
        if (p < 0 || p > 7 || !m.GetPlayer(p).IsHumanPlayable()) {
          ADD_FAILURE() << where << " slot " << s << " bonus player " << p << " not human";
          continue;
        }
        const TScenarioMapPlayer& pl = m.GetPlayer(p);
        for (const auto& bonus : b->GetBonuses()) {
          if (!BonusHeroFitsPlayer(*bonus, pl))
            ADD_FAILURE() << where << " slot " << s << " bonus hero does not fit player " << p << ": "
                          << TGetScenarioStartingBonusNameFunc(m, p)(*bonus);
          if (dynamic_cast<const TScenarioBonusBuilding*>(bonus.get()) &&
              (!(pl.flags & TScenarioMapPlayer::HasMainTown) || pl.mainTownType < 0))
            ADD_FAILURE() << where << " slot " << s << " building bonus for player " << p << " without known town";
        }
        if (b->GetBonuses().size() > 3)
          ADD_FAILURE() << where << " more than 3 bonuses";
      } else if (auto* x = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(o)) {
        ++seen.crossovers;
        if (x->GetEntries().empty())
          ADD_FAILURE() << where << " empty crossover";
        for (const auto& e : x->GetEntries()) {
          if (e.scenario < 0 || e.scenario >= c.GetSlotCount() || !c.GetScenario(e.scenario).HasMap() ||
              !c.IsPrerequisite(s, e.scenario))
            ADD_FAILURE() << where << " slot " << s << " crossover names " << e.scenario;
          if (e.player < 0 || e.player > 7 || !m.GetPlayer(e.player).IsHumanPlayable())
            ADD_FAILURE() << where << " slot " << s << " crossover player " << e.player;
        }
      } else if (auto* h = dynamic_cast<const TScenarioOptionsStartingHero*>(o)) {
        ++seen.heroOptions;
        if (h->GetEntries().empty())
          ADD_FAILURE() << where << " empty hero option";
        for (const auto& e : h->GetEntries()) {
          if (e.hero != SpecialStartingHero && !m.IsHeroAllowed(e.hero))
            ADD_FAILURE() << where << " slot " << s << " hero " << e.hero << " not allowed";
          const TScenarioMapPlayer& pl = m.GetPlayer(e.player);
          if (!pl.IsHumanPlayable() || !(pl.flags & (TScenarioMapPlayer::GeneratesHero | TScenarioMapPlayer::HasRandomHero)))
            ADD_FAILURE() << where << " slot " << s << " hero player " << e.player;
        }
      }
      for (int k = 0; k < c.GetSlotCount(); ++k)
        if (c.IsPrerequisite(s, k) && !c.GetScenario(k).HasMap())
          ADD_FAILURE() << where << " slot " << s << " requires empty " << k;
    }
  }

  void RewriteFile(TRng& r, int i) {
    const std::string name = "m" + std::to_string(i) + ".ztm";
    const std::string path = temp.File(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
      std::filesystem::remove_all(path, ec);
    ::chmod(path.c_str(), 0644);
    const int what = r.Next(10);
    if (what == 0) {
      std::filesystem::remove(path, ec);
    } else if (what == 1) {
      std::filesystem::remove(path, ec);
      std::filesystem::create_directory(path, ec);
    } else if (what == 2) {
      std::vector<char> bytes = MapFileBytes(RandomHeader(r, "Cut", 2), 28, 2);
      bytes.resize(std::size_t(r.Next(int(bytes.size()))));
      WriteBytes(path, bytes);
      written[name].push_back(bytes);
    } else if (what == 3) {
      std::vector<char> bytes(std::size_t(1 + r.Next(300)));
      for (char& b : bytes)
        b = char(r.Next(256));
      WriteBytes(path, bytes);
      written[name].push_back(bytes);
    } else {
      const int f = r.Next(3);
      TMapHeader h = RandomHeader(r, "Map " + std::to_string(i) + "." + std::to_string(r.Next(1000)), f);
      if (r.Coin(12))
        h.playable = false;
      std::vector<char> bytes;
      try {
        bytes = MapFileBytes(h, Codes[f], f, !r.Coin(5));
      } catch (const std::exception&) {
        std::filesystem::remove(path, ec);
        return;
      }
      WriteBytes(path, bytes);
      written[name].push_back(bytes);
    }
  }

  std::string RandomFile(TRng& r) { return temp.File("m" + std::to_string(r.Next(files)) + ".ztm"); }

  static void ResetScript() {
    if (TModalScript::Pending() == 0)
      return;
    TModalScript::Stop();
    TModalScript::Start([](const std::string&) {});
  }

  void SheetSession(TRng& r, int slot) {
    ResetScript();
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    std::vector<char> copyBytes;
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      const int steps = 1 + r.Next(8);
      for (int step = 0; step < steps; ++step) {
        const int page = r.Next(6) == 5 ? 0 : r.Next(5);
        s.SetActivePage(page);
        CPropertyPage& pg = *s.GetPage(page);
        if (page == 0) {
          auto* choose = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdChoose);
          auto* replace = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdReplace);
          auto* remove = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdRemove);
          auto* list = pg.GetDlgItemAs<CCheckListBox>(TScenarioPropsGeneralPage::IdPrerequisites);
          const int a = r.Next(6);
          if (a == 0 || a == 1) {
            TModalScript::PushFileDialog(RandomFile(r));
            if (sheet.GetCopy().GetScenario(slot).HasMap())
              replace->Click();
            else
              choose->Click();
          } else if (a == 2 && remove->IsWindowEnabled()) {
            remove->Click();
          } else if (a >= 3 && list->GetCount() > 0 && list->IsWindowEnabled()) {
            const int i = r.Next(list->GetCount());
            QListWidgetItem* item = list->List()->item(i);
            if (item->flags() & Qt::ItemIsEnabled)
              item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
          }
        } else if (page == 4) {
          auto& sp = static_cast<TScenarioPropsStartingOptionsPage&>(pg);
          if (!sheet.GetCopy().GetScenario(slot).HasMap())
            continue;
          // Several actions in one visit: leaving the page stores what it shows.
          for (int n = 1 + r.Next(4), first = 1; n > 0; --n, first = 0) {
            const int a = first && r.Coin() ? 0 : r.Next(7);
            if (a == 0) {
              const int k = r.Next(3);
              auto* radio = sp.GetDlgItemAs<CButton>(k == 0 ? 1055 : k == 1 ? 1056 : 1064);
              if (radio->IsWindowEnabled())
                radio->Click();
            }
            // A switch of kind goes on to add an entry of the new kind.
            if (a <= 3) {
              CDialog& option = sp.Option(sp.GetKind());
              auto* add = option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd);
              if (add->IsWindowEnabled()) {
                const int kind = r.Next(8);
                const int heroPick = r.Next(5);
                TModalScript::PushDialog([kind, heroPick](CDialog& dd) {
                  if (auto* bonus = dynamic_cast<TEditStartingBonusDlg*>(&dd)) {
                    auto* radio = dd.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[kind]);
                    if (radio->IsWindowEnabled())
                      radio->Click();
                    if (auto* heroes = bonus->Child(bonus->GetKind()).GetDlgItemAs<CComboBox>(1062)) {
                      if (heroes->GetCount() > 0) {
                        heroes->SetCurSel(heroPick % heroes->GetCount());
                        bonus->Child(bonus->GetKind()).OnChildNotify(1062, TNotifyInfo{CBN_SELCHANGE});
                      }
                    }
                    if (bonus->GetKind() == 5) {
                      bonus->Child(5).GetDlgItem(1456)->SetWindowText("3");
                    }
                  }
                  dd.PressButton(IDOK);
                  if (!dd.IsEnded())
                    dd.PressButton(IDCANCEL);
                });
                add->Click();
              }
            } else if (a == 4) {
              CDialog& option = sp.Option(sp.GetKind());
              if (sp.GetKind() == 0) {
                auto* players = option.GetDlgItemAs<CComboBox>(TScenarioOptionsBonusDlg::IdPlayers);
                if (players->GetCount() > 0) {
                  players->SetCurSel(r.Next(players->GetCount()));
                  option.OnChildNotify(TScenarioOptionsBonusDlg::IdPlayers, TNotifyInfo{CBN_SELCHANGE});
                }
              }
            } else {
              // Remove or edit an entry of the option list, chosen at random.
              CDialog& option = sp.Option(sp.GetKind());
              const int listId = sp.GetKind() == 0 ? 1057 : sp.GetKind() == 1 ? 1061 : 1065;
              auto* list = option.GetDlgItemAs<CListBox>(listId);
              if (list->GetCount() > 0) {
                list->SetCurSel(r.Next(list->GetCount()));
                option.OnChildNotify(listId, TNotifyInfo{LBN_SELCHANGE});
                if (a != 5)
                  TModalScript::PushDialog([](CDialog& dd) {
                    dd.PressButton(IDOK);
                    if (!dd.IsEnded())
                      dd.PressButton(IDCANCEL);
                  });
                option.GetDlgItemAs<CButton>(a == 5 ? TScenarioStartingOptionsTypeDlg::IdRemove
                                                    : TScenarioStartingOptionsTypeDlg::IdEdit)->Click();
              }
            }
          }
        } else if (page == 1 || page == 2) {
          if (pg.IsWindowEnabled() && r.Coin())
            pg.GetDlgItemAs<CButton>(TScenarioPropsProloguePageBase::IdCheck)->Click();
        } else if (page == 3) {
          if (pg.IsWindowEnabled() && r.Coin())
            pg.GetDlgItemAs<CButton>(TScenarioPropsCrossoverPage::IdFlag0 + r.Next(5))->Click();
        }
      }
      const bool ok = !r.Coin(5);
      s.PressButton(ok ? IDOK : IDCANCEL);
      copyBytes = WriteCampaignBytes(sheet.GetCopy(), 2);
    });
    const std::vector<char> before = WriteCampaignBytes(C(), 2);
    const int result = sheet.DoModal();
    const std::vector<char> after = WriteCampaignBytes(C(), 2);
    if (result == IDOK && !sheet.IsModified() && copyBytes != before)
      ADD_FAILURE() << "OK without a change lost a change of the copy (slot " << slot << ")";
    if (result == IDOK && sheet.IsModified() && after != copyBytes)
      ADD_FAILURE() << "copy not taken";
    if (result != IDOK && after != before)
      ADD_FAILURE() << "cancel changed the campaign";
    if (result == IDOK && sheet.IsModified()) {
      doc.SetModifiedFlag(true);
      ++seen.sheetChanges;
    }
  }

  void Run(std::uint32_t seed) {
    TRng r{seed};
    const int type = 1 + r.Next(20);
    const int edition = type > 14 ? 2 : r.Next(3);
    TCampaignDoc::SetNewCampaignDialog([&](CWnd*, int& e, int& t) {
      e = edition == 0 ? 1 : edition;
      t = type;
      return true;
    });
    doc.SetModifiedFlag(false);
    doc.SetAskForNewCampaign();
    ASSERT_TRUE(doc.SaveModified());
    ASSERT_TRUE(doc.OnNewDocument());
    TCampaignDoc::SetNewCampaignDialog(nullptr);
    doc.SetEditionIndex(edition);
    written.clear();
    for (int i = 0; i < files; ++i)
      RewriteFile(r, i);
    TScopedCurrentFolder here(temp.Path().string());
    const int ops = 40;
    for (int op = 0; op < ops; ++op) {
      const int what = r.Next(12);
      const std::string where = "seed " + std::to_string(seed) + " op " + std::to_string(op) + " kind " + std::to_string(what);
      SCOPED_TRACE(where);
      if (what <= 4) {
        SheetSession(r, r.Next(C().GetSlotCount()));
      } else if (what <= 6) {
        RewriteFile(r, r.Next(files));
      } else if (what == 7) {
        const std::vector<char> before = WriteCampaignBytes(C(), 2);
        doc.OnReloadScenarioMaps();
        if (WriteCampaignBytes(C(), 2) != before)
          ++seen.changingReloads;
      } else if (what == 8) {
        const std::string saved = temp.File("s.ztc");
        const std::vector<char> before = WriteCampaignBytes(C(), doc.GetEditionIndex());
        if (!doc.OnSaveDocument(saved)) {
          ADD_FAILURE() << where << " save failed";
          continue;
        }
        TCampaignDoc reopened;
        if (!reopened.OnOpenDocument(saved)) {
          ADD_FAILURE() << where << " reopen failed";
          continue;
        }
        if (WriteCampaignBytes(*reopened.GetCampaign(), reopened.GetEditionIndex()) != before)
          ADD_FAILURE() << where << " reopened differs";
        if (reopened.GetEditionIndex() != doc.GetEditionIndex())
          ADD_FAILURE() << where << " edition differs";
        ASSERT_TRUE(doc.OnOpenDocument(saved));
      } else if (what == 9) {
        const std::vector<char> before = WriteCampaignBytes(C(), 2);
        const std::string textPath = temp.File("t.txt");
        TModalScript::PushFileDialog(textPath);
        doc.OnExportTexts();
        TModalScript::PushFileDialog(textPath);
        doc.OnImportTexts();
        if (WriteCampaignBytes(C(), 2) != before)
          ADD_FAILURE() << where << " texts round trip changed the campaign";
      } else if (what == 10) {
        // Extract into a folder of its own.
        const std::string folder = temp.File("x");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directory(folder);
        {
          TScopedCurrentFolder there(folder);
          doc.OnExtractScenarioMaps();
        }
        for (int s = 0; s < C().GetSlotCount(); ++s)
          if (const TScenarioMapPtr& m = C().GetScenario(s).GetMap()) {
            const std::vector<char> got = ReadBytes(folder + "/" + m->GetFileName());
            bool same = false;
            for (int t = 0; t < C().GetSlotCount(); ++t)
              if (C().GetScenario(t).HasMap() && C().GetScenario(t).GetMap()->GetFileName() == m->GetFileName() &&
                  C().GetScenario(t).GetMap()->GetBytes() == got)
                same = true;
            if (!same)
              ADD_FAILURE() << where << " extracted " << m->GetFileName() << " differs";
          }
      } else {
        // Campaign properties: raise the edition sometimes.
        TCampaignPropsDlg dialog(nullptr, doc);
        const int target = r.Next(3);
        TModalScript::PushDialog([target](CDialog& d) {
          if (target == 1) {
            auto* b = d.GetDlgItemAs<CButton>(1849);
            if (b->IsWindowEnabled())
              b->Click();
          } else if (target == 2) {
            d.GetDlgItemAs<CButton>(1922)->Click();
          }
          d.PressButton(IDOK);
        });
        dialog.DoModal();
      }
      ResetScript();
      CheckInvariants(where);
      if (HasFailure())
        return;
    }
  }

  TCampaignDoc doc;
  // Every version of each map file written in the test's folder.
  std::map<std::string, std::vector<std::vector<char>>> written;
  int files = 5;
  // What the sessions reached, so that they are known to test something.
  struct {
    std::size_t bonuses = 0;
    int crossovers = 0, heroOptions = 0, changingReloads = 0, sheetChanges = 0;
  } seen;
};

TEST_F(CampaignSessionTest, OptionsFitTheirMapsAndMapsKeepTheirBytesWhileFilesChange) {
  // The sessions meet failures on purpose (damaged and missing files); their messages
  // and questions are dismissed.
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    Run(seed);
    if (HasFailure())
      return;
  }
  EXPECT_GT(seen.bonuses, 0u);
  EXPECT_GT(seen.crossovers, 0);
  EXPECT_GT(seen.heroOptions, 0);
  EXPECT_GT(seen.changingReloads, 0);
  EXPECT_GT(seen.sheetChanges, 0);
}

}  // namespace
