#pragma once
// A page that picks one of a few kinds with radio buttons and shows the chosen
// kind's child dialog in the place below them (the victory and loss condition
// pages). Every kind keeps its own child, so going back to a kind finds what
// was set there.
#include "Editor/dialogs/PropsSheet.h"
#include "foundation/tables/EditorTextTable.h"
#include "platform/ui/Controls.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>

// The label on top, the kind buttons below it in `columns` columns (one column:
// straight in the page's column), the children's placeholder taking the rest.
void CreateKindChoiceControls(CPropertyPage& page, CStatic& label, int labelId, std::span<CButton> buttons,
                              std::span<const int> buttonIds, CStatic& placeholder, int placeholderId, int columns);

template <class ChildDlg, std::size_t Count>
class TKindChoicePage : public TPropsPage {
public:
  static constexpr int KindCount = static_cast<int>(Count);

  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, buttonIds[0], selected); }

  int GetSelectedKind() const { return selected; }
  ChildDlg& Child(int kind) const { return *children.at(static_cast<std::size_t>(kind)); }

protected:
  // `buttonIds` outlives the page (the page class's own table).
  TKindChoicePage(unsigned templateId, const std::string& title, const std::array<int, Count>& buttonIds,
                  int labelId, int placeholderId, int columns)
      : TPropsPage(templateId, title), buttonIds(buttonIds), labelId(labelId), placeholderId(placeholderId),
        columns(columns) {
    for (int id : buttonIds)
      MapNotify(id, BN_CLICKED, [this] { OnKindClicked(); });
  }

  void CreateControls() override {
    CreateKindChoiceControls(*this, label, labelId, kindButtons, buttonIds, placeholder, placeholderId, columns);
  }

  // The texts, the first kind chosen and the page's own start; kinds the map
  // cannot have are disabled after it, then the children are made.
  void StartKinds(TTextRef labelText, const std::array<TTextRef, Count>& kindTexts) {
    label.SetWindowText(labelText.c_str());
    for (std::size_t k = 0; k < Count; ++k)
      kindButtons[k].SetWindowText(kindTexts[k].c_str());
    ClearModified();
    selected = 0;
    CPropertyPage::OnInitDialog();
  }

  // Every child over the placeholder, the first kind's shown.
  void CreateChildren() {
    for (auto& child : children) {
      child->CreateOver(this, placeholderId);
      child->ShowWindow(SW_HIDE);
    }
    children[0]->ShowWindow(SW_SHOW);
  }

  void Select(int kind) {
    children[static_cast<std::size_t>(selected)]->ShowWindow(SW_HIDE);
    selected = kind;
    UpdateData(false);
    children[static_cast<std::size_t>(selected)]->ShowWindow(SW_SHOW);
  }

  // Chooses the kind of a stored condition; the caller shows it in the child.
  template <class Dlg>
  Dlg& SelectChild(int kind) {
    Select(kind);
    return static_cast<Dlg&>(Child(kind));
  }

  // OK wrote `now` where `before` stood.
  template <class Condition, class Equivalent>
  void NoteConditionChange(const Condition* now, const Condition* before, Equivalent equivalent) {
    NoteChange((now == nullptr) != (before == nullptr) || (now && before && !equivalent(*now, *before)));
  }

private:
  void OnKindClicked() {
    const int old = selected;
    UpdateData(true);
    if (selected < 0 || selected >= KindCount)
      selected = old;
    children[static_cast<std::size_t>(old)]->ShowWindow(SW_HIDE);
    children[static_cast<std::size_t>(selected)]->ShowWindow(SW_SHOW);
  }

  const std::array<int, Count>& buttonIds;
  int labelId, placeholderId, columns;
  CStatic label, placeholder;

protected:
  // Declared after the placeholder: the children go first.
  std::array<CButton, Count> kindButtons;
  std::array<std::unique_ptr<ChildDlg>, Count> children;
  int selected = 0;
};
