// Seeded sessions of coldrin's commands and dialogs while the campaign's map files
// change on disk (other players, towns and heroes, other editions, damaged, removed or
// replaced by a folder): after every step each scenario's option still fits its map,
// every stored map is a file's bytes as read, and a save, a reopen, a text export and
// import and an extraction give back exactly what the campaign holds. The wide sessions
// also edit every field a page or dialog offers (colours, choices, texts, movies, music,
// carried-over creatures and artifacts, bonuses of every kind with their values, the
// campaign's own properties) and check after every step that the file keeps all of it
// and that each value is one its list offers.
#include "ColdrinTest.h"

#include "CampaignEditor/CampaignDlgHelpers.h"
#include "CampaignEditor/CampaignDoc.h"
#include "CampaignEditor/CampaignPropsDlg.h"
#include "CampaignEditor/ScenarioPropsGeneralPage.h"
#include "CampaignEditor/ScenarioPropsPages.h"
#include "CampaignEditor/ScenarioPropsSheet.h"
#include "CampaignEditor/StartingBonusDlg.h"
#include "CampaignEditor/StartingOptionsPage.h"
#include "CampaignEditor/campaign/CampaignFile.h"
#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "Editor/dialogs/EditRumorDlg.h"
#include "foundation/Random.h"
#include "foundation/tables/GameTables.h"
#include "model/HeroTables.h"
#include "model/TownTraits.h"

#include <QListWidget>

#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

// Draws of the program's generator on the session's own state.
struct TRng {
  // The whole state of a session's randomness: the same seed gives the same draws, so a failure
  // can be repeated from its seed. A draw added or removed anywhere shifts those that follow it.
  std::uint32_t s;
  // Gives 0 to n - 1. A zero n would divide by zero, so callers check that a list has entries
  // before drawing a row.
  int Next(int n) { return NextRand(s) % n; }
  // True once in so many draws: Coin(5) holds one time in five, and Coin(4) == false three times
  // in four.
  bool Coin(int in = 2) { return Next(in) == 0; }
};

// Draws a map header for one of the three formats, 0 to 2. Title and format come from the caller;
// heroes for hire, players, towns and heroes are random, so a rewritten file may no longer suit an
// option made for the earlier one.
TMapHeader RandomHeader(TRng& r, const std::string& title, int formatIndex) {
  TMapHeader h;
  h.name = title;
  h.description = "probe";
  for (int i = 0; i < 128; ++i)
    if (!r.Coin(3))
      h.heroesForHire.set(std::size_t(i));
  if (r.Coin(6))
    h.heroesForHire.reset();
  // One player is always playable by a human, so every map made here has a player whom a starting
  // option can name.
  const int forcedHuman = r.Next(8);
  for (int p = 0; p < 8; ++p) {
    TMapHeaderPlayer& pl = h.players[std::size_t(p)];
    // Kind 0 is an absent player, 1 computer only, 2 human or computer, 3 human and perhaps
    // computer. The forced player draws only 2 or 3.
    const int kind = p == forcedHuman ? 2 + r.Next(2) : r.Next(4);
    if (kind == 0)
      continue;
    pl.canBeComputer = kind != 3 || r.Coin();
    pl.canBeHuman = kind >= 2;
    if (!pl.canBeComputer && !pl.canBeHuman)
      pl.canBeHuman = true;
    if (r.Coin()) {
      pl.hasMainTown = true;
      // One main town in five gets the type -1, which BonusValueFault takes as having no building
      // to offer; the others get type 0, 1 or 2.
      pl.mainTownType = r.Coin(5) ? -1 : r.Next(3);
      pl.generateHeroAtMainTown = formatIndex == 0 ? true : r.Coin();
      // The column depends on the player, from 2 for player 0 to 30 for player 7, so no two main
      // towns share a place.
      pl.mainTown = {4 * p + 2, 5, 0};
    }
    pl.hasRandomHero = r.Coin(3);
    const int heroes = formatIndex == 0 ? 0 : r.Next(3);
    // Keeps one player from getting the same hero twice; a repeated draw is skipped, so the player
    // may end up with fewer heroes. The set is made anew for each player, so two players can hold
    // the same hero.
    std::set<int> used;
    for (int i = 0; i < heroes; ++i) {
      int id = r.Next(12);
      if (!used.insert(id).second)
        continue;
      // Half of the heroes carry no name of their own; hero 7 would otherwise be called H7.
      pl.heroes.push_back({id, r.Coin() ? "" : "H" + std::to_string(id)});
    }
  }
  return h;
}

// Indexed by the format index, and handed to MapFileBytes together with it.
const int Codes[3] = {14, 21, 28};

// A text as typed: letters, signs, two accented letters and, where allowed, line breaks.
std::string RandomText(TRng& r, int most, bool lines) {
  // Holds no carriage return, which an edit would take for part of a line break, so a text drawn
  // here can come back from a dialog unchanged.
  static const char pool[] = "abcdefghij KLMNOP.,;:!?%&-'\"()0123456789";
  std::string text;
  // One text in five is empty. The others have 0 to most characters, so a text may fill a limit
  // exactly but never pass it.
  for (int n = r.Coin(5) ? 0 : r.Next(most + 1); n > 0; --n) {
    const int k = r.Next(40);
    // One draw in 40 is a line break where lines are allowed, otherwise it falls through to the
    // pool. The accented letters are single bytes, so the length in bytes is the count of
    // characters. The terminating zero of the pool is left out of the draw.
    text += lines && k == 0 ? '\n' : k == 1 ? '\xE9' : k == 2 ? '\xFC' : pool[r.Next(int(sizeof pool) - 1)];
  }
  return text;
}

bool SpellOffered(int s) {
  // The range test comes first because the number is used as an index into the table right after
  // it.
  return s >= 0 && s < 70 && SpellTraits[std::size_t(s)].schools != 0 && !(SpellTraits[std::size_t(s)].flags & 0x2000);
}

