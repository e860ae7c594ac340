#pragma once
// Rumours, timed events and resource amounts of a map's specs record, with their map
// file records and their texts for the map's text export.
#include <array>
#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <string>

#include "foundation/RawIStream.h"
#include "foundation/RawOStream.h"

constexpr int ResourceCount = 7;

struct TResourceAmounts {
  std::array<int, ResourceCount> amounts{};
  int& operator[](int i) { return amounts.at(i); }
  int operator[](int i) const { return amounts.at(i); }
  bool IsZero() const;
  friend bool operator==(const TResourceAmounts&, const TResourceAmounts&) = default;
};

void WriteResourceAmounts(TRawOStream& out, const TResourceAmounts& amounts);
void ReadResourceAmounts(TRawIStream& in, TResourceAmounts& amounts);

struct TRumor {
  class TImportTextFailure : public std::exception {};

  std::string name;
  std::string text;
  void Assign(const std::string& n, const std::string& t) {
    name = n;
    text = t;
  }
  void ExportText(std::ostream& out) const;
  // Changes nothing when it fails.
  void ImportText(std::istream& in);
  friend bool operator==(const TRumor&, const TRumor&) = default;
};

void WriteRumor(TRawOStream& out, const TRumor& rumor);
void ReadRumor(TRawIStream& in, TRumor& rumor);

struct TTimedEvent {
  class TImportTextFailure : public std::exception {};

  std::string name;
  std::string message;
  TResourceAmounts resources;
  std::uint8_t players = 0xff;
  bool appliesToHuman = true;
  bool appliesToComputer = false;
  int firstDay = 0;
  int repeatInterval = 0;

  void SetPlayer(int player, bool on);
  bool IsPlayerSet(int player) const;
  // Both are kept within the 16-bit fields of the file.
  void SetFirstDay(int day);
  void SetRepeatInterval(int days);

  // What format f cannot hold of the event (a long message in format 0); empty when
  // all fits. Write refuses such an event with TFormatLossFailure.
  std::string DescribeFormatLoss(int formatIndex) const;
  void Write(TRawOStream& out, int formatIndex) const;
  void Read(TRawIStream& in, int formatCode);

  void ExportText(std::ostream& out, int formatIndex) const;
  // A failure after the name line keeps the new name.
  void ImportText(std::istream& in, int formatIndex);

  friend bool operator==(const TTimedEvent&, const TTimedEvent&) = default;
};

inline bool TimedEventsEqual(const TTimedEvent& a, const TTimedEvent& b) { return a == b; }
