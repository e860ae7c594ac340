#include "CampaignEditor/campaign/ScenarioMap.h"

#include <memory>
#include <new>
#include <optional>

#include "foundation/RawIStream.h"
#include "foundation/RuntimeError.h"
#include "model/HeroTables.h"
#include "model/MapHeader.h"

namespace {

bool IsExactMapFormat(int version) { return version == 14 || version == 21 || version == 28; }

}  // namespace

TCampaignScenarioMap::TCampaignScenarioMap(const std::string& fileName, std::streambuf* source, int editionIndex,
                                           bool anyVersion)
  : m_fileName(fileName) {
  const int limit = MapFormatLimit(editionIndex);
  std::optional<TMapHeader> header;
  try {
    TRawIStream in(source);
    in >> m_version;
    if (m_version > limit || (!anyVersion && !IsExactMapFormat(m_version)))
      throw TMapFileIsIncorrectVersion(limit, m_version);
    header.emplace(in, m_version);
  } catch (const TRawIStream::TReadFailure&) {
    throw TMapFileIsInvalid();
  } catch (const TGzInflateBuf::TDataError&) {
    // A damaged gzip stream is no valid map; letting it pass would reach the
    // program's fatal-error guard when the user merely picked a bad file.
    throw TMapFileIsInvalid();
  } catch (const TMapFileError&) {
    // A header that no map can have (a size that is none of the four, ...) is no
    // valid map either; the map editor refuses it too.
    throw TMapFileIsInvalid();
  }
  if (!header->playable)
    throw TMapIsUnplayable();

  m_title = header->name;
  m_allowedHeroes = header->heroesForHire;
  for (const TMapHeaderCustomHero& custom : header->customHeroes)
    if (!custom.name.empty())
      m_customHeroNames[custom.heroId] = custom.name;

  for (int p = 0; p < MapPlayerCount; ++p) {
    const TMapHeaderPlayer& source = header->players[static_cast<std::size_t>(p)];
    if (!source.canBeHuman && !source.canBeComputer)
      continue;
    TScenarioMapPlayer& player = m_players[p];
    player.flags = TScenarioMapPlayer::Present;
    if (source.canBeHuman)
      player.flags |= TScenarioMapPlayer::CanBeHuman;
    player.placeholderCount = source.openPlaceholders;
    if (source.hasMainTown) {
      player.flags |= TScenarioMapPlayer::HasMainTown;
      player.mainTownType = source.mainTownType;
      if (source.generateHeroAtMainTown)
        player.flags |= TScenarioMapPlayer::GeneratesHero;
    }
    if (source.hasRandomHero)
      player.flags |= TScenarioMapPlayer::HasRandomHero;
    for (const TMapHeaderHero& hero : source.heroes)
      player.heroes[hero.heroId] = hero.name.empty() ? GetHeroName(hero.heroId) : hero.name;
  }
  // Every scenario needs a player that a person can take: the starting options are
  // built around the first one.
  if (FirstHumanPlayer() < 0)
    throw TMapIsUnplayable();
}

namespace {

std::unique_ptr<TStrGzInflateBuf> OpenMapReader(const char* data, std::size_t size) {
  try {
    return std::make_unique<TStrGzInflateBuf>(data, size);
  } catch (const TGzInflateBuf::TDataError&) {
    throw TCampaignScenarioMap::TMapFileIsInvalid();
  } catch (const std::bad_alloc&) {
    throw TAllocationFailure();
  }
}

}  // namespace

// The reader lives until the summary is built, then goes.
TGzDeflatedScenarioMap::TGzDeflatedScenarioMap(const std::string& fileName, std::vector<char> bytes, int editionIndex,
                                               bool anyVersion)
  : TFileContent(std::move(bytes)),
    TCampaignScenarioMap(fileName, OpenMapReader(GetData(), GetSize()).get(), editionIndex, anyVersion) {}
