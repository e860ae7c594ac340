#pragma once
// Map file tests: a fixture with the record factory, a synthetic text table and an
// empty template list, and seeded maps.
#include <string>

#include "TestObjects.h"
#include "model/MapFile.h"
#include "tests/model/RecordFactory.h"

class MapFileTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TObjectType Sign() const;  // class 91, text of its own
  TObjectType Mine() const;  // class 42, flagged
  TObjectType AlignedGenerator() const;  // class 217

  // Two levels of land with water, rivers and roads, every kind of the factory on
  // them, rumours, timed events, conditions, teams and customised heroes.
  TGameMap SeededMap(int format, unsigned seed);

  static std::string Write(const TGameMap& map);
  TGameMap Read(const std::string& body, int formatIndex, int formatCode = -1);
  static std::string Gzip(const std::string& bytes);
  static std::string Gunzip(const std::string& bytes);

  TRecordFactory records;
};
