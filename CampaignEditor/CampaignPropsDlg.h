#pragma once
// The two dialogs on the campaign as a whole: the new campaign's type and edition,
// and an existing campaign's name, description, option flag, music and edition.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>

class CView;
class TCampaignDoc;

class TNewCampaignDlg : public CDialog {
public:
  enum : int { IdTypeList = 1008, IdTypeLabel = 1089, IdEdition1 = 1849, IdEdition2 = 1922, IdEditionGroup = 1105 };

  TNewCampaignDlg(CWnd* parent, int edition, int type);
  bool OnInitDialog() override;
  void OnOK() override;

  int GetEdition() const { return edition; }
  int GetCampaignType() const { return type; }

protected:
  void CreateControls() override;

private:
  void OnEditionClicked();
  void FillTypes(int firstType, int lastType);

  CListBox typeList;
  CStatic typeLabel;
  CButton editionGroup, edition1, edition2, okButton, cancelButton, helpButton;
  int radio = -1;
  int edition;
  int type;
};

class TCampaignPropsDlg : public CDialog {
public:
  enum : int {
    IdTypeName = 1000, IdName = 1001, IdDescription = 1002, IdOptionFlag = 1068, IdMusic = 1103,
    IdTypeLabel = 1076, IdNameLabel = 1077, IdDescriptionLabel = 1078, IdMusicLabel = 1104,
    IdEdition1 = 1849, IdEdition2 = 1922, IdEditionGroup = 1105,
  };

  TCampaignPropsDlg(CView* parent, TCampaignDoc& doc);
  // Runs the dialog; on OK with a change the document takes it.
  int DoModal() override;
  bool OnInitDialog() override;
  void OnOK() override;
  bool IsChanged() const { return changed; }

protected:
  void CreateControls() override;

private:
  void EnableMusic();

  CComboBox music;
  CButton optionFlag;
  CEdit nameEdit;
  CStatic typeName;
  CEdit descriptionEdit;
  CStatic typeLabel, nameLabel, descriptionLabel, musicLabel;
  CButton editionGroup, edition1, edition2, okButton, cancelButton, helpButton;
  int radio = -1;
  TCampaignDoc& doc;
  bool changed = false;
  int edition = 0;
  std::string name, description;
  unsigned char flag = 0;
  int musicIndex = 0;
};
