#pragma once
// One map object on the system clipboard, shared between running editors: the
// object's type record followed by its data in the newest map format's layout,
// exactly as a map file holds them, so pasting rebuilds it with the map readers.
#include "model/GameMap.h"

#include <cstdint>
#include <vector>

class CWnd;

// The format code the clipboard record is written and read with.
constexpr int ObjectClipboardFormatCode = 28;

// The registered clipboard format, registered on first use and kept for the
// process. Raises TRuntimeError when the name is refused.
unsigned ObjectClipboardFormat();

// The clipboard record of an object, and the object rebuilt from one through the
// map's object factory. Damaged records fail with the readers' own failures.
std::vector<std::uint8_t> WriteObjectRecord(const TGameObject& object);
TGameMap::TObjectPtr ReadObjectRecord(const std::vector<std::uint8_t>& bytes);

// Puts the object on the clipboard; false when the clipboard cannot be had.
bool CopyObjectToClipboard(CWnd* owner, const TGameObject& object);
// Whether paste has something to work with.
bool IsObjectOnClipboard();
// The object on the clipboard; null when there is none or the clipboard cannot
// be opened. A damaged record passes its failure on, with the clipboard closed.
TGameMap::TObjectPtr PasteObjectFromClipboard(CWnd* owner);
