#pragma once
// The program's failure classes. Every failure is raised by value.
#include <stdexcept>
#include <string>

// Empty base of the program's failures; handy as a breakpoint target.
class TDebugBreak {
public:
  TDebugBreak() {}
};

class TRuntimeError : public TDebugBreak, public std::runtime_error {
public:
  TRuntimeError() : std::runtime_error(std::string()) {}
  explicit TRuntimeError(const std::string& message) : std::runtime_error(message) {}
};

class TAllocationFailure : public TRuntimeError {
public:
  TAllocationFailure() : TRuntimeError("Allocation failure.") {}
};
