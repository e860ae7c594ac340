// The demo object catalogue with a plain generated sprite and a shape for each type.
#include "tools/gamedata/ObjectCatalogueData.h"

#include <cstdio>
#include <set>

#include "Libraries/ResourceManager/Sprite.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/ShapeWriter.h"
#include "tools/gamedata/SpriteEncoder.h"

namespace gamedata {

namespace {

constexpr unsigned LandTerrains = 0xff;  // terrains 0-7
constexpr unsigned WaterTerrain = 0x100;
constexpr int TileSide = 32;

std::uint64_t Block(int w, int h) {
  std::uint64_t mask = 0;
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx)
      mask |= TileBit(dx, dy);
  return mask;
}

std::uint64_t Row(int dy, int firstDx, int lastDx) {
  std::uint64_t mask = 0;
  for (int dx = firstDx; dx <= lastDx; ++dx)
    mask |= TileBit(dx, dy);
  return mask;
}

// How an object of a class stands on the map.
enum class TStyle { Pickup, Creature, Hero, SmallBuilding, Building, LargeBuilding, Town, Obstacle };

void Shape(TCatalogueEntry& e, TStyle style, int variant) {
  switch (style) {
  case TStyle::Pickup:
    e.width = e.height = 1;
    e.covered = e.blocked = e.trigger = TileBit(0, 0);
    break;
  case TStyle::Creature:
  case TStyle::Hero:
    // The picture reaches into the tiles above and to the left; only the position blocks.
    e.width = e.height = 2;
    e.covered = Block(2, 2);
    e.blocked = e.trigger = TileBit(0, 0);
    break;
  case TStyle::SmallBuilding:
    e.width = 2;
    e.height = 1;
    e.covered = e.blocked = Block(2, 1);
    e.trigger = TileBit(0, 0);
    break;
  case TStyle::Building:
    e.width = 3;
    e.height = 2;
    e.covered = Block(3, 2);
    e.blocked = Row(0, 0, 2) | TileBit(1, 1);
    e.trigger = TileBit(1, 0);
    break;
  case TStyle::LargeBuilding:
    e.width = 4;
    e.height = 3;
    e.covered = Block(4, 3);
    e.blocked = Block(4, 2);
    e.trigger = TileBit(1, 0);
    e.overlap = Row(2, 0, 3);
    break;
  case TStyle::Town:
    e.width = 5;
    e.height = 3;
    e.covered = Block(5, 3);
    e.blocked = Block(5, 2) | Row(2, 1, 3);
    e.trigger = TileBit(2, 0);
    e.overlap = TileBit(0, 2) | TileBit(4, 2);
    break;
  case TStyle::Obstacle: {
    static const int sizes[6][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {1, 2}, {3, 1}};
    e.width = sizes[variant % 6][0];
    e.height = sizes[variant % 6][1];
    e.covered = e.blocked = Block(e.width, e.height);
    e.trigger = 0;
    break;
  }
  }
}

// Palette category of a class: 1 towns and heroes, 2 monsters, 3 treasure, 4 dwellings
// and mines, 5 the other places to visit.
int GroupOf(int c) {
  switch (c) {
  case 34: case 62: case 70: case 77: case 98: case 214:
    return 1;
  case 54: case 71: case 72: case 73: case 74: case 75: case 162: case 163: case 164:
    return 2;
  case 5: case 6: case 26: case 36: case 65: case 66: case 67: case 68: case 69: case 76:
  case 79: case 82: case 93: case 101: case 213:
    return 3;
  case 16: case 17: case 20: case 33: case 42: case 53: case 87: case 216: case 217: case 218:
  case 219: case 220:
    return 4;
  default:
    return 5;
  }
}

TStyle StyleOf(int c) {
  switch (GroupOf(c)) {
  case 1:
    return c == 98 || c == 77 ? TStyle::Town : TStyle::Hero;
  case 2:
    return TStyle::Creature;
  case 3:
    return TStyle::Pickup;
  case 4:
    return c == 16 ? TStyle::LargeBuilding : (c == 42 || c == 87 ? TStyle::SmallBuilding : TStyle::Building);
  default:
    break;
  }
  switch (c) {
  case 9: case 10: case 11: case 12: case 15: case 26: case 28: case 39: case 43: case 44: case 45:
  case 59: case 81: case 86: case 91: case 100: case 111: case 212: case 215:
    return TStyle::Pickup;
  case 24: case 35: case 46: case 63: case 84: case 104: case 222: case 224: case 226: case 230:
    return TStyle::LargeBuilding;
  default:
    return c % 2 ? TStyle::SmallBuilding : TStyle::Building;
  }
}

bool IsWaterClass(int c) {
  switch (c) {
  case 11: case 21: case 28: case 39: case 52: case 82: case 86: case 91: case 92: case 111: case 223:
    return true;
  default:
    return false;
  }
}

bool IsObstacleClass(int c) { return (c >= 114 && c <= 161) || (c >= 165 && c <= 211); }

// How many subclasses of a class the editor offers (each gets a type).
int SubclassCount(int c) {
  switch (c) {
  case 9: case 10: case 212: case 43: case 44: case 45: case 53: case 220:
    return 8;  // colours, gate stone pairs, mines (7: the abandoned mine)
  case 16: return 7;    // creature banks
  case 17: return 80;   // dwellings of one creature
  case 20: return 2;    // dwellings of four creatures
  case 33: case 219: return 2;
  case 34: return 18;   // hero classes
  case 54: return 145;  // every creature the editor lists
  case 79: return 7;    // the seven resources
  case 98: return 9;    // town types
  case 217: return 7;   // levels
  case 218: return 9;   // town types
  default: return 1;
  }
}

// Every class the editor places: the classes with a model kind of their own, every
// place to visit, and the obstacles. Classes 0, 1, 3, 18, 19, 40 and 50 are leftovers
// that no map of the three formats holds.
std::vector<int> PlacedClasses() {
  std::vector<int> classes;
  for (int c = 2; c <= 231; ++c) {
    if (c == 3 || c == 18 || c == 19 || c == 40 || c == 50)
      continue;
    classes.push_back(c);
  }
  return classes;
}

std::string DefName(int c, int s) {
  char name[16];
  std::snprintf(name, sizeof name, "av%03d%03d.def", c, s);
  return name;
}

TCatalogueEntry Entry(int c, int s, TStyle style, int variant = 0) {
  TCatalogueEntry e;
  e.def = DefName(c, s);
  Shape(e, style, variant);
  e.objectClass = c;
  e.objectSubclass = s;
  e.group = GroupOf(c);
  e.terrains = e.editorTerrains = IsWaterClass(c) ? WaterTerrain : LandTerrains;
  e.frames = style == TStyle::Creature ? 2 : 1;
  return e;
}

TCatalogueEntry ObstacleEntry(int c, int index) {
  TCatalogueEntry e = Entry(c, 0, TStyle::Obstacle, index);
  e.group = 0;
  const int terrain = index % 9;
  if (index % 6 == 5) {
    // Scenery that suits every land terrain goes to the all-terrain slot.
    e.terrains = e.editorTerrains = LandTerrains;
  } else {
    e.terrains = e.editorTerrains = 1u << terrain;
    // Some border scenery may also stand on a neighbouring terrain without being offered there.
    if (terrain < 8 && index % 4 == 0)
      e.terrains |= 1u << ((terrain + 1) % 8);
  }
  return e;
}

char Bits(std::uint64_t mask, int bit) { return (mask >> bit & 1) ? '1' : '0'; }

// A palette: the sprite specials, a grey ramp, and a hue wheel for the bodies.
TRgbPalette ObjectPalette() {
  TRgbPalette p{};
  p[0] = {0x00, 0xff, 0xff};
  p[1] = {0xff, 0x96, 0xff};
  p[4] = {0xff, 0x00, 0xff};
  p[5] = {0xff, 0xff, 0x00};
  for (int i = 10; i < 64; ++i)
    p[std::size_t(i)] = {std::uint8_t(i * 4), std::uint8_t(i * 4), std::uint8_t(i * 4)};
  for (int i = 64; i < 256; ++i) {
    const int h = (i - 64) * 6 * 256 / 192;
    const int sector = h / 256, f = h % 256;
    const std::uint8_t up = std::uint8_t(f), down = std::uint8_t(255 - f);
    static const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
    std::uint8_t rgb[3] = {255, 0, 0};
    const int* o = order[sector % 6];
    rgb[o[0]] = sector % 2 ? down : 255;
    rgb[o[1]] = sector % 2 ? 255 : up;
    rgb[o[2]] = 40;
    p[std::size_t(i)] = {rgb[0], rgb[1], rgb[2]};
  }
  return p;
}

TIndexImage ObjectFrame(const TCatalogueEntry& e, int frame) {
  const int w = e.width * TileSide, h = e.height * TileSide;
  TIndexImage image(w, h);
  const std::uint8_t body = std::uint8_t(64 + (e.objectClass * 7 + e.objectSubclass * 13) % 192);
  // Body: every covered tile, inset, with a dark outline; a frame of animation lifts it.
  for (int dy = 0; dy < e.height; ++dy)
    for (int dx = 0; dx < e.width; ++dx) {
      if (!(e.covered & TileBit(dx, dy)))
        continue;
      const int left = w - (dx + 1) * TileSide, top = h - (dy + 1) * TileSide - frame;
      for (int y = 3; y < TileSide - 3; ++y)
        for (int x = 3; x < TileSide - 3; ++x) {
          const int py = top + y;
          if (py < 0 || py >= h)
            continue;
          const bool edge = x == 3 || y == 3 || x == TileSide - 4 || y == TileSide - 4;
          image.At(left + x, py) = edge ? 12 : body;
        }
    }
  // The visiting tile carries a light mark.
  for (int dy = 0; dy < e.height; ++dy)
    for (int dx = 0; dx < e.width; ++dx)
      if (e.trigger & TileBit(dx, dy))
        for (int y = 12; y < 20; ++y)
          for (int x = 12; x < 20; ++x)
            image.At(w - (dx + 1) * TileSide + x, h - (dy + 1) * TileSide + y) = 60;
  // The shadow falls to the left, bordered where it meets the ground.
  TIndexImage shaded = image;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (shaded.At(x, y) != 0)
        continue;
      const int sx = x + 4, sy = y - 2;
      if (sx < w && sy >= 0 && image.At(sx, sy) > 5)
        shaded.At(x, y) = (sx + 1 < w && image.At(sx + 1, sy) > 5) ? 4 : 1;
    }
  return shaded;
}

}  // namespace

