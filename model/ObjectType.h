#pragma once
// The type record of a map object: sprite, passability and trigger tiles, terrains,
// ObjectClass and ObjectSubclass, palette group, and the shape of its sprite.
//
// Every 48-bit tile set covers the 8 x 6 block that ends at the object's position (its
// bottom-right tile): bit 47 - 8*dy - dx is the tile dx columns left and dy rows up.
#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/TableText.h"

using TTileMask = std::uint64_t;
constexpr TTileMask AllTilesMask = (TTileMask(1) << 48) - 1;
constexpr int TypeBlockWidth = 8;
constexpr int TypeBlockHeight = 6;
constexpr int TerrainCount = 10;  // 0-7 land, 8 water, 9 rock
constexpr int WaterTerrain = 8;
constexpr int RockTerrain = 9;

class TObjectType {
public:
  // A stored record names a class or subclass outside the game's tables.
  class TInvalidRecord : public TRuntimeError {
  public:
    using TRuntimeError::TRuntimeError;
  };

  TObjectType();

  const std::string& GetDefName() const;
  int GetDefIndex() const { return m_defIndex; }
  // Interns the name, reads its shape the first time, and takes size and masks from it.
  void SetDefName(const std::string& name);

  TTileMask GetPassability() const { return m_passability; }
  void SetPassability(TTileMask mask) { m_passability = mask & AllTilesMask; }
  TTileMask GetTrigger() const { return m_trigger; }
  // Keeps only non-passable trigger tiles and derives the entrance: call after the
  // passability is final.
  void SetTriggerMask(TTileMask mask);
  unsigned GetTerrains() const { return m_terrains; }
  // Also narrows the editor terrains to the new set.
  void SetTerrains(unsigned terrains);
  unsigned GetEditorTerrains() const { return m_editorTerrains; }
  void SetEditorTerrains(unsigned terrains) { m_editorTerrains = terrains & 0x3ff; }
  bool AllowsTerrain(int terrain) const {
    return terrain >= 0 && terrain < TerrainCount && (m_terrains >> terrain & 1);
  }

  int GetObjectClass() const { return m_objectClass; }
  void SetObjectClass(int c) { m_objectClass = c; }
  int GetObjectSubclass() const { return m_objectSubclass; }
  void SetObjectSubclass(int s) { m_objectSubclass = s; }
  int GetGroup() const { return m_group; }
  void SetGroup(int g) { m_group = g; }
  bool IsOverlay() const { return m_overlay; }
  void SetOverlay(bool overlay) { m_overlay = overlay; }

