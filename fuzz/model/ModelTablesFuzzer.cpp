// The model's name and hero tables over any text: the input, read both as a text
// resource and as a spreadsheet, is handed to the name tables of creature banks,
// monoliths, tents, mines, garrisons, dwellings, town types and resources, and to the
// hero tables (skills, classes, heroes, hero object types and biographies), each over
// the demo tables the editor would have read before. A table either loads or is
// refused with the program's error, and a refused hero table keeps what it had.
// Then a map gets an object of every subtype the tables name and a hero of every
// class: its body reads back to the same bytes, and its text export imports into a
// copy that then writes the same bytes (unless a name it shows holds a line break,
// which the export cannot carry).
// Seeds: QV_WRITE_SEEDS=folder fuzz_model_tables writes the demo tables there.
// Longer runs reach further with the tables' own words and numbers: -dict=model_tables.dict
// (next to this file) -use_value_profile=1, and -max_len=3000 keeps them quick.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Libraries/ResourceManager/TextResource.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/GameTables.h"
#include "model/FormatLoss.h"
#include "model/FuzzMaps.h"
#include "model/GameObject.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/HeroTables.h"
#include "model/MapObjects.h"
#include "model/ObjectFailures.h"
#include "model/Town.h"
#include "model/TownTraits.h"
#include "model/Treasure.h"
#include "tools/gamedata/DataAreas.h"

using namespace fuzzmaps;

