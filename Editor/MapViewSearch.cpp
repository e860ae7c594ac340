/*
 * Wires the map view's validate and find commands and runs the object search behind them. Find
 * asks for a pattern and stores it on the view; the next and previous commands reuse that stored
 * pattern, and all three end in the same search. The current level and selection serve as the
 * search position, and a hit moves both, so repeating the command goes on from there.
 */
#include "Editor/MapViewSearch.h"

#include "Editor/EditorIds.h"
#include "Editor/FindDlg.h"
#include "Editor/MapDoc.h"
#include "Editor/MapValidationDlg.h"
#include "Editor/MapView.h"
#include "Editor/NewMapDlg.h"
#include "Editor/ObjectEditDispatch.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/MessageBox.h"

void FindWithViewPattern(TMapView& view, bool backwards) {
  TMapDoc* doc = view.GetMapDoc();
  if (!doc || !doc->GetMap() || view.GetFindPattern() < 0)
    return;
  TMapEditWnd* wnd = view.GetEditWnd();
  // Index 0 stands for no object, both here when nothing is selected and in the result when
  // nothing matches.
  TFindPosition start{view.GetLevel(), wnd ? wnd->GetSelection() : 0};
  TFindPosition found = FindObjectOnMap(*doc->GetMap(), view.GetFindPattern(), start, backwards);
  if (found.index == 0) {
    AfxMessageBox(EditorText::Row<152>.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Object indices belong to one level, so the level is switched before the index is selected, and
  // the window is fetched again after the switch.
  if (found.level != view.GetLevel())
    view.SetLevel(static_cast<std::uint8_t>(found.level));
  if ((wnd = view.GetEditWnd())) {
    wnd->SetSelection(found.index);
    wnd->EnsureObjectVisible(found.index);
  }
}

void AddMapViewSearchCommands(TMapView& view) {
  using namespace EditorCmd;
  view.MapCommand(ValidateMap, [&view] {
    if (TMapDoc* doc = view.GetMapDoc(); doc && doc->GetMap())
      ShowMapValidation(&view, *doc->GetMap());
  });
  view.MapUpdate(ValidateMap, [](CCmdUI& ui) { ui.Enable(true); });

  auto inObjectTool = [&view] { return view.GetTool() == TMapView::ObjectTool; };
  view.MapCommand(ID_EDIT_FIND, [&view, inObjectTool] {
    TMapDoc* doc = view.GetMapDoc();
    if (!inObjectTool() || !doc || !doc->GetMap())
      return;
    int preselected = view.GetFindPattern();
    if (TMapEditWnd* wnd = view.GetEditWnd(); wnd && wnd->GetSelection() != 0)
      if (const TGameObject* object = doc->GetMap()->GetLevel(view.GetLevel()).GetObject(wnd->GetSelection()))
        preselected = FindPatternForObject(*object);
    TFindDlg dialog(&view, preselected);
    if (dialog.DoModal() != IDOK)
      return;
    // Stored first because the search reads the pattern from the view; a cancelled dialog leaves
    // the old one in place.
    view.SetFindPattern(dialog.patternIndex);
    FindWithViewPattern(view, dialog.backwards);
  });
  view.MapUpdate(ID_EDIT_FIND, [inObjectTool](CCmdUI& ui) { ui.Enable(inObjectTool()); });

  auto canRepeat = [&view, inObjectTool] { return inObjectTool() && view.GetFindPattern() != -1; };
  view.MapCommand(FindNext, [&view, canRepeat] {
    if (canRepeat())
      FindWithViewPattern(view, false);
  });
  view.MapUpdate(FindNext, [canRepeat](CCmdUI& ui) { ui.Enable(canRepeat()); });
  view.MapCommand(FindPrevious, [&view, canRepeat] {
    if (canRepeat())
      FindWithViewPattern(view, true);
  });
  view.MapUpdate(FindPrevious, [canRepeat](CCmdUI& ui) { ui.Enable(canRepeat()); });
}

void InstallMapDialogs() {
  InstallNewMapDialog();
  InstallObjectEditDispatch();
}
