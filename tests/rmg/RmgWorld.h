#pragma once
// A small synthetic world for the generator: object types with shapes, obstacle rows
// and template rows, installed as the generator's tables (tests and benchmarks).
#include <map>
#include <string>
#include <vector>

#include "Editor/rmg/AbstractGenerator.h"
#include "Libraries/ResourceManager/LodFile.h"

// Shape bytes: width, height, covered mask, overlap mask.
std::string ShapeBytes(int width, int height);

struct TTypeSpec {
  std::string def;
  int objectClass = 0;
  int objectSubclass = 0;
  int width = 1;
  int height = 1;
  bool entrance = true;   // bottom-right tile is the visited tile
  unsigned terrains = 0xff;
  int group = 0;
};
TObjectType MakeType(const TTypeSpec& layout);

class TTestTables : public t_generator_tables {
public:
  void load_object_types(TObjectTypeList& list) override { list = types; }
  bool load_obstacle_rows(TTableRows& rows) override {
    rows = obstacles;
    return hasObstacles;
  }
  bool load_template_rows(TTableRows& rows) override {
    rows = templates;
    return hasTemplates;
  }

  TObjectTypeList types;
  TTableRows obstacles;
  TTableRows templates;
  bool hasObstacles = true;
  bool hasTemplates = true;
};

// A template row of 85 cells; zone and connection rows are filled by the helpers.
std::vector<std::string> ZoneRow(int id, int kind, int size, int startPosition, int townTypeFlag,
                                 int terrain);
void AddConnection(std::vector<std::string>& row, int a, int b, int value);
// Makes a zone row the first of a template: it carries the template's name and
// the map size measures it takes (1 to 32, every map).
void StartTemplate(std::vector<std::string>& row, const std::string& name);
TTableRows TwoZoneTemplate(const std::string& name = "Pair");
// Four human and four computer start zones around a junction, a treasure zone beyond;
// wide and border-guarded connections among them.
TTableRows EightPlayerTemplate();
// One obstacle row per terrain 0-8 for class 114 subclasses 0-8.
TTableRows ObstacleRows();
// Towns, mines, resources, monsters, chests, obstacles, fixed types and more.
TObjectTypeList WorldTypes();

// Fills the game tables the generator reads, installs the tables as the generator's,
// fixes its clock; RemoveWorld puts everything back.
void InstallWorld(TTestTables& tables);
void RemoveWorld(TTestTables& tables);

// Every tile where one object's visiting cell lies under another object's body, which
// the editor never lets a user place: "x,y,level: class over class".
std::vector<std::string> ObjectsOnOneAnother(t_abstract_random_generator& gen);
// Every object other than an obstacle with a body or visiting cell off the map: "def at x,y,level".
std::vector<std::string> ObjectsOffTheMap(t_abstract_random_generator& gen);

// A file that keeps what is written, or refuses bytes after a limit.
class TMemoryFile : public ResourceManager::TAbstractFile {
public:
  std::size_t Read(void*, std::size_t) override { return 0; }
  std::size_t Write(const void* buffer, std::size_t n) override {
    if (bytes.size() + n > limit) return 0;
    bytes.append(static_cast<const char*>(buffer), n);
    return n;
  }
  std::string bytes;
  std::size_t limit = static_cast<std::size_t>(-1);
};
