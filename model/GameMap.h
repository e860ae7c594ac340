/*
 * Holds the value type through which a whole map is queried, edited, read and written. Reads go
 * through the shared pointers as they stand; a change first detaches the body behind m_impl and
 * then the part inside it, in that order. Objects come from one factory installed for the program,
 * are handed to the map as unique_ptr, and are then addressed by level flag and index. Statistics
 * and the identifier index sit beside the levels as shared parts of their own, so they must be
 * kept in step with the objects.
 */
#pragma once
// The map: a copy-on-write handle to its levels, specs record, statistics and
// objects. Copies cost a few count increments; a change copies only the parts it
// touches (down to one 6 x 6 tile block or one object).
#include <bitset>
#include <cstdint>
#include <exception>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "foundation/Uncopyable.h"
#include "model/Conditions.h"
#include "model/CowPtr.h"
#include "model/GameObject.h"
#include "model/HeroTables.h"
#include "model/MapEvents.h"
#include "model/MapLevel.h"
#include "model/MapPlayers.h"
#include "model/ObjectFailures.h"

class THero;
class TQuest;

// Format indexes run from 0 to 2. They are a different numbering from the format codes stored in
// files, and the two must not be swapped in calls.
constexpr int MapFormatCount = 3;

// The lowest format index in which a type may be placed.
int GetMinimumFormat(const TObjectType& type);
// Format codes stored in map files for the format indexes 0, 1, 2.
int GetFormatCode(int formatIndex);

using TAllowedHeroes = std::bitset<HeroCount>;
using TAllowedArtifacts = std::bitset<144>;
using TAllowedSpells = std::bitset<70>;
using TAllowedSkills = std::bitset<SecondarySkillCount>;
using THeroPrototypeTable = std::array<THeroPrototype, HeroCount>;

// The larger parts sit behind their own copy-on-write pointers, so a copied record in which just
// the name changes still shares players, rumors and hero prototypes with the original. The
// strings, numbers and bitsets are copied with the record.
struct TMapSpecs {
  TMapSpecs();

  std::string name;
  std::string description;
  int difficulty = 1;
  int heroLevelLimit = 0;
  TCowPtr<TMapPlayers> players;
  TCowPtr<TMapTeams> teams;
  TCowPtr<std::vector<TRumor>> rumors;
  TCowPtr<std::vector<TTimedEvent>> timedEvents;
  // Two layers: the outer pointer shares, the inner one may be null. A unique_ptr cannot be copied
  // and its target is const here, so a condition is changed by putting in a new one, not by
  // editing the one held.
  TCowPtr<std::unique_ptr<const TVictoryCondition>> victoryCondition;
  TCowPtr<std::unique_ptr<const TLossCondition>> lossCondition;
  // A set bit withholds the item from the map.
  TAllowedHeroes allowedHeroes;
  TAllowedArtifacts allowedArtifacts;
  TAllowedSpells allowedSpells;
  TAllowedSkills allowedSkills;
  // Shared as one block: altering one hero's entry while the table is shared copies the entries of
  // all heroes.
  TCowPtr<THeroPrototypeTable> heroPrototypes;
};

struct TPlacement {
  int index;
  TRect rect;
};

class TGameMap {
public:
  // The map's owner, told of every object that leaves through a removal.
  class TClient {
  public:
    virtual ~TClient() = default;
    virtual void OnObjectRemoved(bool underground, int index) = 0;
  };

  using TObjectPtr = std::unique_ptr<TGameObject>;
  using TType = const TObjectType&;

