#pragma once
// Scoped selection of a drawing object into a device context: the object is
// selected for the selector's lifetime and the previous one put back at its end.
#include "foundation/RuntimeError.h"
#include "foundation/Uncopyable.h"
#include "platform/gdi/DC.h"

class TGDIObjectSelectorError : public TRuntimeError {};

template <class T>
class TGDIObjectSelector : TUncopyable {
public:
  // The context refused the object.
  class TError : public TGDIObjectSelectorError {};

  TGDIObjectSelector(CDC& dc, T& object) : m_dc(dc), m_previous(dc.SelectObject(&object)) {
    if (!m_previous)
      throw TError();
  }
  ~TGDIObjectSelector() { m_dc.SelectObject(m_previous); }

private:
  CDC& m_dc;
  T* m_previous;
};
