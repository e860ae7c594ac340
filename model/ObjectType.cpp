/*
 * Builds object type records from catalogue lines and binary records, writes and orders them, and
 * decides their palette slots. Def names are interned in one table shared by all records; a record
 * holds the index of its name and its own copy of the sprite's size and masks. Both readers set
 * the def name first, because the passability needs the covered mask that comes with it, and the
 * trigger mask after the passability, because passable tiles are taken out of it.
 */
#include "model/ObjectType.h"

#include <bitset>
#include <sstream>
#include <map>
#include <stdexcept>

#include "foundation/tables/GameTables.h"

TObjectTypeList EditorObjectTypes;

// Def names and shapes -----------------------------------------------------------------

namespace {

// The shape at a position belongs to the name at the same position, and indexOf leads from a name
// to that position. Entries are not removed one by one, so an index held by a record stays good
// until ResetDefNameTable.
struct TDefNameTable {
  std::map<std::string, int> indexOf;
  std::vector<std::string> names;
  std::vector<TObjectShape> shapes;  // grows in step with names
};

// Built on first use, so a record set up during static initialisation already finds a table.
TDefNameTable& DefNames() {
  static TDefNameTable table;
  return table;
}

TShapeSource& ShapeSource() {
  static TShapeSource source;
  return source;
}

// The lowest byte comes first: bytes[0] holds bits 0-7 and bytes[5] bits 40-47. The tile at the
// object's position, bit 47, is therefore the top bit of bytes[5].
TTileMask ReadMask(const unsigned char* bytes) {
  TTileMask mask = 0;
  // Each byte is widened before the shift, since an int is too narrow for a shift by 40.
  for (int i = 0; i < 6; ++i)
    mask |= TTileMask(bytes[i]) << (8 * i);
  return mask;
}

void PutMask(unsigned char* bytes, TTileMask mask) {
  for (int i = 0; i < 6; ++i)
    bytes[i] = static_cast<unsigned char>(mask >> (8 * i));
}

}  // namespace

// Names interned earlier keep the shape they got then; the new source serves names first met from
// now on.
void SetObjectShapeSource(TShapeSource source) { ShapeSource() = std::move(source); }

std::string GetShapeResourceName(const std::string& defName) {
  // Just the last extension is replaced: "a.b.def" gives "a.b.msg", and a name without a dot gets
  // ".msg" appended.
  const std::size_t dot = defName.rfind('.');
  return (dot == std::string::npos ? defName : defName.substr(0, dot)) + ".msg";
}

TObjectShape DecodeObjectShape(const std::string& bytes) {
  TObjectShape shape;
  // Two size bytes and two masks of 6 bytes make 14.
  if (bytes.size() < 14)
    return shape;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  // Read as signed, so a byte from 0x80 up is negative and refused below.
  const int width = static_cast<signed char>(b[0]);
  const int height = static_cast<signed char>(b[1]);
  // The size drives loops over the 8 x 6 block: anything outside it is a damaged entry.
  if (width < 0 || width > TypeBlockWidth || height < 0 || height > TypeBlockHeight)
    return shape;
  shape.width = width;
  shape.height = height;
  shape.coveredMask = ReadMask(b + 2);
  shape.overlapMask = ReadMask(b + 8);
  return shape;
}

void ResetDefNameTable() { DefNames() = TDefNameTable(); }
std::size_t GetDefNameCount() { return DefNames().names.size(); }

namespace {

// The default shape stands in for a resource that is not found, not for a damaged one: that gives
// the empty shape. Without a source the shape is empty too.
TObjectShape LoadShape(const std::string& defName) {
  const TShapeSource& source = ShapeSource();
  std::string bytes;
  if (source && (source(GetShapeResourceName(defName), bytes) || source("default.msg", bytes)))
    return DecodeObjectShape(bytes);
  return TObjectShape();
}

}  // namespace

// The record ---------------------------------------------------------------------------

TObjectType::TObjectType() = default;

const std::string& TObjectType::GetDefName() const {
  // Static, because the function returns a reference; it serves an index outside the table, such
  // as the initial 0 while no name is interned.
  static const std::string empty;
  const TDefNameTable& table = DefNames();
  return m_defIndex >= 0 && static_cast<std::size_t>(m_defIndex) < table.names.size()
             ? table.names[m_defIndex]
             : empty;
}

