#pragma once
// Where text enters or leaves a widget: program text is Windows-1252 bytes,
// file names are native (UTF-8).
#include <QString>

#include <string>
#include <string_view>

QString ToQString(std::string_view win1252);
std::string FromQString(const QString& text);
// For a tool tip window, which would take text that looks like markup as markup.
QString ToToolTipText(std::string_view win1252);

// For a window's title bar, which would hide "[*]" as the place of its unsaved-changes mark.
QString ToWindowTitle(QString text);

QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);
