/*
 * Keeps a campaign's scenario slots with their maps, texts, starting options and prerequisite
 * links consistent while they are edited. Reads go straight to the shared body and writes go
 * through Mutable(), which is why the body has its own copy constructor. Setting a map repairs the
 * starting options to suit it, and clearing one also removes the links and crossover entries that
 * name the slot. Adding a prerequisite spreads it along existing chains, so that indirect
 * requirements have flags too. Export and import walk the same slots in the same order, and import
 * checks every heading against the campaign it fills.
 */
#include "CampaignEditor/campaign/Campaign.h"

#include <istream>
#include <new>
#include <ostream>

#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/NewUnique.h"

namespace {

// A deep copy, so the two owners never share an object; null stays null.
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& p) {
  return p ? NewUnique<T>(*p) : nullptr;
}

bool IsValidPlayer(int player) { return player >= 0 && player < CampaignPlayerCount; }

// The player that takes over options of players the map no longer offers.
int FirstHumanPlayerOr0(const TCampaignScenarioMap* map) {
  const int player = map ? map->FirstHumanPlayer() : -1;
  return player < 0 ? 0 : player;
}

}  // namespace

// Bonuses other than heroes fit any player. A named hero must be among the player's heroes, while
// the main-town hero needs a player who generates one.
bool BonusHeroFitsPlayer(const TScenarioStartingBonus& bonus, const TScenarioMapPlayer& player) {
  const auto* heroBonus = dynamic_cast<const TScenarioHeroBonus*>(&bonus);
  if (!heroBonus)
    return true;
  const int hero = heroBonus->GetHero();
  return hero == AnyPlayerHero || (hero == MainTownHero ? player.GeneratesMainTownHero() : player.HasHero(hero));
}

// Scenario --------------------------------------------------------------------------

TCampaignScenario::TCampaignScenario() : m_body(TCowPtr<TBody>::Make()) {}

// Fields are copied by hand, so a new one must be added here or copies will lose it.
TCampaignScenario::TBody::TBody(const TBody& other) : TScenarioContents(), map(other.map) {
  prerequisites = other.prerequisites;
  regionColour = other.regionColour;
  choiceValue = other.choiceValue;
  text = other.text;
  crossover = other.crossover;
  // Without a map the copy gets no prologue, epilogue or starting options, the same state that
  // ClearMap leaves.
  if (map) {
    prologue = CopyOf(other.prologue);
    epilogue = CopyOf(other.epilogue);
    // The options are held by base pointer, so the cloner is needed to copy the actual derived
    // kind.
    if (other.startingOptions)
      startingOptions = TScenarioStartingOptionsCloner().Clone(*other.startingOptions);
  }
}

// An index out of range simply answers false; without the check, test() would throw for it.
bool TCampaignScenario::IsPrerequisite(int k) const {
  return k >= 0 && k < MaxCampaignSlots && m_body->prerequisites.test(static_cast<std::size_t>(k));
}

// A position past the end removes nothing. Options without an entry list are left as they are.
void TCampaignScenario::RemoveStartingOptionEntry(std::size_t position) {
  TBody& body = m_body.Mutable();
  bool empty = false;
  if (auto* crossover = dynamic_cast<TScenarioOptionsCrossoverScenario*>(body.startingOptions.get())) {
    auto& entries = crossover->GetEntries();
    if (position < entries.size())
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    empty = entries.empty();
  } else if (auto* hero = dynamic_cast<TScenarioOptionsStartingHero*>(body.startingOptions.get())) {
    auto& entries = hero->GetEntries();
    if (position < entries.size())
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    empty = entries.empty();
  }
  // An entry list is not left empty: a plain bonus choice takes its place. That destroys the
  // object `entries` referred to, which is why emptiness was noted in a bool beforehand.
  if (empty)
    body.startingOptions = NewUnique<TScenarioOptionsBonus>(FirstHumanPlayerOr0(body.map.get()));
}