// Empty when the bonus holds only values its dialog offers for the player and edition.
std::string BonusValueFault(const TScenarioStartingBonus& bonus, const TScenarioMapPlayer& pl, int edition) {
  // The kinds are told apart by trying one cast after another. Each branch returns, so the first
  // match decides and the word returned names the kind at fault.
  if (auto* b = dynamic_cast<const TScenarioBonusSpell*>(&bonus))
    return SpellOffered(b->GetSpell()) ? "" : "spell";
  if (auto* b = dynamic_cast<const TScenarioBonusSpellScroll*>(&bonus))
    return SpellOffered(b->GetSpell()) ? "" : "scroll";
  if (auto* b = dynamic_cast<const TScenarioBonusCreature*>(&bonus)) {
    const int c = b->GetCreature();
    // The range is tested before the table is read. A creature with a negative level counts as not
    // listed.
    const bool listed = c >= 0 && c < CreatureCount && CreatureTraits[std::size_t(c)].level >= 0;
    return listed && b->GetCount() >= 1 && b->GetCount() <= 9999 ? "" : "creature";
  }
  if (auto* b = dynamic_cast<const TScenarioBonusBuilding*>(&bonus)) {
    const int t = pl.mainTownType, k = b->GetBuilding();
    // Buildings are looked up by town type, so a player without a main town, or with the type -1,
    // can have no valid building bonus.
    const bool town = (pl.flags & TScenarioMapPlayer::HasMainTown) && t >= 0 && t < TownTypeCount;
    return town && k >= 0 && k < TownBuildingCount &&
                   !TownTypeTraitsTable()[std::size_t(t)].buildings[std::size_t(k)].name.empty()
               ? ""
               : "building";
  }
  if (auto* b = dynamic_cast<const TScenarioBonusArtifact*>(&bonus)) {
    // The last artifact a list may offer grows with the edition: 126, 128, then 143, each
    // included. Artifact 130 is a fault in edition 1 and may pass in edition 2.
    const int a = b->GetArtifact(), last = edition == 0 ? 126 : edition == 1 ? 128 : 143;
    return a >= 0 && a <= last && ArtifactTraits[std::size_t(a)].hidden == 0 &&
                   (ArtifactTraits[std::size_t(a)].classBit != 1 || a == 6)
               ? ""
               : "artifact";
  }
  if (auto* b = dynamic_cast<const TScenarioBonusPrimarySkill*>(&bonus)) {
    // Every amount has to be within 0 to 99 and at least one above zero: 0, 0, 3, 0 passes, while
    // four zeros are a fault, since such a bonus would give nothing.
    const auto& v = b->GetAmounts();
    const bool inRange = std::all_of(v.begin(), v.end(), [](int x) { return x >= 0 && x <= 99; });
    return inRange && std::any_of(v.begin(), v.end(), [](int x) { return x > 0; }) ? "" : "primary skill";
  }
  if (auto* b = dynamic_cast<const TScenarioBonusSecondarySkill*>(&bonus))
    return b->GetSkill() >= 0 && b->GetSkill() < SecondarySkillCount && b->GetLevel() >= 1 && b->GetLevel() <= 3
               ? ""
               : "secondary skill";
  // Whatever matched no cast above is taken for a resource bonus without a check, so a new kind of
  // bonus needs a branch of its own before this line.
  const auto& b = static_cast<const TScenarioBonusResource&>(bonus);
  const int res = b.GetResource();
  // Resources 0 to 6 are single ones; -3 and -2 are accepted besides them, -1 is not.
  return ((res >= 0 && res < 7) || res == -3 || res == -2) && b.GetAmount() >= 1 && b.GetAmount() <= 999999
             ? ""
             : "resource";
}

// The first field in which a campaign read from a file differs from the one written,
// compared field by field (so that a writer that drops something cannot hide it by
// dropping it on both sides); empty when none. The file keeps the crossover sets only
// as wide as its version, and a version-3 file no music.
std::string CampaignDifference(const TCampaign& written, const TCampaign& read, int edition) {
  // The returned words complete the caller's message that the file does not keep something, hence
  // a field name and not a sentence.
  if (written.GetType() != read.GetType() || written.GetName() != read.GetName() ||
      written.GetDescription() != read.GetDescription() || written.GetOptionFlag() != read.GetOptionFlag())
    return "campaign fields";
  if (edition > 0 && written.GetMusic() != read.GetMusic())
    return "music";
  for (int s = 0; s < written.GetSlotCount(); ++s) {
    const TCampaignScenario& a = written.GetScenario(s);
    const TCampaignScenario& b = read.GetScenario(s);
    const std::string slot = "slot " + std::to_string(s) + " ";
    if (a.GetRegionColour() != b.GetRegionColour())
      return slot + "colour";
    if (a.HasMap() != b.HasMap())
      return slot + "map";
    // A slot without a map is compared by its colour alone; the fields below are compared only for
    // scenarios that have one.
    if (!a.HasMap())
      continue;
    if (a.GetMap()->GetFileName() != b.GetMap()->GetFileName() || a.GetMap()->GetBytes() != b.GetMap()->GetBytes())
      return slot + "map file";
    for (int k = 0; k < written.GetSlotCount(); ++k)
      if (written.IsPrerequisite(s, k) != read.IsPrerequisite(s, k))
        return slot + "prerequisite " + std::to_string(k);
    if (a.GetChoiceValue() != b.GetChoiceValue() || a.GetText() != b.GetText())
      return slot + "choice or text";
    // With both present the values are compared. Otherwise the pointers are, which are equal only
    // when both are null, so a prologue lost or gained by the file is found.
    const auto same = [](const TScenarioPrologue* x, const TScenarioPrologue* y) { return x && y ? *x == *y : x == y; };
    if (!same(a.GetPrologue(), b.GetPrologue()) || !same(a.GetEpilogue(), b.GetEpilogue()))
      return slot + "prologue or epilogue";
    // The expected set is a copy of the written one with the bits cleared that the edition has no
    // room for. Comparing the original would report a loss in the narrower editions that is by
    // design.
    TScenarioCrossover kept = a.GetCrossover();
    for (int i = CrossoverCreatureCountOfEdition(edition); i < CrossoverCreatureCount; ++i)
      kept.creatures.reset(std::size_t(i));
    // Editions 0 and 1 keep artifacts 0 to 128, edition 2 the full set, for which the loop does
    // nothing.
    for (int i = edition == 2 ? CrossoverArtifactCount : 129; i < CrossoverArtifactCount; ++i)
      kept.artifacts.reset(std::size_t(i));
    if (!(kept == b.GetCrossover()))
      return slot + "crossover";
    const TScenarioStartingOptions* x = a.GetStartingOptions();
    const TScenarioStartingOptions* y = b.GetStartingOptions();
    // When either pointer is null, x != y is true only if the other is not, so two missing options
    // count as equal.
    if (x && y ? !StartingOptionsAreEquivalent(*x, *y) : x != y)
      return slot + "starting option";
  }
  return {};
}

