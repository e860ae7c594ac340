#pragma once
// One campaign: its type, texts and music, and one scenario record per slot of its
// type. Campaign and scenario records are copy-on-write handles (two levels: a
// campaign copy shares its scenarios until one of them changes).
#include <bitset>
#include <exception>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignTypes.h"
#include "CampaignEditor/campaign/ScenarioMap.h"
#include "CampaignEditor/campaign/StartingOptions.h"
#include "foundation/RuntimeError.h"
#include "model/CowPtr.h"

constexpr int CrossoverFlagCount = 5;
constexpr int CrossoverCreatureCount = 145;
constexpr int CrossoverArtifactCount = 144;
constexpr int ScenarioChoiceCount = 5;
constexpr int DefaultScenarioChoice = 1;

// Editors' length limits, also applied by the text import.
constexpr std::size_t CampaignNameLimit = 60;
constexpr std::size_t CampaignDescriptionLimit = 300;
constexpr std::size_t ScenarioTextLimit = 600;

// Whether a bonus names a hero the player can be given one for: any bonus but a hero
// bonus does; a hero bonus for -3, for -2 while the player's main town generates a
// hero, or for a hero of the player's hero list.
bool BonusHeroFitsPlayer(const TScenarioStartingBonus& bonus, const TScenarioMapPlayer& player);

// Prologue or epilogue of a scenario.
struct TScenarioPrologue {
  int movie = 0;  // index into the campaign movie list
  int music = 0;  // index into the campaign music list
  std::string text;
  friend bool operator==(const TScenarioPrologue&, const TScenarioPrologue&) = default;
};

// What carries over into a scenario.
struct TScenarioCrossover {
  std::bitset<CrossoverFlagCount> flags{0x0f};
  std::bitset<CrossoverCreatureCount> creatures;
  std::bitset<CrossoverArtifactCount> artifacts;
  friend bool operator==(const TScenarioCrossover&, const TScenarioCrossover&) = default;
};

using TPrerequisites = std::bitset<MaxCampaignSlots>;

// What a scenario slot holds besides its map; the campaign file's record of a slot
// holds the same.
struct TScenarioContents {
  TPrerequisites prerequisites;
  int regionColour = 0;
  int choiceValue = DefaultScenarioChoice;
  std::string text;
  std::unique_ptr<TScenarioPrologue> prologue;
  std::unique_ptr<TScenarioPrologue> epilogue;
  TScenarioCrossover crossover;
  std::unique_ptr<TScenarioStartingOptions> startingOptions;
};

class TCampaign;

class TCampaignScenario {
public:
  TCampaignScenario();

  const TScenarioMapPtr& GetMap() const { return m_body->map; }
  bool HasMap() const { return m_body->map != nullptr; }
  // Flag k: slot k must be won before this one.
  bool IsPrerequisite(int k) const;
  const TPrerequisites& GetPrerequisites() const { return m_body->prerequisites; }
  int GetRegionColour() const { return m_body->regionColour; }
  int GetChoiceValue() const { return m_body->choiceValue; }
  const std::string& GetText() const { return m_body->text; }
  const TScenarioPrologue* GetPrologue() const { return m_body->prologue.get(); }
  const TScenarioPrologue* GetEpilogue() const { return m_body->epilogue.get(); }
  const TScenarioCrossover& GetCrossover() const { return m_body->crossover; }
  const TScenarioStartingOptions* GetStartingOptions() const { return m_body->startingOptions.get(); }

  void SetRegionColour(int colour) { m_body.Mutable().regionColour = colour; }
  void SetChoiceValue(int value) { m_body.Mutable().choiceValue = value; }
  void SetText(const std::string& text) { m_body.Mutable().text = text; }
  void SetPrologue(std::unique_ptr<TScenarioPrologue> prologue) { m_body.Mutable().prologue = std::move(prologue); }
  void ClearPrologue() { m_body.Mutable().prologue.reset(); }
  void SetEpilogue(std::unique_ptr<TScenarioPrologue> epilogue) { m_body.Mutable().epilogue = std::move(epilogue); }
  void ClearEpilogue() { m_body.Mutable().epilogue.reset(); }
  void SetCrossover(const TScenarioCrossover& crossover) { m_body.Mutable().crossover = crossover; }

