/*
 * Declares the page and sheet for a resource pile. The page keeps the pile read-only and holds its
 * edits in its own members until WriteBack is called with a target, while the sheet adds that page
 * and a guardians page.
 */
#pragma once
// A resource pile (random ones too): a random or a given amount, message and guards.
#include "Editor/dialogs/ObjectPropsHelpers.h"
#include "Editor/dialogs/TreasurePropsSheet.h"

class TGameResource;

class TResourcePropsGeneralPage : public TTreasurePropsGeneralPage {
public:
  enum : int { IdAmountGroup = 1655, IdRandom = 1656, IdGiven = 1657, IdAmount = 1658, IdSpin = 1659, IdAmountNote = 1660 };
  static constexpr unsigned TemplateId = 240;
  static constexpr int MaxDigits = 5;
  static constexpr int MaxAmount = 99999;
  // Lower than MaxAmount, so amounts above 32767 can be typed but not reached with the spin.
  static constexpr int SpinMax = 32767;

  TResourcePropsGeneralPage(const TGameResource* resource, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
  void WriteBack(TTreasure& target) const override;

  int GetAmount() const { return amount; }

protected:
  void CreateControls() override;

private:
  // Reads the button directly, since choice may not yet reflect a click.
  int GroupChoice() const { return givenRadio.GetCheck() ? 1 : 0; }

  const TGameResource* resource;
  int amount;
  int choice = 0;
  CButton amountGroup, randomRadio, givenRadio;
  CEdit amountEdit;
  CSpinButtonCtrl spin;
  CStatic amountNote;
  // Declared after the controls and choice because members are initialised in declaration order.
  TRandomAmountField field{amountEdit, spin, randomRadio, givenRadio, choice, MaxAmount};
};

class TResourcePropsSheet : public TTreasurePropsSheet {
public:
  TResourcePropsSheet(CWnd* parent, TGameResource* resource, int formatIndex);
  TResourcePropsGeneralPage& GeneralPage() const { return *general; }

private:
  TResourcePropsGeneralPage* general;
};
