#pragma once
// Towns: custom name, garrison and buildings, the spells the mage guild must or must
// not offer, the town's own timed events, the alignment of a random town and the hero
// standing in the town.
#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "model/Army.h"
#include "model/Hero.h"
#include "model/MapEvents.h"
#include "model/TownTraits.h"

// Bit 0 built, bit 1 disabled, one byte per building.
using TTownBuildingStates = std::array<std::uint8_t, TownBuildingCount>;
constexpr std::uint8_t BuildingBuilt = 1;
constexpr std::uint8_t BuildingDisabled = 2;
using TTownBuildingSet = std::bitset<TownBuildingCount>;
using TTownSpells = std::bitset<HeroSpellCount>;

struct TTownEvent : TTimedEvent {
  TTownBuildingSet buildings;
  std::array<int, DwellingLevelCount> creatures{};

  std::string DescribeFormatLoss(int formatIndex) const { return TTimedEvent::DescribeFormatLoss(formatIndex); }
  // The timed event's record, then the town event's own part.
  void Write(TRawOStream& out, int formatIndex) const;
  void Read(TRawIStream& in, int formatCode);
  friend bool operator==(const TTownEvent&, const TTownEvent&) = default;
};

bool TownEventsEqual(const TTownEvent& a, const TTownEvent& b);

enum TTownFlag : unsigned {
  TownCustomName = 1u << 0,
  TownCustomGarrison = 1u << 1,
  TownCustomBuildings = 1u << 2,
  TownFormation = 1u << 3,
};

// Town names hold at most this many characters.
constexpr std::size_t MaxTownNameLength = 14;

class TTown : public TLinkableObject, public TPlayableObject {
public:
  ~TTown() override;

  unsigned GetFlags() const { return m_flags; }
  bool HasFlag(TTownFlag flag) const { return (m_flags & flag) != 0; }
  void SetFlags(unsigned flags) { m_flags = flags & 0xf; }
  void SetFlag(TTownFlag flag, bool on) { SetFlags(on ? m_flags | flag : m_flags & ~flag); }

  const std::string& GetName() const { return m_name; }
  // Kept to its first MaxTownNameLength characters, as the file's reader does.
  void SetName(const std::string& name);
  const TArmy& GetGarrison() const { return m_garrison; }
  void SetGarrison(const TArmy& garrison) { m_garrison = garrison; }
  const TTownBuildingStates& GetBuildingStates() const { return m_buildings; }
  void SetBuildingStates(const TTownBuildingStates& states) { m_buildings = states; }
  const TTownSpells& GetRequiredSpells() const { return m_requiredSpells; }
  void SetRequiredSpells(const TTownSpells& spells) { m_requiredSpells = spells; }
  const TTownSpells& GetForbiddenSpells() const { return m_forbiddenSpells; }
  void SetForbiddenSpells(const TTownSpells& spells) { m_forbiddenSpells = spells; }
  const std::vector<TTownEvent>& GetEvents() const { return m_events; }
  void SetEvents(const std::vector<TTownEvent>& events) { m_events = events; }
  int GetAlignment() const { return m_alignment; }
  void SetAlignment(int alignment) { m_alignment = alignment; }

  // 9 for a random town, else the town type.
  int GetTownType() const;
  bool IsBuildingDisabled(int building) const;

  const THero* GetHeldHero() const { return m_heldHero.get(); }
  THero* GetHeldHero() { return m_heldHero.get(); }
  // Keeps a copy made by the hero's Clone; null empties the town.
  void SetHeldHero(const THero* hero);
  // Takes the hero itself (the map hands over a hero it owns).
  void SetHeldHero(std::unique_ptr<THero> hero) { m_heldHero = std::move(hero); }
  std::unique_ptr<THero> TakeHeldHero() { return std::move(m_heldHero); }

  const TGameObject* GetHeldObject() const override { return m_heldHero.get(); }
  TGameObject* GetHeldObject() override { return m_heldHero.get(); }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  bool IsCustomized() const override;
  bool HasText() const override;
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  TTown(const TObjectType& type, int owner);
  TTown(const TObjectType& type, TRawIStream& in, int formatCode);
  TTown(const TTown& other);

private:
  // Spells of a set read from a file that the town's mage guild can hold.
  void FilterSpells(TTownSpells& spells, bool forbidden) const;

  unsigned m_flags = 0;
  std::string m_name;
  TArmy m_garrison;
  TTownBuildingStates m_buildings{};
  TTownSpells m_requiredSpells;
  TTownSpells m_forbiddenSpells;
  std::vector<TTownEvent> m_events;
  std::unique_ptr<THero> m_heldHero;
  int m_alignment = -1;
};
