#pragma once
// A map format that cannot hold some of an object's data. The record forms of the
// older formats have no room for several fields; rather than drop them without a word
// and report a saved map as complete, the writer refuses with this failure, whose
// message says what would be lost.
#include <string>

#include "foundation/RuntimeError.h"

class TFormatLossFailure : public TRuntimeError {
public:
  using TRuntimeError::TRuntimeError;
};

// Collects the names of the parts that do not fit; empty when everything does.
class TFormatLoss {
public:
  void Add(bool lost, const char* what) {
    if (!lost)
      return;
    if (!m_text.empty())
      m_text += ", ";
    m_text += what;
  }
  void Add(const std::string& other) {
    if (other.empty())
      return;
    if (!m_text.empty())
      m_text += ", ";
    m_text += other;
  }
  const std::string& Text() const { return m_text; }

private:
  std::string m_text;
};

// Raises TFormatLossFailure naming the parts when the description is not empty.
void RefuseFormatLoss(const std::string& owner, const std::string& lost, int formatIndex);
