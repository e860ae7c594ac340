/*
 * Converts between the program's Windows-1252 bytes and Qt strings by way of UTF-8; paths are
 * UTF-8 already and skip the codec.
 */
#include "platform/ui/Text.h"

#include "platform/core/TextCodec.h"

#include <QTextDocument>

QString ToQString(std::string_view win1252) { return QString::fromStdString(Win1252ToUtf8(win1252)); }

std::string FromQString(const QString& text) { return Utf8ToWin1252(text.toStdString()); }

QString ToToolTipText(std::string_view win1252) {
  QString text = ToQString(win1252);
  if (!Qt::mightBeRichText(text))
    return text;
  // Escaping makes the markup characters show as typed; white-space:pre keeps the line breaks and
  // runs of spaces that rich text would collapse.
  return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString ToWindowTitle(QString text) {
  // Doubled, the mark shows as itself.
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  return text;
}

QString PathToQString(const std::string& path) { return QString::fromStdString(path); }

std::string PathFromQString(const QString& path) { return path.toStdString(); }