std::string CatalogueLine(const TCatalogueEntry& e) {
  std::string passability, trigger, terrains, editorTerrains;
  for (int bit = 47; bit >= 0; --bit) {
    passability += Bits(~e.blocked, bit);
    trigger += Bits(e.trigger, bit);
  }
  for (int bit = 8; bit >= 0; --bit) {
    terrains += Bits(e.terrains, bit);
    editorTerrains += Bits(e.editorTerrains, bit);
  }
  return e.def + " " + passability + " " + trigger + " " + terrains + " " + editorTerrains + " " +
         std::to_string(e.objectClass) + " " + std::to_string(e.objectSubclass) + " " +
         std::to_string(e.group) + " " + (e.overlay ? "1" : "0");
}

std::string CatalogueFile(const std::vector<TCatalogueEntry>& entries) {
  std::string file = std::to_string(entries.size()) + "\r\n";
  for (const TCatalogueEntry& e : entries)
    file += CatalogueLine(e) + "\r\n";
  return file;
}

std::vector<TCatalogueEntry> EditorCatalogue() {
  std::vector<TCatalogueEntry> entries;
  int obstacle = 0;
  for (int c : PlacedClasses()) {
    if (IsObstacleClass(c)) {
      entries.push_back(ObstacleEntry(c, obstacle++));
      continue;
    }
    if (c == 5) {
      // The artifacts that lie on the ground: not the book, scroll, grail and machines
      // (0-6), which have classes or places of their own, nor the hidden 141-143.
      for (int a = 7; a <= 140; ++a)
        entries.push_back(Entry(c, a, TStyle::Pickup));
      continue;
    }
    const int count = SubclassCount(c);
    for (int s = 0; s < count; ++s)
      entries.push_back(Entry(c, s, StyleOf(c)));
  }
  // An overlay type: a ford drawn over the river it crosses.
  TCatalogueEntry ford = Entry(108, 1, TStyle::SmallBuilding);
  ford.overlay = true;
  entries.push_back(ford);
  return entries;
}

