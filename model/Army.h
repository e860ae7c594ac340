#pragma once
// The seven-stack army of heroes, towns, garrisons and guards, and the failure of an
// object record that names something outside the game's tables.
#include <array>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"

// An object record names a creature, artifact, spell, skill or kind that no table holds.
class TObjectRecordError : public TRuntimeError {
public:
  using TRuntimeError::TRuntimeError;
};

constexpr int ArmySlotCount = 7;
// The file keeps a stack's count in a signed 16-bit field.
constexpr int MaxStackCount = 32767;
// -2 .. -15 stand for a random creature of a generator class in armies.
constexpr int LowestRandomCreature = -15;

// -1 (empty), a random creature of a generator class or a creature of the table.
bool IsValidArmyCreature(int type);

struct TArmyStack {
  int type = -1;
  int count = 0;
  bool IsEmpty() const { return type == -1; }
  friend bool operator==(const TArmyStack&, const TArmyStack&) = default;
};

class TArmy {
public:
  void Clear() { m_stacks.fill(TArmyStack()); }
  bool IsEmpty() const;
  const TArmyStack& GetStack(int slot) const { return m_stacks.at(slot); }
  // The count is kept within 0..MaxStackCount so that the file can hold it.
  void SetStack(int slot, int type, int count);
  void ClearStack(int slot) { m_stacks.at(slot) = TArmyStack(); }

  // Clears, then reads the seven stacks; stacks read before a failure stay.
  void Read(TRawIStream& in, int formatCode);
  void Write(TRawOStream& out, int formatIndex) const;
  static void ReadSlot(TRawIStream& in, int formatCode, TArmyStack& stack);
  static void WriteSlot(TRawOStream& out, const TArmyStack& stack, int formatIndex);

  friend bool operator==(const TArmy&, const TArmy&) = default;

private:
  std::array<TArmyStack, ArmySlotCount> m_stacks;
};

// Clamps a count to the stack limit.
int LimitStackCount(int count);
