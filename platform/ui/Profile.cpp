/*
 * Reads and writes single settings in an INI file through QSettings. The object keeps just the two
 * names the path is built from; each read or write works out the path again, opens its own
 * QSettings and finds the value under the key KeyOf builds. Binary data is stored as a QByteArray
 * and the rest as text, and the string and binary readers use that type to turn away each other's
 * entries.
 */
#include "platform/ui/Profile.h"

#include "platform/ui/Text.h"

#include <QSettings>
#include <QStandardPaths>

#include <climits>

namespace {

// Section and entry names may hold any character; QSettings treats '/' as a
// group separator, so keys are built as "section/entry" with '/' escaped.
QString KeyOf(const std::string& section, const std::string& entry) {
  QString s = ToQString(section), e = ToQString(entry);
  // Section "a/b" with entry "c" becomes "a\b/c", so the one slash left is the one between section
  // and entry.
  s.replace(QLatin1Char('/'), QLatin1Char('\\'));
  e.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return s + QLatin1Char('/') + e;
}

bool Flush(QSettings& settings) {
  // setValue returns nothing, so a failed write shows only in the status after sync.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

} // namespace

TProfile::TProfile(const std::string& registryKey, const std::string& profileName)
    : key(registryKey), profile(profileName) {}

std::string TProfile::FileName() const {
  // Looked up on every use, so a changed HOME (tests) is respected.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // A slash in either name would add a folder level: key "a/b" with profile "c" gives a_b/c.ini.
  QString k = PathToQString(key), p = PathToQString(profile);
  for (QString* part : {&k, &p})
    part->replace(QLatin1Char('/'), QLatin1Char('_'));
  return PathFromQString(folder + QLatin1Char('/') + k + QLatin1Char('/') + p + QStringLiteral(".ini"));
}

int TProfile::GetInt(const std::string& section, const std::string& entry, int defaultValue) const {
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  QVariant v = settings.value(KeyOf(section, entry));
  if (!v.isValid())
    return defaultValue;
  bool ok = false;
  // Parsed wider than int so that the range check sees the real number: "3000000000" parses but
  // exceeds INT_MAX, and "12x" does not parse, so both give the default.
  qlonglong n = v.toString().trimmed().toLongLong(&ok);
  // A damaged value reads as the default, never as a wrapped number.
  if (!ok || n < INT_MIN || n > INT_MAX)
    return defaultValue;
  return static_cast<int>(n);
}

bool TProfile::WriteInt(const std::string& section, const std::string& entry, int value) {
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  settings.setValue(KeyOf(section, entry), QString::number(value));
  return Flush(settings);
}

std::string TProfile::GetString(const std::string& section, const std::string& entry,
                                const std::string& defaultValue) const {
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  QVariant v = settings.value(KeyOf(section, entry));
  if (!v.isValid() || v.typeId() == QMetaType::QByteArray)
    return defaultValue;
  return FromQString(v.toString());
}

bool TProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  settings.setValue(KeyOf(section, entry), ToQString(value));
  return Flush(settings);
}

bool TProfile::GetBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& bytes) const {
  // Cleared first, so that a false result leaves no old bytes with the caller.
  bytes.clear();
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  QVariant v = settings.value(KeyOf(section, entry));
  if (!v.isValid() || v.typeId() != QMetaType::QByteArray)
    return false;
  QByteArray data = v.toByteArray();
  bytes.assign(data.begin(), data.end());
  return !bytes.empty();
}

bool TProfile::WriteBinary(const std::string& section, const std::string& entry, const std::vector<std::uint8_t>& bytes) {
  QSettings settings(PathToQString(FileName()), QSettings::IniFormat);
  // An empty vector is stored too, but GetBinary then returns false for it.
  settings.setValue(KeyOf(section, entry),
                    QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  return Flush(settings);
}
