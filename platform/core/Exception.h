#pragma once
// Base of the class library's own failures (document load failures, file
// errors), kept apart from the std::exception family on purpose: the document
// code lets these pass where it turns standard failures into load failures.
#include <string>

class CException {
public:
  virtual ~CException() = default;
  // False when the failure has no message of its own.
  virtual bool GetErrorMessage(std::string& message) const {
    message.clear();
    return false;
  }
};