void TCampaignScenario::RemoveCrossoverEntryFor(int slot) {
  const auto* crossover = dynamic_cast<const TScenarioOptionsCrossoverScenario*>(GetStartingOptions());
  if (!crossover)
    return;
  const auto& entries = crossover->GetEntries();
  // Only the last matching entry is removed. The return right after it matters, since the removal
  // can replace the options object and leave `entries` dangling.
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (entries[i].scenario == slot) {
      RemoveStartingOptionEntry(i);
      return;
    }
  }
}

void TCampaignScenario::SetMap(TScenarioMapPtr map) {
  // Checked before anything is touched, so a refused call leaves the scenario unchanged.
  if (!map)
    throw TRuntimeError("No map to set.");
  TBody& body = m_body.Mutable();
  // The old map is read below, then released at the end of this function.
  const TScenarioMapPtr old = std::move(body.map);
  body.map = std::move(map);
  const TCampaignScenarioMap& current = *body.map;
  const int firstHuman = FirstHumanPlayerOr0(&current);
  const auto humanPlayable = [&](int p) { return IsValidPlayer(p) && current.GetPlayer(p).IsHumanPlayable(); };

  if (auto* choice = dynamic_cast<TScenarioOptionsBonus*>(body.startingOptions.get())) {
    const int oldPlayer = choice->GetPlayer();
    // Read before the player may be switched below, because it describes the old choice on the old
    // map. With no old map it stays -1 and building bonuses are kept.
    const int oldTown = old && IsValidPlayer(oldPlayer) ? old->GetPlayer(oldPlayer).mainTownType : -1;
    if (!humanPlayable(oldPlayer))
      choice->SetPlayer(firstHuman);
    // Looked up after the switch, so the town compared is that of the player now chosen. If player
    // 2 had town type 3 and the choice moves to player 0 with type 5, the building bonuses go.
    const TScenarioMapPlayer& player = current.GetPlayer(choice->GetPlayer());
    auto& bonuses = choice->GetBonuses();
    // Buildings belong to the old main town's type.
    if (oldTown != -1 && oldTown != player.mainTownType)
      std::erase_if(bonuses, [](const auto& b) { return dynamic_cast<const TScenarioBonusBuilding*>(b.get()); });
    std::erase_if(bonuses, [&player](const auto& b) { return !BonusHeroFitsPlayer(*b, player); });
  } else if (auto* crossover = dynamic_cast<TScenarioOptionsCrossoverScenario*>(body.startingOptions.get())) {
    for (auto& entry : crossover->GetEntries())
      if (!humanPlayable(entry.player))
        entry.player = firstHuman;
  } else if (auto* starting = dynamic_cast<TScenarioOptionsStartingHero*>(body.startingOptions.get())) {
    const auto offersHero = [&](int p) {
      if (!humanPlayable(p))
        return false;
      const TScenarioMapPlayer& player = current.GetPlayer(p);
      return player.GeneratesMainTownHero() || player.HasRandomHeroFlag();
    };
    // The first player on the new map who can take a starting hero; entries whose own player
    // cannot are moved to this one.
    int heroPlayer = -1;
    for (int p = 0; p < CampaignPlayerCount && heroPlayer < 0; ++p)
      if (offersHero(p))
        heroPlayer = p;
    if (heroPlayer < 0) {
      body.startingOptions.reset();
    } else {
      auto& entries = starting->GetEntries();
      // Runs backwards so that erasing an entry does not shift those still to be visited.
      // SpecialStartingHero is exempt from the map's list of allowed heroes.
      for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].hero != SpecialStartingHero && !current.IsHeroAllowed(entries[i].hero))
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        else if (!offersHero(entries[i].player))
          entries[i].player = heroPlayer;
      }
      if (entries.empty())
        body.startingOptions.reset();
    }
  }
  // Covers a slot that had no options as well as those dropped above, so after SetMap the options
  // are never null.
  if (!body.startingOptions)
    body.startingOptions = NewUnique<TScenarioOptionsBonus>(firstHuman);
}