void TObjectType::SetDefName(const std::string& name) {
  TDefNameTable& table = DefNames();
  auto found = table.indexOf.find(name);
  if (found == table.indexOf.end()) {
    // Loaded before the table is touched, so a source that throws leaves the table as it was.
    const TObjectShape shape = LoadShape(name);
    table.shapes.push_back(shape);
    try {
      table.names.push_back(name);
      found = table.indexOf.emplace(name, static_cast<int>(table.names.size() - 1)).first;
    } catch (...) {
      // Restores equal lengths. If adding the name threw, the new shape is dropped; if the map
      // threw, the name is already in and its shape stays with it.
      table.shapes.resize(table.names.size());
      throw;
    }
  }
  // Passability and trigger are not adjusted to the new shape; the caller sets them afterwards.
  m_defIndex = found->second;
  const TObjectShape& shape = table.shapes[m_defIndex];
  m_width = shape.width;
  m_height = shape.height;
  m_coveredMask = shape.coveredMask;
  m_overlapMask = shape.overlapMask;
}

void TObjectType::SetTriggerMask(TTileMask mask) {
  // With trigger bits 47 and 46 and bit 47 passable, bit 46 is left: column 1, row 0 becomes the
  // entrance.
  m_trigger = mask & ~m_passability & AllTilesMask;
  m_hasTrigger = m_trigger != 0;
  // One past the last column and row, so a type without a trigger has its entrance outside the
  // block.
  m_entranceColumn = 8;
  m_entranceRow = 6;
  if (!m_hasTrigger)
    return;
  // Goes from the bottom row up and from right to left, so the lowest trigger tile, and in its row
  // the rightmost, is the entrance.
  for (int dy = 0; dy < TypeBlockHeight; ++dy)
    for (int dx = 0; dx < TypeBlockWidth; ++dx)
      if (m_trigger >> BitNumber(dx, dy) & 1) {
        m_entranceColumn = dx;
        m_entranceRow = dy;
        return;
      }
}

void TObjectType::SetTerrains(unsigned terrains) {
  terrains &= 0x3ff;
  // Bits are taken away here and do not come back: editor terrains 0x0ff narrowed to 0x00f stay
  // 0x00f when the terrains are widened later.
  m_editorTerrains &= terrains;
  m_terrains = terrains;
}

bool TObjectType::Bit(TTileMask mask, int dx, int dy) {
  const int bit = BitNumber(dx, dy);
  // The bit number alone does not show a bad column: dx 8, dy 0 gives 39, which is also dx 0, dy
  // 1. With dx in range, a bad dy does show: dy 6 gives at most -1 and dy -1 at least 48.
  if (dx < 0 || dx >= TypeBlockWidth || bit < 0 || bit > 47)
    throw std::out_of_range("tile offset outside the object block");
  return mask >> bit & 1;
}

// Compares field by field, the def index first, so the order follows the order in which names were
// interned and not the alphabet. operator== rests on this function: a field missing here would not
// count as a difference. Size, covered and overlap masks are left out because they follow from the
// def name.
bool ObjectTypeLess(const TObjectType& a, const TObjectType& b) {
  if (a.GetDefIndex() != b.GetDefIndex())
    return a.GetDefIndex() < b.GetDefIndex();
  if (a.GetObjectClass() != b.GetObjectClass())
    return a.GetObjectClass() < b.GetObjectClass();
  if (a.GetObjectSubclass() != b.GetObjectSubclass())
    return a.GetObjectSubclass() < b.GetObjectSubclass();
  if (a.GetGroup() != b.GetGroup())
    return a.GetGroup() < b.GetGroup();
  if (a.IsOverlay() != b.IsOverlay())
    return a.IsOverlay() < b.IsOverlay();
  if (a.GetPassability() != b.GetPassability())
    return a.GetPassability() < b.GetPassability();
  if (a.GetTrigger() != b.GetTrigger())
    return a.GetTrigger() < b.GetTrigger();
  if (a.GetTerrains() != b.GetTerrains())
    return a.GetTerrains() < b.GetTerrains();
  return a.GetEditorTerrains() < b.GetEditorTerrains();
}

