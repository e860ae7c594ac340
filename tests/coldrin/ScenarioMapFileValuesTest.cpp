// Scenario maps written by another tool whose headers hold what the map editor's
// dialogs never produce: the pages offer only what the header allows, and the maps
// travel through the campaign file, extraction and the text files byte for byte.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "foundation/tables/FormatCString.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"

#include <QListWidget>

#include <climits>
#include <filesystem>

namespace {

struct TRawHero {
  int id;
  std::string name;
};
struct TRawPlayer {
  int human = 0, computer = 0;
  int mainTown = 0, generate = 0, townType = 0;
  int randomHero = 0;
  std::vector<TRawHero> heroes;
};
struct TRawCustomHero {
  int id;
  std::string name;
};
struct TRawHeader {
  int playable = 1, size = 36, levels = 0, difficulty = 1;
  std::string name = "Raw";
  std::string description;
  TRawPlayer players[8];
  int victory = -1, loss = -1;
  int teamCount = 0;
  std::vector<int> forHire;
  std::vector<TRawCustomHero> customs;
};

// The header's bytes laid out field by field for the format code, so that it can
// hold what the header writer refuses; filler stands for the rest of the map.
TByteVector RawMapFile(const TRawHeader& h, int v) {
  TLayoutWriter w;
  w.I32(v).U8(h.playable).I32(h.size).U8(h.levels).Str(h.name).Str(h.description).I8(h.difficulty);
  if (v >= 20)
    w.U8(255);  // hero level limit
  for (const TRawPlayer& p : h.players) {
    w.U8(p.human).U8(p.computer).I8(-128);
    if (v > 25)
      w.U8(0);
    if (v >= 16)
      w.Bits(16, {0, 8});
    else
      w.Bits(8, {0});
    w.U8(0).U8(p.mainTown);
    if (p.mainTown) {
      if (v >= 17)
        w.U8(p.generate).U8(p.townType);
      w.U8(255).U8(255).U8(255);  // no town stands there
    }
    w.U8(p.randomHero).U8(200).U8(254).Str("Main\r\nhero");  // a main hero the edition lacks
    if (v >= 17)
      w.U8(255);  // open placeholders
    if (v > 17) {
      w.I32(static_cast<std::int32_t>(p.heroes.size()));
      for (const TRawHero& hero : p.heroes)
        w.U8(hero.id).Str(hero.name);
    }
  }
  w.I8(h.victory);
  if (h.victory != -1) {
    w.U8(2).U8(255);
    switch (h.victory) {
      case 0: v < 21 ? w.I8(127) : w.I16(ArtifactCount - 1); break;
      case 1: (v < 20 ? w.U8(0) : w.I16(CreatureCount - 1)).I32(-1); break;
      case 2: w.U8(6).I32(INT_MIN); break;
      case 3: w.U8(255).U8(255).U8(255).U8(255).U8(0); break;
      case 4: case 5: case 6: case 7: w.U8(254).U8(0).U8(7); break;
      case 10: w.U8(0).U8(1).U8(1).U8(0); break;
      default: break;
    }
  }
  w.I8(h.loss);
  if (h.loss == 0 || h.loss == 1)
    w.U8(254).U8(254).U8(1);
  else if (h.loss == 2)
    w.I16(-32768);
  w.I8(h.teamCount);
  if (h.teamCount != 0)
    w.U8(255).U8(0).U8(7).U8(8).U8(1).U8(1).U8(0).U8(128);
  TByteVector forHire(v >= 16 ? 20 : 16, 0);
  for (int bit : h.forHire)
    if (bit / 8 < int(forHire.size()))
      forHire[std::size_t(bit / 8)] = char(forHire[std::size_t(bit / 8)] | (1 << (bit % 8)));
  w.Append(forHire);
  if (v > 16)
    w.I32(3).U8(155).U8(156).U8(255);  // placeholder heroes
  if (v > 24) {
    w.U8(int(h.customs.size()));
    for (const TRawCustomHero& c : h.customs) {
      w.U8(c.id).U8(254).Str(c.name);
      if (v >= 26)
        w.U8(0);
    }
  }
  for (int i = 0; i < 500; ++i)
    w.U8(i * 37 + v);
  return ZlibGzip(w.bytes);
}

std::string EveryByteBut(char left) {
  std::string s;
  for (int c = 0; c < 256; ++c)
    if (char(c) != left)
      s += char(c);
  return s;
}

// Player 0 computer only; 2 human only with a main town of a type beyond the nine;
// 5 a random main town that generates no hero and a random hero; 6 human without a
// town or hero; 7 a main town of the last type. Hero lists and custom heroes name
// the ends of the hero table, ids beyond it and one hero twice.
TRawHeader OddHeader() {
  TRawHeader h;
  h.name = std::string(300, 'N') + EveryByteBut('\n');
  h.description = EveryByteBut(0) + "\n\n" + std::string(2000, 'd');
  h.playable = 255;
  h.players[0] = {0, 200, 1, 1, 8, 1, {{155, "Computer's"}}};
  h.players[2] = {2, 0, 1, 1, 9, 0, {{10, ""}, {155, ""}, {155, "Twice"}, {200, "Gone"}, {156, "Gone"}}};
  h.players[5] = {255, 1, 1, 0, 255, 1, {{0, ""}}};
  h.players[6] = {1, 1, 0, 0, 0, 0, {}};
  h.players[7] = {1, 0, 1, 7, 8, 0, {{154, std::string(500, 'h')}}};
  h.forHire = {0, 127, 128, 155, 159};
  h.customs = {{155, "Custom last"}, {0, ""}, {0, "Zero again"}, {200, "Never"}};
  return h;
}

class ScenarioMapFileValuesTest : public TColdrinDataTest {
protected:
  template <class T> static T& Item(CWnd& parent, int id) {
    T* item = parent.GetDlgItemAs<T>(id);
    EXPECT_NE(item, nullptr) << id;
    return *item;
  }
  template <class List> static std::vector<int> Values(const List& list) {
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i)
      values.push_back(ItemData(list, i));
    return values;
  }
  // Chooses the map file for the slot through its sheet; `more` runs before OK.
  template <class More> static void Choose(TCampaignDoc& doc, int slot, const std::string& path, More more) {
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      ASSERT_TRUE(s.SetActivePage(0));
      TModalScript::PushFileDialog(path);
      Item<CButton>(*s.GetPage(0), TScenarioPropsGeneralPage::IdChoose).Click();
      more(s);
      s.PressButton(IDOK);
    });
    sheet.DoModal();
  }
};

