/*
 * Declares the property sheet of one treasure box, whose general page supplies its own controls,
 * initialisation and OK handling on top of the shared treasure classes.
 */
#pragma once
// A treasure box: its message, guards and contents.
#include "Editor/dialogs/TreasurePropsSheet.h"

class TBlackBox;

class TBlackBoxPropsGeneralPage : public TTreasurePropsGeneralPage {
public:
  static constexpr unsigned TemplateId = 243;
  TBlackBoxPropsGeneralPage(const TBlackBox* box, int formatIndex);
  bool OnInitDialog() override;
  void OnOK() override;

protected:
  void CreateControls() override;
};

class TBlackBoxPropsSheet : public TTreasurePropsSheet {
public:
  TBlackBoxPropsSheet(CWnd* parent, TBlackBox* box, int formatIndex);
  TBlackBoxPropsGeneralPage& GeneralPage() const { return *general; }

private:
  // Set in the constructor to the page AddOwnedPage returns; this pointer does not own it.
  TBlackBoxPropsGeneralPage* general;
};