  bool HasTrigger() const { return m_hasTrigger; }
  int GetEntranceColumn() const { return m_entranceColumn; }
  int GetEntranceRow() const { return m_entranceRow; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  TTileMask GetCoveredMask() const { return m_coveredMask; }
  TTileMask GetOverlapMask() const { return m_overlapMask; }

  // Tile tests; an offset outside the 8 x 6 block raises std::out_of_range.
  bool IsPassableAt(int dx, int dy) const { return Bit(m_passability, dx, dy); }
  bool IsTriggerAt(int dx, int dy) const { return Bit(m_trigger, dx, dy); }
  bool IsCoveredAt(int dx, int dy) const { return Bit(m_coveredMask, dx, dy); }
  bool IsOverlapAt(int dx, int dy) const { return Bit(m_overlapMask, dx, dy); }

  static int BitNumber(int dx, int dy) { return 47 - 8 * dy - dx; }

private:
  static bool Bit(TTileMask mask, int dx, int dy);

  int m_defIndex = 0;
  TTileMask m_passability = AllTilesMask;
  TTileMask m_trigger = 0;
  unsigned m_terrains = 0;
  unsigned m_editorTerrains = 0;
  int m_objectClass = 0;
  int m_objectSubclass = 0;
  int m_group = 0;
  bool m_overlay = false;
  bool m_hasTrigger = false;
  int m_entranceColumn = 8;
  int m_entranceRow = 6;
  int m_width = 0;
  int m_height = 0;
  TTileMask m_coveredMask = 0;
  TTileMask m_overlapMask = 0;
};

bool ObjectTypeLess(const TObjectType& a, const TObjectType& b);
inline bool operator==(const TObjectType& a, const TObjectType& b) {
  return !ObjectTypeLess(a, b) && !ObjectTypeLess(b, a);
}

// True when the subclass is one the tables of its class can index (a class whose
// subclass indexes no table takes any value).
bool IsValidObjectSubclass(int objectClass, int objectSubclass);

// One catalogue line. A field that does not parse puts the stream into its failure
// state; a class or subclass outside the tables is not stored (the record keeps what
// it had) and fails the stream too.
void ParseObjectType(std::istream& line, TObjectType& type);
// The binary record of the map file and the clipboard (46 bytes + the name).
void WriteObjectType(TRawOStream& out, const TObjectType& type);
// Raises TRawIStream::TReadFailure on a short record and TObjectType::TInvalidRecord
// on a class or subclass outside the tables.
void ReadObjectType(TRawIStream& in, TObjectType& type);

// Shapes of sprites ------------------------------------------------------------------

struct TObjectShape {
  int width = 0;
  int height = 0;
  TTileMask coveredMask = 0;
  TTileMask overlapMask = 0;
};

// Where shape resources come from: fills the bytes of the named ".msg" resource and
// returns true, or false when no archive holds it. The resource library provides the
// program's source; tests install one of their own.
using TShapeSource = std::function<bool(const std::string& name, std::string& bytes)>;
void SetObjectShapeSource(TShapeSource source);
// The ".msg" resource name of a def name.
std::string GetShapeResourceName(const std::string& defName);
// Decodes a shape entry; an entry shorter than 14 bytes or with a size outside the
// 8 x 6 block gives the empty shape.
TObjectShape DecodeObjectShape(const std::string& bytes);
// Forgets every def name and shape (tests only: no object type may be alive).
void ResetDefNameTable();
std::size_t GetDefNameCount();

// Catalogues -------------------------------------------------------------------------

class TObjectTypeList : public std::vector<TObjectType> {
public:
  TObjectTypeList() = default;
  explicit TObjectTypeList(std::size_t count) : std::vector<TObjectType>(count) {}
  // First line the record count, then one record per line. A count that is negative
  // or larger than the lines that follow raises TRuntimeError.
  void ParseLines(const TTextLines& lines);
  // The catalogue text resource of that name; TRuntimeError when it is missing.
  void Load(const char* name);
};

extern TObjectTypeList EditorObjectTypes;
// "ZEObjts.txt" into EditorObjectTypes.
void LoadEditorObjectTypes();
// Shapes of sprites from the sprite archives (the program's shape source).
void UseArchiveObjectShapes();

// Object palette slots -----------------------------------------------------------------

class TObjectSlotTraits {
public:
  virtual ~TObjectSlotTraits() = default;
  virtual bool IsInSlot(const TObjectType& type) const = 0;
};

class TTerrainSlotTraits : public TObjectSlotTraits {
public:
  explicit TTerrainSlotTraits(int terrain) : m_terrain(terrain) {}
  bool IsInSlot(const TObjectType& type) const override;
private:
  int m_terrain;
};

class TAllTerrainSlotTraits : public TObjectSlotTraits {
public:
  bool IsInSlot(const TObjectType& type) const override;
};

class TCategorySlotTraits : public TObjectSlotTraits {
public:
  explicit TCategorySlotTraits(int group) : m_group(group) {}
  bool IsInSlot(const TObjectType& type) const override;
private:
  int m_group;
};

constexpr int ObjectSlotCount = 15;
// Terrains 0-8, the all-terrain slot, groups 1-5.
extern const std::array<const TObjectSlotTraits*, ObjectSlotCount> ObjectSlotTraitsTable;
