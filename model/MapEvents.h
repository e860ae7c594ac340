#pragma once
// Rumours, timed events and resource amounts of a map's specs record.
#include <array>
#include <cstdint>
#include <string>

struct TResourceAmounts {
  std::array<int, 7> amounts{};
  friend bool operator==(const TResourceAmounts&, const TResourceAmounts&) = default;
};

struct TRumor {
  std::string name;
  std::string text;
  void Assign(const std::string& n, const std::string& t) {
    name = n;
    text = t;
  }
  friend bool operator==(const TRumor&, const TRumor&) = default;
};

struct TTimedEvent {
  std::string name;
  std::string message;
  TResourceAmounts resources;
  std::uint8_t players = 0xff;
  bool appliesToHuman = true;
  bool appliesToComputer = false;
  int firstDay = 0;
  int repeatInterval = 0;

  void SetPlayer(int player, bool on) {
    players = on ? (players | (1u << player)) : (players & ~(1u << player));
  }
  bool IsPlayerSet(int player) const { return players >> player & 1; }
  void SetFirstDay(int day) { firstDay = day; }
  void SetRepeatInterval(int days) { repeatInterval = days; }
  friend bool operator==(const TTimedEvent&, const TTimedEvent&) = default;
};

inline bool TimedEventsEqual(const TTimedEvent& a, const TTimedEvent& b) { return a == b; }
