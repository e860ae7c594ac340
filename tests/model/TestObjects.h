#pragma once
// Helpers of the model tests: types with shapes of their own, the object factory and
// a fixture that fills the program-wide tables the model reads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/GameMap.h"
#include "model/PlainObjects.h"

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

// The model's own most-derived objects; tests read and write real records.
class TTestFactory : public TPlainObjectFactory {};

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
  // A new map of land (terrain 2) in the given format, 36 x 36 unless another size is asked.
  TGameMap LandMap(int format = 2, bool underground = false, int sizeIndex = 0);

  TTestFactory factory;
  TGameMap::TObjectFactory* previousFactory = nullptr;  // the one in place before the test
  TRecordingClient client;
};
