// coldrin, the Quorvane campaign editor.
#include "CampaignEditor/CampaignEditorApp.h"

int main(int argc, char** argv) { return RunCampaignEditor(argc, argv); }
