/*
 * Takes a campaign's texts out to plain text and back in, and checks both the exact layout and
 * what an import accepts. The tests start from one campaign with two maps, export it to a string,
 * and import that string, whole or altered, into another copy. Names, descriptions, scenario
 * texts, prologues and epilogues are then compared. The text tables behind this are global, so the
 * fixture loads them before a test and clears them after it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CampaignEditor/campaign/Campaign.h"
#include "CampaignTestSupport.h"
#include "ScopedLocale.h"

namespace {

class CampaignTextExportTest : public ::testing::Test {
protected:
  void SetUp() override { LoadDemoCampaignTexts(); }
  void TearDown() override {
    CampaignEditorTextTable().Clear();
    ResetCampaignTypeTexts();
    ResetCampaignLists();
  }

  // Type 1 with maps in slots 0 and 2; slot 0 has a prologue, slot 2 an epilogue.
  static TCampaign MakeCampaign() {
    TCampaign campaign(1);
    campaign.SetName("The Ember Road");
    campaign.SetDescription("First line\nsecond line");
    // Human() returns a plain reference, so shared_from_this() turns it back into an owning
    // pointer. The temporary from TestMap keeps the map alive until the end of the statement, by
    // which time the argument has its own share.
    campaign.SetScenarioMap(0, TestMap("first.ztm", "Ashfall")->Human(0).shared_from_this());
    campaign.SetScenarioMap(2, TestMap("third.ztm", "Last Light")->Human(1).shared_from_this());
    TCampaignScenario& first = campaign.GetScenarioForWriting(0);
    first.SetText("Hold the pass.\nThen ride north.");
    // Movie 3 and music 7 do not appear in the exported text; only the prologue's words do.
    first.SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 7, "It begins\nin ash."}));
    TCampaignScenario& third = campaign.GetScenarioForWriting(2);
    third.SetText("End it.");
    third.SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{9, 12, "Quiet again."}));
    return campaign;
  }

  static std::string Export(const TCampaign& campaign) {
    std::ostringstream out;
    campaign.ExportTexts(out);
    return out.str();
  }

  static void Import(TCampaign& campaign, const std::string& text) {
    std::istringstream in(text);
    campaign.ImportTexts(in);
  }

  // Walks the slots of the first campaign, so both must have the same slot count.
  static void ExpectSameTexts(const TCampaign& a, const TCampaign& b) {
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetDescription(), b.GetDescription());
    for (int slot = 0; slot < a.GetSlotCount(); ++slot) {
      const TCampaignScenario& x = a.GetScenario(slot);
      const TCampaignScenario& y = b.GetScenario(slot);
      EXPECT_EQ(x.GetText(), y.GetText()) << slot;
      // The negations compare only whether each side has a prologue. ASSERT leaves this helper on
      // a difference, so the comparison below never dereferences a null pointer.
      ASSERT_EQ(!x.GetPrologue(), !y.GetPrologue());
      if (x.GetPrologue()) {
        EXPECT_EQ(*x.GetPrologue(), *y.GetPrologue());
      }
      ASSERT_EQ(!x.GetEpilogue(), !y.GetEpilogue());
      if (x.GetEpilogue()) {
        EXPECT_EQ(*x.GetEpilogue(), *y.GetEpilogue());
      }
    }
  }

  // The same campaign with every text replaced.
  static TCampaign Scrambled(const TCampaign& original) {
    // The tests compare against the original afterwards, so writing to this copy must leave the
    // original as it was.
    TCampaign other = original;
    other.SetName("x");
    other.SetDescription("y");
    for (int slot : {0, 2}) {
      TCampaignScenario& s = other.GetScenarioForWriting(slot);
      s.SetText("z");
      // The movie and music numbers are kept, since the import has no source for them in the text.
      // The new prologue is built from p before SetPrologue replaces what p points to.
      if (const TScenarioPrologue* p = s.GetPrologue())
        s.SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{p->movie, p->music, "p"}));
      if (const TScenarioPrologue* e = s.GetEpilogue())
        s.SetEpilogue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{e->movie, e->music, "e"}));
    }
    return other;
  }
};

// Line feeds inside a text go out as tabs, so each text stays on one line. Slot 1 has no map and
// leaves no trace in the output.
TEST_F(CampaignTextExportTest, ExportHasTheLayoutOfLabelsTitlesAndTabs) {
  const std::string text = Export(MakeCampaign());
  const std::string region0 = GetCampaignTypeInfo(1).regions[0].name;
  const std::string region2 = GetCampaignTypeInfo(1).regions[2].name;
  EXPECT_EQ(text,
            "Campaign name:\nThe Ember Road\n\n"
            "Campaign description:\nFirst line\tsecond line\n\n"
            "\nAshfall - " + region0 + "\n\n"
            "Scenario text:\nHold the pass.\tThen ride north.\n"
            "\nPrologue:\nIt begins\tin ash.\n"
            "\n"
            "\nLast Light - " + region2 + "\n\n"
            "Scenario text:\nEnd it.\n"
            "\nEpilogue:\nQuiet again.\n"
            "\n");
}

TEST_F(CampaignTextExportTest, ImportOfAnExportGivesAnEqualCampaign) {
  const TCampaign original = MakeCampaign();
  const std::string text = Export(original);

  TCampaign target = Scrambled(original);
  Import(target, text);
  ExpectSameTexts(target, original);

  // The same file with CR LF line ends, and without its last empty line.
  std::string crlf;
  for (char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TCampaign fromCrlf = Scrambled(original);
  Import(fromCrlf, crlf);
  ExpectSameTexts(fromCrlf, original);
  TCampaign trimmed = Scrambled(original);
  // The export ends with an empty line, so dropping one character still leaves the epilogue's own
  // line ended.
  Import(trimmed, text.substr(0, text.size() - 1));
  ExpectSameTexts(trimmed, original);
}

// The toolkit sets the C library's locale from the user's system: the texts go out and
// come back the same under a decimal comma, Turkish letter cases or another character set.
TEST_F(CampaignTextExportTest, TextsGoOutAndComeBackTheSameInEveryLanguage) {
  TCampaign original = MakeCampaign();
  original.SetName("Isle of \xC4\xFD\xDD 1.234,5");
  original.GetScenarioForWriting(2).SetText("Iron \xE9\xC9\xFF\xE0\nIII");
  // The reference is exported before the locale is switched; each later export must match it byte
  // for byte.
  const std::string text = Export(original);
  const bool ran = InEachLocale({"de_DE.UTF-8", "tr_TR.ISO-8859-9", "tr_TR.UTF-8", "ru_RU.KOI8-R", "ja_JP.EUC-JP"}, [&] {
    EXPECT_EQ(Export(original), text);
    TCampaign target = Scrambled(original);
    Import(target, text);
    ExpectSameTexts(target, original);
  });
  if (!ran)
    GTEST_SKIP() << TScopedLocale("de_DE.UTF-8").Missing();
}

TEST_F(CampaignTextExportTest, MismatchesFailAndTheDocumentsCampaignStaysUnchanged) {
  const TCampaign campaign = MakeCampaign();
  const std::string text = Export(campaign);
  const std::string region0 = GetCampaignTypeInfo(1).regions[0].name;
  // The cases alter, in order, a map title, a region name, a label and a section's kind, then cut
  // the text before the second scenario and before the epilogue's words, fill a line that must be
  // empty, and end with no text at all. A search that found nothing would make replace throw
  // std::out_of_range, so no replacement can be skipped unnoticed.
  const std::string cases[] = {
    std::string(text).replace(text.find("Ashfall"), 7, "Ashfell"),
    std::string(text).replace(text.find(region0), region0.size(), "Elsewhere"),
    std::string(text).replace(text.find("Campaign name:"), 14, "Campaign title:"),
    std::string(text).replace(text.find("\nPrologue:"), 10, "\nEpilogue:"),
    text.substr(0, text.find("Last Light")),
    text.substr(0, text.rfind("Quiet again.")),
    std::string(text).replace(text.find("Road\n\n"), 6, "Road\nx\n"),
    "",
  };
  for (const std::string& bad : cases) {
    // The import runs on a copy, and only the campaign it was copied from is checked afterwards.
    // Nothing is asserted about the copy after a failure.
    TCampaign copy = campaign;
    EXPECT_THROW(Import(copy, bad), TCampaign::TImportTextFailure) << bad;
    ExpectSameTexts(campaign, MakeCampaign());
  }
}

TEST_F(CampaignTextExportTest, ImportCutsNameDescriptionAndTextsButNotPrologues) {
  TCampaign campaign = MakeCampaign();
  // Each input exceeds its limit: 70 letters against 60 for the name, 310 against 300 for the
  // description, 700 against 600 for the scenario text. The same 700 letters as a prologue must
  // come back whole.
  const std::string longText(700, 'a');
  // Copying keeps the type and maps, so the headings match on import and only the lengths differ.
  TCampaign source = campaign;
  source.SetName(std::string(70, 'n'));
  source.SetDescription(std::string(310, 'd'));
  source.GetScenarioForWriting(0).SetText(longText);
  source.GetScenarioForWriting(0).SetPrologue(std::make_unique<TScenarioPrologue>(TScenarioPrologue{3, 7, longText}));
  Import(campaign, Export(source));
  EXPECT_EQ(campaign.GetName(), std::string(60, 'n'));
  EXPECT_EQ(campaign.GetDescription(), std::string(300, 'd'));
  EXPECT_EQ(campaign.GetScenario(0).GetText(), std::string(600, 'a'));
  EXPECT_EQ(campaign.GetScenario(0).GetPrologue()->text, longText);
}

}  // namespace
