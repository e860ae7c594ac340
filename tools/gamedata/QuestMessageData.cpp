// The default quest messages "SeerHut.txt". Invented for the demo data set; each cell
// takes the arguments the editor gives its quest kind.
#include "tools/gamedata/QuestMessageData.h"

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/DataAreas.h"
#include "tools/gamedata/TextWriter.h"

namespace gamedata {

namespace {

struct TKindTexts {
  const char* subject;  // what the hero is asked, completed by the kind's arguments
};

// One per quest kind 1-9, in kind order.
constexpr TKindTexts Kinds[] = {
  {"reach experience level %d"},
  {"raise your skills to %s"},
  {"defeat %s"},
  {"defeat the %s to the %s"},
  {"bring me %s"},
  {"bring me %s"},
  {"bring me %s"},
  {"be %s"},
  {"fly the %s flag"},
};

}  // namespace

std::vector<std::vector<std::string>> QuestMessageRows() {
  std::vector<std::vector<std::string>> rows = {
    {"Default quest messages"},
    {"Message", "Seer's hut", "", "", "Quest guard"},
  };
  static const char* const labels[] = {"First visit", "Next visits", "Completed"};
  for (const TKindTexts& kind : Kinds) {
    const std::string subject = kind.subject;
    rows.push_back({labels[0], "Seek me out when you " + subject + ".", "", "",
                    "None may pass until you " + subject + "."});
    rows.push_back({labels[1], "You have yet to " + subject + ".", "", "",
                    "The way stays shut until you " + subject + "."});
    rows.push_back({labels[2], "You did " + subject + ". Take your reward.", "", "",
                    "You did " + subject + ". Pass freely."});
    rows.push_back({""});
    rows.push_back({""});
  }
  return rows;
}

void AddQuestMessages(TDataSet& data) { data.Bitmaps().Add("SeerHut.txt", ToBytes(JoinRows(QuestMessageRows())), true, 2); }

}  // namespace gamedata
