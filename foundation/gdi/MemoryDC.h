#pragma once
// A memory device context compatible with a given one (or with the screen),
// deleted with the object.
#include "foundation/RuntimeError.h"
#include "platform/gdi/DC.h"

class TMemoryDC : public CDC {
public:
  class TError : public TRuntimeError {};

  explicit TMemoryDC(CDC* dc = nullptr) {
    if (!CreateCompatibleDC(dc))
      throw TError();
  }
  ~TMemoryDC() override { DeleteDC(); }
};
