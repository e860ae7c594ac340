/*
 * Checks, edits and serializes the seven stacks of an army. Read and Write go through the slots in
 * array order and leave the layout of one slot to ReadSlot and WriteSlot: the creature type in one
 * or two bytes, then a 16-bit count.
 */
#include "model/Army.h"

#include <algorithm>
#include <string>

#include "foundation/tables/GameTables.h"

bool IsValidArmyCreature(int type) {
  return type == -1 || (type >= LowestRandomCreature && type < -1) || IsValidCreature(type);
}

int LimitStackCount(int count) { return std::clamp(count, 0, MaxStackCount); }

bool TArmy::IsEmpty() const {
  return std::all_of(m_stacks.begin(), m_stacks.end(), [](const TArmyStack& s) { return s.IsEmpty(); });
}

void TArmy::SetStack(int slot, int type, int count) {
  // at() throws std::out_of_range for a slot outside 0..6; the type is stored unchecked.
  TArmyStack& stack = m_stacks.at(slot);
  stack.type = type;
  stack.count = LimitStackCount(count);
}

void TArmy::Read(TRawIStream& in, int formatCode) {
  Clear();
  for (TArmyStack& stack : m_stacks)
    ReadSlot(in, formatCode, stack);
}

void TArmy::Write(TRawOStream& out, int formatIndex) const {
  for (const TArmyStack& stack : m_stacks)
    WriteSlot(out, stack, formatIndex);
}

void TArmy::ReadSlot(TRawIStream& in, int formatCode, TArmyStack& stack) {
  int type;
  if (formatCode < 20) {
    unsigned char b;
    in >> b;
    // The byte form holds the low byte of the type: 255 is an empty slot, and the
    // bytes of the random creatures (-2 .. -15) come back as those.
    type = b >= 256 + LowestRandomCreature ? b - 256 : b;
  } else {
    short s;
    in >> s;
    // Two bytes hold negative types directly. In the byte form 241 becomes -15, while 240 stays
    // 240.
    type = s;
  }
  short count;
  in >> count;
  // Checked before the assignments, so a refused record leaves this stack as it was.
  if (!IsValidArmyCreature(type))
    throw TObjectRecordError("Unknown creature " + std::to_string(type) + ".");
  stack.type = type;
  stack.count = count;
}

void TArmy::WriteSlot(TRawOStream& out, const TArmyStack& stack, int formatIndex) {
  if (formatIndex == 0)
    out << static_cast<unsigned char>(stack.type);
  else
    out << static_cast<short>(stack.type);
  out << static_cast<short>(stack.count);
}
