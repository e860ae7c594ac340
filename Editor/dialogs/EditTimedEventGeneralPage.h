#pragma once
// The general page of a timed event (map and town events): name, message, the
// players it is for, human and computer, first day and repetition. A blank
// name holds the sheet's OK button disabled.
#include "Editor/dialogs/PropsSheet.h"
#include "model/MapEvents.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstdint>
#include <string>

// Simple form: the sheet's OK button follows the page directly.
class TEditTimedEventGeneralPageParentSheet : public TParentSheet {
protected:
  ~TEditTimedEventGeneralPageParentSheet() = default;
};

class TEditTimedEventGeneralPage : public TPropsPage {
public:
  enum : int {
    IdMessage = 1268, IdComputer = 1298, IdHuman = 1299, IdFirstPlayer = 1300, IdRepeat = 1326,
    IdFirstDay = 1327, IdFirstDaySpin = 1328, IdName = 1329, IdMessageLabel = 1641, IdPlayersGroup = 1643,
    IdNameLabel = 1664, IdFirstDayLabel = 1665, IdRepeatLabel = 1666,
  };
  static constexpr int MaxFirstDay = 672;
  static constexpr int MaxMessageInFirstEdition = 300;
  // The repeat choices in list order, in days.
  static constexpr std::array<int, 11> RepeatDays = {0, 1, 2, 3, 4, 5, 6, 7, 14, 21, 28};

  TEditTimedEventGeneralPage(TEditTimedEventGeneralPageParentSheet* parent, const TTimedEvent* event,
                             std::uint8_t playersPresent, int formatIndex);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The page's results, read by its owner when the page is modified.
  std::string name, message;
  int computer = 0, human = 0;
  std::uint8_t players = 0;
  int firstDay = 0;
  int repeatInterval = 0;

protected:
  void CreateControls() override;

private:
  void OnNameChanged();
  void OnFirstDayKillFocus();
  void OnComputerClicked();
  void OnHumanClicked();

  CButton humanBox;
  CComboBox repeatList;
  CSpinButtonCtrl firstDaySpin;
  CEdit firstDayEdit, messageEdit, nameEdit;
  CButton computerBox, playersGroup;
  CStatic nameLabel, messageLabel, firstDayLabel, repeatLabel;
  TEditTimedEventGeneralPageParentSheet* parent;
  const TTimedEvent* event;
  std::uint8_t playersPresent;
  int formatIndex;
  std::array<CButton, 8> playerBoxes;
  bool nameBlank = false;
};
