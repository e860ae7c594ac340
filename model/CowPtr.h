#pragma once
// Copy-on-write handle: one pointer to a heap block {reference count, value}. Copies
// share the block; Mutable() gives the block to this handle alone first, copying the
// value (whose own handles just gain a count). Counts are plain integers: the model
// lives on one thread.
#include <new>
#include <utility>

#include "foundation/RuntimeError.h"

template <class T>
class TCowPtr {
public:
  TCowPtr() = default;
  TCowPtr(const TCowPtr& other) : m_block(other.m_block) {
    if (m_block)
      ++m_block->count;
  }
  TCowPtr(TCowPtr&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  ~TCowPtr() { Release(); }

  TCowPtr& operator=(const TCowPtr& other) {
    // Taken before Release, which empties this handle: other may be this one.
    Block* block = other.m_block;
    if (block)
      ++block->count;
    Release();
    m_block = block;
    return *this;
  }
  TCowPtr& operator=(TCowPtr&& other) noexcept {
    if (this != &other) {
      Release();
      m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
  }

  template <class... A>
  static TCowPtr Make(A&&... args) {
    TCowPtr p;
    p.m_block = NewBlock(std::forward<A>(args)...);
    return p;
  }

  explicit operator bool() const { return m_block != nullptr; }
  const T& operator*() const { return m_block->value; }
  const T* operator->() const { return &m_block->value; }
  const T* get() const { return m_block ? &m_block->value : nullptr; }

  // The value for writing; detaches a shared block. A failed copy leaves the handle
  // on the old block.
  T& Mutable() {
    if (m_block->count > 1) {
      Block* copy = NewBlock(m_block->value);
      --m_block->count;
      m_block = copy;
    }
    return m_block->value;
  }

  void Reset() { Release(); }
  bool SharesWith(const TCowPtr& other) const { return m_block == other.m_block; }
  unsigned UseCount() const { return m_block ? m_block->count : 0; }

private:
  struct Block {
    template <class... A>
    explicit Block(A&&... args) : value(std::forward<A>(args)...) {}
    unsigned count = 1;
    T value;
  };

  template <class... A>
  static Block* NewBlock(A&&... args) {
    try {
      return new Block(std::forward<A>(args)...);
    } catch (const std::bad_alloc&) {
      throw TAllocationFailure();
    }
  }

  void Release() {
    if (m_block && --m_block->count == 0)
      delete m_block;
    m_block = nullptr;
  }

  Block* m_block = nullptr;
};
