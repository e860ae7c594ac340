#pragma once
// What the campaign knows of a scenario's map: a summary read once from the map
// file's header (title, players, heroes, allowed heroes), kept together with the
// file's bytes, which the campaign stores and extracts unchanged.
#include <bitset>
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/GzInflateBuf.h"
#include "foundation/Uncopyable.h"

constexpr int ScenarioMapHeroCount = 156;
using TAllowedHeroes = std::bitset<ScenarioMapHeroCount>;
using THeroNames = std::map<int, std::string>;

// Highest map format code a campaign of an edition (0-2) accepts: 14, 21, 28.
int MapFormatLimit(int editionIndex);

// The campaign's view of one player of a map.
struct TScenarioMapPlayer {
  enum : unsigned char {
    Present = 0x01,         // can be human or can be computer
    CanBeHuman = 0x02,
    HasMainTown = 0x04,
    GeneratesHero = 0x08,   // at the main town
    HasRandomHero = 0x10,
  };
  unsigned char flags = 0;
  int placeholderCount = 0;
  int mainTownType = -1;  // -1 without a main town
  THeroNames heroes;      // the player's hero list: identifier -> name

  bool IsPresent() const { return flags & Present; }
  bool IsHumanPlayable() const { return (flags & (Present | CanBeHuman)) == (Present | CanBeHuman); }
  bool GeneratesMainTownHero() const { return flags & GeneratesHero; }
  bool HasRandomHeroFlag() const { return flags & HasRandomHero; }
  bool HasHero(int hero) const { return heroes.count(hero) != 0; }
};

class TCampaignScenarioMap : private TUncopyable {
public:
  // Base of the failures of building a summary; none carries a text.
  class TCreateFailure : public std::exception {
  public:
    const char* what() const noexcept override { return "The map cannot be used in a campaign."; }
  };
  // The data ends before the header does.
  class TMapFileIsInvalid : public TCreateFailure {};
  // The map's format version is not allowed for the campaign's edition.
  class TMapFileIsIncorrectVersion : public TCreateFailure {
  public:
    TMapFileIsIncorrectVersion(int limit, int version) : m_limit(limit), m_version(version) {}
    int GetLimit() const { return m_limit; }
    int GetVersion() const { return m_version; }
  private:
    int m_limit;
    int m_version;
  };
  // The header says the map is not playable, or no player of it can be human.
  class TMapIsUnplayable : public TCreateFailure {};

  // Reads the map file's header from source. With anyVersion clear only the codes
  // 14, 21 and 28 are accepted, with it set every code up to the edition's limit.
  TCampaignScenarioMap(const std::string& fileName, std::streambuf* source, int editionIndex, bool anyVersion);
  virtual ~TCampaignScenarioMap() = default;

  const std::string& GetFileName() const { return m_fileName; }
  const std::string& GetTitle() const { return m_title; }
  int GetFormatVersion() const { return m_version; }
  // Player 0..7; TRuntimeError for another number.
  const TScenarioMapPlayer& GetPlayer(int player) const;
  const TAllowedHeroes& GetAllowedHeroes() const { return m_allowedHeroes; }
  // False for a number outside 0..155.
  bool IsHeroAllowed(int hero) const;
  const THeroNames& GetCustomHeroNames() const { return m_customHeroNames; }
  // The map's custom name of the hero, else its default name; empty for an unknown hero.
  std::string GetHeroName(int hero) const;

  // First player (0-7) that is present and can be human; -1 when there is none.
  int FirstHumanPlayer() const;

protected:
  // For summaries filled by a derived class.
  explicit TCampaignScenarioMap(const std::string& fileName) : m_fileName(fileName) {}

  std::string m_fileName;
  std::string m_title;
  int m_version = 0;
  TScenarioMapPlayer m_players[8];
  TAllowedHeroes m_allowedHeroes;
  THeroNames m_customHeroNames;
};

// The bytes of a file held in memory.
class TFileContent {
public:
  explicit TFileContent(std::vector<char> bytes) : m_bytes(std::move(bytes)) {}
  std::size_t GetSize() const { return m_bytes.size(); }
  const char* GetData() const { return m_bytes.data(); }
  const std::vector<char>& GetBytes() const { return m_bytes; }

private:
  std::vector<char> m_bytes;
};

// Read-only stream buffer over bytes in memory, able to step back for the gzip reader.
class TStrGzInflateBufBase : public std::streambuf {
public:
  TStrGzInflateBufBase(const char* data, std::size_t size);

protected:
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

// Holds the memory buffer so that it is built before, and outlives, the gzip reader.
struct TStrGzInflateBufSource {
  TStrGzInflateBufSource(const char* data, std::size_t size) : m_memory(data, size) {}
  TStrGzInflateBufBase m_memory;
};

// Gzip data in memory read as its inflated bytes (plain data passes unchanged).
class TStrGzInflateBuf : private TStrGzInflateBufSource, public TGzInflateBuf {
public:
  TStrGzInflateBuf(const char* data, std::size_t size)
    : TStrGzInflateBufSource(data, size), TGzInflateBuf(&m_memory) {}
};

// A map as a campaign holds it: the file's bytes and the summary read from them.
class TGzDeflatedScenarioMap : public TFileContent, public TCampaignScenarioMap {
public:
  TGzDeflatedScenarioMap(const std::string& fileName, std::vector<char> bytes, int editionIndex, bool anyVersion);

protected:
  // For summaries filled by a derived class over any bytes.
  TGzDeflatedScenarioMap(const std::string& fileName, std::vector<char> bytes)
    : TFileContent(std::move(bytes)), TCampaignScenarioMap(fileName) {}
};

using TScenarioMapPtr = std::shared_ptr<const TGzDeflatedScenarioMap>;

// The message that reports a failure to build a map's summary (UI texts 13-16 of
// group 1 completed with the file name); the windows show it in a message box.
std::string ScenarioMapCreateFailureMessage(const std::string& fileName,
                                            const TCampaignScenarioMap::TCreateFailure& failure);

// Where the campaign reader reports a refused stored map before failing: the
// program installs its message box here; by default nothing is shown.
using TScenarioMapFailureReporter = void (*)(const std::string& fileName,
                                             const TCampaignScenarioMap::TCreateFailure& failure);
void SetScenarioMapFailureReporter(TScenarioMapFailureReporter reporter);
void ReportScenarioMapCreateFailure(const std::string& fileName, const TCampaignScenarioMap::TCreateFailure& failure);

// A stored map's file name is a plain name: no folder part ("/" or "\"), no drive,
// not "." or "..", no control characters, so that extracting or reloading it can
// never reach outside the chosen folder.
bool IsPlainMapFileName(const std::string& name);
// The part of a path after its last "/". A backslash belongs to the name here: cut
// at it, the name would be another file's, which Reload and Extract would then use;
// whole, the name is refused as no plain name.
std::string MapFileNameOfPath(const std::string& path);
