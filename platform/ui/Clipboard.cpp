/*
 * Maps numbered private formats to MIME types and carries their bytes through Qt's clipboard. A
 * format's number is the index of its name in a process-wide table plus FirstFormat. Writing is a
 * transaction on one shared state: Open, then Empty or SetData, which collect into a pending
 * QMimeData, then Close, which hands it to Qt. Reading goes straight to Qt's clipboard, needs no
 * Open and does not see pending data.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

// Names are only appended, so a number once given out keeps its name for the life of the process.
std::vector<std::string>& Formats() {
  static std::vector<std::string> formats;
  return formats;
}

// Private format numbers start where the desktop platform's did.
constexpr unsigned FirstFormat = 0xC000;

struct TOpenClipboard {
  bool open = false;
  bool changed = false;
  std::unique_ptr<QMimeData> pending;
};

TOpenClipboard& State() {
  static TOpenClipboard state;
  return state;
}

} // namespace

unsigned RegisterClipboardFormat(const std::string& name) {
  if (name.empty())
    return 0;
  auto& formats = Formats();
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (formats[i] == name)
      return FirstFormat + static_cast<unsigned>(i);
  formats.push_back(name);
  return FirstFormat + static_cast<unsigned>(formats.size() - 1);
}

std::string ClipboardFormatMimeType(unsigned format) {
  auto& formats = Formats();
  if (format < FirstFormat || format - FirstFormat >= formats.size())
    return {};
  std::string mime = "application/x-";
  // Characters outside the plain set become '-': "My Data" gives application/x-My-Data.
  for (char ch : formats[format - FirstFormat]) {
    bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
                 ch == '-' || ch == '+';
    mime += plain ? ch : '-';
  }
  return mime;
}

bool CClipboard::Open(CWnd*) {
  auto& s = State();
  if (s.open || !QGuiApplication::clipboard())
    return false;
  s.open = true;
  s.changed = false;
  s.pending.reset();
  return true;
}

void CClipboard::Close() {
  auto& s = State();
  if (!s.open)
    return;
  // A session that changed nothing leaves the clipboard as it was. The pending object is released
  // because setMimeData takes ownership of it.
  if (s.changed)
    QGuiApplication::clipboard()->setMimeData(s.pending ? s.pending.release() : new QMimeData);
  s.pending.reset();
  s.open = false;
}

bool CClipboard::Empty() {
  auto& s = State();
  if (!s.open)
    return false;
  s.pending = std::make_unique<QMimeData>();
  s.changed = true;
  return true;
}

bool CClipboard::SetData(unsigned format, const std::vector<std::uint8_t>& bytes) {
  auto& s = State();
  std::string mime = ClipboardFormatMimeType(format);
  if (!s.open || mime.empty())
    return false;
  // Without an Empty before it, the pending object starts blank; Close still replaces the whole
  // clipboard with it, so formats that were there before are gone.
  if (!s.pending)
    s.pending = std::make_unique<QMimeData>();
  s.pending->setData(QString::fromStdString(mime),
                     QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  s.changed = true;
  return true;
}

std::optional<std::vector<std::uint8_t>> CClipboard::GetData(unsigned format) {
  std::string mime = ClipboardFormatMimeType(format);
  const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  if (mime.empty() || !data || !data->hasFormat(QString::fromStdString(mime)))
    return std::nullopt;
  QByteArray bytes = data->data(QString::fromStdString(mime));
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool CClipboard::IsFormatAvailable(unsigned format) {
  std::string mime = ClipboardFormatMimeType(format);
  const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  return !mime.empty() && data && data->hasFormat(QString::fromStdString(mime));
}
