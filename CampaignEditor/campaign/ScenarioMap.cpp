/*
 * Answers questions about a map summary, supplies a seekable stream buffer over bytes in memory,
 * and turns map failures into messages. The summary's constructor fills the custom hero names
 * before it calls GetHeroName for heroes without a name of their own, and it calls
 * FirstHumanPlayer last to reject maps that no person can play. Failures can be passed to one
 * process-wide reporter, and the file name helpers cut a path down to a name and decide whether it
 * is a plain one.
 */
#include "CampaignEditor/campaign/ScenarioMap.h"

#include "CampaignEditor/campaign/CampaignTexts.h"
#include "foundation/RuntimeError.h"
#include "foundation/tables/FormatCString.h"
#include "model/HeroTables.h"

int MapFormatLimit(int editionIndex) {
  switch (editionIndex) {
    case 0: return 14;
    case 1: return 21;
    case 2: return 28;
  }
  throw TRuntimeError("Edition index out of range.");
}

const TScenarioMapPlayer& TCampaignScenarioMap::GetPlayer(int player) const {
  if (player < 0 || player >= 8)
    throw TRuntimeError("Player out of range.");
  return m_players[player];
}

bool TCampaignScenarioMap::IsHeroAllowed(int hero) const {
  // The range is tested first because bitset::test throws for a position outside the set.
  return hero >= 0 && hero < ScenarioMapHeroCount && m_allowedHeroes.test(static_cast<std::size_t>(hero));
}

// The custom name wins over the built-in table, and the identifier is checked before it indexes
// HeroTraits.
std::string TCampaignScenarioMap::GetHeroName(int hero) const {
  const auto custom = m_customHeroNames.find(hero);
  if (custom != m_customHeroNames.end())
    return custom->second;
  return IsValidHeroId(hero) ? HeroTraits[hero].name : std::string();
}

int TCampaignScenarioMap::FirstHumanPlayer() const {
  for (int p = 0; p < 8; ++p)
    if (m_players[p].IsHumanPlayable())
      return p;
  return -1;
}

// Memory source ---------------------------------------------------------------------

TStrGzInflateBufBase::TStrGzInflateBufBase(const char* data, std::size_t size) {
  // The get area is only ever read; streambuf wants non-const pointers.
  char* begin = const_cast<char*>(data);
  // The whole block becomes the get area and is not copied, so the bytes must outlive this buffer.
  // With no underflow override, reading past the last byte yields end of file.
  setg(begin, begin, begin + size);
}

TStrGzInflateBufBase::pos_type TStrGzInflateBufBase::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                             std::ios_base::openmode which) {
  const pos_type invalid(off_type(-1));
  if (!(which & std::ios_base::in))
    return invalid;
  off_type base;
  switch (direction) {
    case std::ios_base::beg: base = 0; break;
    case std::ios_base::cur: base = gptr() - eback(); break;
    case std::ios_base::end: base = egptr() - eback(); break;
    default: return invalid;
  }
  const off_type size = egptr() - eback();
  // Compares without first adding base and offset, so a huge offset cannot overflow. With 100
  // bytes and the position at 40, offsets from -40 to 60 are accepted; 60 lands on the end, which
  // is a valid position.
  if (offset < -base || offset > size - base)
    return invalid;
  setg(eback(), eback() + (base + offset), egptr());
  return pos_type(base + offset);
}

TStrGzInflateBufBase::pos_type TStrGzInflateBufBase::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

// Reporting -------------------------------------------------------------------------

std::string ScenarioMapCreateFailureMessage(const std::string& fileName,
                                            const TCampaignScenarioMap::TCreateFailure& failure) {
  using TMap = TCampaignScenarioMap;
  if (const auto* version = dynamic_cast<const TMap::TMapFileIsIncorrectVersion*>(&failure)) {
    // With a limit of 28, version 27 gets the text for one below the limit, while 26 or 29 gets
    // the general one.
    const TTextRef& text = version->GetVersion() == version->GetLimit() - 1 ? CampaignText::MapVersionOneBelowLimit
                                                                             : CampaignText::MapVersionNotAllowed;
    return FormatCString(text, fileName.c_str());
  }
  if (dynamic_cast<const TMap::TMapIsUnplayable*>(&failure))
    return FormatCString(CampaignText::MapNotPlayable, fileName.c_str());
  // Any failure that is neither of the two kinds above is reported as an invalid file.
  return FormatCString(CampaignText::MapFileInvalid, fileName.c_str());
}

namespace {
TScenarioMapFailureReporter Reporter = nullptr;
}

void SetScenarioMapFailureReporter(TScenarioMapFailureReporter reporter) { Reporter = reporter; }

void ReportScenarioMapCreateFailure(const std::string& fileName, const TCampaignScenarioMap::TCreateFailure& failure) {
  // Without an installed reporter the failure is dropped silently; the caller still has to raise
  // its own error.
  if (Reporter)
    Reporter(fileName, failure);
}

// File names ------------------------------------------------------------------------

bool IsPlainMapFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would count as control characters;
    // the cast lets names with accented letters pass.
    const auto u = static_cast<unsigned char>(c);
    // ':' also covers drives ("C:x.ztm") and alternate data streams.
    if (c == '/' || c == '\\' || c == ':' || u < 0x20)
      return false;
  }
  return true;
}

std::string MapFileNameOfPath(const std::string& path) {
  // "maps/a.ztm" gives "a.ztm". A path ending in "/" gives an empty name, which IsPlainMapFileName
  // refuses.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
