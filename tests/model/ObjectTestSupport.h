#pragma once
// Support of the map-object tests: byte builders for hand-written records, a fixture
// with the tables the objects read, and record helpers.
#include <sstream>
#include <string>
#include <vector>

#include "TestObjects.h"
#include "foundation/tables/EditorTextTable.h"
#include "foundation/tables/GameTables.h"
#include "model/PlainObjects.h"

namespace objtest {

// Little-endian pieces of a record.
inline std::string U8(int v) { return std::string(1, static_cast<char>(v & 0xff)); }
inline std::string I16(int v) { return U8(v) + U8(v >> 8); }
inline std::string I32(long long v) { return I16(static_cast<int>(v)) + I16(static_cast<int>(v >> 16)); }
inline std::string Str(const std::string& s) { return I32(static_cast<long long>(s.size())) + s; }
inline std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += U8(b);
  return s;
}

// Army forms: one stack, the other six empty.
inline std::string ByteArmy(int type, int count) {
  std::string s = U8(type) + I16(count);
  for (int i = 1; i < 7; ++i)
    s += U8(255) + I16(0);
  return s;
}
inline std::string WordArmy(int type, int count) {
  std::string s = I16(type) + I16(count);
  for (int i = 1; i < 7; ++i)
    s += I16(-1) + I16(0);
  return s;
}
inline std::string Resources(int index, int amount) {
  std::string s;
  for (int i = 0; i < 7; ++i)
    s += I32(i == index ? amount : 0);
  return s;
}

inline std::string WriteRecord(const TGameObject& object, int formatIndex) {
  std::stringbuf buffer;
  TRawOStream out(&buffer);
  object.WriteToStream(out, formatIndex);
  return buffer.str();
}

inline std::string Hex(const std::string& bytes) {
  std::string text;
  const char* digits = "0123456789abcdef";
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
    text += ' ';
  }
  return text;
}

// Reads one record through the map's factory; the whole record must be consumed.
inline TGameMap::TObjectPtr ReadRecord(const TObjectType& type, const std::string& bytes, int formatCode) {
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  auto object = TGameMap::ReadObjectOfType(type, in, formatCode);
  EXPECT_EQ(buffer.in_avail(), 0) << "bytes left after the record: " << Hex(bytes);
  return object;
}

template <class T>
T& As(const TGameMap::TObjectPtr& object) {
  auto* typed = dynamic_cast<T*>(object.get());
  if (!typed)
    throw std::runtime_error("object of an unexpected class");
  return *typed;
}

class ObjectsTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TObjectType Type(int objectClass, int objectSubclass = 0) const;
  template <class T>
  T& Make(const TObjectType& type, TGameMap::TObjectPtr& holder, int owner = -1) {
    TGameMap map = LandMap();
    holder = map.CreateObject(type, owner);
    return As<T>(holder);
  }
  // Exported text of an object, and its import into the same object.
  static std::string Export(const TGameObject& object, int formatIndex) {
    std::ostringstream out;
    object.ExportText(out, formatIndex);
    return out.str();
  }
  static void Import(TGameObject& object, const std::string& text, int formatIndex) {
    std::istringstream in(text);
    object.ImportText(in, formatIndex);
  }

  std::vector<std::string> m_rows;
};

}  // namespace objtest
