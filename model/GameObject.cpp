/*
 * Implements the base parts of map objects: the store of shared type records, the owner and
 * identifier parts, and the identifier counter. Constructing an object finds or adds its type
 * record and raises the count; destroying or reassigning it lowers the count, and a record is
 * erased at zero. The owner and identifier parts read and write only their own bytes, so derived
 * classes combine them in the order of the stream. The store and the counter are shared by the
 * whole process.
 */
#include "model/GameObject.h"

#include <new>

#include "foundation/tables/GameTables.h"

namespace {
// Built on first use, so an object constructed during static initialization already finds the
// store.
TObjectTypeRegistry& Registry() {
  static TObjectTypeRegistry registry;
  return registry;
}

// The entry may be gone on return, so the caller must not use its pointer again.
void ReleaseEntry(const TObjectTypeEntry* entry) {
  if (--entry->count == 0)
    Registry().erase(*entry);
}

std::uint32_t NextIdentifier = 1;
}  // namespace

const TObjectTypeRegistry& ObjectTypeRegistry() { return Registry(); }
void ResetObjectTypeRegistry() { Registry().clear(); }

// TGameObject ---------------------------------------------------------------------------

TGameObject::TGameObject(const TObjectType& type) {
  try {
    // Most objects share their type with one already there.
    auto it = Registry().find(type);
    // A new entry starts at 0 and gets its first count below, the same way as one found.
    if (it == Registry().end())
      it = Registry().insert(TObjectTypeEntry{type, 0}).first;
    // Keeping the address is sound because elements of a std::set do not move when others come and
    // go.
    m_entry = &*it;
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
  // Counted only after the lookup succeeded, so a throw above leaves no count behind.
  ++m_entry->count;
}

// The kinds are left to be asked again: a copy may be of another class.
TGameObject::TGameObject(const TGameObject& other) : m_entry(other.m_entry) { ++m_entry->count; }

TGameObject& TGameObject::operator=(const TGameObject& other) {
  if (this != &other && m_entry != other.m_entry) {
    ++other.m_entry->count;
    ReleaseEntry(m_entry);
    m_entry = other.m_entry;
  }
  return *this;
}

TGameObject::~TGameObject() { ReleaseEntry(m_entry); }

void TGameObject::ImportText(std::istream&, int) {}
std::string TGameObject::GetTypeName() const { return GetObjectClassName(GetObjectClass()); }
bool TGameObject::IsCustomized() const { return false; }
bool TGameObject::HasText() const { return false; }
void TGameObject::ExportText(std::ostream&, int) const {}
std::string TGameObject::DescribeFormatLoss(int) const { return std::string(); }

// Owners ---------------------------------------------------------------------------------

namespace {
int ReadOwner(TRawIStream& in) {
  // Signed, so that the byte 0xFF is read as -1, nobody, and not as 255.
  signed char owner;
  in >> owner;
  return owner;
}
}  // namespace

TPlayableObject::TPlayableObject(const TObjectType& type, int owner)
    : TGameObject(type), m_owner(owner) {}

TPlayableObject::TPlayableObject(const TObjectType& type, TRawIStream& in, int)
    : TGameObject(type), m_owner(ReadOwner(in)) {}

void TPlayableObject::WriteToStream(TRawOStream& out, int) const {
  out << static_cast<signed char>(m_owner);
}

TFlaggableObject::TFlaggableObject(const TObjectType& type, int owner)
    : TGameObject(type), m_owner(owner) {}

TFlaggableObject::TFlaggableObject(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), m_owner(-1) {
  // Old garrisons and class-87 objects stored no owner.
  if ((type.GetObjectClass() == 33 && formatCode < 4) ||
      (type.GetObjectClass() == 87 && formatCode < 10))
    return;
  m_owner = ReadOwner(in);
  unsigned char reserved[3];
  in >> reserved;
}

// Owner and three zero bytes, four in all, matching what the reader takes.
void TFlaggableObject::WriteToStream(TRawOStream& out, int) const {
  const unsigned char reserved[3] = {};
  out << static_cast<signed char>(m_owner) << reserved;
}

// Identity ---------------------------------------------------------------------------------

std::uint32_t TakeObjectIdentifier() {
  std::uint32_t value = NextIdentifier++;
  // After 0xFFFFFFFF the counter wraps to 0; that value is dropped, 1 is returned and 2 comes
  // next.
  if (value == 0)
    value = NextIdentifier++;
  return value;
}

std::uint32_t GetNextObjectIdentifier() { return NextIdentifier; }
void SetNextObjectIdentifier(std::uint32_t value) { NextIdentifier = value; }

void SeedNextObjectIdentifier(std::uint32_t seconds, std::uint32_t ticks) {
  // Unsigned arithmetic, so overflow just wraps. A sum of 1 gives 2745024.
  NextIdentifier = (seconds + ticks) * 214013u + 2531011u;
}

TLinkableObject::TLinkableObject(const TObjectType& type)
    : TGameObject(type), m_identifier(TakeObjectIdentifier()) {}

TLinkableObject::TLinkableObject(const TObjectType& type, TRawIStream& in, int formatCode)
    : TGameObject(type), m_identifier(TakeObjectIdentifier()) {
  // Codes up to 14 hold no identifier, so the fresh one taken above stays.
  if (formatCode > 14)
    in >> m_identifier;
}

const TGameObject* TLinkableObject::GetHeldObject() const { return nullptr; }
TGameObject* TLinkableObject::GetHeldObject() { return nullptr; }

void TLinkableObject::WriteToStream(TRawOStream& out, int formatIndex) const {
  if (formatIndex > 0)
    out << m_identifier;
}

// Resource type names -------------------------------------------------------------------

std::array<std::string, 8> ResourceTypeNames;

void ResetResourceTypeNames() { ResourceTypeNames.fill(std::string()); }

void ParseResourceTypeNames(const TTextLines& lines) {
  ResetResourceTypeNames();
  // The names were cleared before this check, so a short file leaves them empty, not old.
  if (lines.size() < ResourceTypeNames.size())
    throw TRuntimeError();
  for (std::size_t i = 0; i < ResourceTypeNames.size(); ++i)
    ResourceTypeNames[i] = lines[i];
}
