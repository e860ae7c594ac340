#pragma once
// The family of treasure sheets (artifact, spell scroll, resource, treasure
// box, event): a general page of each kind's own with the treasure's message,
// the guardians page, and for boxes and events the contents page. The object
// is edited directly: after the modal loop every modified page's values are
// written into it.
#include "Editor/dialogs/PropsSheet.h"
#include "platform/ui/Controls.h"

#include <string>

class QGridLayout;
class TBlackBox;
class TBlackBoxPropsContentsPage;
class TTreasure;
class TTreasurePropsGuardiansPage;

// What every treasure's general page does with the message.
class TTreasurePropsGeneralPage : public TPropsPage {
public:
  enum : int { IdNameLabel = 1650, IdName = 1651, IdMessageLabel = 1641, IdMessage = 1268, IdNote = 1652 };

  // Writes the page's values into the treasure (only when it is modified).
  virtual void WriteBack(TTreasure& target) const;
  const std::string& GetMessageResult() const { return result; }

protected:
  TTreasurePropsGeneralPage(unsigned templateId, const TTreasure* treasure, int formatIndex);

  // The name line: a label and the object's type name.
  void AddNameLine(QGridLayout* grid, int row);
  // The message label, the edit below it and, when asked, a note under it.
  void AddMessage(QGridLayout* grid, int row, bool withNote);
  // Before the base initialisation: the message as the edit shows it.
  void LoadMessage();
  // After it: the limit of the oldest format, and the text with its line breaks.
  void ShowMessage();
  // At OK: the message with plain line feeds; true when it differs.
  bool ReadMessage();

  const TTreasure* treasure;
  int formatIndex;
  CStatic nameLabel, name, messageLabel, note;
  CEdit messageEdit;

private:
  std::string result;
};

class TTreasurePropsSheet : public TPropsSheet {
public:
  // Runs the sheet, then writes every modified page into the treasure.
  int DoModal() override;
  TTreasurePropsGuardiansPage& GuardiansPage() const { return *guardians; }
  // Only the box and event sheets have one.
  TBlackBoxPropsContentsPage* ContentsPage() const { return contents; }

protected:
  TTreasurePropsSheet(int captionClass, CWnd* parent, TTreasure* treasure);
  ~TTreasurePropsSheet() override;

  void SetGeneralPage(TTreasurePropsGeneralPage& page) { general = &page; }
  void AddGuardiansPage(int formatIndex, unsigned helpId);
  // The contents page, third page of the box and event sheets; DoModal writes
  // its values into the box's contents (detached first).
  void AddContentsPage(TBlackBox& box, int formatIndex, unsigned helpId);

private:
  void WriteContents();

  TTreasure* treasure;
  TTreasurePropsGeneralPage* general = nullptr;
  TTreasurePropsGuardiansPage* guardians = nullptr;
  TBlackBox* contentsBox = nullptr;
  TBlackBoxPropsContentsPage* contents = nullptr;
};
