#pragma once
// The clipboard with private formats: a registered format is a MIME type
// named after the format's name, holding bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CWnd;

// The same name gives the same format; 0 for an empty name.
unsigned RegisterClipboardFormat(const std::string& name);
std::string ClipboardFormatMimeType(unsigned format);

// Open, empty, set, close: what is set becomes visible when it is closed.
class CClipboard {
public:
  static bool Open(CWnd* owner = nullptr);
  static void Close();
  // Clears the clipboard (the data set after it replaces everything).
  static bool Empty();
  static bool SetData(unsigned format, const std::vector<std::uint8_t>& bytes);
  static std::optional<std::vector<std::uint8_t>> GetData(unsigned format);
  static bool IsFormatAvailable(unsigned format);
};