std::vector<TCatalogueEntry> TemplateCatalogue() {
  return {Entry(70, 0, TStyle::Hero), Entry(214, 0, TStyle::Hero), Entry(77, 0, TStyle::Town),
          Entry(36, 0, TStyle::Pickup)};
}

std::vector<TCatalogueEntry> HeroCatalogue() {
  std::vector<TCatalogueEntry> entries;
  for (int k = 0; k < 18; ++k)
    entries.push_back(Entry(34, k, TStyle::Hero));
  entries.push_back(Entry(70, 0, TStyle::Hero));
  return entries;
}

void AddObjectSprite(TDataSet& data, const TCatalogueEntry& e) {
  const std::string base = e.def.substr(0, e.def.rfind('.'));
  if (data.Sprites().Has(e.def))
    return;
  static const TRgbPalette palette = ObjectPalette();
  TDefWriter sprite(ResourceManager::kSpriteKindAdvObj, e.width * TileSide, e.height * TileSide, palette);
  for (int f = 0; f < e.frames; ++f)
    sprite.AddFrame(0, std::string(1, char('f' + f)) + base.substr(2) + ".pcx", ObjectFrame(e, f), 1);
  data.Sprites().Add(e.def, sprite.Build(), true, ResourceManager::kSpriteKindAdvObj);
  data.Sprites().Add(base + ".msg", WriteShape(e.width, e.height, e.covered, e.overlap), false,
                     ResourceManager::kSpriteKindAdvMask);
}

void AddObjectCatalogue(TDataSet& data) {
  const std::vector<TCatalogueEntry> editor = EditorCatalogue();
  const std::vector<TCatalogueEntry> templates = TemplateCatalogue();
  data.Bitmaps().Add("ZEObjts.txt", ToBytes(CatalogueFile(editor)), true, 2);
  data.Bitmaps().Add("objtmplt.txt", ToBytes(CatalogueFile(templates)), true, 2);
  for (const auto* list : {&editor, &templates})
    for (const TCatalogueEntry& e : *list)
      AddObjectSprite(data, e);
}

}  // namespace gamedata
