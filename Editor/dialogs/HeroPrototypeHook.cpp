#include "Editor/dialogs/MapSpecsAvailableHeroesPage.h"

// Until the hero prototype sheet is part of the editor, Edit changes nothing.
bool EditHeroPrototype(CWnd*, TGameMap*, int) { return false; }
