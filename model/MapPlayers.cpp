/*
 * Compares two player records, and maps object classes to the shared counters that limit how many
 * instances a map may hold. InstanceLimitTable holds the limits, and GetInstanceCounter builds its
 * reverse index from that table once. A counter is a position in the table.
 */
#include "model/MapPlayers.h"

#include "foundation/tables/GameTables.h"

bool operator==(const TMapPlayer& a, const TMapPlayer& b) {
  // HasMainTown is left out of the mask; the mainTown keys are compared instead.
  const std::uint8_t compared = TMapPlayer::CanBeHuman | TMapPlayer::CanBeComputer |
                                TMapPlayer::MainTownOption | TMapPlayer::CustomTownTypes;
  return (a.flags & compared) == (b.flags & compared) && a.aiTactic == b.aiTactic &&
         a.mainTown == b.mainTown && a.townTypes == b.townTypes && a.anyTownType == b.anyTownType;
}

const std::vector<TInstanceLimit>& InstanceLimitTable() {
  static const std::vector<TInstanceLimit> table = {
      {{26}, 200}, {{6}, 200},  {{57}, 48},  {{8}, 64},   {{100}, 32}, {{23}, 32},  {{32}, 32},
      {{51}, 32},  {{61}, 32},  {{102}, 32}, {{41}, 32},  {{4}, 32},   {{47}, 32},  {{107}, 32},
      {{92}, 32},  {{55}, 32},  {{48}, 32},  {{22}, 32},  {{39}, 32},  {{83}, 48},  {{7}, 32},
      {{91, 59}, 128},         {{33, 219}, 48},          {{53, 42, 220}, 144},
      {{17, 20, 216, 217, 218}, 144}};
  return table;
}

int GetInstanceCounter(int objectClass) {
  // Classes of one row share a counter: 91 and 59 both give 21. Unlisted classes keep -1.
  static const std::array<int, ObjectClassCount> counterOf = [] {
    std::array<int, ObjectClassCount> result;
    result.fill(-1);
    const auto& table = InstanceLimitTable();
    for (std::size_t k = 0; k < table.size(); ++k)
      for (int c : table[k].classes)
        result[c] = static_cast<int>(k);
    return result;
  }();
  return IsValidObjectClass(objectClass) ? counterOf[objectClass] : -1;
}