  // Makes every kind of map object, new or read from a map stream; the editor
  // implements it. Read operations take the format code, new ones their arguments.
  class TObjectFactory : public TUncopyable {
  public:
    virtual ~TObjectFactory() = default;
    // The code argument is the stored format code, not a format index. The object readers compare
    // it with values such as 4, 10, 14 and 16, so an index of 0 to 2 would select the oldest
    // layout and put the reader out of step with the stream.
    virtual TObjectPtr CreateGenericObject(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateGenericObject(TType) = 0;
    virtual TObjectPtr CreateHeroPlaceholder(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateHeroPlaceholder(TType, int owner) = 0;
    virtual TObjectPtr CreateNonRandomHero(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateNonRandomHero(TType, int owner, int heroId) = 0;
    virtual TObjectPtr CreateRandomHero(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateRandomHero(TType, int owner) = 0;
    virtual TObjectPtr CreatePrison(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreatePrison(TType, int heroId) = 0;
    virtual TObjectPtr CreateTown(TType, TRawIStream&, int code) = 0;
    // An owner is -1 for nobody or 0 to 7 for a player.
    virtual TObjectPtr CreateTown(TType, int owner) = 0;
    virtual TObjectPtr CreateEvent(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateEvent(TType) = 0;
    virtual TObjectPtr CreateMonster(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateMonster(TType) = 0;
    virtual TObjectPtr CreateSign(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateSign(TType) = 0;
    virtual TObjectPtr CreateFlaggableObject(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateFlaggableObject(TType, int owner) = 0;
    virtual TObjectPtr CreateMine(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateMine(TType, int owner) = 0;
    virtual TObjectPtr CreateAbandonedMine(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateAbandonedMine(TType) = 0;
    virtual TObjectPtr CreateGarrison(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateGarrison(TType, int owner) = 0;
    virtual TObjectPtr CreateGameArtifact(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateGameArtifact(TType) = 0;
    virtual TObjectPtr CreateSpellScroll(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateSpellScroll(TType) = 0;
    virtual TObjectPtr CreateGameResource(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateGameResource(TType) = 0;
    virtual TObjectPtr CreateBlackBox(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateBlackBox(TType) = 0;
    virtual TObjectPtr CreateScholar(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateScholar(TType) = 0;
    virtual TObjectPtr CreateSeersHut(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateSeersHut(TType) = 0;
    virtual TObjectPtr CreateHolyGrail(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateHolyGrail(TType) = 0;
    virtual TObjectPtr CreateShrine(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateShrine(TType) = 0;
    virtual TObjectPtr CreateGenerator(TType, TRawIStream&, int code) = 0;
    // The owner asked for may not be kept: TGenerator puts it back to -1 when its table entry is
    // not ownable.
    virtual TObjectPtr CreateGenerator(TType, int owner) = 0;
    // The subclass picks the level name and the object stores a set of alignments.
    virtual TObjectPtr CreateRandomlyAlignedGenerator(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateRandomlyAlignedGenerator(TType, int owner) = 0;
    // The reverse of the aligned kind: the subclass picks the alignment name and the object stores
    // a minimum and maximum level.
    virtual TObjectPtr CreateRandomlyLeveledGenerator(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateRandomlyLeveledGenerator(TType, int owner) = 0;
    // Stores both parts, the alignment set and the level range.
    virtual TObjectPtr CreateRandomGenerator(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateRandomGenerator(TType, int owner) = 0;
    virtual TObjectPtr CreateQuestGuard(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateQuestGuard(TType) = 0;
    virtual TObjectPtr CreateWitchHut(TType, TRawIStream&, int code) = 0;
    virtual TObjectPtr CreateWitchHut(TType) = 0;
  };

  // One factory serves all maps, so it has to be installed before an object is read or created.
  // Null is accepted; ResetObjectFactory passes it.
  static void SetObjectFactory(TObjectFactory* factory);
  static TObjectFactory* GetObjectFactory();
  // Reads one object of the type's class through the factory (map reader, clipboard).
  static TObjectPtr ReadObjectOfType(const TObjectType& type, TRawIStream& in, int formatCode);

  // A line of imported text that does not match the map.
  class TImportTextFailure : public std::exception {};

  // Both format and sizeIndex are indexes; GetSize() converts the latter with GetMapSizeOfIndex,
  // so a side length must not be passed here.
  TGameMap(TClient* client, int format, int sizeIndex, bool hasUnderground);
  // Reads a map file body written with that format code; the format index is the
  // caller's. The map file's own failures and those of the object readers come out.
  TGameMap(TClient* client, int format, TRawIStream& in, int formatCode);
  // Copies just m_impl, so the copy also carries the same client pointer and reports its removals
  // to the same client.
  TGameMap(const TGameMap& other) = default;
  TGameMap& operator=(const TGameMap& other) = default;
  ~TGameMap();

  // Queries ---------------------------------------------------------------------------
  int GetFormat() const { return m_impl->format; }
  int GetSize() const { return GetMapSizeOfIndex(m_impl->sizeIndex); }
  int GetSizeIndex() const { return m_impl->sizeIndex; }
  bool HasUnderground() const { return m_impl->hasUnderground; }
  // A level the map does not have throws std::out_of_range instead of reading past the vector.
  const TMapLevel& GetLevel(int level) const { return *m_impl->levels.at(level); }
  // The object may be shared with other copies of the map. After a change this pointer can denote
  // another copy's object or one that is gone, so look the object up again instead of keeping it.
  const TGameObject* FindObject(bool underground, int index) const;
  const TGameObject* FindObject(const TObjectKey& key) const { return FindObject(key.underground, key.index); }
  bool GetObjectPosition(bool underground, int index, int& x, int& y) const;
  // Identifiers are the numbers carried by linkable objects. The counter never hands out 0, which
  // leaves 0 free to mean no object, as in a generator without a linked town.
  TObjectKey FindObjectByIdentifier(std::uint32_t identifier) const;
  const TLinkableObject* FindLinkableObject(std::uint32_t identifier) const;

  const std::string& GetName() const { return Specs().name; }
  const std::string& GetDescription() const { return Specs().description; }
  int GetDifficulty() const { return Specs().difficulty; }
  int GetHeroLevelLimit() const { return Specs().heroLevelLimit; }
  const TMapPlayers& GetPlayers() const { return *Specs().players; }
  const TMapTeams& GetTeams() const { return *Specs().teams; }
  const std::vector<TRumor>& GetRumors() const { return *Specs().rumors; }
  const std::vector<TTimedEvent>& GetTimedEvents() const { return *Specs().timedEvents; }
  // May be null, since the inner pointer is handed out as it stands; test it before use.
  const TVictoryCondition* GetVictoryCondition() const { return Specs().victoryCondition->get(); }
  const TLossCondition* GetLossCondition() const { return Specs().lossCondition->get(); }
  const TAllowedHeroes& GetAllowedHeroes() const { return Specs().allowedHeroes; }
  const TAllowedArtifacts& GetAllowedArtifacts() const { return Specs().allowedArtifacts; }
  const TAllowedSpells& GetAllowedSpells() const { return Specs().allowedSpells; }
  const TAllowedSkills& GetAllowedSecondarySkills() const { return Specs().allowedSkills; }
  // An id outside the table throws std::out_of_range. A negative id is caught too, because it
  // turns into a huge unsigned index.
  const THeroPrototype& GetHeroPrototype(int heroId) const { return Specs().heroPrototypes->at(heroId); }

  // Players and statistics.
  bool PlayerHasTownOrHero(int player) const { return PlayerStatistics(player).owned > 0; }
  // Read from the statistics record without walking the objects, so the answer is right only while
  // changes to objects also update that record.
  unsigned GetPlayerCount() const { return m_impl->statistics->playersPresent; }
  const std::set<TObjectKey>& GetPlayerTowns(int player) const { return PlayerStatistics(player).towns; }
  unsigned GetTownCount() const { return m_impl->statistics->townCount; }
  unsigned GetHeroCount() const { return m_impl->statistics->heroCount; }
  bool IsHolyGrailPlaced() const { return m_impl->statistics->grailPlaced; }
  unsigned GetObeliskCount() const;
  unsigned GetInstanceCount(int objectClass) const;
  TAllowedHeroes GetUsedHeroes() const { return m_impl->statistics->usedHeroes; }
  std::uint8_t GetPlayersThatCanTakeHero() const;
  struct TTownTypes {
    std::bitset<TownTypeCount> types;
    bool any = false;
  };
  TTownTypes GetPlayerTownTypes(int player) const;
  const TMapStatistics& GetStatistics() const { return *m_impl->statistics; }
  // The player must be 0 to MapPlayerCount - 1. The owner value -1 becomes a huge index and makes
  // at() throw, so callers have to sort out ownerless objects first.
  const TMapPlayerStatistics& PlayerStatistics(int player) const {
    return *m_impl->playerStatistics.at(player);
  }

  // Creation and placement rules.
  TObjectPtr CreateObject(const TObjectType& type, int owner) const;
  bool CanCreateObject(const TObjectType& type, int owner) const;
  std::set<int> GetAvailableHeroes(int heroClass) const;
  // Takes the object by reference, so it can be asked while the caller still holds the object;
  // AddObject and InsertObject take it away.
  bool CanPlaceObject(bool underground, const TGameObject& object, int x, int y) const;
  // The format code describes the stream and need not belong to the map's own format.
  TObjectPtr ReadObject(TRawIStream& in, int formatCode) const;
  void WriteObject(TRawOStream& out, const TGameObject& object) const;

  // The map file body in the map's format. A value the format cannot hold is refused
  // (TMapValueNotSaveable) before anything is written.
  void Write(TRawOStream& out) const;
  // The map's texts as a text file, and back into this map (TImportTextFailure on the
  // first line that does not match the map).
  void ExportText(std::ostream& out) const;
  void ImportText(std::istream& in);

  // Sharing, for callers that must know what a copy costs.
  bool SharesStorageWith(const TGameMap& other) const { return m_impl.SharesWith(other.m_impl); }
  // Looks one layer deeper than SharesStorageWith: two maps with separate bodies can still share
  // their specs, because copying a body copies just the pointer to them.
  bool SharesSpecsWith(const TGameMap& other) const { return m_impl->specs.SharesWith(other.m_impl->specs); }
  // The level must exist in both maps, or at() throws.
  bool SharesLevelWith(const TGameMap& other, int level) const {
    return m_impl->levels.at(level).SharesWith(other.m_impl->levels.at(level));
  }
  // Compares the map-wide record alone; the records of single players have pointers of their own
  // and are not looked at.
  bool SharesStatisticsWith(const TGameMap& other) const {
    return m_impl->statistics.SharesWith(other.m_impl->statistics);
  }

  // Map specs -----------------------------------------------------------------------
  void SetName(const std::string& name);
  void SetDescription(const std::string& description);
  void SetDifficulty(int difficulty);
  void SetHeroLevelLimit(int limit);
  // These setters take complete values. To change one player, copy GetPlayers(), edit the copy and
  // pass it back.
  void SetPlayers(const TMapPlayers& players);
  void SetTeams(const TMapTeams& teams);
  void SetRumors(const std::vector<TRumor>& rumors);
  void SetTimedEvents(const std::vector<TTimedEvent>& events);
  // The condition passes to the map and is held as const from then on, so finish setting it up
  // before the call.
  void SetVictoryCondition(std::unique_ptr<TVictoryCondition> condition);
  void SetLossCondition(std::unique_ptr<TLossCondition> condition);
  void SetAllowedHeroes(const TAllowedHeroes& heroes);
  void SetAllowedArtifacts(const TAllowedArtifacts& artifacts);
  void SetAllowedSpells(const TAllowedSpells& spells);
  void SetAllowedSecondarySkills(const TAllowedSkills& skills);
  // Stores the body only when it differs from the one held.
  void SetHeroPrototype(int heroId, const THeroPrototype& prototype);

  // Objects -------------------------------------------------------------------------------
  TPlacement AddObject(bool underground, TObjectPtr object, int x, int y);
  TRect RemoveObject(bool underground, int index);
  int InsertObject(bool underground, TObjectPtr object, int x, int y);
  void EraseObject(bool underground, int index);
  // Lifting, dropping and discarding belong together. DropObject and DiscardLiftedObject name no
  // index, so they act on what was lifted from that level: lift first, then call one of the two.
  TRect LiftObject(bool underground, int index);
  TRect DropObject(bool underground, int x, int y);
  void DiscardLiftedObject(bool underground);
  // After the terrain of (x, y) changed: removes what may no longer stand there.
  bool RemoveObjectsUnfitForTerrain(bool underground, int x, int y, int previousTerrain, TRect& rect);
  // Use the pointer at once and do not keep it. If the map is copied afterwards, the object
  // becomes shared again, and writing through the old pointer would change both maps.
  TGameObject* GetMutableObject(bool underground, int index);

  // Hero ids and owners have methods of their own because the used heroes and the players' records
  // depend on them. Setting them through GetMutableObject would leave those records with the old
  // values.
  void SetPlaceholderHeroId(bool underground, int index, int heroId);
  void ClearPlaceholderHeroId(bool underground, int index);
  void SetPlaceholderOwner(bool underground, int index, int owner);
  void SetHeroId(bool underground, int index, int heroId);
  void SetHeroOwner(bool underground, int index, int owner);
  // Takes over the hero. From then on it is held by the town and reached through the town's index,
  // not through one of its own.
  void PutHeroInTown(std::unique_ptr<THero> hero, bool underground, int townIndex);
  // Returns nothing, so a caller that still needs the hero has to clone it first.
  void RemoveHeroFromTown(bool underground, int townIndex);
  void SetTownOwner(int owner, bool underground, int townIndex);
  // The keys only locate the two objects; what a generator stores is the town's identifier, not
  // its position.
  void LinkGeneratorToTown(const TObjectKey& generator, const TObjectKey& town);
  void UnlinkGenerator(const TObjectKey& generator);
  // The quest passes to the map.
  void SetQuest(const TObjectKey& questLocation, std::unique_ptr<TQuest> quest);
  void ClearQuest(const TObjectKey& questLocation);

  // Levels and format ------------------------------------------------------------------------
  TMapLevel& GetMutableLevel(int level);
  // Takes a format index from 0 to 2, not a format code.
  void SetFormat(int format);
  void AddUnderground();
  void RemoveUnderground();

  // Only declared here. Being nested, it can use Impl() and the private data without its helpers
  // appearing in this header.
  struct _TImpl;

private:
  // All of a map's state in one block. Detaching it copies a few numbers and pointers, while the
  // levels, specs and statistics behind those pointers stay shared until they are changed
  // themselves.
  struct _TImplData {
    // A plain pointer that copies of the map carry along, so the client must outlive each of them
    // that may still report a removal.
    TClient* client = nullptr;
    int format = 0;
    int sizeIndex = 0;
    bool hasUnderground = false;
    TCowPtr<TMapSpecs> specs;
    std::vector<TCowPtr<TMapLevel>> levels;
    TCowPtr<TMapStatistics> statistics;
    // One pointer for each player, so a change to one player's record leaves the others shared.
    std::array<TCowPtr<TMapPlayerStatistics>, MapPlayerCount> playerStatistics;
    // Leads from an identifier to the object's place. An entry goes stale when its object leaves,
    // takes another index or gets a new identifier, so those changes have to update it.
    TCowPtr<std::map<std::uint32_t, TObjectKey>> identifiers;
  };

  const TMapSpecs& Specs() const { return *m_impl->specs; }
  // The order matters: the body is detached first, then the specs in it. Replacing the specs
  // inside a body still shared would change the other maps too.
  TMapSpecs& MutableSpecs() { return m_impl.Mutable().specs.Mutable(); }
  // Detaches the body even if the caller then only reads, which costs a needless copy; read
  // through m_impl-> instead.
  _TImplData& Impl() { return m_impl.Mutable(); }
  friend struct _TImpl;

  TCowPtr<_TImplData> m_impl;
};

// Resets the program-wide factory pointer (tests).
inline void ResetObjectFactory() { TGameMap::SetObjectFactory(nullptr); }
