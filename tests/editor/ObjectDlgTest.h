#pragma once
// What the tests of the object dialogs and sheets share: the model's test
// tables and objects, the editor texts, a scripted modal loop, and short ways
// to drive a dialog or one page of a sheet as the user would.
#include "TestObjects.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Ids.h"
#include "platform/ui/ModalScript.h"
#include "platform/ui/PropertySheet.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ObjectDlgTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // One object of the model's own classes on a type of the class.
  template <class T, class... A>
  TPlainObject<T> Make(int objectClass, int subclass = 0, A&&... args) {
    return TPlainObject<T>(MakeType({.def = "obj" + std::to_string(objectClass) + "_" + std::to_string(subclass) + ".def",
                                     .objectClass = objectClass,
                                     .objectSubclass = subclass,
                                     .trigger = Tiles({{0, 0}}),
                                     .terrains = 0xff}),
                           std::forward<A>(args)...);
  }

  // Town type names "Town0".."Town8" and "Random town", every building named
  // "B<file>/<row>" with the description "D<row>".
  static void LoadTownTexts();

  // Runs the dialog; `act` does what the user does, then the button is pressed.
  static int Run(CDialog& dialog, std::function<void(CDialog&)> act, int button = IDOK);
  // Runs the sheet on page `page`; `act` works on that page, then the button is pressed.
  static int RunPage(CPropertySheet& sheet, int page, std::function<void(CPropertyPage&)> act, int button = IDOK);

  static void Type(CDialog& d, int id, const std::string& text);
  // Types and leaves the edit.
  static void TypeAndLeave(CDialog& d, int id, const std::string& text);
  static void Click(CDialog& d, int id) { d.GetDlgItemAs<CButton>(id)->Click(); }
  static bool Checked(CDialog& d, int id) { return d.GetDlgItemAs<CButton>(id)->GetCheck() != 0; }
  static bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
  static std::string Text(CDialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }
  // Chooses the combo item of the value as the user would.
  static void Choose(CDialog& d, int id, int value);
  static int ComboValue(CDialog& d, int id);
  static std::vector<int> ComboValues(CDialog& d, int id);
};
