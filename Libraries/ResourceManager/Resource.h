#pragma once
// The base of every resource, the name cache that shares resources among their users,
// the scoped holder and the missing-resource box.
#include <cstddef>
#include <functional>
#include <string>

#include "foundation/RuntimeError.h"
#include "foundation/Uncopyable.h"

namespace ResourceManager {

// Type codes of resources.
enum : int {
  kTypeNull = 0,
  kTypeData = 1,
  kTypeText = 2,
  kTypeBitmap8 = 16,
  kTypeBitmap24 = 17,
  kTypeBitmap16 = 18,
  kTypeBitmap565 = 19,
  kTypeBitmap555 = 20,
  kTypeBitmap1555 = 21,
  kTypeMidi = 48,
  kTypeSpriteFrame = 64,
  kTypeFont = 80,
  kTypePalette = 96,
};

// Resource data that is present but cannot be what it claims to be (counts, sizes or
// offsets that do not fit, a member shorter than its entry says). Raised by the loaders.
class TDamagedResource : public TRuntimeError {
public:
  TDamagedResource(const char* function, const char* name);
};

class resource : private TUncopyable {
public:
  // A named resource: reference count 0, cacheable.
  resource(const char* name, int type);
  // An unnamed resource (type 0, count -1): never cached, deleted by its owner.
  resource();
  virtual ~resource();

  // Gives back one reference; the last one takes the resource out of the cache and
  // deletes it.
  virtual void Release();
  virtual std::size_t GetSize() const = 0;

  const char* GetName() const { return m_name; }
  int GetType() const { return m_type; }
  int GetRefCount() const { return m_refCount; }

protected:
  void SetName(const char* name);
  // Lowers the count; true when it reached 0 (the caller then calls Dispose).
  bool DropReference();
  // Leaves the cache if the cache entry is this resource, and deletes this when the
  // cache was given ownership (AddCachedResource).
  void Dispose();

private:
  friend resource* FindCachedResource(const char* name);
  friend void AddCachedResource(resource* r);
  friend void ClearResourceCache();

  char m_name[13];
  int m_type;
  int m_refCount;
  // Set when the resource was handed to AddCachedResource: from then on its references
  // own it, whether or not its name could be entered.
  bool m_owned = false;
};

// Cache of resources by the first 12 characters of their name, case folded.
resource* FindCachedResource(const char* name);
void AddCachedResource(resource* r);
void ClearResourceCache();
std::size_t CachedResourceCount();

// Scoped holder of one acquired resource.
template <class T = resource>
class TResourcePtr : private TUncopyable {
public:
  TResourcePtr() = default;
  explicit TResourcePtr(T* p) : m_owns(p != nullptr), m_ptr(p) {}
  TResourcePtr(TResourcePtr&& other) noexcept : m_owns(other.m_owns), m_ptr(other.m_ptr) {
    other.m_owns = false;
    other.m_ptr = nullptr;
  }
  ~TResourcePtr() { Reset(); }

  TResourcePtr& operator=(TResourcePtr&& other) noexcept {
    if (this != &other) {
      Reset();
      m_owns = other.m_owns;
      m_ptr = other.m_ptr;
      other.m_owns = false;
      other.m_ptr = nullptr;
    }
    return *this;
  }

  T* Get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  explicit operator bool() const { return m_ptr != nullptr; }

  void Reset(T* p = nullptr) {
    if (m_owns && m_ptr)
      m_ptr->Release();
    m_owns = p != nullptr;
    m_ptr = p;
  }

private:
  bool m_owns = false;
  T* m_ptr = nullptr;
};

// The word the missing-resource box uses for a type code.
std::string ResourceTypeWord(int type);

// The missing-resource box. The library knows no windows: the box goes through a hook
// (caption, text) that the program replaces; by default the text goes to stderr.
using TMessageHook = std::function<void(const std::string& caption, const std::string& text)>;
TMessageHook SetMissingResourceHook(TMessageHook hook);
extern const char* const kMissingResourceCaption;

std::string MissingResourceText(const char* function, const std::string& word, const char* name);
void ReportMissingResource(const char* function, int type, const char* name);
// Shows a ready text in the missing-resource box.
void ShowMissingResourceText(const std::string& text);

} // namespace ResourceManager
