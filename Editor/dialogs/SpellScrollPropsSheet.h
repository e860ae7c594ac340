/*
 * Declares the sheet and its general page, which adds the spell to what the treasure page already
 * edits.
 */
#pragma once
// A spell scroll on the map: its spell, message and guards.
#include "Editor/dialogs/TreasurePropsSheet.h"

class TSpellScroll;

class TSpellScrollPropsGeneralPage : public TTreasurePropsGeneralPage {
public:
  enum : int { IdSpellLabel = 1653, IdSpell = 1654 };
  static constexpr unsigned TemplateId = 239;
  TSpellScrollPropsGeneralPage(const TSpellScroll* scroll, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void WriteBack(TTreasure& target) const override;

  // The user's choice shows here only after the page's OnOK has run.
  int GetSpell() const { return spell; }

protected:
  void CreateControls() override;

private:
  // Gives the starting values and the baseline for detecting a change; writing goes through
  // WriteBack's target.
  const TSpellScroll* scroll;
  int spell;
  CStatic spellLabel;
  CComboBox spellList;
};

class TSpellScrollPropsSheet : public TTreasurePropsSheet {
public:
  TSpellScrollPropsSheet(CWnd* parent, TSpellScroll* scroll, int formatIndex);
  TSpellScrollPropsGeneralPage& GeneralPage() const { return *general; }

private:
  // Set in the constructor; the sheet owns the page.
  TSpellScrollPropsGeneralPage* general;
};