  bool SharesBodyWith(const TCampaignScenario& other) const { return m_body.SharesWith(other.m_body); }

private:
  friend class TCampaign;

  struct TBody : TScenarioContents {
    TBody() = default;
    // Prologue, epilogue and starting option are copied only with a map.
    TBody(const TBody& other);
    TBody& operator=(const TBody&) = delete;

    TScenarioMapPtr map;
  };

  void SetPrerequisiteFlag(int k, bool flag) { m_body.Mutable().prerequisites.set(static_cast<std::size_t>(k), flag); }
  void SetStartingOptions(std::unique_ptr<TScenarioStartingOptions> options) {
    m_body.Mutable().startingOptions = std::move(options);
  }
  // Removes the entry of a crossover-scenario or starting-hero option; an option left
  // empty becomes an empty bonus choice for the map's first human-playable player.
  void RemoveStartingOptionEntry(std::size_t position);
  // The last crossover-scenario entry naming slot; nothing without such an entry.
  void RemoveCrossoverEntryFor(int slot);
  void SetMap(TScenarioMapPtr map);
  void ClearMap();

  TCowPtr<TBody> m_body;
};

class TCampaign {
public:
  // An imported text file that does not match the campaign.
  class TImportTextFailure : public std::exception {
  public:
    const char* what() const noexcept override { return "The text file does not match the campaign."; }
  };
  // Setting the prerequisite would make a slot require itself.
  class TPrerequisiteCycle : public TRuntimeError {
  public:
    TPrerequisiteCycle() : TRuntimeError("A scenario cannot require itself.") {}
  };

  // A new campaign of a type 1..20 (TRuntimeError for another number).
  explicit TCampaign(int type);

  int GetType() const { return m_body->type; }
  int GetSlotCount() const { return static_cast<int>(m_body->scenarios.size()); }
  const std::string& GetName() const { return m_body->name; }
  void SetName(const std::string& name) { m_body.Mutable().name = name; }
  const std::string& GetDescription() const { return m_body->description; }
  void SetDescription(const std::string& description) { m_body.Mutable().description = description; }
  unsigned char GetOptionFlag() const { return m_body->optionFlag; }
  void SetOptionFlag(unsigned char flag) { m_body.Mutable().optionFlag = flag; }
  int GetMusic() const { return m_body->music; }
  void SetMusic(int music) { m_body.Mutable().music = music; }

  // Slot 0..slot count - 1; TRuntimeError for another number.
  const TCampaignScenario& GetScenario(int slot) const;
  TCampaignScenario& GetScenarioForWriting(int slot);

  // The slot takes the map and its starting option is fitted to it.
  void SetScenarioMap(int slot, TScenarioMapPtr map);
  void ClearScenarioMap(int slot);

  // Prerequisites stay transitively closed. Setting one that would close a cycle
  // raises TPrerequisiteCycle and changes nothing.
  void SetPrerequisite(int slot, int required, bool flag);
  bool IsPrerequisite(int slot, int required) const;
  bool IsDirectPrerequisite(int slot, int required) const;

  void SetScenarioStartingOptions(int slot, std::unique_ptr<TScenarioStartingOptions> options);

  // Region name of a slot in the campaign type table.
  const std::string& GetRegionName(int slot) const;

  void ExportTexts(std::ostream& out) const;
  // Changes made before a mismatch stay; callers import into a copy.
  void ImportTexts(std::istream& in);

  bool SharesBodyWith(const TCampaign& other) const { return m_body.SharesWith(other.m_body); }

private:
  struct TBody {
    int type = 0;
    std::string name;
    std::string description;
    unsigned char optionFlag = 0;
    int music = 34;
    std::vector<TCampaignScenario> scenarios;
  };

  void CheckSlot(int slot) const;
  // True when required is, through prerequisite flags, needed before slot.
  bool Reaches(int slot, int required) const;

  TCowPtr<TBody> m_body;
};