namespace {

const char* const TableNames[] = {"crbanks.txt",  "monolith.txt", "TentColr.txt", "minename.txt", "garrison.txt",
                                  "towntype.txt", "bldgneut.txt", "bldgspec.txt", "dwelling.txt", "crgenerc.txt",
                                  "ZCrGn0.txt",   "crgen4.txt",   "restypes.txt", "sstraits.txt", "hctraits.txt",
                                  "hotraits.txt", "heroes.txt",   "HeroBios.txt"};

struct TTable {
  TTextLines lines;
  TTableRows rows;
};

TTable ReadTable(const void* bytes, std::size_t size) {
  ResourceManager::TTextResource text("fuzz.txt", bytes, size);
  ResourceManager::TSpreadsheetResource sheet("fuzz.txt", bytes, size);
  TTable table;
  table.lines.assign(text.GetLines().begin(), text.GetLines().end());
  for (const auto& row : sheet.GetRows())
    table.rows.emplace_back(row.begin(), row.end());
  return table;
}

gamedata::TDataSet& DemoData() {
  static gamedata::TDataSet data = [] {
    gamedata::TDataSet d;
    gamedata::AddGameTables(d);
    gamedata::AddHeroTables(d);
    gamedata::AddObjectTables(d);
    return d;
  }();
  return data;
}

const TTable& Demo(const char* name) {
  static std::map<std::string, TTable> tables;
  auto it = tables.find(name);
  if (it == tables.end()) {
    const gamedata::TBytes* bytes = DemoData().Bitmaps().Find(name);
    if (!bytes)
      std::abort();
    it = tables.emplace(name, ReadTable(bytes->data(), bytes->size())).first;
  }
  return it->second;
}

template <class F>
void Refusable(F parse) {
  try {
    parse();
  } catch (const TRuntimeError&) {
  }
}

template <class Table>
std::vector<std::string> NamesOf(const Table& table) {
  std::vector<std::string> names;
  for (const auto& entry : table)
    names.push_back(entry.name);
  return names;
}

// A hero table that answers false keeps what it had.
template <class Parse, class Names>
void KeptWhenRefused(Parse parse, Names names) {
  const std::vector<std::string> before = names();
  if (!parse() && names() != before)
    __builtin_trap();
}

// Each table as the start-up reads it: the demo table when `from` is null.
void ParseTables(const TTable* from) {
  const auto t = [from](const char* name) -> const TTable& { return from ? *from : Demo(name); };
  Refusable([&] { ParseCreatureBankNames(t("crbanks.txt").rows); });
  Refusable([&] { ParseMonolithNames(t("monolith.txt").lines); });
  Refusable([&] { ParseTentColorNames(t("TentColr.txt").lines); });
  Refusable([&] { ParseMineNames(t("minename.txt").lines); });
  Refusable([&] { ParseGarrisonNames(t("garrison.txt").lines); });
  Refusable([&] { ParseResourceTypeNames(t("restypes.txt").lines); });
  Refusable([&] { ParseCreatureGeneratorClassNames(t("crgenerc.txt").lines); });
  Refusable([&] {
    ParseTownTypeTexts(t("towntype.txt").lines, "Random town",
                       {t("bldgneut.txt").rows, t("bldgspec.txt").rows, t("dwelling.txt").rows},
                       t("crgenerc.txt").lines);
  });
  Refusable([&] { ParseCreatureGeneratorNames(t("ZCrGn0.txt").lines, t("crgen4.txt").lines); });
  KeptWhenRefused([&] { return ParseSecondarySkillTraits(t("sstraits.txt").rows); },
                  [] { return NamesOf(SecondarySkillTraits); });
  KeptWhenRefused([&] { return ParseHeroClassTraits(t("hctraits.txt").rows); },
                  [] { return NamesOf(HeroClassTraits); });
  KeptWhenRefused([&] { return ParseHeroTraits(t("hotraits.txt").rows); }, [] { return NamesOf(HeroTraits); });
  Refusable([&] { BuildHeroPrototypes(t("heroes.txt").lines, t("HeroBios.txt").lines); });
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Every class whose subtype picks a name, with the subtypes the tables hold.
const struct {
  int objectClass;
  int subtypes;
} NamedClasses[] = {{16, 7}, {53, 8}, {220, 8}, {33, 2}, {219, 2}, {17, 80},
                    {20, 2}, {98, 9}, {79, 8},  {216, 1}, {217, 7}, {218, 9}};

TObjectType TypeOf(int objectClass, int subtype) {
  TObjectType type;
  type.SetDefName("t" + std::to_string(objectClass) + "_" + std::to_string(subtype) + ".def");
  type.SetTerrains(0x1ff);
  type.SetObjectClass(objectClass);
  type.SetObjectSubclass(subtype);
  return type;
}

std::string Export(const TGameMap& map) {
  std::ostringstream out;
  map.ExportText(out);
  return out.str();
}

void UseAsTheEditorDoes() {
  TGameMap map(nullptr, 2, 0, false);
  PaintTerrains(map);
  const int size = map.GetSize();
  int next = 0;
  bool exportable = true;
  const auto place = [&](const TObjectType& type, int owner) {
    if (!map.CanCreateObject(type, owner))
      return;
    TGameMap::TObjectPtr object;
    try {
      object = map.CreateObject(type, owner);
    } catch (const TCreateObjectFailure&) {
      return;
    }
    // Texts of their own, so that the export names them by their type names.
    if (auto* town = dynamic_cast<TTown*>(object.get()))
      town->SetName("Town");
    if (auto* treasure = dynamic_cast<TTreasure*>(object.get()))
      treasure->SetMessage("Message");
    if (auto* hero = dynamic_cast<THero*>(object.get())) {
      hero->SetName("Hero");
      hero->SetCustom(CustomName, true);
    }
    const std::string name = object->GetTypeName();
    const int places = (size / 4) * (size / 3);
    for (int p = next; p < places; ++p) {
      try {
        map.AddObject(false, object->Clone(), 3 + 4 * (p % (size / 4)), 2 + 3 * (p / (size / 4)));
        exportable = exportable && !(object->HasText() && HasLineBreak(name));
        next = p + 1;
        return;
      } catch (const TPlaceObjectFailure&) {
      }
    }
  };
  for (const auto& named : NamedClasses)
    for (int s = 0; s < named.subtypes; s += named.objectClass == 17 ? 13 : 1)
      place(TypeOf(named.objectClass, s), s % 8);
  for (const THeroClassInfo& info : HeroClassInfos)
    if (info.objectType)
      place(*info.objectType, static_cast<int>(&info - HeroClassInfos.data()) % 8);

  std::string body;
  try {
    body = Body(map);
  } catch (const TFormatLossFailure&) {
    return;
  }
  if (Body(ReadMap(body, 2, 28)) != body)
    __builtin_trap();
  const std::string text = Export(map);
  if (!exportable)
    return;
  TGameMap copy = map;
  std::istringstream in(text);
  try {
    copy.ImportText(in);
  } catch (const TGameMap::TImportTextFailure&) {
    __builtin_trap();
  }
  if (Body(copy) != body)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("QV_WRITE_SEEDS")) {
    for (const char* name : TableNames) {
      const gamedata::TBytes* bytes = DemoData().Bitmaps().Find(name);
      std::ofstream out(std::string(folder) + "/" + name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prepare();
  ParseTables(nullptr);
  const TTable input = ReadTable(data, size);
  ParseTables(&input);
  UseAsTheEditorDoes();
  return 0;
}
