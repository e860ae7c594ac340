#pragma once
// Map file tests: the objects' fixture with an empty template list, and seeded maps
// holding every kind of object a format allows.
#include <string>

#include "ObjectTestSupport.h"
#include "model/MapFile.h"

class MapFileTest : public objtest::ObjectsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TObjectType Sign() const;  // class 91, text of its own

  // Two levels of land with water, rivers and roads; every kind of object the format
  // allows, some with texts; rumours, timed events, conditions, teams and customised
  // heroes.
  TGameMap SeededMap(int format, unsigned seed);

  static std::string Write(const TGameMap& map);
  TGameMap Read(const std::string& body, int formatIndex, int formatCode = -1);
  static std::string Gzip(const std::string& bytes);
  static std::string Gunzip(const std::string& bytes);
};

// Sets the message of a sign.
void SetSignMessage(TGameObject& sign, const std::string& message);
