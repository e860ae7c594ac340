/*
 * Shares resources by name through a cache and counts their users. FindCachedResource and
 * AddCachedResource each give the caller one reference, and Release takes one back; when the last
 * one goes, the resource leaves the cache and is deleted if it was ever handed to the cache.
 * Reports of missing resources pass through one replaceable hook, while damaged data is signalled
 * by an exception.
 */
#include "Libraries/ResourceManager/Resource.h"

#include <cstdio>
#include <cstring>
#include <map>

#include <fmt/format.h>

#include "Libraries/ResourceManager/ResourceName.h"

namespace ResourceManager {

namespace {

// Plain globals: the library runs on the user-interface thread only.
std::map<std::string, resource*>& Cache() {
  static std::map<std::string, resource*> cache;
  return cache;
}

void DefaultMessage(const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

TMessageHook& MessageHook() {
  static TMessageHook hook = DefaultMessage;
  return hook;
}

} // namespace

const char* const kMissingResourceCaption = "ResourceManager";

TDamagedResource::TDamagedResource(const char* function, const char* name)
    : TRuntimeError(fmt::format("ResourceManager::{}: the resource \"{}\" is damaged.", function, name)) {}

resource::resource(const char* name, int type) : m_type(type), m_refCount(0) {
  SetName(name);
}

// The count of -1 makes Release do nothing, since DropReference ignores counts of 0 or less.
resource::resource() : m_type(kTypeNull), m_refCount(-1) {
  m_name[0] = 0;
}

resource::~resource() = default;

// A null name becomes an empty one, and a longer name is cut at kResourceNameLength.
void resource::SetName(const char* name) {
  std::size_t n = 0;
  while (name && n < kResourceNameLength && name[n] != 0) {
    m_name[n] = name[n];
    ++n;
  }
  m_name[n] = 0;
}

bool resource::DropReference() {
  if (m_refCount <= 0)
    return false;
  return --m_refCount == 0;
}

// May delete this object, so nothing may touch it after the call.
void resource::Dispose() {
  auto& cache = Cache();
  auto it = cache.find(ResourceKey(m_name));
  // Only our own entry: another resource may be cached under the same name.
  if (it != cache.end() && it->second == this)
    cache.erase(it);
  if (m_owned)
    delete this;
}

void resource::Release() {
  if (DropReference())
    Dispose();
}

resource* FindCachedResource(const char* name) {
  auto& cache = Cache();
  auto it = cache.find(ResourceKey(name));
  if (it == cache.end())
    return nullptr;
  ++it->second->m_refCount;
  return it->second;
}

void AddCachedResource(resource* r) {
  if (!r)
    return;
  // emplace keeps an entry that already has this key. The newcomer is then not found by name, but
  // its own references still free it.
  Cache().emplace(ResourceKey(r->m_name), r);
  r->m_owned = true;
  // An unnamed resource starts at -1; raising it to 0 first lets the caller's reference count as
  // 1.
  if (r->m_refCount < 0)
    r->m_refCount = 0;
  ++r->m_refCount;
}

// Deletes the cached resources whatever their counts, so pointers still held to them become
// invalid. A resource that lost its name to an earlier entry is not in the map and lives on.
void ClearResourceCache() {
  auto& cache = Cache();
  // Take the map first: a destructor must not find a half-emptied cache.
  std::map<std::string, resource*> all;
  all.swap(cache);
  for (auto& [key, r] : all)
    delete r;
}

std::size_t CachedResourceCount() {
  return Cache().size();
}

std::string ResourceTypeWord(int type) {
  switch (type) {
  case 0: return "null";
  case 1: return "data";
  case 2: return "text";
  case 16: return "bitmap8";
  case 17: return "bitmap24";
  case 18: return "bitmap16";
  case 19: return "bitmap565";
  case 20: return "bitmap555";
  case 21: return "bitmap1555";
  case 48: return "midi";
  case 80: return "font";
  case 96: return "palette";
  // Codes without a word are shown in hexadecimal: kTypeSpriteFrame, 64, gives 0x40.
  default: return fmt::format("0x{:x}", static_cast<unsigned>(type));
  }
}

// Returns the previous hook so that the caller can put it back. An empty hook restores the stderr
// default, so the stored one can always be called.
TMessageHook SetMissingResourceHook(TMessageHook hook) {
  TMessageHook old = std::move(MessageHook());
  MessageHook() = hook ? std::move(hook) : TMessageHook(DefaultMessage);
  return old;
}

std::string MissingResourceText(const char* function, const std::string& word, const char* name) {
  return fmt::format("ResourceManager::{} could not find the \"{}\" resource \"{}\".", function, word, name);
}

void ShowMissingResourceText(const std::string& text) {
  MessageHook()(kMissingResourceCaption, text);
}

void ReportMissingResource(const char* function, int type, const char* name) {
  ShowMissingResourceText(MissingResourceText(function, ResourceTypeWord(type), name));
}

} // namespace ResourceManager