// Prerequisites and region colour survive. Links to and from other slots are the campaign's
// business, so go through TCampaign::ClearScenarioMap to have them removed too.
void TCampaignScenario::ClearMap() {
  TBody& body = m_body.Mutable();
  body.map.reset();
  body.choiceValue = DefaultScenarioChoice;
  body.text.clear();
  body.prologue.reset();
  body.epilogue.reset();
  body.startingOptions.reset();
  body.crossover = TScenarioCrossover();
}

// Campaign --------------------------------------------------------------------------

TCampaign::TCampaign(int type) : m_body(TCowPtr<TBody>::Make()) {
  // The type must be valid before it is used below to look up the number of slots.
  if (!IsValidCampaignType(type))
    throw TRuntimeError("Campaign type out of range.");
  TBody& body = m_body.Mutable();
  body.type = type;
  body.music = NewCampaignMusic;
  try {
    body.scenarios.resize(static_cast<std::size_t>(GetCampaignSlotCount(type)));
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

// Guards the casts to size_t in the callers, where -1 would turn into a huge index.
void TCampaign::CheckSlot(int slot) const {
  if (slot < 0 || slot >= GetSlotCount())
    throw TRuntimeError("Scenario slot out of range.");
}

const TCampaignScenario& TCampaign::GetScenario(int slot) const {
  CheckSlot(slot);
  return m_body->scenarios[static_cast<std::size_t>(slot)];
}

// Mutable() may move this campaign to a body of its own, so do not go on using a reference taken
// earlier from GetScenario.
TCampaignScenario& TCampaign::GetScenarioForWriting(int slot) {
  CheckSlot(slot);
  return m_body.Mutable().scenarios[static_cast<std::size_t>(slot)];
}

const std::string& TCampaign::GetRegionName(int slot) const {
  CheckSlot(slot);
  return GetCampaignTypeInfo(GetType()).regions[static_cast<std::size_t>(slot)].name;
}

void TCampaign::SetScenarioMap(int slot, TScenarioMapPtr map) { GetScenarioForWriting(slot).SetMap(std::move(map)); }

void TCampaign::ClearScenarioMap(int slot) {
  GetScenarioForWriting(slot).ClearMap();
  // Links are removed in both directions. Indirect ones survive because they have their own flags:
  // if 2 requires 1 and 1 requires 0, then 2 also has a flag for 0 and keeps it when slot 1 is
  // cleared.
  for (int i = 0; i < GetSlotCount(); ++i) {
    if (i == slot)
      continue;
    if (IsPrerequisite(slot, i))
      GetScenarioForWriting(slot).SetPrerequisiteFlag(i, false);
    if (IsPrerequisite(i, slot)) {
      TCampaignScenario& other = GetScenarioForWriting(i);
      other.SetPrerequisiteFlag(slot, false);
      other.RemoveCrossoverEntryFor(slot);
    }
  }
}

// Unlike the scenario's own test, this throws for a slot out of range.
bool TCampaign::IsPrerequisite(int slot, int required) const {
  CheckSlot(slot);
  CheckSlot(required);
  return GetScenario(slot).IsPrerequisite(required);
}

// A prerequisite is direct when no third slot lies between. With 2 requiring 1 and 0, and 1
// requiring 0, slot 1 is direct for 2 but 0 is not.
bool TCampaign::IsDirectPrerequisite(int slot, int required) const {
  if (!IsPrerequisite(slot, required))
    return false;
  for (int i = 0; i < GetSlotCount(); ++i)
    if (i != slot && i != required && IsPrerequisite(slot, i) && IsPrerequisite(i, required))
      return false;
  return true;
}

bool TCampaign::Reaches(int slot, int required) const {
  // Flags alone, without trusting them to be closed: a plain search over the slots.
  TPrerequisites seen;
  std::vector<int> pending{slot};
  while (!pending.empty()) {
    const int s = pending.back();
    pending.pop_back();
    for (int k = 0; k < GetSlotCount(); ++k) {
      if (!GetScenario(s).IsPrerequisite(k) || seen.test(static_cast<std::size_t>(k)))
        continue;
      if (k == required)
        return true;
      // Each slot is queued at most once through a flag, so the search ends even if the flags form
      // a loop.
      seen.set(static_cast<std::size_t>(k));
      pending.push_back(k);
    }
  }
  return false;
}

void TCampaign::SetPrerequisite(int slot, int required, bool flag) {
  // Also checks both slot numbers, before any flag is changed.
  if (flag == IsPrerequisite(slot, required))
    return;
  // Only this one flag and its crossover entry go; flags that the slot gained by way of `required`
  // stay set.
  if (!flag) {
    TCampaignScenario& scenario = GetScenarioForWriting(slot);
    scenario.RemoveCrossoverEntryFor(required);
    scenario.SetPrerequisiteFlag(required, false);
    return;
  }
  // A cycle would send the closure below round and round for ever.
  if (slot == required || Reaches(required, slot))
    throw TPrerequisiteCycle();
  // Slots that build on this one need the new requirement too: if 2 requires 1 and 1 now gets 0,
  // then 2 gets 0 first. The nested call cannot hit a cycle, since `required` reaching j would
  // mean it also reached `slot`, which was ruled out above.
  for (int j = 0; j < GetSlotCount(); ++j)
    if (j != slot && j != required && IsDirectPrerequisite(j, slot))
      SetPrerequisite(j, required, true);
  // One pass is enough, because the flags of `required` already include its indirect
  // prerequisites.
  for (int i = 0; i < GetSlotCount(); ++i)
    if (i != slot && i != required && IsPrerequisite(required, i))
      GetScenarioForWriting(slot).SetPrerequisiteFlag(i, true);
  GetScenarioForWriting(slot).SetPrerequisiteFlag(required, true);
}

void TCampaign::SetScenarioStartingOptions(int slot, std::unique_ptr<TScenarioStartingOptions> options) {
  GetScenarioForWriting(slot).SetStartingOptions(std::move(options));
}

// Text export and import --------------------------------------------------------------

namespace {

std::string Replace(std::string text, char from, char to) {
  for (char& c : text)
    if (c == from)
      c = to;
  return text;
}

// Used by both export and import, so the headings match exactly.
std::string Label(const TTextRef& label) { return std::string(label.view()) + ":"; }

// Reads the exported layout strictly line by line and throws at the first line that differs. It
// keeps only a reference to the stream, which must outlive it.
class TTextImporter {
public:
  explicit TTextImporter(std::istream& in) : m_in(in) {}

  // The next line without its line end ("\n" or "\r\n"); a missing line fails. A
  // line that is `stored` as it stands keeps its last carriage return: in a file whose
  // line ends became plain line feeds, that return ends the stored text, not the line.
  std::string Line(const std::string* stored = nullptr) {
    std::string line;
    if (!std::getline(m_in, line))
      throw TCampaign::TImportTextFailure();
    if (!line.empty() && line.back() == '\r' && !(stored && line == *stored))
      line.pop_back();
    return line;
  }
  void Expect(const std::string& expected) {
    if (Line() != expected)
      throw TCampaign::TImportTextFailure();
  }
  // The end of the file stands for a last empty line that an editor dropped.
  void ExpectEmpty() {
    std::string line;
    if (!std::getline(m_in, line))
      return;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty())
      throw TCampaign::TImportTextFailure();
  }
  // A text line, cut to limit characters, tabs back to line breaks; `stored` is the
  // text it replaces.
  std::string Text(std::size_t limit, const std::string& stored) {
    // The stored text must be put in its exported form first, or a text with line breaks would
    // never equal the line read.
    const std::string exported = Replace(stored, '\n', '\t');
    std::string line = Line(&exported);
    // Swapping tabs for line breaks keeps the length, so the limit also holds for the returned
    // text.
    if (line.size() > limit)
      line.resize(limit);
    return Replace(line, '\t', '\n');
  }

private:
  std::istream& m_in;
};

// No string can be longer than npos, so Text never cuts with this limit.
constexpr std::size_t NoLimit = std::string::npos;

}  // namespace

void TCampaign::ExportTexts(std::ostream& out) const {
  out << Label(CampaignText::ExportCampaignName) << '\n' << GetName() << "\n\n";
  // Line breaks become tabs so that a text of several lines fills exactly one line of the file, as
  // the importer expects.
  out << Label(CampaignText::ExportCampaignDescription) << '\n' << Replace(GetDescription(), '\n', '\t') << "\n\n";
  for (int slot = 0; slot < GetSlotCount(); ++slot) {
    const TCampaignScenario& scenario = GetScenario(slot);
    if (!scenario.HasMap())
      continue;
    // This heading ties the block to its map and region; import fails if the slot holds a map with
    // another title.
    out << '\n' << scenario.GetMap()->GetTitle() << " - " << GetRegionName(slot) << "\n\n";
    out << Label(CampaignText::ExportScenarioText) << '\n' << Replace(scenario.GetText(), '\n', '\t') << '\n';
    if (const TScenarioPrologue* prologue = scenario.GetPrologue())
      out << '\n' << Label(CampaignText::ExportPrologue) << '\n' << Replace(prologue->text, '\n', '\t') << '\n';
    if (const TScenarioPrologue* epilogue = scenario.GetEpilogue())
      out << '\n' << Label(CampaignText::ExportEpilogue) << '\n' << Replace(epilogue->text, '\n', '\t') << '\n';
    out << '\n';
  }
}

// Texts are stored as they are read, so a failure further down throws with the earlier ones
// already replaced. The campaign must have the same maps, prologues and epilogues as the one
// exported.
void TCampaign::ImportTexts(std::istream& in) {
  TTextImporter importer(in);
  importer.Expect(Label(CampaignText::ExportCampaignName));
  std::string name = importer.Line(&GetName());
  if (name.size() > CampaignNameLimit)
    name.resize(CampaignNameLimit);
  SetName(name);
  importer.ExpectEmpty();

  importer.Expect(Label(CampaignText::ExportCampaignDescription));
  SetDescription(importer.Text(CampaignDescriptionLimit, GetDescription()));
  importer.ExpectEmpty();

  for (int slot = 0; slot < GetSlotCount(); ++slot) {
    if (!GetScenario(slot).HasMap())
      continue;
    // Two empty lines come before each heading: one closes the preceding block and was read there,
    // the other opens this one.
    importer.ExpectEmpty();
    importer.Expect(GetScenario(slot).GetMap()->GetTitle() + " - " + GetRegionName(slot));
    importer.ExpectEmpty();
    importer.Expect(Label(CampaignText::ExportScenarioText));
    const std::string text = importer.Text(ScenarioTextLimit, GetScenario(slot).GetText());
    GetScenarioForWriting(slot).SetText(text);
    if (const TScenarioPrologue* prologue = GetScenario(slot).GetPrologue()) {
      importer.ExpectEmpty();
      importer.Expect(Label(CampaignText::ExportPrologue));
      std::string prologueText = importer.Text(NoLimit, prologue->text);
      // Movie and music are carried over and only the text changes. The old object is read in full
      // here, because SetPrologue replaces it and `prologue` must not be used afterwards.
      auto replaced = NewUnique<TScenarioPrologue>(TScenarioPrologue{prologue->movie, prologue->music, std::move(prologueText)});
      GetScenarioForWriting(slot).SetPrologue(std::move(replaced));
    }
    if (const TScenarioPrologue* epilogue = GetScenario(slot).GetEpilogue()) {
      importer.ExpectEmpty();
      importer.Expect(Label(CampaignText::ExportEpilogue));
      std::string epilogueText = importer.Text(NoLimit, epilogue->text);
      auto replaced = NewUnique<TScenarioPrologue>(TScenarioPrologue{epilogue->movie, epilogue->music, std::move(epilogueText)});
      GetScenarioForWriting(slot).SetEpilogue(std::move(replaced));
    }
    // After the last scenario this line may be missing, which ExpectEmpty accepts at the end of
    // the file.
    importer.ExpectEmpty();
  }
}
