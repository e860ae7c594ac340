// vexmere, the Quorvane map editor.
#include "Editor/MapEditorApp.h"

int main(int argc, char** argv) { return RunMapEditor(argc, argv); }