// Does not judge the class itself: an unknown one reaches the default and gives true, so both
// readers test IsValidObjectClass as well.
bool IsValidObjectSubclass(int objectClass, int objectSubclass) {
  switch (objectClass) {
    case 5:  // artifact
      return IsValidArtifact(objectSubclass);
    case 34:  // hero: the subclass is the hero class
      return objectSubclass >= 0 && objectSubclass < 18;
    case 54:  // monster
      return IsValidCreature(objectSubclass);
    case 79:  // resource
      return objectSubclass >= 0 && objectSubclass < 8;
    case 98:  // town: the subclass is the town type
      return objectSubclass >= 0 && objectSubclass < 9;
    case 16:   // creature bank
    case 217:  // dwelling of a fixed level
      return objectSubclass >= 0 && objectSubclass < 7;
    case 17:  // one-creature dwelling
      return objectSubclass >= 0 && objectSubclass < 80;
    case 20:   // four-creature dwelling
    case 33:   // garrison
    case 219:
      return objectSubclass >= 0 && objectSubclass < 2;
    case 53:  // mine; 7 is the abandoned one
    case 220:
      return objectSubclass >= 0 && objectSubclass < 8;
    case 218:  // dwelling of a fixed town type
      return objectSubclass >= 0 && objectSubclass < 9;
    default:
      return true;
  }
}

// Catalogue line -------------------------------------------------------------------------

void ParseObjectType(std::istream& line, TObjectType& type) {
  // Everything is read into locals first, so a line that fails leaves the record untouched.
  std::string defName;
  // A bitset takes its first character as the highest bit: the first of 48 digits is bit 47, and
  // the first of nine terrain digits is terrain 8.
  std::bitset<48> passability, trigger;
  std::bitset<9> terrains, editorTerrains;
  int objectClass = 0, objectSubclass = 0, group = 0, overlay = 0;
  line >> defName >> passability >> trigger >> terrains >> editorTerrains >> objectClass >>
      objectSubclass >> group >> overlay;
  if (!line)
    return;
  // The group has to fit the signed char in which WriteObjectType stores it.
  if (!IsValidObjectClass(objectClass) || !IsValidObjectSubclass(objectClass, objectSubclass) ||
      group < -128 || group > 127) {
    line.setstate(std::ios::failbit);
    return;
  }
  type.SetDefName(defName);
  // Tiles that the sprite does not cover become passable whatever the line says, and so cannot be
  // trigger tiles either.
  type.SetPassability(passability.to_ullong() | (~type.GetCoveredMask() & AllTilesMask));
  type.SetTriggerMask(trigger.to_ullong());
  type.SetEditorTerrains(static_cast<unsigned>(editorTerrains.to_ulong()));
  type.SetTerrains(static_cast<unsigned>(terrains.to_ulong()));
  // The catalogue's editor terrains are kept even outside the terrains.
  type.SetEditorTerrains(static_cast<unsigned>(editorTerrains.to_ulong()));
  type.SetObjectClass(objectClass);
  type.SetObjectSubclass(objectSubclass);
  type.SetGroup(group);
  type.SetOverlay(overlay != 0);
}

// Binary record ------------------------------------------------------------------------

void WriteObjectType(TRawOStream& out, const TObjectType& type) {
  out << type.GetDefName();
  unsigned char block[30 - 4] = {};
  PutMask(block, type.GetPassability());
  PutMask(block + 6, type.GetTrigger());
  // Nine bits, terrains 0-8; the rock bit is not stored.
  const unsigned terrains = type.GetTerrains() & 0x1ff;
  const unsigned editorTerrains = type.GetEditorTerrains() & 0x1ff;
  block[12] = static_cast<unsigned char>(terrains);
  block[13] = static_cast<unsigned char>(terrains >> 8);
  block[14] = static_cast<unsigned char>(editorTerrains);
  block[15] = static_cast<unsigned char>(editorTerrains >> 8);
  // Two masks of 6 bytes and two terrain sets of 2 bytes, low byte first.
  out.Write(block, 16);
  out << type.GetObjectClass() << type.GetObjectSubclass()
      << static_cast<signed char>(type.GetGroup()) << static_cast<unsigned char>(type.IsOverlay());
  // ReadObjectType reads these sixteen bytes back and ignores their content.
  const unsigned char reserved[16] = {};
  out << reserved;
}

