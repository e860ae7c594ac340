#pragma once
// The campaign file (.ztc): one gzip member with the campaign's records, then the
// stored map files byte for byte. Versions 3, 5 and 6 belong to the editions 0, 1, 2.
#include <memory>
#include <string>
#include <utility>

#include "CampaignEditor/campaign/Campaign.h"
#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"
#include "foundation/RuntimeError.h"

class CFile;

constexpr int CurrentCampaignFileVersion = 6;

// The campaign file cannot be loaded.
class TCampaignDocLoadFailure : public TRuntimeError {
public:
  TCampaignDocLoadFailure() = default;
};

// The file's version is not 3, 5 or 6.
class TCampaignDocInvalidFileVersion : public TCampaignDocLoadFailure {
public:
  TCampaignDocInvalidFileVersion(int found, int current) : m_found(found), m_current(current) {}
  int GetFoundVersion() const { return m_found; }
  int GetCurrentVersion() const { return m_current; }

private:
  int m_found;
  int m_current;
};

// 3, 5, 6 for the editions 0, 1, 2; TRuntimeError for another edition.
int CampaignFileVersion(int editionIndex);
// 0, 1, 2 for the versions 3, 5, 6; -1 for another version.
int CampaignEditionOfVersion(int version);
// The crossover creatures that the file of an edition keeps: the first 138 in
// version 3, all 145 in versions 5 and 6.
int CrossoverCreatureCountOfEdition(int editionIndex);

// The record of one slot as the file holds it.
struct TScenarioFileRecord : TScenarioContents {
  std::string mapName;
  int mapSize = 0;

  // Values that index tables or slots are checked: one outside its range raises
  // TCampaignDocLoadFailure.
  void Read(TRawIStream& in, int version, int slotCount);
  void Write(TRawOStream& out, int editionIndex, int slotCount) const;
};

std::unique_ptr<TScenarioPrologue> ReadScenarioPrologue(TRawIStream& in);
void WriteScenarioPrologue(TRawOStream& out, const TScenarioPrologue* prologue);
std::unique_ptr<TScenarioStartingOptions> ReadScenarioStartingOptions(TRawIStream& in, int slotCount);
void WriteScenarioStartingOptions(TRawOStream& out, const TScenarioStartingOptions* options);
std::unique_ptr<TScenarioStartingBonus> ReadScenarioStartingBonus(TRawIStream& in);
void WriteScenarioStartingBonus(TRawOStream& out, const TScenarioStartingBonus& bonus);
TScenarioCrossover ReadScenarioCrossover(TRawIStream& in, int version);
void WriteScenarioCrossover(TRawOStream& out, const TScenarioCrossover& crossover, int editionIndex);

// Writes parts 1 and 2 at the file's position. Write failures of the streams or of
// the file (TRawOStream::TWriteFailure, CFileException) pass to the caller.
void WriteCampaign(const TCampaign& campaign, int editionIndex, CFile* file);

// Reads a campaign and the edition index of its version from the file's position.
// A version other than 3, 5, 6 raises TCampaignDocInvalidFileVersion; any other
// failure TCampaignDocLoadFailure (a refused stored map is reported first).
std::pair<TCampaign, int> ReadCampaign(CFile* file);
