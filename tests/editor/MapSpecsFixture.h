#pragma once
// The map specifications sheet run on a model map with the editor texts of the
// demo data: each test drives one page as the user would and presses a button.
#include "TestObjects.h"

#include "Editor/dialogs/MapSpecsSheet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"

#include <functional>
#include <type_traits>

class TMapSpecsFixture : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the sheet with the page shown, lets `act` work on it and presses
  // `button`; returns whether the sheet reported a change.
  template <class P>
  bool Run(TGameMap& map, P& (TMapSpecsSheet::*which)() const, std::function<void(P&)> act, int button = IDOK,
           int frequency = 0) {
    TMapSpecsSheet sheet(nullptr, &map, frequency);
    TModalScript::PushDialog([act, which, button](CDialog& d) {
      auto& s = static_cast<TMapSpecsSheet&>(d);
      P& page = (s.*which)();
      s.SetActivePage(&page);
      act(page);
      d.PressButton(button);
    });
    sheet.DoModal();
    return sheet.IsModified();
  }

  static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  static void Click(CDialog& dialog, int id) { dialog.GetDlgItemAs<CButton>(id)->Click(); }
  static bool Checked(CDialog& dialog, int id) { return dialog.GetDlgItemAs<CButton>(id)->GetCheck() == BST_CHECKED; }
  static void SetText(CDialog& dialog, int id, const std::string& text) { dialog.GetDlgItem(id)->SetWindowText(text); }
  static void KillFocus(CDialog& dialog, int id) { dialog.OnChildNotify(id, TNotifyInfo{EN_KILLFOCUS}); }
  // Selects the item as the user would (the selection notice included).
  static void Choose(CDialog& dialog, int id, int item);
  static void ChooseCombo(CDialog& dialog, int id, int item);

  // A two-player map: a town for players 0 and 1, a hero of player 0 and a monster.
  TGameMap PopulatedMap(int format = 2);
  // Names and classes for the artifacts and spells of the lists.
  static void FillArtifactsAndSpells();
};
