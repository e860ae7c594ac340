#pragma once
// The virtual base of every map object, the interned store of object types that
// objects point into, the owner and identity bases, and the identifier counter.
#include <array>
#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/tables/TableText.h"
#include "model/ObjectType.h"

// One interned type record and the number of objects pointing at it.
struct TObjectTypeEntry {
  TObjectType type;
  mutable int count = 0;
};
struct TObjectTypeEntryLess {
  using is_transparent = void;  // looked up by type, without making an entry first
  bool operator()(const TObjectTypeEntry& a, const TObjectTypeEntry& b) const {
    return ObjectTypeLess(a.type, b.type);
  }
  bool operator()(const TObjectTypeEntry& a, const TObjectType& b) const { return ObjectTypeLess(a.type, b); }
  bool operator()(const TObjectType& a, const TObjectTypeEntry& b) const { return ObjectTypeLess(a, b.type); }
};
using TObjectTypeRegistry = std::set<TObjectTypeEntry, TObjectTypeEntryLess>;

const TObjectTypeRegistry& ObjectTypeRegistry();
// Empties the store; tests only, with no object alive.
void ResetObjectTypeRegistry();

class TGameObject {
public:
  // A label line of imported text does not match.
  class TImportTextFailure : public std::exception {};

  virtual ~TGameObject();
  virtual void ImportText(std::istream& in, int formatIndex);
  // Only the editor's most-derived classes implement it.
  virtual std::unique_ptr<TGameObject> Clone() const = 0;
  virtual void WriteToStream(TRawOStream& out, int formatIndex) const = 0;
  virtual std::string GetTypeName() const;
  virtual bool IsCustomized() const;
  virtual bool HasText() const;
  virtual void ExportText(std::ostream& out, int formatIndex) const;
  // What a map format cannot hold of the object; empty when all of it fits. The
  // object's writer refuses such a format (TFormatLossFailure) rather than drop data.
  virtual std::string DescribeFormatLoss(int formatIndex) const;

  const TObjectType& GetObjectType() const { return m_entry->type; }
  int GetObjectClass() const { return GetObjectType().GetObjectClass(); }
  int GetObjectSubclass() const { return GetObjectType().GetObjectSubclass(); }

protected:
  explicit TGameObject(const TObjectType& type);
  TGameObject(const TGameObject& other);
  TGameObject& operator=(const TGameObject& other);

private:
  friend unsigned GetObjectKinds(const TGameObject& object);  // ObjectKinds.h

  const TObjectTypeEntry* m_entry;
  mutable unsigned m_kinds = 0;  // 0 until first asked
};

// Owner of towns and heroes: -1 nobody, 0-7 a player.
class TPlayableObject : public virtual TGameObject {
public:
  int GetOwner() const { return m_owner; }
  void SetOwner(int owner) { m_owner = owner; }
  void WriteToStream(TRawOStream& out, int formatIndex) const override;

protected:
  TPlayableObject(const TObjectType& type, int owner);
  TPlayableObject(const TObjectType& type, TRawIStream& in, int formatCode);
  TPlayableObject(const TPlayableObject& other) = default;

private:
  int m_owner;
};

// Owner of flagged objects (mines, dwellings, garrisons, class 87).
class TFlaggableObject : public virtual TGameObject {
public:
  int GetOwner() const { return m_owner; }
  void SetOwner(int owner) { m_owner = owner; }
  void WriteToStream(TRawOStream& out, int formatIndex) const override;

protected:
  TFlaggableObject(const TObjectType& type, int owner);
  TFlaggableObject(const TObjectType& type, TRawIStream& in, int formatCode);
  TFlaggableObject(const TFlaggableObject& other) = default;

private:
  int m_owner;
};

// Objects that quests and conditions refer to by identifier.
class TLinkableObject : public virtual TGameObject {
public:
  std::uint32_t GetIdentifier() const { return m_identifier; }
  void SetIdentifier(std::uint32_t identifier) { m_identifier = identifier; }
  // The object held inside this one (the hero standing in a town), or null.
  virtual const TGameObject* GetHeldObject() const;
  virtual TGameObject* GetHeldObject();
  void WriteToStream(TRawOStream& out, int formatIndex) const override;

protected:
  explicit TLinkableObject(const TObjectType& type);
  TLinkableObject(const TObjectType& type, TRawIStream& in, int formatCode);
  TLinkableObject(const TLinkableObject& other) = default;

private:
  std::uint32_t m_identifier;
};

// The process-wide identifier counter.
// Takes the counter's value and advances it; 0 is never handed out.
std::uint32_t TakeObjectIdentifier();
std::uint32_t GetNextObjectIdentifier();
void SetNextObjectIdentifier(std::uint32_t value);
// The start-up seed from the calendar time (seconds) and the tick count.
void SeedNextObjectIdentifier(std::uint32_t seconds, std::uint32_t ticks);

// Names of the resource types; 0-6 are the seven resources.
extern std::array<std::string, 8> ResourceTypeNames;
void ParseResourceTypeNames(const TTextLines& lines);  // TRuntimeError when short
void ResetResourceTypeNames();
void LoadResourceTypeNames();  // "restypes.txt"