// Run plays one seeded session on the document and calls CheckInvariants after its steps. The
// checks compare the campaign with the file versions recorded in written, and count in seen what
// the session reached, so that a test can tell a passing session from an idle one.
class CampaignSessionTest : public TColdrinDataTest {
protected:
  TCampaign& C() { return *doc.GetCampaign(); }

  // Faults are added and not asserted, so one call reports every broken rule of the step; Run then
  // stops at the first step that has any. Besides checking, it counts the options and bonuses it
  // meets.
  void CheckInvariants(const std::string& where) {
    const TCampaign& c = C();
    for (int s = 0; s < c.GetSlotCount(); ++s) {
      const TCampaignScenario& sc = c.GetScenario(s);
      if (!sc.HasMap()) {
        // Removing the map has to take the starting option along, since an option refers to the
        // map's players and heroes.
        if (sc.GetStartingOptions())
          ADD_FAILURE() << where << " slot " << s << " no map but an option";
        continue;
      }
      const TCampaignScenarioMap& m = *sc.GetMap();
      // The bytes are one version of the file.
      const auto& versions = written[m.GetFileName()];
      // Any version ever written will do, not just the latest: the campaign holds the bytes it
      // read, and the file may have changed since. A file name that was never recorded gets an
      // empty list and so fails.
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
        // The range is tested before GetPlayer is asked. For a wrong player the bonuses are not
        // looked at, as there is nobody to measure them against.
        if (p < 0 || p > 7 || !m.GetPlayer(p).IsHumanPlayable()) {
          ADD_FAILURE() << where << " slot " << s << " bonus player " << p << " not human";
          continue;
        }
        const TScenarioMapPlayer& pl = m.GetPlayer(p);
        for (const auto& bonus : b->GetBonuses()) {
          // A hero named by a bonus must belong to the bonus player on the map now stored, so this
          // catches a reload or a change of player that left an old hero behind.
          if (!BonusHeroFitsPlayer(*bonus, pl))
            ADD_FAILURE() << where << " slot " << s << " bonus hero does not fit player " << p << ": "
                          << TGetScenarioStartingBonusNameFunc(m, p)(*bonus);
          if (const std::string fault = BonusValueFault(*bonus, pl, doc.GetEditionIndex()); !fault.empty())
            ADD_FAILURE() << where << " slot " << s << " bonus value not offered: " << fault;
          const auto& given = *bonus;  // named: typeid evaluates no expression
          // The name is that of the bonus's actual class, so the set grows by one for each kind
          // met, however often it occurs.
          seen.bonusKinds.insert(typeid(given).name());
        }
        if (b->GetBonuses().size() > 3)
          ADD_FAILURE() << where << " more than 3 bonuses";
      } else if (auto* x = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(o)) {
        ++seen.crossovers;
        if (x->GetEntries().empty())
          ADD_FAILURE() << where << " empty crossover";
        for (const auto& e : x->GetEntries()) {
          // A carried-over scenario must be a filled slot that this one requires: only then has it
          // been played before. The range test stands first because the number is used as a slot
          // below.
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
          // The special hero is not looked up on the map; any other must be allowed by it.
          if (e.hero != SpecialStartingHero && !m.IsHeroAllowed(e.hero))
            ADD_FAILURE() << where << " slot " << s << " hero " << e.hero << " not allowed";
          const TScenarioMapPlayer& pl = m.GetPlayer(e.player);
          // The player has to be human and to start with a generated or random hero, the only
          // places a starting hero can take.
          if (!pl.IsHumanPlayable() || !(pl.flags & (TScenarioMapPlayer::GeneratesHero | TScenarioMapPlayer::HasRandomHero)))
            ADD_FAILURE() << where << " slot " << s << " hero player " << e.player;
        }
      }
      for (int k = 0; k < c.GetSlotCount(); ++k) {
        if (!c.IsPrerequisite(s, k))
          continue;
        if (!c.GetScenario(k).HasMap())
          ADD_FAILURE() << where << " slot " << s << " requires empty " << k;
        // Closed and without cycles: the file keeps only direct links.
        if (k == s || c.IsPrerequisite(k, s))
          ADD_FAILURE() << where << " slots " << s << " and " << k << " require each other";
        // If slot 3 requires 2 and 2 requires 1, then 3 has to require 1 as well; otherwise the
        // links rebuilt from the file would differ from those in memory.
        for (int j = 0; j < c.GetSlotCount(); ++j)
          if (c.IsPrerequisite(k, j) && !c.IsPrerequisite(s, j))
            ADD_FAILURE() << where << " slot " << s << " requires " << k << " but not its prerequisite " << j;
      }
      const int edition = doc.GetEditionIndex();
      // Limits of the scenario itself, which do not depend on the edition, unlike the movies and
      // music below.
      if (sc.GetText().size() > ScenarioTextLimit || sc.GetChoiceValue() < 0 || sc.GetChoiceValue() >= ScenarioChoiceCount)
        ADD_FAILURE() << where << " slot " << s << " text or choice out of range";
      // Prologue and epilogue follow the same rule, and a missing one is a null pointer that is
      // passed over.
      for (const TScenarioPrologue* p : {sc.GetPrologue(), sc.GetEpilogue()})
        if (p && (p->movie < 0 || p->movie >= OfferedMovieCount(edition) || p->music < 0 ||
                  p->music >= OfferedMusicCount(edition)))
          ADD_FAILURE() << where << " slot " << s << " movie or music not offered";
    }
    CheckFileKeepsAll(where);
  }

  // The campaign written in its edition reads back as it is in memory, and writes the
  // same bytes again.
  void CheckFileKeepsAll(const std::string& where) {
    const int edition = doc.GetEditionIndex();
    try {
      const std::vector<char> bytes = WriteCampaignBytes(C(), edition);
      auto [back, backEdition] = ReadCampaignBytes(bytes);
      if (backEdition != edition)
        ADD_FAILURE() << where << " the file does not keep the edition";
      // The comparison of fields finds what the writer leaves out; the comparison of bytes below
      // would not, since a field dropped both times gives equal files.
      if (const std::string difference = CampaignDifference(C(), back, edition); !difference.empty())
        ADD_FAILURE() << where << " the file does not keep the " << difference;
      if (WriteCampaignBytes(back, backEdition) != bytes)
        ADD_FAILURE() << where << " the file read back writes other bytes";
    } catch (const std::exception& e) {
      ADD_FAILURE() << where << " write or read failed: " << e.what();
    } catch (CException* e) {
      // This exception is thrown as a pointer, so whoever catches it has to free it.
      delete e;
      ADD_FAILURE() << where << " the written campaign does not load";
    }
  }

  // Replaces one map file, in a narrow session also by damage or absence. Every content put on
  // disk is recorded in written, which CheckInvariants relies on: a write without its record would
  // look like invented bytes.
  void RewriteFile(TRng& r, int i) {
    const std::string name = "m" + std::to_string(i) + ".ztm";
    const std::string path = temp.File(name);
    std::error_code ec;
    // An earlier step may have left a folder under this name, and no file can be written until it
    // is gone. The error code keeps the file calls from throwing.
    if (std::filesystem::is_directory(path, ec))
      std::filesystem::remove_all(path, ec);
    ::chmod(path.c_str(), 0644);
    // Wide sessions edit what the pages offer: their files are maps.
    const int what = wide ? 4 + r.Next(6) : r.Next(10);
    // A narrow session draws 0 to 9: one in ten each for a missing file, a folder, a cut map and
    // noise, and six in ten for a proper map. A wide session draws 4 to 9 and so reaches only the
    // last branch.
    if (what == 0) {
      // The recorded versions stay, because the campaign may still hold a map it read from this
      // file.
      std::filesystem::remove(path, ec);
    } else if (what == 1) {
      std::filesystem::remove(path, ec);
      std::filesystem::create_directory(path, ec);
    } else if (what == 2) {
      std::vector<char> bytes = MapFileBytes(RandomHeader(r, "Cut", 2), 28, 2);
      // The new length is 0 to one less than the old one, so at least one byte is always missing.
      bytes.resize(std::size_t(r.Next(int(bytes.size()))));
      WriteBytes(path, bytes);
      // Damaged contents are recorded as well: should a cut file still be accepted as a map, its
      // bytes are those of a file.
      written[name].push_back(bytes);
    } else if (what == 3) {
      // Between 1 and 300 bytes of noise.
      std::vector<char> bytes(std::size_t(1 + r.Next(300)));
      for (char& b : bytes)
        b = char(r.Next(256));
      WriteBytes(path, bytes);
      written[name].push_back(bytes);
    } else {
      const int f = r.Next(3);
      // The title carries the file's number and a random one, so that successive versions of a
      // file can usually be told apart.
      TMapHeader h = RandomHeader(r, "Map " + std::to_string(i) + "." + std::to_string(r.Next(1000)), f);
      if (r.Coin(12))
        h.playable = false;
      std::vector<char> bytes;
      try {
        bytes = MapFileBytes(h, Codes[f], f, !r.Coin(5));
      } catch (const std::exception&) {
        // A header that cannot be turned into a file leaves no file at all and nothing recorded,
        // which is one more case of a missing map.
        std::filesystem::remove(path, ec);
        return;
      }
      WriteBytes(path, bytes);
      written[name].push_back(bytes);
    }
  }

  // Only a path: in narrow sessions the file may be missing, damaged or a folder, and choosing it
  // is part of the test.
  std::string RandomFile(TRng& r) { return temp.File("m" + std::to_string(r.Next(files)) + ".ztm"); }

  // Drops answers that no dialog has used. A click that opened nothing leaves its answer in the
  // queue, where it would be given to the next dialog, perhaps one of another kind. The script is
  // started again with a handler that ignores messages.
  static void ResetScript() {
    if (TModalScript::Pending() == 0)
      return;
    TModalScript::Stop();
    TModalScript::Start([](const std::string&) {});
  }

  // Selecting a row by program sends no notification, so it is sent by hand, as after a user's
  // choice. A control the dialog does not have, or an empty one, is passed over without a draw.
  static void PickCombo(TRng& r, CDialog& d, int id, bool notify = true) {
    if (auto* box = d.GetDlgItemAs<CComboBox>(id); box && box->GetCount() > 0) {
      box->SetCurSel(r.Next(box->GetCount()));
      if (notify)
        d.OnChildNotify(id, TNotifyInfo{CBN_SELCHANGE});
    }
  }
  static void PickList(TRng& r, CDialog& d, int id) {
    if (auto* box = d.GetDlgItemAs<CListBox>(id); box && box->GetCount() > 0) {
      box->SetCurSel(r.Next(box->GetCount()));
      d.OnChildNotify(id, TNotifyInfo{LBN_SELCHANGE});
    }
  }

  // A bonus of any kind with any values its lists and edits take (counts and amounts
  // also out of range), or a random choice in an entry dialog.
  static void Fill(TRng& r, CDialog& d) {
    // The entry dialogs for crossovers and heroes are told from the bonus dialog by this cast, so
    // one helper serves all three.
    auto* bonus = dynamic_cast<TEditStartingBonusDlg*>(&d);
    if (!bonus) {
      // Ids the dialog does not have are skipped by PickList, so the three can be tried on either
      // dialog. Each list is changed two times in three, and otherwise keeps the row the dialog
      // chose.
      for (int id : {int(TEditCrossoverScenarioOptionDlg::IdScenarios), int(TEditStartingHeroOptionDlg::IdHeroes),
                     int(TEditStartingOptionEntryDlg::IdPlayers)})
        if (r.Coin(3) == false)
          PickList(r, d, id);
      return;
    }
    auto* radio = d.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[r.Next(StartingBonusKindCount)]);
    // A kind the map or player does not allow has its button disabled; the dialog then stays with
    // the kind it has.
    if (radio->IsWindowEnabled())
      radio->Click();
    // Asked for after the click, because the click decides which child page is the current one.
    CDialog& child = bonus->Child(bonus->GetKind());
    // Hero, spell, creature, building, artifact, skill, level and resource lists.
    for (int id : {1062, 1429, 1537, 1049, 1134, 1533, 1534, 1071})
      if (r.Coin(4) == false)
        PickCombo(r, child, id);
    // The numbers go past what is allowed: up to 1199999 where 999999 is the most, up to 11999
    // against 9999, and up to 119 against 99. The dialog has to refuse or correct them, and
    // BonusValueFault finds any that get through.
    for (int id : {1488, 1456, 1457, 1458, 1459, 1074})
      if (child.GetDlgItem(id) && r.Coin())
        child.GetDlgItem(id)->SetWindowText(std::to_string(r.Next(id == 1074 ? 1200000 : id == 1488 ? 12000 : 120)));
  }

  // Opens the slot's sheet: every page shows what the campaign holds; OK or Cancel
  // untouched changes nothing.
  void ShowCheck(TRng& r, int slot, const std::string& where) {
    ResetScript();
    const TCampaignScenario& sc = C().GetScenario(slot);
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    // Shared by the page checks, which name the field only; the place in the session is put before
    // it.
    const auto fail = [&where](const char* what) { ADD_FAILURE() << where << " shown " << what; };
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      for (int page = 0; page < 5; ++page) {
        if (s.GetActiveIndex() != page)
          s.SetActivePage(page);
        CPropertyPage& pg = *s.GetPage(page);
        // The colour belongs to the slot and is compared even without a map; the other fields need
        // one.
        if (page == 0 && SelectedData(*pg.GetDlgItemAs<CComboBox>(TScenarioPropsGeneralPage::IdColour)) != sc.GetRegionColour())
          fail("colour");
        if (!sc.HasMap())
          continue;
        if (page == 0) {
          if (SelectedData(*pg.GetDlgItemAs<CComboBox>(TScenarioPropsGeneralPage::IdChoice)) != sc.GetChoiceValue())
            fail("choice");
          // The edit holds two-character line breaks and the campaign single ones, so the
          // campaign's text is converted before the comparison.
          if (pg.GetDlgItem(TScenarioPropsGeneralPage::IdText)->GetWindowText() != ToEditLineBreaks(sc.GetText()))
            fail("text");
          if (pg.GetDlgItem(TScenarioPropsGeneralPage::IdTitle)->GetWindowText() != sc.GetMap()->GetTitle())
            fail("title");
          auto* list = pg.GetDlgItemAs<CCheckListBox>(TScenarioPropsGeneralPage::IdPrerequisites);
          // The rows need not match the slot numbers: each row's item data tells which slot it
          // stands for.
          for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetCheck(i) == BST_CHECKED) != C().IsPrerequisite(slot, ItemData(*list, i)))
              fail("prerequisite");
        } else if (page == 1 || page == 2) {
          const TScenarioPrologue* p = page == 1 ? sc.GetPrologue() : sc.GetEpilogue();
          // The box must be checked exactly when the scenario has a prologue or epilogue. The
          // fields are compared only if that holds and there is one.
          if ((pg.GetDlgItemAs<CButton>(TScenarioPropsProloguePageBase::IdCheck)->GetCheck() == BST_CHECKED) != (p != nullptr))
            fail("prologue box");
          else if (p && (SelectedData(*pg.GetDlgItemAs<CComboBox>(TScenarioPropsProloguePageBase::IdMovie)) != p->movie ||
                         SelectedData(*pg.GetDlgItemAs<CListBox>(TScenarioPropsProloguePageBase::IdMusic)) != p->music ||
                         pg.GetDlgItem(TScenarioPropsProloguePageBase::IdText)->GetWindowText() != ToEditLineBreaks(p->text)))
            fail("prologue");
        } else if (page == 3) {
          const TScenarioCrossover& x = sc.GetCrossover();
          for (int i = 0; i < CrossoverFlagCount; ++i)
            if ((pg.GetDlgItemAs<CButton>(TScenarioPropsCrossoverPage::IdFlag0 + i)->GetCheck() == BST_CHECKED) !=
                x.flags.test(std::size_t(i)))
              fail("carry-over flag");
          // The two sets differ in size and so in type; as strings they can go through one loop.
          // The string starts with the highest bit, so bit n stands at size - 1 - n: in a set of
          // 8, bit 2 is character 5.
          for (const auto& [id, bits] : {std::pair{int(TScenarioPropsCrossoverPage::IdCreatures), x.creatures.to_string()},
                                         std::pair{int(TScenarioPropsCrossoverPage::IdArtifacts), x.artifacts.to_string()}}) {
            auto* list = pg.GetDlgItemAs<CCheckListBox>(id);
            for (int i = 0; i < list->GetCount(); ++i)
              if ((list->GetCheck(i) == BST_CHECKED) != (bits[bits.size() - 1 - std::size_t(ItemData(*list, i))] == '1'))
                fail("carried-over creature or artifact");
          }
        } else {
          auto& sp = static_cast<TScenarioPropsStartingOptionsPage&>(pg);
          const TScenarioStartingOptions* o = sc.GetStartingOptions();
          if (!o)
            continue;  // reported by the invariants
          const auto* bonus = dynamic_cast<const TScenarioOptionsBonus*>(o);
          const auto* crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(o);
          const auto* hero = dynamic_cast<const TScenarioOptionsStartingHero*>(o);
          // The same numbering as the page's own kinds: 0 bonus, 1 crossover, 2 starting hero.
          const int kind = bonus ? 0 : crossover ? 1 : 2;
          const std::size_t count =
              bonus ? bonus->GetBonuses().size() : crossover ? crossover->GetEntries().size() : hero->GetEntries().size();
          auto* list = sp.Option(kind).GetDlgItemAs<CListBox>(kind == 0 ? 1057 : kind == 1 ? 1061 : 1065);
          if (sp.GetKind() != kind || std::size_t(list->GetCount()) != count)
            fail("starting option");
          else if (bonus) {
            // The player is compared before the rows, because the bonus names are built from the
            // map and this player.
            if (SelectedData(*sp.Option(0).GetDlgItemAs<CComboBox>(TScenarioOptionsBonusDlg::IdPlayers)) != bonus->GetPlayer())
              fail("bonus player");
            for (std::size_t i = 0; i < count; ++i)
              if (list->GetText(int(i)) != TGetScenarioStartingBonusNameFunc(*sc.GetMap(), bonus->GetPlayer())(*bonus->GetBonuses()[i]))
                fail("bonus");
          }
        }
      }
      // Either button has to leave the campaign as it was, so which one is pressed is left to
      // chance.
      s.PressButton(r.Coin() ? IDOK : IDCANCEL);
    });
    // Written in edition 2 whatever the document has, since the narrower editions leave out music
    // and part of the crossover sets, and a change there would not show in the bytes.
    const std::vector<char> before = WriteCampaignBytes(C(), 2);
    if (sheet.DoModal() == IDOK && sheet.IsModified())
      ADD_FAILURE() << where << " an untouched sheet reports a change";
    if (WriteCampaignBytes(C(), 2) != before)
      ADD_FAILURE() << where << " an untouched sheet changed the campaign";
  }

  // The campaign properties: name, description, music and flag edited; what the
  // dialog shows and what OK stores are the campaign's.
  void PropertiesSession(TRng& r, const std::string& where) {
    ResetScript();
    TCampaignPropsDlg dialog(nullptr, doc);
    // These hold what the dialog should show at first. The script overwrites them with what it
    // types, so after the dialog they are what OK should have stored.
    std::string name = C().GetName(), description = C().GetDescription();
    TModalScript::PushDialog([&](CDialog& d) {
      if (d.GetDlgItem(TCampaignPropsDlg::IdName)->GetWindowText() != name ||
          d.GetDlgItem(TCampaignPropsDlg::IdDescription)->GetWindowText() != ToEditLineBreaks(description) ||
          SelectedData(*d.GetDlgItemAs<CComboBox>(TCampaignPropsDlg::IdMusic)) != C().GetMusic() ||
          (d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdOptionFlag)->GetCheck() == BST_CHECKED) != (C().GetOptionFlag() != 0))
        ADD_FAILURE() << where << " the properties show another campaign";
      if (r.Coin())
        d.GetDlgItem(TCampaignPropsDlg::IdName)->SetWindowText(name = RandomText(r, int(CampaignNameLimit), false));
      if (r.Coin()) {
        description = RandomText(r, 120, true);
        d.GetDlgItem(TCampaignPropsDlg::IdDescription)->SetWindowText(ToEditLineBreaks(description));
      }
      if (r.Coin())
        PickCombo(r, d, TCampaignPropsDlg::IdMusic);
      if (r.Coin())
        d.GetDlgItemAs<CButton>(TCampaignPropsDlg::IdOptionFlag)->Click();
      d.PressButton(r.Coin(5) ? IDCANCEL : IDOK);
    });
    // DoModal stands first because the other conditions ask for the state it leaves. The texts are
    // compared only after an OK that reports a change.
    if (dialog.DoModal() == IDOK && dialog.IsChanged() && (C().GetName() != name || C().GetDescription() != description))
      ADD_FAILURE() << where << " the properties stored another name or description";
  }

  // Works on the sheet as a user would, visiting pages and changing what they offer, then leaves
  // with OK or Cancel. The sheet edits a copy of the campaign, so the bytes of the copy and of the
  // campaign before and after tell whether the button did what it should.
  void SheetSession(TRng& r, int slot) {
    ResetScript();
    TScenarioPropsSheet sheet(nullptr, doc, slot);
    std::vector<char> copyBytes;
    TModalScript::PushDialog([&](CDialog& d) {
      auto& s = static_cast<CPropertySheet&>(d);
      const int steps = 1 + r.Next(wide ? 16 : 8);
      // Outside the wide sessions' preference for page 4, the general page comes up in a third of
      // the steps and the other four in a sixth each, since the maps and prerequisites chosen
      // there decide what the rest can do.
      for (int step = 0; step < steps; ++step) {
        // Wide sessions go to the starting options half of the time: entries there need
        // maps, prerequisites and a kind chosen first.
        const int page = wide && r.Coin() ? 4 : r.Next(6) == 5 ? 0 : r.Next(5);
        // A user cannot show the page shown already (it would be activated twice).
        if (s.GetActiveIndex() != page)
          s.SetActivePage(page);
        CPropertyPage& pg = *s.GetPage(page);
        if (page == 0) {
          auto* choose = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdChoose);
          auto* replace = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdReplace);
          auto* remove = pg.GetDlgItemAs<CButton>(TScenarioPropsGeneralPage::IdRemove);
          auto* list = pg.GetDlgItemAs<CCheckListBox>(TScenarioPropsGeneralPage::IdPrerequisites);
          // Values 0 and 1 choose or replace the map, 2 removes it, 3 to 5 toggle a prerequisite.
          // Only wide sessions draw 6 to 8, for colour, choice and text; 7 and 8 without a map
          // fall through to the prerequisites.
          const int a = r.Next(wide ? 9 : 6);
          const bool hasMap = sheet.GetCopy().GetScenario(slot).HasMap();
          if (a == 6) {
            PickCombo(r, pg, TScenarioPropsGeneralPage::IdColour);
          } else if (a == 7 && hasMap) {
            PickCombo(r, pg, TScenarioPropsGeneralPage::IdChoice);
          } else if (a == 8 && hasMap) {
            pg.GetDlgItem(TScenarioPropsGeneralPage::IdText)->SetWindowText(ToEditLineBreaks(RandomText(r, 80, true)));
          } else if (a == 0 || a == 1) {
            // The answer is queued before the click, as the click itself opens the file dialog.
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
            // A user cannot toggle a disabled row, so neither does the session. The state is
            // changed on the Qt item, which signals the change as a click would.
            if (item->flags() & Qt::ItemIsEnabled)
              item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
          }
        } else if (page == 4) {
          auto& sp = static_cast<TScenarioPropsStartingOptionsPage&>(pg);
          if (!sheet.GetCopy().GetScenario(slot).HasMap())
            continue;
          // Several actions in one visit: leaving the page stores what it shows.
          for (int n = 1 + r.Next(4), first = 1; n > 0; --n, first = 0) {
            // The first action of a visit is a switch of kind in 4 of 7 cases: half the time
            // outright, plus one in seven of the rest. After that 0 to 3 add an entry, 4 changes
            // the player, 5 removes an entry and 6 edits one.
            const int a = first && r.Coin() ? 0 : r.Next(7);
            if (a == 0) {
              const int k = r.Next(3);
              auto* radio = sp.GetDlgItemAs<CButton>(k == 0 ? 1055 : k == 1 ? 1056 : 1064);
              if (radio->IsWindowEnabled())
                radio->Click();
            }
            // A switch of kind goes on to add an entry of the new kind.
            if (a <= 3) {
              // Fetched after a possible switch, since each kind has its own option dialog with
              // its own buttons.
              CDialog& option = sp.Option(sp.GetKind());
              auto* add = option.GetDlgItemAs<CButton>(TScenarioStartingOptionsTypeDlg::IdAdd);
              if (add->IsWindowEnabled()) {
                // Drawn before the script is queued and captured by value, so the draws are spent
                // whether or not the dialog uses them.
                const int kind = r.Next(8);
                const int heroPick = r.Next(5);
                TModalScript::PushDialog([this, &r, kind, heroPick](CDialog& dd) {
                  if (wide) {
                    Fill(r, dd);
                  } else if (auto* bonus = dynamic_cast<TEditStartingBonusDlg*>(&dd)) {
                    auto* radio = dd.GetDlgItemAs<CButton>(TEditStartingBonusDlg::RadioIds[kind]);
                    if (radio->IsWindowEnabled())
                      radio->Click();
                    if (auto* heroes = bonus->Child(bonus->GetKind()).GetDlgItemAs<CComboBox>(1062)) {
                      if (heroes->GetCount() > 0) {
                        // Brings the pick, 0 to 4, into the list: pick 4 in a list of three heroes
                        // selects row 1.
                        heroes->SetCurSel(heroPick % heroes->GetCount());
                        bonus->Child(bonus->GetKind()).OnChildNotify(1062, TNotifyInfo{CBN_SELCHANGE});
                      }
                    }
                    if (bonus->GetKind() == 5) {
                      bonus->Child(5).GetDlgItem(1456)->SetWindowText("3");
                    }
                  }
                  dd.PressButton(IDOK);
                  // OK may be refused, for instance for a value out of range, and the dialog then
                  // stays open. Without the Cancel it would never end.
                  if (!dd.IsEnded())
                    dd.PressButton(IDCANCEL);
                });
                add->Click();
              }
            } else if (a == 4) {
              CDialog& option = sp.Option(sp.GetKind());
              // Only the bonus option has one player for all its entries. The bonuses already
              // listed have to fit the new player, which CheckInvariants verifies.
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
                // Selected and notified like a click on the row, so that Remove and Edit act on
                // it.
                list->SetCurSel(r.Next(list->GetCount()));
                option.OnChildNotify(listId, TNotifyInfo{LBN_SELCHANGE});
                // Only Edit opens a dialog; an answer queued for Remove would be left over for a
                // later one.
                if (a != 5)
                  TModalScript::PushDialog([this, &r](CDialog& dd) {
                    if (wide && r.Coin())
                      Fill(r, dd);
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
          if (wide && pg.IsWindowEnabled()) {
            auto* box = pg.GetDlgItemAs<CButton>(TScenarioPropsProloguePageBase::IdCheck);
            // An empty box is checked every second time, a checked one cleared only once in six,
            // so that most visits find fields to edit.
            if (r.Coin(box->GetCheck() == BST_CHECKED ? 6 : 2))
              box->Click();
            if (box->GetCheck() == BST_CHECKED) {
              // Without drawing the still: stills stay loaded for the program's run,
              // and the sheet tests count the loads.
              if (r.Coin())
                PickCombo(r, pg, TScenarioPropsProloguePageBase::IdMovie, false);
              if (r.Coin())
                PickList(r, pg, TScenarioPropsProloguePageBase::IdMusic);
              if (r.Coin())
                pg.GetDlgItem(TScenarioPropsProloguePageBase::IdText)->SetWindowText(ToEditLineBreaks(RandomText(r, 200, true)));
            }
          } else if (pg.IsWindowEnabled() && r.Coin()) {
            pg.GetDlgItemAs<CButton>(TScenarioPropsProloguePageBase::IdCheck)->Click();
          }
        } else if (page == 3) {
          // The page is left alone while it is disabled, as it would be by a user.
          if (pg.IsWindowEnabled() && r.Coin())
            pg.GetDlgItemAs<CButton>(TScenarioPropsCrossoverPage::IdFlag0 + r.Next(5))->Click();
          if (wide && pg.IsWindowEnabled()) {
            const int a = r.Next(3);
            if (a == 0) {
              pg.GetDlgItemAs<CButton>(r.Coin() ? TScenarioPropsCrossoverPage::IdCheckAll
                                                : TScenarioPropsCrossoverPage::IdUncheckAll)->Click();
            } else {
              auto* list = pg.GetDlgItemAs<CCheckListBox>(a == 1 ? TScenarioPropsCrossoverPage::IdCreatures
                                                                 : TScenarioPropsCrossoverPage::IdArtifacts);
              // Up to five rows are toggled, and the same row may come up twice and end as it was.
              for (int n = r.Next(6); n > 0 && list->GetCount() > 0; --n) {
                const int i = r.Next(list->GetCount());
                list->SetCheck(i, list->GetCheck(i) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
              }
            }
          }
        }
      }
      const bool ok = !r.Coin(5);
      s.PressButton(ok ? IDOK : IDCANCEL);
      // Taken after the button, so that what the last page stored on leaving is included.
      copyBytes = WriteCampaignBytes(sheet.GetCopy(), 2);
    });
    const std::vector<char> before = WriteCampaignBytes(C(), 2);
    const int result = sheet.DoModal();
    const std::vector<char> after = WriteCampaignBytes(C(), 2);
    if (result == IDOK && !sheet.IsModified() && copyBytes != before) {
      // Checking a prerequisite also gives it to the slots that require this one, and
      // unchecking it takes it from this slot only: a flag such a pair leaves on another
      // slot is no change of this scenario, and OK rightly drops it.
      TCampaign settled = sheet.GetCopy();
      for (int k = 0; k < settled.GetSlotCount(); ++k)
        for (int i = 0; i < settled.GetSlotCount(); ++i)
          if (k != slot && i != k && settled.IsPrerequisite(k, i) && !C().IsPrerequisite(k, i))
            settled.SetPrerequisite(k, i, false);
      if (WriteCampaignBytes(settled, 2) != before)
        ADD_FAILURE() << "OK without a change lost a change of the copy (slot " << slot << ")";
    }
    // After an OK with changes the campaign must equal the copy byte for byte, with nothing left
    // out and nothing added.
    if (result == IDOK && sheet.IsModified() && after != copyBytes)
      ADD_FAILURE() << "copy not taken";
    if (result != IDOK && after != before)
      ADD_FAILURE() << "cancel changed the campaign";
    if (result == IDOK && sheet.IsModified()) {
      // The session stands in for the sheet's caller here and marks the document itself.
      doc.SetModifiedFlag(true);
      ++seen.sheetChanges;
    }
  }

  // Starts a new campaign with fresh map files, then performs 40 random steps, or 60 in a wide
  // session, and checks the campaign after them.
  void Run(std::uint32_t seed) {
    TRng r{seed};
    const int type = 1 + r.Next(20);
    const int edition = type > 14 ? 2 : r.Next(3);
    // Replaces the new-campaign dialog by fixed answers; returning true stands for OK. Edition 0
    // is not among the dialog's choices, so the campaign is made in edition 1 and lowered
    // afterwards.
    TCampaignDoc::SetNewCampaignDialog([&](CWnd*, int& e, int& t) {
      e = edition == 0 ? 1 : edition;
      t = type;
      return true;
    });
    // Cleared first, so that SaveModified does not ask about changes left by the previous seed.
    doc.SetModifiedFlag(false);
    doc.SetAskForNewCampaign();
    ASSERT_TRUE(doc.SaveModified());
    ASSERT_TRUE(doc.OnNewDocument());
    // The replacement refers to local variables of this call and has to be gone before they are.
    TCampaignDoc::SetNewCampaignDialog(nullptr);
    doc.SetEditionIndex(edition);
    // The new campaign holds no map of the earlier session, so its versions may be forgotten; the
    // file names are used again.
    written.clear();
    for (int i = 0; i < files; ++i)
      RewriteFile(r, i);
    // Reloading looks for the maps by name, so the folder that holds them has to be the current
    // one during the steps.
    TScopedCurrentFolder here(temp.Path().string());
    const int ops = wide ? 60 : 40;
    for (int op = 0; op < ops; ++op) {
      // Five kinds edit a scenario, two rewrite a file, and one each reload, save and reopen, pass
      // the texts through a file, extract the maps and raise the edition. Wide sessions add the
      // properties dialog and the check of what is shown.
      const int what = r.Next(wide ? 14 : 12);
      const std::string where = "seed " + std::to_string(seed) + " op " + std::to_string(op) + " kind " + std::to_string(what);
      SCOPED_TRACE(where);
      if (what <= 4) {
        // The search below takes at most one turn through the slots, so it also ends when no
        // scenario has a map and then comes back to the slot drawn.
        int slot = r.Next(C().GetSlotCount());
        // Wide sessions mostly edit a scenario that has a map: most pages need one.
        for (int n = wide && r.Coin(4) == false ? C().GetSlotCount() : 0; n > 0 && !C().GetScenario(slot).HasMap(); --n)
          slot = (slot + 1) % C().GetSlotCount();
        SheetSession(r, slot);
      } else if (what <= 6) {
        RewriteFile(r, r.Next(files));
      } else if (what == 7) {
        const std::vector<char> before = WriteCampaignBytes(C(), 2);
        doc.OnReloadScenarioMaps();
        // Counted so that the test can demand that some reload found a changed file and took it
        // in.
        if (WriteCampaignBytes(C(), 2) != before)
          ++seen.changingReloads;
      } else if (what == 8) {
        const std::string saved = temp.File("s.ztc");
        // Written in the document's own edition, as the saved file is, so the reopened campaign
        // can be compared byte for byte.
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
        // The session goes on from the file just read, so later steps also work on a campaign that
        // has been loaded.
        ASSERT_TRUE(doc.OnOpenDocument(saved));
      } else if (what == 9) {
        const std::vector<char> before = WriteCampaignBytes(C(), 2);
        const std::string textPath = temp.File("t.txt");
        TModalScript::PushFileDialog(textPath);
        doc.OnExportTexts();
        // Import asks for a file too, so the path is queued a second time.
        TModalScript::PushFileDialog(textPath);
        doc.OnImportTexts();
        if (WriteCampaignBytes(C(), 2) != before)
          ADD_FAILURE() << where << " texts round trip changed the campaign";
      } else if (what == 10) {
        // Extract into a folder of its own.
        const std::string folder = temp.File("x");
        std::error_code ec;
        // Files of an earlier extraction would otherwise be found by the comparison and could hide
        // one that was not written now.
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directory(folder);
        {
          // Extraction writes to the current folder; the block ends before the comparison, which
          // restores the folder of the maps.
          TScopedCurrentFolder there(folder);
          doc.OnExtractScenarioMaps();
        }
        for (int s = 0; s < C().GetSlotCount(); ++s)
          if (const TScenarioMapPtr& m = C().GetScenario(s).GetMap()) {
            const std::vector<char> got = ReadBytes(folder + "/" + m->GetFileName());
            bool same = false;
            // Two slots can hold different versions under one file name, and the folder has room
            // for one of them. The file is therefore right if it matches any slot with that name.
            for (int t = 0; t < C().GetSlotCount(); ++t)
              if (C().GetScenario(t).HasMap() && C().GetScenario(t).GetMap()->GetFileName() == m->GetFileName() &&
                  C().GetScenario(t).GetMap()->GetBytes() == got)
                same = true;
            if (!same)
              ADD_FAILURE() << where << " extracted " << m->GetFileName() << " differs";
          }
      } else if (what == 12) {
        PropertiesSession(r, where);
      } else if (what == 13) {
        ShowCheck(r, r.Next(C().GetSlotCount()), where);
      } else {
        // Campaign properties: raise the edition sometimes.
        TCampaignPropsDlg dialog(nullptr, doc);
        // Value 0 presses OK without a choice, 1 asks for edition 1 if its button is enabled, 2
        // for edition 2.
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
      // Answers the step did not use are dropped before the next step opens a dialog.
      ResetScript();
      CheckInvariants(where);
      // Stops at the first faulty step, whose seed, number and kind are in the message; later
      // steps would only repeat the fault.
      if (HasFailure())
        return;
    }
  }

  TCampaignDoc doc;
  // Every version of each map file written in the test's folder.
  std::map<std::string, std::vector<std::vector<char>>> written;
  // The files are m0.ztm to m4.ztm. So few names make it likely that several slots hold the same
  // file and that a file in use is rewritten.
  int files = 5;
  // Sessions that also edit every field the pages and dialogs offer.
  bool wide = false;
  // What the sessions reached, so that they are known to test something.
  struct {
    // Holds the class names of the bonuses met, so its size is the number of different kinds.
    std::set<std::string> bonusKinds;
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
    // An assertion in Run only leaves Run, so the loop has to stop by itself.
    if (HasFailure())
      return;
  }
  // Guards against sessions that pass because they did nothing: a change in the order of draws
  // could lead the same seeds past every option.
  EXPECT_GT(seen.bonuses, 0u);
  EXPECT_GT(seen.crossovers, 0);
  EXPECT_GT(seen.heroOptions, 0);
  EXPECT_GT(seen.changingReloads, 0);
  EXPECT_GT(seen.sheetChanges, 0);
}

TEST_F(CampaignSessionTest, EveryFieldEditedIsKeptByTheFileAndOfferedByItsList) {
  TModalScript::Stop();
  TModalScript::Start([](const std::string&) {});
  // Set before the first Run, which reads it for the number of steps, the kinds of step and the
  // contents of the map files.
  wide = true;
  for (std::uint32_t seed = 101; seed <= 104; ++seed) {
    SCOPED_TRACE(seed);
    Run(seed);
    if (HasFailure())
      return;
  }
  // Four different kinds are asked for and not all of them, since the random choice does not
  // promise each one.
  EXPECT_GE(seen.bonusKinds.size(), 4u);
  EXPECT_GT(seen.crossovers, 0);
  EXPECT_GT(seen.heroOptions, 0);
}

}  // namespace