TEST_F(ScenarioMapFileValuesTest, PagesOfferOnlyWhatTheHeaderAllows) {
  const struct {
    int code;
    std::vector<int> player2Heroes, player7Heroes, allowed;
    bool building7;
    std::string heroZero, hero155;
  } cases[] = {
      // The oldest header has no hero lists, town types or custom heroes and names
      // heroes 0-127 only; every main town generates a hero.
      {14, {}, {}, {0, 127}, false, HeroTraits[0].name, HeroTraits[155].name},
      {21, {10, 155}, {154}, {0, 127, 128, 155}, true, HeroTraits[0].name, HeroTraits[155].name},
      {28, {10, 155}, {154}, {0, 127, 128, 155}, true, "Zero again", "Custom last"},
  };
  TScopedCurrentFolder here(temp.Path().string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string path = temp.File("odd" + std::to_string(c.code) + ".ztm");
    WriteBytes(path, RawMapFile(OddHeader(), c.code));
    TCampaignDoc doc;
    NewCampaign(doc);
    Choose(doc, 0, path, [&](CPropertySheet& sheet) {
      EXPECT_EQ(Item<CStatic>(*sheet.GetPage(0), TScenarioPropsGeneralPage::IdTitle).GetWindowText(), OddHeader().name);
      ASSERT_TRUE(sheet.SetActivePage(4));
      auto& page = static_cast<TScenarioPropsStartingOptionsPage&>(*sheet.GetPage(4));
      EXPECT_TRUE(Item<CButton>(page, TScenarioPropsStartingOptionsPage::IdHero).IsWindowEnabled());
      CDialog& bonuses = page.Option(0);
      auto& players = Item<CComboBox>(bonuses, TScenarioOptionsBonusDlg::IdPlayers);
      EXPECT_EQ(Values(players), (std::vector<int>{2, 5, 6, 7}));
      for (int player : {2, 7}) {
        players.SetCurSel(FindItem(players, player));
        bonuses.OnChildNotify(TScenarioOptionsBonusDlg::IdPlayers, TNotifyInfo{CBN_SELCHANGE});
        TModalScript::PushDialog([&](CDialog& d) {
          auto& dialog = static_cast<TEditStartingBonusDlg&>(d);
          std::vector<int> heroes = {-3, -2};
          for (int hero : player == 2 ? c.player2Heroes : c.player7Heroes)
            heroes.push_back(hero);
          EXPECT_EQ(Values(Item<CComboBox>(dialog.Child(0), TStartingHeroBonusDlg::IdHero)), heroes) << player;
          EXPECT_EQ(Item<CButton>(dialog, TEditStartingBonusDlg::RadioIds[2]).IsWindowEnabled(), player == 7 && c.building7);
          d.PressButton(IDCANCEL);
        });
        Item<CButton>(bonuses, TScenarioStartingOptionsTypeDlg::IdAdd).Click();
      }
      Item<CButton>(page, TScenarioPropsStartingOptionsPage::IdHero).Click();
      TModalScript::PushDialog([&](CDialog& d) {
        auto& heroes = Item<CListBox>(d, TEditStartingHeroOptionDlg::IdHeroes);
        std::vector<int> offered = {-1};
        offered.insert(offered.end(), c.allowed.begin(), c.allowed.end());
        EXPECT_EQ(Values(heroes), offered);
        EXPECT_EQ(heroes.GetText(1), c.heroZero);
        if (c.allowed.back() == 155) {
          EXPECT_EQ(heroes.GetText(heroes.GetCount() - 1), c.hero155);
        }
        EXPECT_EQ(Values(Item<CListBox>(d, TEditStartingHeroOptionDlg::IdPlayers)), (std::vector<int>{2, 5, 7}));
        d.PressButton(IDCANCEL);
      });
      Item<CButton>(page.Option(2), TScenarioStartingOptionsTypeDlg::IdAdd).Click();
      Item<CButton>(page, TScenarioPropsStartingOptionsPage::IdBonus).Click();
    });
    EXPECT_EQ(doc.GetCampaign()->GetScenario(0).GetMap()->GetBytes(), ReadBytes(path));
  }
}

