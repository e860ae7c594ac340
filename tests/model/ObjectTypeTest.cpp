/*
 * Checks the type shared by map objects: its text form in the catalogue, its binary record in a
 * map file, its order, and the registry that counts its users. A catalogue line is parsed into a
 * type, then compared with a registered sprite shape, which decides the tiles that can be blocked
 * at all. For that reason a test adds its shapes before it parses a line that depends on them. The
 * later tests sort types, place them in palette slots, and create objects to watch the registry's
 * counts and the identifiers and owners they are given.
 */
#include "TestObjects.h"

#include <sstream>

namespace {

class ObjectTypeTest : public ModelTest {
protected:
  // Writes the type's record to memory, so tests can compare exact bytes or feed them back to the
  // reader.
  std::string Bytes(const TObjectType& type) {
    std::stringbuf buffer;
    TRawOStream out(&buffer);
    WriteObjectType(out, type);
    return buffer.str();
  }
  // Does not report a failed stream: a refused line comes back as a type of class 0. Tests of
  // refusal therefore parse on a stream of their own and look at its state.
  TObjectType Parse(const std::string& line) {
    std::istringstream in(line);
    TObjectType type;
    ParseObjectType(in, type);
    return type;
  }
};

// A full tile field has 48 digits, one for each tile of the 8 by 6 grid.
const std::string Ones48(48, '1');

TEST_F(ObjectTypeTest, CatalogueLineParsesAndWritesBackByteForByte) {
  // 2 x 1 sprite covering both tiles; the line blocks both and triggers the right one.
  AddShape("ship.def", 2, 1, Tiles({{0, 0}, {1, 0}}));
  // The first character of a full field is bit 47, the object's own tile.
  const std::string passable = "00" + Ones48.substr(0, 46);
  // A single 1 in front sets bit 47, the trigger on the object's own tile; passable has 0 there,
  // and the trigger needs that to be kept.
  const std::string trigger = "1" + std::string(47, '0');
  const TObjectType type = Parse("ship.def " + passable + " " + trigger + " 100000000 000000001 87 3 2 1");
  EXPECT_EQ(type.GetDefName(), "ship.def");
  EXPECT_FALSE(type.IsPassableAt(0, 0));
  EXPECT_FALSE(type.IsPassableAt(1, 0));
  EXPECT_TRUE(type.IsPassableAt(2, 0));
  EXPECT_TRUE(type.IsTriggerAt(0, 0));
  EXPECT_TRUE(type.HasTrigger());
  EXPECT_EQ(type.GetEntranceColumn(), 0);
  EXPECT_EQ(type.GetEntranceRow(), 0);
  // The nine digits read from the highest bit down, so "100000000" is bit 8.
  EXPECT_EQ(type.GetTerrains(), 1u << 8);
  EXPECT_EQ(type.GetEditorTerrains(), 1u) << "kept even outside the terrains";
  EXPECT_EQ(type.GetObjectClass(), 87);
  EXPECT_EQ(type.GetObjectSubclass(), 3);
  EXPECT_EQ(type.GetGroup(), 2);
  EXPECT_TRUE(type.IsOverlay());
  EXPECT_EQ(type.GetWidth(), 2);

  // Besides the eight letters of the name: 4 bytes for its length, 6 + 6 for the tile masks, 2 + 2
  // for the terrains, 4 + 4 for class and subclass, 1 + 1 for group and overlay, and 16 zeros, 46
  // in all.
  const std::string bytes = Bytes(type);
  ASSERT_EQ(bytes.size(), 46u + 8u);
  // Name, passability, trigger, terrains, editor terrains, class, subclass, group,
  // overlay and 16 zero bytes, as the game reads a map's type table.
  const std::string expected = std::string("\x08\0\0\0ship.def", 12) + std::string(5, '\xff') + "\x3f" +
                               std::string(5, '\0') + "\x80" + std::string("\0\x01\x01\0", 4) +
                               std::string("\x57\0\0\0\x03\0\0\0\x02\x01", 10) + std::string(16, '\0');
  // Masks are stored lowest byte first, so the object's own tile is in the sixth byte: 0x3f leaves
  // bits 47 and 46 clear for the two blocked tiles, and 0x80 is the trigger at bit 47.
  EXPECT_EQ(bytes, expected);
  std::stringbuf in(bytes);
  TRawIStream stream(&in);
  TObjectType read;
  ReadObjectType(stream, read);
  EXPECT_EQ(Bytes(read), bytes);
  EXPECT_EQ(read.GetEntranceColumn(), 0);
  EXPECT_EQ(read.GetEditorTerrains(), 1u);
  EXPECT_EQ(read, type);
}

TEST_F(ObjectTypeTest, TriggersShapesAndNames) {
  // A trigger on a passable tile is dropped; no trigger means entrance (8, 6).
  AddShape("box.def", 1, 1, Tiles({{0, 0}}));
  const TObjectType box = Parse("box.def " + Ones48 + " " + Ones48 + " 111111111 111111111 0 0 0 0");
  EXPECT_FALSE(box.HasTrigger());
  // The grid's columns end at 7 and its rows at 5, so (8, 6) cannot be mistaken for a real
  // entrance.
  EXPECT_EQ(box.GetEntranceColumn(), 8);
  EXPECT_EQ(box.GetEntranceRow(), 6);
  // A sprite without a shape and without "default.msg" is passable everywhere.
  const TObjectType ghost = Parse("ghost.def " + std::string(48, '0') + " 0 111111111 1 0 0 0 0");
  EXPECT_EQ(ghost.GetPassability(), AllTilesMask);
  EXPECT_EQ(ghost.GetWidth(), 0);
  // "default.msg" stands in for a missing shape.
  AddShape("default.def", 1, 1, Tiles({{0, 0}}));
  const TObjectType stray = Parse("stray " + std::string(48, '0') + " 0 1 1 0 0 0 0");
  EXPECT_FALSE(stray.IsPassableAt(0, 0));
  // The last extension alone is replaced, and a name without one has ".msg" added.
  EXPECT_EQ(GetShapeResourceName("a.b.def"), "a.b.msg");
  EXPECT_EQ(GetShapeResourceName("plain"), "plain.msg");
  EXPECT_THROW(box.IsPassableAt(8, 0), std::out_of_range);
  EXPECT_THROW(box.IsPassableAt(0, 6), std::out_of_range);
  // Damaged shape entries give the empty shape.
  EXPECT_EQ(DecodeObjectShape(std::string(13, '\1')).width, 0);
  // This entry has one byte more than the 13 above but starts with 9, one past the eight columns
  // of the grid.
  EXPECT_EQ(DecodeObjectShape(std::string("\x09\x01") + std::string(12, '\xff')).width, 0);
}

TEST_F(ObjectTypeTest, ClassesOutsideTheTablesAreRefused) {
  AddShape("x.def", 1, 1, Tiles({{0, 0}}));
  // Each tail breaks one limit: the class at either end, a subclass past the table of its class,
  // and last a group of 300, too large for the record's single byte.
  for (const char* tail : {" 232 0 0 0", " -1 0 0 0", " 5 144 0 0", " 98 9 0 0", " 34 18 0 0", " 54 150 0 0", " 0 0 300 0"}) {
    std::istringstream in("x.def 1 0 1 1" + std::string(tail));
    TObjectType type;
    ParseObjectType(in, type);
    EXPECT_TRUE(in.fail()) << tail;
    EXPECT_EQ(type.GetObjectClass(), 0) << tail;
  }
  // A map file's type record: a class past the table, or a subclass past its class's
  // table (artifact 200, town type 9), which would index the game tables.
  TObjectType read;
  for (auto [objectClass, objectSubclass] : {std::pair{400, 3}, {5, 200}, {98, 9}}) {
    // The parser would refuse these values, so a valid line is parsed first and the setters, which
    // do not check, then put the bad class and subclass in.
    TObjectType bad = Parse("x.def 1 0 1 1 5 3 0 0");
    bad.SetObjectClass(objectClass);
    bad.SetObjectSubclass(objectSubclass);
    std::stringbuf buffer(Bytes(bad));
    TRawIStream in(&buffer);
    EXPECT_THROW(ReadObjectType(in, read), TObjectType::TInvalidRecord) << objectClass << "/" << objectSubclass;
  }
  // The whole record is 51 bytes; 30 end one byte into the subclass. A short record gives the
  // stream's own failure, apart from TInvalidRecord, which means complete but unusable values.
  std::stringbuf shortBuffer(Bytes(Parse("x.def 1 0 1 1 5 3 0 0")).substr(0, 30));
  TRawIStream shortIn(&shortBuffer);
  EXPECT_THROW(ReadObjectType(shortIn, read), TRawIStream::TReadFailure);
}

TEST_F(ObjectTypeTest, OrderingFollowsFirstAppearanceThenFields) {
  // The order of these two lines matters: zeta is parsed first and so gets the lower index,
  // although its name sorts after alpha.
  TObjectType zeta = Parse("zeta.def 1 0 1 1 5 3 0 0");
  TObjectType alpha = Parse("alpha.def 1 0 1 1 5 3 0 0");
  EXPECT_TRUE(ObjectTypeLess(zeta, alpha)) << "by index of first appearance, not by name";
  EXPECT_FALSE(ObjectTypeLess(alpha, zeta));
  TObjectType moreTerrains = Parse("zeta.def 1 0 11 1 5 3 0 0");
  EXPECT_TRUE(ObjectTypeLess(zeta, moreTerrains));
  // Class 4 with subclass 9 against class 5 with subclass 3: the two fields disagree, so the
  // result shows that the class decides.
  TObjectType otherClass = Parse("zeta.def 1 0 1 1 4 9 0 0");
  EXPECT_TRUE(ObjectTypeLess(otherClass, zeta)) << "class before subclass and sets";
  EXPECT_FALSE(ObjectTypeLess(zeta, zeta));
  // Types differing in any one field are distinct, so the registry never merges them.
  const std::pair<const char*, const char*> differing[] = {
      {"zeta.def 1 0 1 1 5 3 0 0", "zeta.def 1 0 1 11 5 3 0 0"},  // editor terrains
      {"zeta.def 1 0 1 1 5 3 0 0", "zeta.def 1 0 1 1 5 3 1 0"},  // group
      {"zeta.def 1 0 1 1 5 3 0 0", "zeta.def 1 0 1 1 5 3 0 1"}};  // overlay
  for (const auto& [first, second] : differing) {
    const TObjectType a = Parse(first), b = Parse(second);
    // For distinct types exactly one direction is true. If a field were left out of the
    // comparison, both would be false and the types would count as one.
    EXPECT_NE(ObjectTypeLess(a, b), ObjectTypeLess(b, a)) << first << " / " << second;
  }
  EXPECT_EQ(zeta, Parse("zeta.def 1 0 1 1 5 3 0 0"));
}

TEST_F(ObjectTypeTest, CatalogueAndPaletteSlots) {
  TObjectTypeList list;
  list.ParseLines({"3", "a.def 1 0 111 111 0 0 0 0", "b.def 1 0 1111 1111 0 0 0 0", "c.def 1 0 1 1 0 0 4 0"});
  ASSERT_EQ(list.size(), 3u);
  // Gives one digit per palette slot, so a type that turns up in an extra slot fails as clearly as
  // one that is missing.
  auto slotsOf = [](const TObjectType& t) {
    std::string s;
    for (int i = 0; i < ObjectSlotCount; ++i)
      s += ObjectSlotTraitsTable[i]->IsInSlot(t) ? '1' : '0';
    return s;
  };
  // Three terrains put the type in each of their slots. The next type has four and moves to one
  // slot at index 9, and the third, of group 4, goes to index 13 whatever its terrain.
  EXPECT_EQ(slotsOf(list[0]), "111000000000000");
  EXPECT_EQ(slotsOf(list[1]), "000000000100000");
  EXPECT_EQ(slotsOf(list[2]), "000000000000010");
  // A type of one terrain stands in that terrain's slot alone.
  for (int terrain = 0; terrain < 9; ++terrain) {
    const std::string mask = "1" + std::string(static_cast<std::size_t>(terrain), '0');
    std::string expected(ObjectSlotCount, '0');
    expected[static_cast<std::size_t>(terrain)] = '1';
    EXPECT_EQ(slotsOf(Parse("t.def 1 0 " + mask + " " + mask + " 0 0 0 0")), expected) << "terrain " << terrain;
  }
  // The first line states how many types follow: four promised and one given is refused, and so is
  // a negative count.
  EXPECT_THROW(list.ParseLines({"4", "a.def 1 0 1 1 0 0 0 0"}), TRuntimeError);
  EXPECT_THROW(list.ParseLines({"-1"}), TRuntimeError);
}

TEST_F(ObjectTypeTest, InternedTypesAreCountedPerObject) {
  const TObjectType rock = Rock();
  {
    // The block ends the objects' lives before the last check, which expects each type to leave
    // the registry with its last object.
    auto a = factory.CreateGenericObject(rock);
    auto b = factory.CreateGenericObject(rock);
    ASSERT_EQ(ObjectTypeRegistry().size(), 1u);
    EXPECT_EQ(ObjectTypeRegistry().begin()->count, 2);
    // Equal types are stored once: both objects refer to the same entry, and a clone raises its
    // count without adding another.
    EXPECT_EQ(&a->GetObjectType(), &b->GetObjectType());
    auto c = a->Clone();
    EXPECT_EQ(ObjectTypeRegistry().begin()->count, 3);
    auto other = factory.CreateGenericObject(Monster());
    EXPECT_EQ(ObjectTypeRegistry().size(), 2u);
  }
  EXPECT_TRUE(ObjectTypeRegistry().empty());
}

TEST_F(ObjectTypeTest, IdentifiersAndOwnerRecords) {
  // Starting from 0, the first object still gets 1, so 0 is not handed out as an identifier.
  SetNextObjectIdentifier(0);
  auto monster = factory.CreateMonster(Monster());
  EXPECT_EQ(dynamic_cast<TLinkableObject&>(*monster).GetIdentifier(), 1u);
  EXPECT_EQ(GetNextObjectIdentifier(), 2u);
  std::stringbuf written;
  TRawOStream out(&written);
  // The qualified name calls the base class's part directly, so the size is that of the identifier
  // alone, without the monster's own fields.
  dynamic_cast<TLinkableObject&>(*monster).TLinkableObject::WriteToStream(out, 0);
  EXPECT_EQ(written.str().size(), 0u) << "format 0 stores no identifier";

  const TObjectType yard = Shipyard();
  std::stringbuf oldRecord(std::string("\x03\0\0\0", 4));
  TRawIStream oldIn(&oldRecord);
  // Code 9 is before owners were stored: the object gets -1 and the four bytes stay unread, so the
  // same buffer can serve for code 10, which takes them as owner 3.
  auto old = factory.CreateFlaggableObject(yard, oldIn, 9);
  EXPECT_EQ(dynamic_cast<TFlaggableObject&>(*old).GetOwner(), -1);
  EXPECT_EQ(oldRecord.in_avail(), 4);
  TRawIStream newIn(&oldRecord);
  auto current = factory.CreateFlaggableObject(yard, newIn, 10);
  EXPECT_EQ(dynamic_cast<TFlaggableObject&>(*current).GetOwner(), 3);
  EXPECT_EQ(oldRecord.in_avail(), 0);
}

}  // namespace
