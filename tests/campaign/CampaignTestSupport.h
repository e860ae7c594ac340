#pragma once
// Helpers of the campaign tests: the demo text tables loaded from the data writers,
// and scenario maps whose summary a test fills in directly.
#include <memory>
#include <string>
#include <vector>

#include "CampaignEditor/campaign/CampaignTexts.h"
#include "CampaignEditor/campaign/ScenarioMap.h"
#include "tools/gamedata/CampaignEditorTexts.h"

inline void LoadDemoCampaignTexts() {
  LoadCampaignEditorTextTable(gamedata::CampaignEditorTextRows);
  ParseCampaignTypeTexts(gamedata::CampaignTypeTextLines());
  ParseCampaignMovieList(gamedata::CampaignMovieLines());
  ParseCampaignMusicList(gamedata::CampaignMusicLines());
}

// A map summary set up by the test, over bytes that are not read.
class TTestScenarioMap : public TGzDeflatedScenarioMap, public std::enable_shared_from_this<TTestScenarioMap> {
public:
  explicit TTestScenarioMap(const std::string& fileName, const std::string& title = "Test map")
    : TGzDeflatedScenarioMap(fileName, std::vector<char>(fileName.begin(), fileName.end())) {
    m_title = title;
    m_allowedHeroes.set();
  }

  TScenarioMapPlayer& Player(int p) { return m_players[p]; }
  TAllowedHeroes& AllowedHeroes() { return m_allowedHeroes; }

  // A player that can be human, with a main town of a type (or -1 for none).
  TTestScenarioMap& Human(int p, int townType = -1, bool generatesHero = false, bool randomHero = false) {
    TScenarioMapPlayer& player = m_players[p];
    player.flags = TScenarioMapPlayer::Present | TScenarioMapPlayer::CanBeHuman;
    if (townType >= 0) {
      player.flags |= TScenarioMapPlayer::HasMainTown;
      player.mainTownType = townType;
      if (generatesHero)
        player.flags |= TScenarioMapPlayer::GeneratesHero;
    }
    if (randomHero)
      player.flags |= TScenarioMapPlayer::HasRandomHero;
    return *this;
  }
  TTestScenarioMap& Computer(int p) {
    m_players[p].flags = TScenarioMapPlayer::Present;
    return *this;
  }
  TTestScenarioMap& Hero(int p, int hero, const std::string& name = "") {
    m_players[p].heroes[hero] = name;
    return *this;
  }
};

inline std::shared_ptr<TTestScenarioMap> TestMap(const std::string& fileName, const std::string& title = "Test map") {
  return std::make_shared<TTestScenarioMap>(fileName, title);
}
