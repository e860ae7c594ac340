#pragma once
// A small object factory for model tests: each kind the map's rules look at has a test
// class that implements Clone and writes a marker byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/GameMap.h"
#include "model/Hero.h"
#include "model/Quest.h"
#include "model/Town.h"

// Tiles of an object's 8 x 6 block as {dx, dy}.
TTileMask Tiles(std::initializer_list<std::pair<int, int>> tiles);
// The tiles of a w x h rectangle ending at the position.
TTileMask Block(int w, int h);

// A type with a shape of its own: registers the shape under the def name first.
struct TTypeDesc {
  std::string def;
  int objectClass = 0;
  int objectSubclass = 0;
  int width = 1;
  int height = 1;
  TTileMask covered = 0;       // 0: the whole w x h block
  TTileMask blocked = 0;       // non-passable tiles; 0: all covered tiles
  TTileMask trigger = 0;
  unsigned terrains = 0x3ff;
  bool overlay = false;
};
TObjectType MakeType(const TTypeDesc& desc);

// Registers shapes for def names; installed as the shape source by the fixture.
void AddShape(const std::string& def, int width, int height, TTileMask covered, TTileMask overlap = 0);

class TTestFactory : public TGameMap::TObjectFactory {
public:
  using P = TGameMap::TObjectPtr;
  using T = const TObjectType&;
  P CreateGenericObject(T, TRawIStream&, int) override;
  P CreateGenericObject(T) override;
  P CreateHeroPlaceholder(T, TRawIStream&, int) override;
  P CreateHeroPlaceholder(T, int owner) override;
  P CreateNonRandomHero(T, TRawIStream&, int) override;
  P CreateNonRandomHero(T, int owner, int heroId) override;
  P CreateRandomHero(T, TRawIStream&, int) override;
  P CreateRandomHero(T, int owner) override;
  P CreatePrison(T, TRawIStream&, int) override;
  P CreatePrison(T, int heroId) override;
  P CreateTown(T, TRawIStream&, int) override;
  P CreateTown(T, int owner) override;
  P CreateEvent(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateEvent(T t) override { return CreateGenericObject(t); }
  P CreateMonster(T, TRawIStream&, int) override;
  P CreateMonster(T) override;
  P CreateSign(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateSign(T t) override { return CreateGenericObject(t); }
  P CreateFlaggableObject(T, TRawIStream&, int) override;
  P CreateFlaggableObject(T, int owner) override;
  P CreateMine(T t, TRawIStream& in, int c) override { return CreateFlaggableObject(t, in, c); }
  P CreateMine(T t, int owner) override { return CreateFlaggableObject(t, owner); }
  P CreateAbandonedMine(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateAbandonedMine(T t) override { return CreateGenericObject(t); }
  P CreateGarrison(T t, TRawIStream& in, int c) override { return CreateFlaggableObject(t, in, c); }
  P CreateGarrison(T t, int owner) override { return CreateFlaggableObject(t, owner); }
  P CreateGameArtifact(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateGameArtifact(T t) override { return CreateGenericObject(t); }
  P CreateSpellScroll(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateSpellScroll(T t) override { return CreateGenericObject(t); }
  P CreateGameResource(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateGameResource(T t) override { return CreateGenericObject(t); }
  P CreateBlackBox(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateBlackBox(T t) override { return CreateGenericObject(t); }
  P CreateScholar(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateScholar(T t) override { return CreateGenericObject(t); }
  P CreateSeersHut(T t, TRawIStream&, int) override { return CreateQuestGuard(t); }
  P CreateSeersHut(T t) override { return CreateQuestGuard(t); }
  P CreateHolyGrail(T, TRawIStream&, int) override;
  P CreateHolyGrail(T) override;
  P CreateShrine(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateShrine(T t) override { return CreateGenericObject(t); }
  P CreateGenerator(T t, TRawIStream& in, int c) override { return CreateFlaggableObject(t, in, c); }
  P CreateGenerator(T t, int owner) override { return CreateFlaggableObject(t, owner); }
  P CreateRandomlyAlignedGenerator(T t, TRawIStream&, int) override { return CreateRandomlyAlignedGenerator(t, -1); }
  P CreateRandomlyAlignedGenerator(T, int owner) override;
  P CreateRandomlyLeveledGenerator(T t, TRawIStream& in, int c) override { return CreateFlaggableObject(t, in, c); }
  P CreateRandomlyLeveledGenerator(T t, int owner) override { return CreateFlaggableObject(t, owner); }
  P CreateRandomGenerator(T t, TRawIStream&, int) override { return CreateRandomlyAlignedGenerator(t, -1); }
  P CreateRandomGenerator(T t, int owner) override { return CreateRandomlyAlignedGenerator(t, owner); }
  P CreateQuestGuard(T t, TRawIStream&, int) override { return CreateQuestGuard(t); }
  P CreateQuestGuard(T) override;
  P CreateWitchHut(T t, TRawIStream&, int) override { return CreateGenericObject(t); }
  P CreateWitchHut(T t) override { return CreateGenericObject(t); }

  int clones = 0;
};

class TRecordingClient : public TGameMap::TClient {
public:
  void OnObjectRemoved(bool underground, int index) override { removed.push_back({underground, index}); }
  std::vector<TObjectKey> removed;
};

// Resets every program-wide table the model reads, installs the test factory and shapes,
// builds the hero prototypes with invented names, and seeds the random generator.
class ModelTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Common types of the tests (1 x 1 unless said otherwise).
  TObjectType Rock() const;        // class 0, blocks, land only
  TObjectType Town(int townType = 0, bool random = false) const;  // 2 x 2 with an entrance
  TObjectType Hero(int heroClass = 0) const;
  TObjectType RandomHero() const;
  TObjectType Placeholder() const;
  TObjectType Prison() const;
  TObjectType Monster() const;
  TObjectType Grail() const;
  TObjectType Limited(int objectClass) const;
  TObjectType Shipyard() const;  // class 87

  TGameMap::TObjectPtr Create(const TGameMap& map, const TObjectType& type, int owner = -1) {
    return map.CreateObject(type, owner);
  }
  int Add(TGameMap& map, const TObjectType& type, int x, int y, int owner = -1, bool underground = false) {
    return map.AddObject(underground, map.CreateObject(type, owner), x, y).index;
  }
  // A new map of 36 x 36 land (terrain 2) in the given format.
  TGameMap LandMap(int format = 2, bool underground = false);

  TTestFactory factory;
  TRecordingClient client;
};
