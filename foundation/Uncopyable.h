#pragma once

// Base of classes that must not be copied.
class TUncopyable {
protected:
  TUncopyable() = default;
  ~TUncopyable() = default;
public:
  TUncopyable(const TUncopyable&) = delete;
  TUncopyable& operator=(const TUncopyable&) = delete;
};
