// A campaign file written by another tool holds what coldrin's pages and dialogs do
// not offer; every page and dialog shows it as stored, and untouched OKs and Cancels
// leave the saved file byte for byte as it was.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"

namespace {

using THeroEntries = std::vector<TScenarioOptionsStartingHero::TEntry>;
using TCrossoverEntries = std::vector<TScenarioOptionsCrossoverScenario::TEntry>;

// Holds one builder of campaigns and two helpers that drive the dialogs. The test writes what
// FileOnly builds, VisitEverything walks each slot's sheet, and EditEveryEntry is called from
// inside the sheet's script while that sheet is still open.
class CampaignFileValuesTest : public TColdrinDataTest {
protected:
  // Texts past their limits with every byte but a lone carriage return; movies and
  // music the edition does not list; options for players who cannot be human, heroes
  // the map does not allow or the player does not have, scenarios without a map or
  // not required, more entries than the dialogs make; the last slot without a map.
  static TCampaign FileOnly(int type, int edition, bool odd) {
    // 255 bytes, the zero byte among them, so a text cut at its first zero would fail the
    // comparisons. The carriage return is left out because the edit boxes' line breaks are
    // converted back before they are compared, and a stored one could not be told from a converted
    // one.
    std::string bytes;
    for (int ch = 0; ch < 256; ++ch)
      if (ch != '\r')
        bytes += char(ch);
    TCampaign c(type);
    // With odd set, the name is 70 + 1 + 255 = 326 bytes long and the description below it 290 + 2
    // + 255 = 547. Otherwise both are empty, which has to survive the visit too.
    c.SetName(odd ? std::string(70, 'N') + "\n" + bytes : "");
    c.SetDescription(odd ? std::string(290, 'd') + "\n\n" + bytes : "");
    c.SetOptionFlag(1);
    if (edition > 0)
      c.SetMusic(CampaignMusicCount - 1);
    // Indexed by edition, so edition must be 0, 1 or 2.
    constexpr int codes[] = {14, 21, 28};
    const int slots = c.GetSlotCount();
    TMapHeader header = DemoMapHeader("Map " + std::string(200, 't'));
    // Hero 9 is taken out of the map here and named again by the starting hero entries below, so
    // those entries hold a hero the map does not offer.
    header.heroesForHire.reset(9);
    header.players[1].canBeHuman = true;
    header.players[1].hasRandomHero = odd;
    header.players[0].generateHeroAtMainTown = odd;
    // Stops one short, so the last slot gets neither a map nor a prerequisite. The others form a
    // chain: slot 1 needs slot 0, slot 2 needs slot 1.
    for (int k = 0; k + 1 < slots; ++k) {
      c.SetScenarioMap(k, std::make_shared<TGzDeflatedScenarioMap>("m" + std::to_string(k) + ".ztm",
                                                                    MapFileBytes(header, codes[edition], edition), edition, false));
      if (k > 0)
        c.SetPrerequisite(k, k - 1, true);
    }
    for (int k = 0; k < slots; ++k) {
      TCampaignScenario& s = c.GetScenarioForWriting(k);
      // Counts down and wraps: slot 0 gets 7, slot 7 gets 0, slot 8 gets 7 again.
      s.SetRegionColour(7 - k % 8);
      // The slot without a map, and every slot of the plain variant, keeps its default texts,
      // prologue, epilogue and crossover.
      if (k + 1 == slots || !odd)
        continue;
      s.SetChoiceValue(k % 2 == 0 ? 4 : 0);
      s.SetText(std::string(590, 's') + "\n\n" + bytes);
      s.SetPrologue(std::make_unique<TScenarioPrologue>(
          TScenarioPrologue{CampaignMovieCount - 1, CampaignMusicCount - 1, "pro\nlogue" + std::string(900, 'p') + bytes}));
      s.SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{56, 0, ""}));
      TScenarioCrossover crossover;
      crossover.flags.set();
      // The bound follows the edition, so no bit is set for a creature beyond its count. Within it
      // every third creature with a level of at least 0 is set, a mix of set and clear bits that
      // would show a page resetting them all.
      for (int i = 0; i < CrossoverCreatureCountOfEdition(edition); ++i)
        crossover.creatures.set(std::size_t(i), CreatureTraits[std::size_t(i)].level >= 0 && i % 3 == 0);
      for (int a = 0; a < (edition == 2 ? CrossoverArtifactCount : 129); ++a)
        crossover.artifacts.set(std::size_t(a), ArtifactTraits[std::size_t(a)].classBit != 1 &&
                                                    ArtifactTraits[std::size_t(a)].hidden == 0 && a % 2 == 1);
      s.SetCrossover(crossover);
    }
    TScenarioBonusList bonuses;
    // Nine bonuses of eight kinds, the resource kind twice, many at the last index of their table.
    // Without odd the list stays empty, so an option with no entries is covered as well.
    if (odd) {
      bonuses.push_back(std::make_unique<TScenarioBonusSpell>(-2, 69));
      bonuses.push_back(std::make_unique<TScenarioBonusCreature>(9, CreatureCount - 1, 9999));
      bonuses.push_back(std::make_unique<TScenarioBonusBuilding>(40));
      bonuses.push_back(std::make_unique<TScenarioBonusArtifact>(-3, ArtifactCount - 1));
      bonuses.push_back(std::make_unique<TScenarioBonusSpellScroll>(5, 0));
      bonuses.push_back(std::make_unique<TScenarioBonusPrimarySkill>(HeroCount - 1, std::array<int, 4>{99, 0, 0, 1}));
      bonuses.push_back(std::make_unique<TScenarioBonusSecondarySkill>(7, SecondarySkillCount - 1, 3));
      bonuses.push_back(std::make_unique<TScenarioBonusResource>(-2, 999999));
      bonuses.push_back(std::make_unique<TScenarioBonusResource>(-3, 1));
    }
    // The three kinds of option change slots between the variants: bonus, crossover, hero in slots
    // 0, 1, 2 with odd, and crossover, hero, bonus without.
    c.SetScenarioStartingOptions(odd ? 0 : 2, std::make_unique<TScenarioOptionsBonus>(odd ? 3 : 7, std::move(bonuses)));
    // With odd, the entries name the last slot, which has no map, then slot 1, which holds this
    // very option, then slot 0 twice.
    c.SetScenarioStartingOptions(odd ? 1 : 0, std::make_unique<TScenarioOptionsCrossoverScenario>(
                                                  odd ? TCrossoverEntries{{slots - 1, 5}, {1, 0}, {0, 3}, {0, 0}}
                                                      : TCrossoverEntries{{1, 7}, {slots - 1, 1}}));
    c.SetScenarioStartingOptions(odd ? 2 : 1, std::make_unique<TScenarioOptionsStartingHero>(
                                                  odd ? THeroEntries{{-1, 3}, {9, 0}, {HeroCount - 1, 5}, {-1, 0}}
                                                      : THeroEntries{{9, 7}}));
    return c;
  }

  // Every page and dialog opened, each entry edited with an untouched OK and with
  // Cancel, pages switched twice, the sheet and the campaign dialog ended by `button`.
  static void VisitEverything(TCampaignDoc& doc, int button) {
    const TCampaign& campaign = *doc.GetCampaign();
    TCampaignPropsDlg properties(nullptr, doc);
    // The script is pushed before DoModal, which returns only once the script has pressed a button
    // that ends the dialog.
    TModalScript::PushDialog([&](CDialog& d) {
      EXPECT_EQ(d.GetDlgItem(TCampaignPropsDlg::IdName)->GetWindowText(), campaign.GetName());
      EXPECT_EQ(FromEditLineBreaks(d.GetDlgItem(TCampaignPropsDlg::IdDescription)->GetWindowText()),
                campaign.GetDescription());
      d.PressButton(button);
    });
    properties.DoModal();
    EXPECT_FALSE(properties.IsChanged());
    for (int slot = 0; slot < campaign.GetSlotCount(); ++slot) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      const TCampaignScenario& scenario = campaign.GetScenario(slot);
      TScenarioPropsSheet sheet(nullptr, doc, slot);
      TModalScript::PushDialog([&](CDialog& d) {
        auto& s = static_cast<CPropertySheet&>(d);
        // The second round comes back to pages already shown and left, so a value lost on leaving
        // a page shows up here.
        for (int round = 0; round < 2; ++round)
          for (int page = 0; page < 5; ++page) {
            ASSERT_TRUE(s.SetActivePage(page));
            if (page == 0 && scenario.HasMap()) {
              EXPECT_EQ(FromEditLineBreaks(s.GetPage(0)->GetDlgItem(TScenarioPropsGeneralPage::IdText)->GetWindowText()),
                        scenario.GetText());
            }
            if (page == 1 && scenario.GetPrologue()) {
              EXPECT_EQ(FromEditLineBreaks(s.GetPage(1)->GetDlgItem(TScenarioPropsProloguePageBase::IdText)->GetWindowText()),
                        scenario.GetPrologue()->text);
            }
            if (page == 4 && scenario.HasMap())
              EditEveryEntry(static_cast<TScenarioPropsStartingOptionsPage&>(*s.GetPage(4)));
          }
        s.PressButton(button);
      });
      sheet.DoModal();
      EXPECT_FALSE(sheet.IsModified());
    }
  }

  // Needs a page whose kind is 0, 1 or 2, since the kind indexes listIds unchecked. The page must
  // belong to a sheet that is open.
  static void EditEveryEntry(TScenarioPropsStartingOptionsPage& page) {
    const int kind = page.GetKind();
    const int listIds[] = {int(TScenarioOptionsBonusDlg::IdList), int(TScenarioOptionsCrossoverScenarioDlg::IdList),
                           int(TScenarioOptionsStartingHeroDlg::IdList)};
    CDialog& option = page.Option(kind);
    auto* list = option.GetDlgItemAs<CListBox>(listIds[kind]);
    // Reads the list afresh on each call, so the same lambda serves for the snapshot and for the
    // later comparison.
    const auto texts = [list] {
      std::vector<std::string> shown;
      for (int i = 0; i < list->GetCount(); ++i)
        shown.push_back(list->GetText(i));
      return shown;
    };
    const std::vector<std::string> before = texts();
    for (int i = 0; i < list->GetCount(); ++i)
      for (int button : {IDOK, IDCANCEL}) {
        list->SetCurSel(i);
        // Selecting by code sends no notification, so the one a user's click would cause is
        // delivered by hand before Edit is pressed.
        option.OnChildNotify(listIds[kind], TNotifyInfo{LBN_SELCHANGE});
        // An entry naming what the dialog cannot list keeps OK from ending it.
        TModalScript::PushDialog([button](CDialog& d) {
          d.PressButton(button);
          if (!d.IsEnded())
            d.PressButton(IDCANCEL);
        });
        option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdEdit)->Click();
      }
    EXPECT_EQ(texts(), before) << "kind " << kind;
    // A full list or a missing choice may leave Add disabled, so it is pressed only when enabled.
    // A cancelled Add must leave no entry behind, which the sheet's modified state and the saved
    // bytes check later.
    if (option.GetDlgItem(TScenarioStartingOptionsTypeDlg::IdAdd)->IsWindowEnabled()) {
      TModalScript::PushDialog([](CDialog& d) { d.PressButton(IDCANCEL); });
      option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd)->Click();
    }
  }
};