// Maps of every format in every edition that takes it, with every victory and loss
// kind, team counts, sizes and levels at their edges: saving and reopening, saving a
// map as a file, extracting and a text export and import keep them as they are.
TEST_F(ScenarioMapFileValuesTest, MapsKeepTheirBytesThroughSaveExtractionAndTexts) {
  constexpr int codes[] = {14, 21, 28};
  constexpr int sizes[] = {36, 72, 108, 144};
  constexpr int teamCounts[] = {0, -1, 1, 2, 8, 9, 127, -128};
  TScopedCurrentFolder here(temp.Path().string());
  for (int edition = 0; edition < 3; ++edition) {
    SCOPED_TRACE(testing::Message() << "edition " << edition);
    TCampaignDoc doc;
    NewCampaign(doc, 19);
    doc.SetEditionIndex(edition);
    const int slots = doc.GetCampaign()->GetSlotCount();
    std::vector<TByteVector> files;
    for (int slot = 0; slot < slots; ++slot) {
      TRawHeader header = OddHeader();
      header.name += std::to_string(slot);
      header.victory = slot - 1;
      header.loss = slot % 4 - 1;
      header.teamCount = teamCounts[slot % 8];
      header.size = sizes[slot % 4];
      header.levels = slot % 3 == 2 ? 255 : slot % 2;
      header.difficulty = slot % 2 ? -128 : 127;
      const std::string name = "e" + std::to_string(edition) + "s" + std::to_string(slot) + ".ztm";
      files.push_back(RawMapFile(header, codes[slot % (edition + 1)]));
      WriteBytes(temp.File(name), files.back());
      Choose(doc, slot, temp.File(name), [&](CPropertySheet& sheet) {
        if (slot > 0) {
          Item<CCheckListBox>(*sheet.GetPage(0), TScenarioPropsGeneralPage::IdPrerequisites).List()->item(0)->setCheckState(Qt::Checked);
        }
      });
      ASSERT_TRUE(doc.GetCampaign()->GetScenario(slot).HasMap()) << slot;
    }
    const std::string saved = temp.File("c" + std::to_string(edition) + ".ztc");
    TCampaignDoc reopened;
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen(doc, saved, reopened));

    const std::string folder = temp.File("out" + std::to_string(edition));
    std::filesystem::create_directory(folder);
    {
      TScopedCurrentFolder there(folder);
      reopened.OnExtractScenarioMaps();
    }
    TScenarioPropsSheet sheet(nullptr, reopened, slots - 1);
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      TModalScript::PushFileDialog(folder + "/saved.ztm");
      Item<CButton>(*s.GetPage(0), TScenarioPropsGeneralPage::IdSave).Click();
      s.PressButton(IDOK);
    });
    sheet.DoModal();
    EXPECT_FALSE(sheet.IsModified());
    for (int slot = 0; slot < slots; ++slot) {
      const TScenarioMapPtr& map = reopened.GetCampaign()->GetScenario(slot).GetMap();
      EXPECT_EQ(map->GetBytes(), files[std::size_t(slot)]) << slot;
      EXPECT_EQ(ReadBytes(folder + "/" + map->GetFileName()), files[std::size_t(slot)]) << slot;
    }
    EXPECT_EQ(ReadBytes(folder + "/saved.ztm"), files.back());

    // Titles of every byte but a line feed name their scenarios in the text file.
    const std::string texts = temp.File("texts.txt");
    TModalScript::PushFileDialog(texts);
    reopened.OnExportTexts();
    const TCampaign before = *reopened.GetCampaign();
    TModalScript::PushFileDialog(texts);
    TModalScript::PushMessageBox(IDOK);
    reopened.OnImportTexts();
    EXPECT_EQ(TModalScript::SeenMessageBoxes().back().text, FormatCString(CampaignText::Text<1, 45>, texts.c_str()));
    EXPECT_TRUE(reopened.IsModified());
    const std::string again = temp.File("imported.ztc");
    ASSERT_TRUE(reopened.OnSaveDocument(again));
    EXPECT_TRUE(ReadBytes(again) == ReadBytes(saved));
  }
}

}  // namespace
