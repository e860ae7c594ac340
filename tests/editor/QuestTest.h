#pragma once
// The quest, reward and quest location dialog tests: the model fixture with named
// table entries, the demo editor texts and default messages, and a scripted modal loop.
#include "TestObjects.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class THero;
class TMonster;

class QuestTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Quest locations of both kinds (1 x 1).
  TObjectType SeersHut() const;
  TObjectType QuestGuard() const;
  // An object added to the map, found again for changes.
  template <class T>
  T& AddAt(TGameMap& map, const TObjectType& type, int x, int y, bool underground = false, int owner = -1) {
    const int index = Add(map, type, x, y, owner, underground);
    return dynamic_cast<T&>(*map.GetMutableObject(underground, index));
  }

  // What the user does with controls of a dialog (a child dialog included).
  static void Type(CDialog& d, int id, const std::string& text);
  static void Leave(CDialog& d, int id);  // the edit loses the focus
  static void Click(CDialog& d, int id);
  static void Choose(CDialog& d, int id, std::uintptr_t itemData);  // combo box by item data
  static void SelectListItem(CDialog& d, int id, int index);        // list box, -1 for none
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
  static std::string Text(CDialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }
  static std::vector<std::uintptr_t> ComboData(CDialog& d, int id);
  static std::vector<std::uintptr_t> ListData(CDialog& d, int id);
  static std::uintptr_t SelectedData(CDialog& d, int id);
};