void ReadObjectType(TRawIStream& in, TObjectType& type) {
  std::string defName;
  in >> defName;
  unsigned char block[16];
  in.Read(block, sizeof block);
  int objectClass, objectSubclass;
  signed char group;
  unsigned char overlay;
  unsigned char reserved[16];
  in >> objectClass >> objectSubclass >> group >> overlay >> reserved;
  // Tested after the whole record has been read, so the stream stands behind the record when this
  // throws.
  if (!IsValidObjectClass(objectClass) || !IsValidObjectSubclass(objectClass, objectSubclass))
    throw TObjectType::TInvalidRecord("Object type " + defName + " has an unknown class " +
                                      std::to_string(objectClass) + "/" +
                                      std::to_string(objectSubclass) + ".");
  // Filled aside and assigned last, so the caller's record is unchanged if something throws.
  TObjectType result;
  result.SetDefName(defName);
  result.SetPassability(ReadMask(block) | (~result.GetCoveredMask() & AllTilesMask));
  result.SetTriggerMask(ReadMask(block + 6));
  // Terrains go before editor terrains: in the other order SetTerrains would cut off editor
  // terrains outside the new set.
  result.SetTerrains((block[12] | block[13] << 8) & 0x1ff);
  result.SetEditorTerrains((block[14] | block[15] << 8) & 0x1ff);
  result.SetObjectClass(objectClass);
  result.SetObjectSubclass(objectSubclass);
  result.SetGroup(group);
  result.SetOverlay(overlay != 0);
  type = result;
}

// Catalogues -----------------------------------------------------------------------------

void TObjectTypeList::ParseLines(const TTextLines& lines) {
  // An empty text counts as -1 and is refused by the first test, before lines.size() - 1 could
  // wrap around.
  const int count = lines.empty() ? -1 : CellToInt(lines[0]);
  if (count < 0 || static_cast<std::size_t>(count) > lines.size() - 1)
    throw TRuntimeError("The object catalogue holds fewer records than it announces.");
  // Record i always comes from line i + 1; a line that does not parse keeps its place, so later
  // indices do not shift.
  resize(count);
  for (int i = 0; i < count; ++i) {
    std::istringstream line(lines[i + 1]);
    ParseObjectType(line, (*this)[i]);
  }
}

// Palette slots ------------------------------------------------------------------------

namespace {
int TerrainCountOf(unsigned set) { return static_cast<int>(std::bitset<10>(set).count()); }
}  // namespace

// A type of group 0 with one to three editor terrains appears in the slot of each: 0x003 is in
// slots 0 and 1, while 0x00f, with four, is left to the all-terrain slot.
bool TTerrainSlotTraits::IsInSlot(const TObjectType& type) const {
  return type.GetGroup() == 0 && (type.GetEditorTerrains() >> m_terrain & 1) &&
         TerrainCountOf(type.GetEditorTerrains()) <= 3;
}

// Starts where the limit of TTerrainSlotTraits ends. The two numbers must change together, or
// types would fall in both kinds of slot or in neither.
bool TAllTerrainSlotTraits::IsInSlot(const TObjectType& type) const {
  return type.GetGroup() == 0 && TerrainCountOf(type.GetEditorTerrains()) >= 4;
}

// Terrains play no part here. The table below has groups 1-5, so a type of another nonzero group
// is in no slot.
bool TCategorySlotTraits::IsInSlot(const TObjectType& type) const {
  return type.GetGroup() == m_group;
}

namespace {
const TTerrainSlotTraits TerrainSlots[9] = {
    TTerrainSlotTraits(0), TTerrainSlotTraits(1), TTerrainSlotTraits(2),
    TTerrainSlotTraits(3), TTerrainSlotTraits(4), TTerrainSlotTraits(5),
    TTerrainSlotTraits(6), TTerrainSlotTraits(7), TTerrainSlotTraits(8)};
const TAllTerrainSlotTraits AllTerrainSlot;
const TCategorySlotTraits CategorySlots[5] = {TCategorySlotTraits(1), TCategorySlotTraits(2),
                                              TCategorySlotTraits(3), TCategorySlotTraits(4),
                                              TCategorySlotTraits(5)};
}  // namespace

// The position is the slot number, and group g stands at 9 + g: group 3 is slot 12. The pointers
// lead to the static objects above and must not be deleted.
const std::array<const TObjectSlotTraits*, ObjectSlotCount> ObjectSlotTraitsTable = {
    &TerrainSlots[0], &TerrainSlots[1], &TerrainSlots[2], &TerrainSlots[3],
    &TerrainSlots[4], &TerrainSlots[5], &TerrainSlots[6], &TerrainSlots[7],
    &TerrainSlots[8], &AllTerrainSlot,  &CategorySlots[0], &CategorySlots[1],
    &CategorySlots[2], &CategorySlots[3], &CategorySlots[4]};
