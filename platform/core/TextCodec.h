#pragma once
// Text in the model is bytes in the game's Western code page (Windows-1252);
// windows and file names speak UTF-8. These two functions are the only bridge.
#include <string>
#include <string_view>

// Every byte maps to a character; the five bytes the code page leaves undefined
// map to the C1 control of the same value, so the round trip is lossless.
std::string Win1252ToUtf8(std::string_view bytes);

// Characters without a Windows-1252 byte become '?'; malformed UTF-8 sequences
// become '?' too, one per bad byte.
std::string Utf8ToWin1252(std::string_view utf8);

// A file name (UTF-8, as the file system spells it) put into a program text.
inline std::string PathToText(std::string_view path) { return Utf8ToWin1252(path); }
