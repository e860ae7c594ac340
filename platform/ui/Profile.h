#pragma once
// The settings profile: sections and entries under the maker's key and the
// program's profile name, kept in an INI file in the user's configuration
// folder ($XDG_CONFIG_HOME, else $HOME/.config) as <key>/<profile>.ini.
#include <cstdint>
#include <string>
#include <vector>

class TProfile {
public:
  TProfile(const std::string& registryKey, const std::string& profileName);

  int GetInt(const std::string& section, const std::string& entry, int defaultValue) const;
  bool WriteInt(const std::string& section, const std::string& entry, int value);
  std::string GetString(const std::string& section, const std::string& entry, const std::string& defaultValue = {}) const;
  bool WriteString(const std::string& section, const std::string& entry, const std::string& value);
  // False when the entry is missing or holds no bytes.
  bool GetBinary(const std::string& section, const std::string& entry, std::vector<std::uint8_t>& bytes) const;
  bool WriteBinary(const std::string& section, const std::string& entry, const std::vector<std::uint8_t>& bytes);

  std::string FileName() const;

private:
  std::string key;
  std::string profile;
};
