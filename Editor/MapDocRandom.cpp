// A random map: the generator writes a whole map file into memory, and the
// document reads it back exactly as it reads a file from disk.
#include "Editor/MapDoc.h"

#include "Editor/MapGenerationProgressDlg.h"
#include "Editor/rmg/RandomMapGenerator.h"
#include "Libraries/ResourceManager/StreamBufFile.h"
#include "foundation/GzDeflateBuf.h"
#include "foundation/GzInflateBuf.h"
#include "foundation/tables/EditorTextTable.h"
#include "model/MapLevel.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

#include <sstream>

bool TMapDoc::GenerateRandomMap() {
  const TNewMapParameters& p = newMapParameters;
  if (!p.randomOptions)
    return false;
  int size = GetMapSizeOfIndex(p.sizeIndex);
  type_random_map_parameters parameters(size, size, p.twoLevels ? 2 : 1);
  parameters.map_format = p.format;
  const TRandomMapOptions& o = *p.randomOptions;
  parameters.humans = o.humans;
  parameters.human_teams = o.humanTeams;
  parameters.computers = o.computers;
  parameters.computer_teams = o.computerTeams;
  parameters.water = o.water;
  parameters.monster_strength = o.monsters;

  std::stringbuf output(std::ios::out | std::ios::binary);
  unsigned char result;
  {
    TGzDeflateBuf deflate(&output, -1, 0);
    ResourceManager::TStreamBufFile file(&deflate);
    {
      CFrameWnd* frame = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
      TMapGenerationProgressDlg progress(frame);
      result = parameters.run_random_map_generator(file, &progress);
    }
    // The member must be complete before anything reads it.
    if (result == kRandomMapWritten) {
      try {
        deflate.Finish();
      } catch (const std::exception&) {
        result = kRandomMapWriteFailed;
      }
    }
  }
  if (result != kRandomMapWritten) {
    AfxMessageBox(EditorText::Row<214>.c_str(), MB_OK);
    return false;
  }
  std::stringbuf input(output.str(), std::ios::in | std::ios::binary);
  TGzInflateBuf inflate(&input);
  map = ReadMap(inflate);
  currentChangeId = 0;
  lastChangeId = 1;
  // A generated map has not been saved yet.
  SetModifiedFlag(true);
  return true;
}