// Runs three editions, two variants and two buttons, twelve visits in all. Each visit is compared
// with a file that was loaded and saved without opening a dialog, so a difference can only come
// from the visit.
TEST_F(CampaignFileValuesTest, UntouchedPagesAndDialogsKeepTheFileByteForByte) {
  TScopedCurrentFolder here(temp.Path().string());
  const struct {
    int edition, type;
  } cases[] = {{0, 4}, {1, 13}, {2, 19}};
  for (const auto& c : cases)
    for (bool odd : {true, false}) {
      SCOPED_TRACE(testing::Message() << "edition " << c.edition << ", type " << c.type << (odd ? ", odd values" : ""));
      TCampaignDoc written;
      NewCampaign(written, c.type);
      *written.GetCampaign() = FileOnly(c.type, c.edition, odd);
      // Set after the whole campaign has been replaced, so the assignment cannot undo it, and
      // before the save that depends on it.
      written.SetEditionIndex(c.edition);
      const std::string file = temp.File("file.ztc"), plain = temp.File("plain.ztc"), visited = temp.File("visited.ztc");
      ASSERT_TRUE(written.OnSaveDocument(file));
      TCampaignDoc opened;
      ASSERT_TRUE(opened.OnOpenDocument(file));
      ASSERT_TRUE(opened.OnSaveDocument(plain));
      // Compared inside EXPECT_TRUE, so a mismatch prints the message and not the contents of both
      // files.
      EXPECT_TRUE(ReadBytes(plain) == ReadBytes(file)) << "the file reads back as written";
      for (int button : {IDOK, IDCANCEL}) {
        // A new document for each button, so nothing the OK pass leaves in memory can reach the
        // Cancel pass.
        TCampaignDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        VisitEverything(doc, button);
        // Asked before the save, since saving may clear the modified flag.
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.OnSaveDocument(visited));
        EXPECT_TRUE(ReadBytes(visited) == ReadBytes(plain)) << (button == IDOK ? "OK" : "Cancel");
      }
    }
}

} // namespace
