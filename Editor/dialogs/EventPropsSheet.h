/*
 * Declares the general page and the sheet for a map event. The page holds working copies of the
 * player set and the flags between the dialog's start and WriteBack, and the sheet keeps a typed
 * pointer to that page for its callers.
 */
#pragma once
// A map event: who may trigger it, its message, guards and contents.
#include "Editor/dialogs/TreasurePropsSheet.h"
#include "foundation/tables/GameTables.h"

#include <array>
#include <bitset>

class TEvent;

class TEventPropsGeneralPage : public TTreasurePropsGeneralPage {
public:
  // Player boxes use IdPlayer0 + p, so the PlayerCount numbers from 1300 on must stay free of
  // other controls.
  enum : int { IdPlayersGroup = 1643, IdPlayer0 = 1300, IdComputer = 1298, IdCancelAfterVisit = 1661 };
  static constexpr unsigned TemplateId = 261;

  // `present`: players who own a town or hero; only their boxes can change.
  TEventPropsGeneralPage(const TEvent* event, const std::bitset<PlayerCount>* present, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void WriteBack(TTreasure& target) const override;

  const std::bitset<PlayerCount>& GetPlayers() const { return players; }

protected:
  void CreateControls() override;

private:
  const TEvent* event;
  std::bitset<PlayerCount> present;
  // Holds the stored bits until OnOK replaces those of present players.
  std::bitset<PlayerCount> players;
  // Kept as int because DDX_Check exchanges an int.
  int computer = 0, cancelAfterVisit = 0;
  CButton playersGroup, computerBox, cancelBox;
  std::array<CButton, PlayerCount> playerBoxes;
};

class TEventPropsSheet : public TTreasurePropsSheet {
public:
  TEventPropsSheet(CWnd* parent, TEvent* event, const std::bitset<PlayerCount>* present, int formatIndex);
  TEventPropsGeneralPage& GeneralPage() const { return *general; }

private:
  TEventPropsGeneralPage* general;
};
