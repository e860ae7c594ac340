#pragma once
// The scrolling grid of object pictures shown for the object tool: fifteen
// categories of the editor's object types, three pictures a row. A left click
// asks the client to start placing the type, a right click opens its help.
#include "foundation/gdi/DIBSection.h"
#include "platform/ui/Wnd.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TObjectType;
class TObjectPaletteWnd;

class TObjectPaletteWndClient {
public:
  virtual ~TObjectPaletteWndClient() = default;
  virtual bool IsObjectTypeAvailable(TObjectPaletteWnd* palette, const TObjectType& type) = 0;
  virtual void OnObjectTypeChosen(TObjectPaletteWnd* palette, const TObjectType& type) = 0;
};

class TObjectPaletteWnd : public CWnd {
public:
  static constexpr int CategoryCount = 15;
  static constexpr int CellWidth = 66;
  static constexpr int CellHeight = 66;
  static constexpr int Columns = 3;

  // Without a parent the window exists as an object only. Raises TRuntimeError
  // when the window cannot be created.
  TObjectPaletteWnd(CWnd* parent, TObjectPaletteWndClient* client);

  static CSize GetPreferredSize();
  void SetCategory(int k);
  int GetCategory() const { return category; }
  void SetOwner(int owner);
  int GetOwner() const { return owner; }

  const std::vector<const TObjectType*>& GetTypes(int k) const { return categories[static_cast<std::size_t>(k)].types; }
  // The cell under a client point of the current category; -1 for none.
  int CellAt(CPoint client) const;
  // The bound range and the availability of its cells (the visible rows).
  unsigned GetFirstBound() const { return firstBound; }
  unsigned GetBoundEnd() const { return boundEnd; }
  bool IsCellAvailable(unsigned cell) const;
  int GetScrollPosition() const { return categories[static_cast<std::size_t>(category)].scroll; }

  // Tests the availability of every bound cell again; repaints those that changed.
  void IdleUpdate();

  void OnPaint(CPaintDC& dc) override;
  void OnSize(int cx, int cy) override;
  void OnVScroll(int code, int pos) override;
  void OnLButtonDown(unsigned flags, CPoint point) override;
  void OnRButtonDown(unsigned flags, CPoint point) override;
  void OnMouseMove(unsigned flags, CPoint point) override;

private:
  struct TCategory {
    int scroll = 0;
    std::vector<const TObjectType*> types;
  };

  void FillCategories();
  void Unbind();
  void Bind();
  int ClientHeight() const;
  int ScrollMaximum() const;
  void UpdateScrollBar();
  void ScrollTo(int position);
  CRect CellRect(unsigned cell) const;
  void DrawCell(T16bppDIBSection& target, unsigned cell, bool available) const;

  TObjectPaletteWndClient* client;
  unsigned firstBound = 0;
  unsigned boundEnd = 0;
  std::vector<std::uint8_t> available;
  T16bppDIBSection offscreen;
  int category = 0;
  std::array<TCategory, CategoryCount> categories;
  int owner = -1;
};

// The type's name as the palette and the edit window show it in tool tips.
std::string ObjectTypePaletteName(const TObjectType& type);
// The help id of the object type's context help.
unsigned ObjectTypeHelpId(const TObjectType& type);
// Who opens the help popups (the help file is not part of the program).
void SetObjectTypeHelpHandler(std::function<void(unsigned helpId)> handler);
// Opens the type's context-help popup.
void ShowObjectTypeHelp(const TObjectType& type);
