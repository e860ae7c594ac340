// Every kind of map object against records written by hand from the record layouts:
// each golden record reads to the expected object and writes back byte for byte, in
// each of the three formats of the map file.
#include <functional>
#include <map>
#include <random>

#include "ObjectTestSupport.h"

namespace objtest {
namespace {

using TCheck = std::function<void(const TGameObject&)>;

// One row of the table below. The same bytes are read once for each format code listed, so codes
// share a row when their record layouts agree. The name is also the key by which later tests pick
// a row, so it must stay unique.
struct TGolden {
  const char* name;
  int objectClass;
  int objectSubclass;
  std::vector<int> codes;  // the format codes whose records these bytes are
  std::string bytes;
  TCheck check;
};

// Views the object as a T, or throws when the factory built something else. It throws because the
// ASSERT macros need a function returning void, while this one hands back a reference. A class
// derived from T passes as well; the count of exact types in the first test tells those apart.
template <class T>
const T& Is(const TGameObject& o) {
  const auto* t = dynamic_cast<const T*>(&o);
  if (!t)
    throw std::runtime_error("object of an unexpected class");
  return *t;
}

// Reading takes a format code, writing an index: 14 becomes 0, 21 becomes 1, and any other code,
// 28 included, becomes 2.
int FormatIndexOf(int code) { return code == 14 ? 0 : code == 21 ? 1 : 2; }
// Inverse of the above for the indexes 0 to 2, used when a record written by index has to be read
// back by code.
int CodeOfFormat(int formatIndex) { return formatIndex == 0 ? 14 : formatIndex == 1 ? 21 : 28; }

// Hero records. Owner 1, hero id 7 unless said otherwise.
const std::string HeroF0 = U8(1) + U8(7) + U8(1) + Str("Ann") + I32(500) + U8(1) + U8(129) + U8(1) + I32(1) +
                           Bytes({3, 2}) + U8(0) + U8(1) + U8(0) + U8(255) + Zeros(16);
// In order: identifier, owner, hero id, no name, experience as four plain bytes, no portrait, no
// skills, an army, formation 0, no artifacts, patrol radius 3, biography, sex 1, spell 5, reserved
// bytes. The spell is a single byte here, where format 2 has a flag and a bit mask.
const std::string HeroF1 = I32(77) + U8(1) + U8(7) + U8(0) + I32(0) + U8(0) + U8(0) + U8(1) + WordArmy(10, 5) +
                           U8(0) + U8(0) + U8(3) + U8(1) + Str("Bio") + U8(1) + U8(5) + Zeros(16);
// The 19 worn slots as words: slot 0 holds artifact 10 and the other 18 hold -1 for empty. The
// backpack's count and entries follow separately in the record.
std::string WornArtifacts() {
  std::string s = I16(10);
  for (int i = 1; i < 19; ++i)
    s += I16(-1);
  return s;
}
// Experience has a flag byte in front of it in this format. The nine spell bytes are a mask,
// lowest bit first: 0x20 in byte 0 is spell 5, and 0x02 in byte 1 is spell 8 + 1 = 9. Another flag
// then announces the four primary skills.
const std::string HeroF2 = I32(78) + U8(1) + U8(7) + U8(0) + U8(1) + I32(1000) + U8(0) + U8(0) + U8(0) + U8(0) +
                           U8(1) + WornArtifacts() + I16(1) + I16(20) + U8(255) + U8(0) + U8(0) + U8(1) +
                           Bytes({0x20, 0x02, 0, 0, 0, 0, 0, 0, 0}) + U8(1) + Bytes({1, 2, 3, 4}) + Zeros(16);
// A hero with nothing custom; owner and id given.
std::string PlainHero(int code, int owner, int id) {
  // The oldest format keeps no identifier, so the record starts at the owner there.
  std::string s = code > 14 ? I32(90) : "";
  s += U8(owner) + U8(id) + U8(0);
  // Before format 2 the experience is four bytes with no flag, so zero has to stand for nothing
  // custom; format 2 needs just a zero flag.
  s += code < 28 ? I32(0) : U8(0);
  // Zero flags for portrait, skills, army, formation and artifacts, then 255 for no patrol radius.
  s += U8(0) + U8(0) + U8(0) + U8(0) + U8(0) + U8(255);
  // Biography flag, sex and the single spell byte. Sex 255 reads as -1, unlike 0, which is a real
  // value.
  if (code == 21)
    s += U8(0) + U8(255) + U8(0xfe);
  // Biography flag, sex, then one flag each for the spell mask and the primary skills.
  if (code == 28)
    s += U8(0) + U8(255) + U8(0) + U8(0);
  return s + Zeros(16);
}

// Builds the nine-byte spell mask, lowest bit first: spell 3 sets bit 3 of byte 0, giving 0x08.
// Nine bytes hold spells 0 to 71, and a larger number must not be passed, since the index is not
// checked.
std::string Spells(std::initializer_list<int> spells) {
  std::string s = Zeros(9);
  for (int spell : spells)
    s[spell / 8] = static_cast<char>(s[spell / 8] | (1 << (spell % 8)));
  return s;
}

// Town event of format 1: resources 6 = 100, players 0-3, computer, day 3 every 7,
// building 30, 10 creatures of level 1.
const std::string TownEventF1 = Str("Fair") + Str("Gold") + Resources(6, 100) + U8(0x0f) + U8(1) + I16(3) + I16(7) +
                                Zeros(16) + Bytes({0, 0, 0, 0x40, 0, 0}) + I16(10) + Zeros(12) + Zeros(4);

// Box part of format 0 and of formats 1-2 (experience 100, morale 1, luck -1, 5 of
// resource 0, attack 1, skill 2 at level 3, artifact 7, spell 9, 2 of creature 4).
const std::string BoxF0 = I32(100) + I32(0) + U8(1) + U8(255) + Resources(0, 5) + Bytes({1, 0, 0, 0}) + U8(1) +
                          Bytes({2, 3}) + U8(1) + U8(7) + U8(1) + U8(9) + U8(1) + U8(4) + I16(2) + Zeros(8);
// Artifacts and creatures take a word here instead of the byte of format 0, while the spell stays
// a byte. The artifact number also differs from that of the other box, 130 against 7, so the
// checks take it as a parameter.
const std::string BoxF12 = I32(100) + I32(0) + U8(1) + U8(255) + Resources(0, 5) + Bytes({1, 0, 0, 0}) + U8(1) +
                           Bytes({2, 3}) + U8(1) + I16(130) + U8(1) + U8(9) + U8(1) + I16(4) + I16(2) + Zeros(8);

// Shared by the events and the treasure boxes, which embed the same box part. Luck is stored as
// byte 255 and has to come back as -1, so it is read as a signed byte.
void CheckBox(const TBlackBoxContents& c, int artifact) {
  EXPECT_EQ(c.GetExperience(), 100);
  EXPECT_EQ(c.GetMorale(), 1);
  EXPECT_EQ(c.GetLuck(), -1);
  EXPECT_EQ(c.GetResources()[0], 5);
  EXPECT_EQ(c.GetPrimarySkills().values[0], 1);
  EXPECT_EQ(c.GetSecondarySkills(), (std::vector<TSecondarySkillLevel>{{2, 3}}));
  EXPECT_EQ(c.GetArtifacts(), std::vector<int>{artifact});
  EXPECT_EQ(c.GetSpells(), std::vector<int>{9});
  EXPECT_EQ(c.GetCreatures(), (std::vector<TArmyStack>{{4, 2}}));
}

// The table is built on the first call and shared by the tests, which must not depend on each
// other's changes to it; hence the const reference. Each check runs after the fixture has filled
// the name tables, so expected names such as "Artifact7" come from there. A new kind of object
// needs a row here and a higher count in the first test.
const std::vector<TGolden>& Goldens() {
  static const std::vector<TGolden> goldens = {
      {"generic object", 0, 0, {14, 21, 28}, "", [](const TGameObject& o) { Is<TGenericObject>(o); }},
      {"placeholder for any hero", 214, 0, {14, 21, 28}, Bytes({2, 255, 3}),
       [](const TGameObject& o) {
         auto& p = Is<THeroPlaceholder>(o);
         EXPECT_EQ(p.GetOwner(), 2);
         // Hero byte 255 reads as -1, and a rating byte follows just in that case: the record for
         // hero 7 ends after two bytes.
         EXPECT_EQ(p.GetHeroId(), -1);
         EXPECT_EQ(p.GetRating(), 3);
       }},
      {"placeholder for hero 7", 214, 0, {14, 21, 28}, Bytes({1, 7}),
       [](const TGameObject& o) { EXPECT_EQ(Is<THeroPlaceholder>(o).GetHeroId(), 7); }},
      {"hero, format 0", 34, 0, {14}, HeroF0,
       [](const TGameObject& o) {
         auto& h = Is<TNonRandomHero>(o);
         EXPECT_EQ(h.GetOwner(), 1);
         EXPECT_EQ(h.GetHeroId(), 7);
         EXPECT_EQ(h.GetName(), "Ann");
         EXPECT_EQ(h.GetExperience(), 500);
         // This format has no flag for experience; the nonzero amount itself marks it as custom.
         // The record of format 1 holds 0 and comes back without the flag.
         EXPECT_TRUE(h.IsCustom(CustomExperience));
         // Portrait byte 129 of this format stands for portrait 156, and writing has to turn it
         // back into 129 for the bytes to match.
         EXPECT_EQ(h.GetPortrait(), 156);
         EXPECT_EQ(h.GetSecondarySkills(), (TSecondarySkillMap{{3, 2}}));
         EXPECT_TRUE(h.GetFormation());
         EXPECT_EQ(h.GetPatrolRadius(), -1);
         // No byte of this record holds the sex, so it reads as not given.
         EXPECT_EQ(h.GetSex(), -1);
       }},
      {"hero, format 1", 34, 0, {21}, HeroF1,
       [](const TGameObject& o) {
         auto& h = Is<TNonRandomHero>(o);
         EXPECT_EQ(h.GetIdentifier(), 77u);
         // Compares the whole flag word, so a section wrongly taken for custom, such as the zero
         // experience, fails here too.
         EXPECT_EQ(h.GetCustomFlags(), unsigned(CustomArmy | CustomBiography | CustomSpells));
         EXPECT_EQ(h.GetArmy().GetStack(0), (TArmyStack{10, 5}));
         EXPECT_EQ(h.GetPortrait(), 0) << "the smallest hero id of the class";
         EXPECT_EQ(h.GetPatrolRadius(), 3);
         EXPECT_EQ(h.GetBiography(), "Bio");
         EXPECT_EQ(h.GetSex(), 1);
         EXPECT_EQ(h.GetSpells(), THeroSpells().set(5));
       }},
      {"hero, format 2", 34, 0, {28}, HeroF2,
       [](const TGameObject& o) {
         auto& h = Is<TNonRandomHero>(o);
         EXPECT_EQ(h.GetExperience(), 1000);
         EXPECT_EQ(h.GetArtifacts().GetWorn(0), 10);
         // A multiset, because the backpack may hold the same artifact twice. The next check shows
         // that the lookup covers the backpack and not just the worn slots.
         EXPECT_EQ(h.GetArtifacts().GetBackpack(), std::multiset<int>{20});
         EXPECT_TRUE(h.HasArtifact(20));
         EXPECT_EQ(h.GetSex(), 0);
         EXPECT_EQ(h.GetSpells(), THeroSpells().set(5).set(9));
         EXPECT_EQ(h.GetPrimarySkills().values, (std::array<int, 4>{1, 2, 3, 4}));
       }},
      {"random hero, format 0", 70, 0, {14}, PlainHero(14, 0, 255),
       [](const TGameObject& o) { EXPECT_FALSE(Is<TRandomHero>(o).IsCustomized()); }},
      {"random hero, format 1", 70, 0, {21}, PlainHero(21, 0, 255),
       [](const TGameObject& o) { EXPECT_EQ(Is<TRandomHero>(o).GetHeroId(), -1); }},
      {"random hero, format 2", 70, 0, {28}, PlainHero(28, 0, 255),
       [](const TGameObject& o) { EXPECT_EQ(Is<TRandomHero>(o).GetSex(), -1); }},
      {"prison, format 0", 62, 0, {14}, PlainHero(14, 255, 9),
       [](const TGameObject& o) { EXPECT_EQ(Is<TPrison>(o).GetHeroId(), 9); }},
      {"prison, format 1", 62, 0, {21}, PlainHero(21, 255, 9),
       [](const TGameObject& o) { EXPECT_EQ(Is<TPrison>(o).GetOwner(), -1); }},
      {"prison, format 2", 62, 0, {28}, PlainHero(28, 255, 9),
       [](const TGameObject& o) { EXPECT_EQ(Is<TPrison>(o).GetIdentifier(), 90u); }},
      {"town, format 0", 98, 0, {14},
       U8(0) + U8(1) + Str("Keep") + U8(0) + U8(0) + U8(0) + U8(1) + Spells({3}) + I32(0) + Zeros(3),
       [](const TGameObject& o) {
         auto& t = Is<TTown>(o);
         EXPECT_EQ(t.GetOwner(), 0);
         // The name is the one custom section. The building byte set to 1 further on must not
         // raise the flag for custom buildings.
         EXPECT_EQ(t.GetFlags(), unsigned(TownCustomName));
         EXPECT_EQ(t.GetName(), "Keep");
         // Without custom buildings the record has a single byte in place of the two masks. Its
         // value 1 makes building 3 built; the format 2 record holds 0 there and leaves the state
         // at 0.
         EXPECT_EQ(t.GetBuildingStates()[3], BuildingBuilt);
         // Format 0 has one spell mask, the forbidden spells. Later formats put a mask of required
         // spells before it.
         EXPECT_EQ(t.GetForbiddenSpells(), TTownSpells().set(3));
         EXPECT_EQ(t.GetAlignment(), -1);
       }},
      {"town, format 1", 98, 0, {21},
       I32(55) + U8(255) + U8(0) + U8(1) + WordArmy(3, 40) + U8(1) + U8(1) + Bytes({0x09, 0, 0, 0, 0, 0}) +
           Bytes({0, 0x10, 0, 0, 0, 0}) + Spells({1}) + Zeros(9) + I32(1) + TownEventF1 + Zeros(3),
       [](const TGameObject& o) {
         auto& t = Is<TTown>(o);
         EXPECT_EQ(t.GetIdentifier(), 55u);
         EXPECT_EQ(t.GetFlags(), unsigned(TownCustomGarrison | TownFormation | TownCustomBuildings));
         EXPECT_EQ(t.GetGarrison().GetStack(0), (TArmyStack{3, 40}));
         // The first six-byte mask lists built buildings: 0x09 sets bits 0 and 3. The second lists
         // disabled ones: 0x10 in byte 1 is bit 8 + 4 = 12.
         EXPECT_EQ(t.GetBuildingStates()[0], BuildingBuilt);
         EXPECT_EQ(t.GetBuildingStates()[12], BuildingDisabled);
         // Building 13 has no bit in the mask; it counts as disabled because of building 12. Since
         // the record must come back byte for byte, the writer may not store such derived states
         // as bits of their own.
         EXPECT_TRUE(t.IsBuildingDisabled(13)) << "under a disabled building";
         EXPECT_EQ(t.GetRequiredSpells(), TTownSpells().set(1));
         ASSERT_EQ(t.GetEvents().size(), 1u);
         const TTownEvent& e = t.GetEvents()[0];
         EXPECT_EQ(e.name, "Fair");
         EXPECT_EQ(e.resources[6], 100);
         EXPECT_EQ(e.players, 0x0f);
         // The event record has one flag byte after the player mask, the one for the computer. The
         // human flag has no byte in this format and reads as set.
         EXPECT_TRUE(e.appliesToHuman);
         EXPECT_TRUE(e.appliesToComputer);
         EXPECT_EQ(e.firstDay, 3);
         EXPECT_EQ(e.repeatInterval, 7);
         // Byte 3 of the mask is 0x40, so the bit is 3 * 8 + 6 = 30.
         EXPECT_EQ(e.buildings, TTownBuildingSet().set(30));
         EXPECT_EQ(e.creatures[0], 10);
       }},
      {"town, format 2", 98, 0, {28},
       I32(56) + U8(2) + U8(0) + U8(0) + U8(0) + U8(0) + U8(0) + Zeros(9) + Zeros(9) + I32(0) + U8(3) + Zeros(3),
       [](const TGameObject& o) {
         auto& t = Is<TTown>(o);
         EXPECT_EQ(t.GetBuildingStates()[3], 0);
         // The byte after the event count exists from this format on; the two older formats have
         // reserved bytes there and read as -1.
         EXPECT_EQ(t.GetAlignment(), 3);
         EXPECT_TRUE(t.IsCustomized());
       }},
      {"event, format 0", 26, 0, {14},
       U8(1) + Str("Hi") + U8(1) + ByteArmy(5, 3) + Zeros(4) + BoxF0 + Bytes({0x7f, 1, 0}) + Zeros(4),
       [](const TGameObject& o) {
         auto& e = Is<TEvent>(o);
         EXPECT_EQ(e.GetMessage(), "Hi");
         EXPECT_TRUE(e.HasGuards());
         EXPECT_EQ(e.GetGuards().GetStack(0), (TArmyStack{5, 3}));
         // An empty stack is stored as type 255 with count 0 and has to equal a default stack, not
         // a creature numbered 255.
         EXPECT_EQ(e.GetGuards().GetStack(1), TArmyStack());
         CheckBox(e.GetContents(), 7);
         // The player mask 0x7f has bits 0 to 6 set, which leaves out player 7.
         EXPECT_FALSE(e.IsPlayerAllowed(7));
         EXPECT_TRUE(e.GetComputerFlag());
         EXPECT_FALSE(e.GetCancelAfterVisit());
       }},
      {"event, formats 1 and 2", 26, 0, {21, 28}, U8(0) + BoxF12 + Bytes({0xff, 0, 1}) + Zeros(4),
       [](const TGameObject& o) {
         auto& e = Is<TEvent>(o);
         CheckBox(e.GetContents(), 130);
         // The leading 0 says there is no message and no guards, so the contents alone must make
         // the event count as customized.
         EXPECT_TRUE(e.IsCustomized());
       }},
      {"monster, format 0", 54, 12, {14},
       I16(30) + U8(1) + U8(1) + Str("Grr") + Resources(2, 50) + U8(3) + U8(1) + U8(0) + Zeros(2),
       [](const TGameObject& o) {
         auto& m = Is<TMonster>(o);
         EXPECT_EQ(m.GetCount(), 30);
         EXPECT_EQ(m.GetBehaviour(), 1);
         EXPECT_EQ(m.GetMessage(), "Grr");
         EXPECT_EQ(m.GetResource(2), 50);
         EXPECT_EQ(m.GetArtifact(), 3);
         EXPECT_TRUE(m.GetFlag(0));
         EXPECT_FALSE(m.GetFlag(1));
       }},
      {"monster, format 1", 54, 12, {21}, I32(31) + I16(0) + U8(2) + U8(0) + U8(0) + U8(1) + Zeros(2),
       [](const TGameObject& o) {
         auto& m = Is<TMonster>(o);
         EXPECT_EQ(m.GetIdentifier(), 31u);
         // The treasure flag is 0, so the record has no message, resources or artifact, and the
         // artifact reads as -1 rather than 0, which would be a real one.
         EXPECT_EQ(m.GetArtifact(), -1);
         EXPECT_TRUE(m.GetFlag(1));
       }},
      {"monster whose only treasure is resources", 54, 12, {21},
       I32(33) + I16(0) + U8(2) + U8(1) + Str("") + Resources(6, 7) + I16(-1) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) { EXPECT_EQ(Is<TMonster>(o).GetResource(6), 7); }},
      {"monster, format 2", 54, 12, {28},
       I32(32) + I16(10) + U8(4) + U8(1) + Str("") + Resources(0, 0) + I16(140) + U8(0) + U8(0) + Zeros(2),
       [](const TGameObject& o) { EXPECT_EQ(Is<TMonster>(o).GetArtifact(), 140); }},
      {"sign", 59, 0, {14, 21, 28}, Str("Welcome") + Zeros(4),
       [](const TGameObject& o) { EXPECT_EQ(Is<TSign>(o).GetMessage(), "Welcome"); }},
      {"flagged object", 87, 0, {14, 21, 28}, U8(3) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TFlaggableObject>(o).GetOwner(), 3); }},
      {"mine", 53, 2, {14, 21, 28}, U8(4) + Zeros(3),
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TMine>(o).GetOwner(), 4);
         EXPECT_EQ(o.GetTypeName(), "M2");
       }},
      {"abandoned mine", 53, 7, {14, 21, 28}, U8(0x05) + Zeros(3),
       [](const TGameObject& o) {
         auto& m = Is<TAbandonedMine>(o);
         // For this subclass the first byte is not an owner but a mask of resources: 0x05 stands
         // for resources 0 and 2. The object therefore reports no owner.
         EXPECT_EQ(m.GetOwner(), -1);
         EXPECT_EQ(m.GetResources(), TResourceSet(0x05));
       }},
      {"garrison, format 0", 33, 1, {14}, U8(1) + Zeros(3) + ByteArmy(20, 9) + Zeros(8),
       [](const TGameObject& o) {
         auto& g = Is<TGarrison>(o);
         EXPECT_EQ(g.GetArmy().GetStack(0), (TArmyStack{20, 9}));
         // This format has no byte for removable units and reads them as removable. The later
         // formats store it after the army, and the next record clears it.
         EXPECT_TRUE(g.GetRemovableUnits());
       }},
      {"garrison, formats 1 and 2", 33, 1, {21, 28}, U8(255) + Zeros(3) + WordArmy(140, 9) + U8(0) + Zeros(8),
       [](const TGameObject& o) {
         auto& g = Is<TGarrison>(o);
         EXPECT_FALSE(g.GetRemovableUnits());
         EXPECT_EQ(o.GetTypeName(), "Border garrison");
       }},
      {"artifact, format 0", 5, 7, {14}, U8(0),
       [](const TGameObject& o) {
         EXPECT_FALSE(Is<TGameArtifact>(o).IsCustomized());
         EXPECT_EQ(o.GetTypeName(), "Artifact7");
       }},
      {"artifact, format 1", 5, 7, {21}, U8(1) + Str("Take") + U8(0) + Zeros(4),
       [](const TGameObject& o) { EXPECT_EQ(Is<TGameArtifact>(o).GetMessage(), "Take"); }},
      {"artifact, format 2", 5, 7, {28}, U8(1) + Str("") + U8(1) + WordArmy(6, 1) + Zeros(4),
       [](const TGameObject& o) {
         // The message section is present with an empty text, because the guards live inside it.
         // The object must remember the guards to write the section again.
         auto& a = Is<TGameArtifact>(o);
         EXPECT_TRUE(a.HasGuards());
         EXPECT_FALSE(a.HasText());
         EXPECT_TRUE(a.IsCustomized());
       }},
      {"spell scroll", 93, 0, {14, 21, 28}, U8(0) + U8(20) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TSpellScroll>(o).GetSpell(), 20); }},
      {"resource", 79, 2, {14, 21, 28}, U8(0) + I32(500) + Zeros(4),
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TGameResource>(o).GetAmount(), 500);
         EXPECT_EQ(o.GetTypeName(), "Resource2");
       }},
      {"treasure box, format 0", 6, 0, {14}, U8(0) + BoxF0,
       [](const TGameObject& o) { CheckBox(Is<TBlackBox>(o).GetContents(), 7); }},
      {"treasure box, formats 1 and 2", 6, 0, {21, 28}, U8(1) + Str("Box") + U8(0) + Zeros(4) + BoxF12,
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TBlackBox>(o).GetMessage(), "Box");
         CheckBox(Is<TBlackBox>(o).GetContents(), 130);
       }},
      {"scholar of a secondary skill", 81, 0, {14, 21, 28}, U8(1) + U8(5) + Zeros(6),
       [](const TGameObject& o) {
         // The first byte picks the kind of bonus and the second its value: 0 is a primary skill,
         // 1 a secondary one, and 255 leaves both to chance. Value 0 is a valid skill under either
         // kind, which the records below pin down.
         EXPECT_EQ(Is<TScholar>(o).GetBonusKind(), TScholar::SecondarySkillBonus);
         EXPECT_EQ(Is<TScholar>(o).GetSecondarySkill(), 5);
       }},
      {"scholar of the first secondary skill", 81, 0, {14, 21, 28}, U8(1) + U8(0) + Zeros(6),
       [](const TGameObject& o) { EXPECT_EQ(Is<TScholar>(o).GetSecondarySkill(), 0); }},
      {"scholar of the first primary skill", 81, 0, {14, 21, 28}, U8(0) + U8(0) + Zeros(6),
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TScholar>(o).GetBonusKind(), TScholar::PrimarySkillBonus);
         EXPECT_EQ(Is<TScholar>(o).GetPrimarySkill(), 0);
       }},
      {"scholar of the last primary skill", 81, 0, {14, 21, 28}, U8(0) + U8(3) + Zeros(6),
       [](const TGameObject& o) { EXPECT_EQ(Is<TScholar>(o).GetPrimarySkill(), 3); }},
      {"random scholar", 81, 0, {14, 21, 28}, U8(255) + U8(0) + Zeros(6),
       [](const TGameObject& o) { EXPECT_FALSE(Is<TScholar>(o).IsCustomized()); }},
      {"seer's hut, format 0", 83, 0, {14}, U8(7) + U8(8) + U8(9) + Zeros(2),
       [](const TGameObject& o) {
         auto& h = Is<TSeersHut>(o);
         ASSERT_TRUE(h.GetQuest());
         // Format 0 has no byte for the kind of quest: the 7 is the artifact asked for. The reward
         // keeps its kind, 8 for an artifact, followed by artifact 9.
         EXPECT_TRUE(QuestsAreEquivalent(*h.GetQuest(), TQuestBringArtifacts({7})));
         ASSERT_TRUE(h.GetReward());
         EXPECT_TRUE(RewardsAreEquivalent(*h.GetReward(), TSeersHut::TRewardArtifact(9)));
       }},
      {"seer's hut, format 1", 83, 0, {21},
       U8(1) + I32(10) + I32(-1) + Str("a") + Str("") + Str("c") + U8(5) + U8(2) + I32(100) + Zeros(2),
       [](const TGameObject& o) {
         auto& h = Is<TSeersHut>(o);
         // Here the quest starts with its kind, 1 for an experience level, then the level 10, a
         // deadline of -1 and three texts. Reward kind 5 is a resource, followed by its number and
         // amount.
         EXPECT_TRUE(QuestsAreEquivalent(*h.GetQuest(), TQuestAchieveExperienceLevel(10)));
         EXPECT_EQ(h.GetMessage(2), "c");
         EXPECT_TRUE(RewardsAreEquivalent(*h.GetReward(), TSeersHut::TRewardResource(2, 100)));
       }},
      {"seer's hut, format 2", 83, 0, {28}, U8(0) + U8(10) + I16(12) + I16(5) + Zeros(2),
       [](const TGameObject& o) {
         auto& h = Is<TSeersHut>(o);
         // Quest kind 0 means none, and neither a deadline nor texts follow: the reward comes
         // right after that byte. The hut still counts as customized through its reward.
         EXPECT_FALSE(h.GetQuest());
         EXPECT_TRUE(RewardsAreEquivalent(*h.GetReward(), TSeersHut::TRewardCreature({12, 5})));
         EXPECT_TRUE(h.IsCustomized());
       }},
      {"grail", 36, 0, {14, 21, 28}, U8(4) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<THolyGrail>(o).GetRadius(), 4); }},
      {"shrine of a level-1 spell", 88, 0, {14, 21, 28}, U8(5) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TShrine>(o).GetSpell(), 5); }},
      {"shrine of a random spell", 90, 0, {14, 21, 28}, U8(255) + Zeros(3),
       [](const TGameObject& o) { EXPECT_EQ(Is<TShrine>(o).GetSpell(), -1); }},
      {"dwelling", 17, 12, {14, 21, 28}, U8(6) + Zeros(3),
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TGenerator>(o).GetOwner(), 6);
         EXPECT_EQ(o.GetTypeName(), "Lair12");
       }},
      {"dwelling of a fixed level, format 0", 217, 3, {14}, U8(1) + Zeros(3) + I32(0) + U8(0xf3),
       [](const TGameObject& o) {
         auto& g = Is<TRandomlyAlignedGenerator>(o);
         // The single byte 0xf3 covers alignments 0 to 7. It cannot speak for alignment 8, which
         // reads as allowed, giving 0x1f3. In the wider mask of the later formats bit 8 is stored
         // and stays clear.
         EXPECT_EQ(g.GetAllowedAlignments(), TAlignmentSet(0x1f3));
         // Subclass 3 is shown as level 4, since subclasses count from 0 and levels from 1.
         EXPECT_EQ(o.GetTypeName(), "Level 4 dwelling");
       }},
      {"dwelling of a fixed level, formats 1 and 2", 217, 3, {21, 28}, U8(1) + Zeros(3) + I32(0) + I16(0x0f3),
       [](const TGameObject& o) {
         EXPECT_EQ(Is<TRandomlyAlignedGenerator>(o).GetAllowedAlignments(), TAlignmentSet(0x0f3));
       }},
      {"dwelling of a fixed town type", 218, 4, {14, 21, 28}, U8(255) + Zeros(3) + Bytes({2, 5}),
       [](const TGameObject& o) {
         auto& g = Is<TRandomlyLeveledGenerator>(o);
         EXPECT_EQ(g.GetMinimumLevel(), 2);
         EXPECT_EQ(g.GetMaximumLevel(), 5);
         EXPECT_EQ(o.GetTypeName(), "Town4 dwelling");
       }},
      {"random dwelling linked to a town", 216, 0, {14, 21, 28}, U8(2) + Zeros(3) + I32(1234) + Bytes({0, 6}),
       [](const TGameObject& o) {
         auto& g = Is<TRandomGenerator>(o);
         // A nonzero town number takes the place of the alignment mask, so the two level bytes
         // follow it directly. The alignments then read as all allowed. In the records with a town
         // number of 0 the mask is present.
         EXPECT_EQ(g.GetLinkedTown(), 1234u);
         EXPECT_TRUE(g.GetAllowedAlignments().all());
         EXPECT_TRUE(g.IsCustomized());
       }},
      {"quest guard, format 0", 215, 0, {14}, U8(9) + U8(3) + I32(-1) + Str("Only me"),
       [](const TGameObject& o) {
         auto& g = Is<TQuestGuard>(o);
         EXPECT_TRUE(QuestsAreEquivalent(*g.GetQuest(), TQuestBelongToASpecificPlayer(3)));
         // This record ends after one text, where the record of the later formats has three.
         EXPECT_EQ(g.GetMessage(0), "Only me");
       }},
      {"quest guard, formats 1 and 2", 215, 0, {21, 28},
       U8(5) + U8(3) + I16(4) + I16(4) + I16(9) + I32(30) + Str("x") + Str("y") + Str("z"),
       [](const TGameObject& o) {
         auto& g = Is<TQuestGuard>(o);
         // The count 3 is followed by the artifacts 4, 4 and 9; the repeated 4 must survive, as
         // the quest asks for two of them.
         EXPECT_TRUE(QuestsAreEquivalent(*g.GetQuest(), TQuestBringArtifacts({4, 4, 9})));
         EXPECT_EQ(g.GetDeadline(), 30);
       }},
      {"witch hut, format 0", 113, 0, {14}, "",
       [](const TGameObject& o) { EXPECT_FALSE(Is<TWitchHut>(o).IsCustomized()); }},
      {"witch hut, formats 1 and 2", 113, 0, {21, 28}, Bytes({0x01, 0x10, 0, 0x08}),
       [](const TGameObject& o) { EXPECT_EQ(Is<TWitchHut>(o).GetSkills(), TWitchHutSkills().set(0).set(12).set(27)); }},
  };
  return goldens;
}

// Gives these tests their own suite name while they use the tables that the base fixture loads and
// resets around each test.
class GoldenRecordTest : public ObjectsTest {};

// Takes each row through reading, its check and writing, in each of its formats. ReadRecord also
// expects no bytes to be left over, so a reader that stops early fails even when the fields it
// read are right.
TEST_F(GoldenRecordTest, EveryKindReadsItsRecordAndWritesTheSameBytes) {
  std::set<std::string> kinds;
  for (const TGolden& g : Goldens()) {
    const TObjectType type = Type(g.objectClass, g.objectSubclass);
    for (int code : g.codes) {
      SCOPED_TRACE(std::string(g.name) + ", code " + std::to_string(code));
      auto object = ReadRecord(type, g.bytes, code);
      ASSERT_TRUE(object);
      const auto& read = *object;  // typeid of a named reference: no expression to evaluate
      // The dynamic type's name goes into a set, so several rows of one class count once.
      kinds.insert(typeid(read).name());
      g.check(*object);
      const int f = FormatIndexOf(code);
      // Compared as hex so that a failure shows which byte differs; the records hold zeros and
      // other unprintable bytes.
      EXPECT_EQ(Hex(WriteRecord(*object, f)), Hex(g.bytes));
      // A copy writes the same record, and so does the object read back.
      EXPECT_EQ(WriteRecord(*object->Clone(), f), g.bytes);
      // Reads the written bytes again, which shows that writing changed nothing in the object that
      // a second pass would reveal.
      EXPECT_EQ(WriteRecord(*ReadRecord(type, WriteRecord(*object, f), code), f), g.bytes);
    }
  }
  // Counts distinct classes, not rows. It drops when the factory builds a base class where a
  // derived one is due, even though the cast in Is would accept the reverse case.
  EXPECT_EQ(kinds.size(), 27u) << "every kind of the factory has a record";
}

// Spans of (first byte, count) of a record; a negative first byte counts from the end.
using TSpans = std::vector<std::pair<int, int>>;

// Each golden record named, with the bytes of its spans set to `value`, reads to the
// same object and writes back the golden bytes.
void ExpectGoldensReadTheSameWith(const std::map<std::string, TSpans>& altered, char value,
                                  const std::function<TObjectType(int, int)>& typeOf) {
  // Counts the rows matched by name, so that a renamed row fails at the end instead of quietly
  // going untested.
  std::size_t found = 0;
  for (const TGolden& g : Goldens()) {
    const auto spans = altered.find(g.name);
    if (spans == altered.end())
      continue;
    ++found;
    std::string bytes = g.bytes;
    for (const auto& [first, count] : spans->second) {
      // For the sign, 4 length bytes, 7 letters and 4 reserved bytes make 15, so a first byte of
      // -4 becomes offset 11.
      const int at = first < 0 ? static_cast<int>(bytes.size()) + first : first;
      // The span must end inside the record. Otherwise replace would lengthen the string or throw,
      // and the test would be about a different record.
      ASSERT_LE(at + count, static_cast<int>(bytes.size())) << g.name;
      // Replaces bytes by as many others, so the offsets of the spans that follow still hold.
      bytes.replace(static_cast<std::size_t>(at), static_cast<std::size_t>(count), std::string(count, value));
    }
    const TObjectType type = typeOf(g.objectClass, g.objectSubclass);
    for (int code : g.codes) {
      SCOPED_TRACE(std::string(g.name) + ", code " + std::to_string(code) + ", byte " + std::to_string(value & 0xff));
      auto object = ReadRecord(type, bytes, code);
      ASSERT_TRUE(object);
      g.check(*object);
      // Compared with the golden bytes, not with the altered ones that were read: the odd values
      // must not travel through the object.
      EXPECT_EQ(Hex(WriteRecord(*object, FormatIndexOf(code))), Hex(g.bytes));
    }
  }
  EXPECT_EQ(found, altered.size()) << "a golden record named here is missing";
}

// Reserved bytes of a record are skipped, whatever another tool left in them, and
// written as zeros.
TEST_F(GoldenRecordTest, ReservedBytesAreSkippedWhenReadAndWrittenAsZeros) {
  // Spans cover bytes that are zero in the golden records and belong to no field. The random
  // scholar keeps its second byte out of the span, since that is the value byte and not padding.
  const std::map<std::string, TSpans> reserved = {
      {"hero, format 2", {{-16, 16}}},
      {"random hero, format 1", {{-16, 16}}},
      {"prison, format 0", {{-16, 16}}},
      {"monster, format 1", {{-2, 2}}},
      {"sign", {{-4, 4}}},
      {"flagged object", {{1, 3}}},
      {"mine", {{1, 3}}},
      {"abandoned mine", {{1, 3}}},
      {"garrison, formats 1 and 2", {{1, 3}, {-8, 8}}},
      {"artifact, format 1", {{-4, 4}}},
      {"spell scroll", {{-3, 3}}},
      {"resource", {{-4, 4}}},
      {"random scholar", {{-6, 6}}},
      {"seer's hut, format 2", {{-2, 2}}},
      {"grail", {{-3, 3}}},
      {"shrine of a level-1 spell", {{-3, 3}}},
      {"dwelling", {{1, 3}}},
  };
  // The lambda lends the free function the fixture's protected Type.
  ExpectGoldensReadTheSameWith(reserved, '\xff', [this](int c, int s) { return Type(c, s); });
}

// A flag byte is true for any value but 0, and is written back as 1.
TEST_F(GoldenRecordTest, FlagBytesOtherThanZeroReadAsSetAndAreWrittenAsOne) {
  // Lists just flags that are 1 in the golden record, because the result is compared with it. In
  // the format 2 artifact, byte 0 is the message flag, bytes 1 to 4 the length of the empty text
  // and byte 5 the guards flag.
  const std::map<std::string, TSpans> flags = {
      {"artifact, format 1", {{0, 1}}},                  // has a message
      {"artifact, format 2", {{0, 1}, {5, 1}}},          // has a message, has guards
      {"treasure box, formats 1 and 2", {{0, 1}}},       // has a message
      {"monster, format 1", {{9, 1}}},                   // the second flag bit
  };
  // The value 2 has its lowest bit clear, and 0x80 and 0xff are negative as signed bytes, so a
  // reader that tests for 1, for the lowest bit or for more than zero fails.
  for (char value : {'\x02', '\x80', '\xff'})
    ExpectGoldensReadTheSameWith(flags, value, [this](int c, int s) { return Type(c, s); });
}

// The record of one object read back; null when the reader refuses the bytes or leaves
// some of them unread.
TGameMap::TObjectPtr ReadWholeRecord(const TObjectType& type, const std::string& bytes, int code) {
  // Unlike ReadRecord, this reports no test failure for a bad record: altered bytes may rightly be
  // refused. An exception of another type still escapes and fails the test.
  std::stringbuf buffer(bytes);
  TRawIStream in(&buffer);
  try {
    TGameMap::TObjectPtr object = TGameMap::ReadObjectOfType(type, in, code);
    // Leftover bytes mean that a changed length or flag made the record end early, so the object
    // does not stand for all the bytes and is dropped.
    return buffer.in_avail() == 0 ? std::move(object) : nullptr;
  } catch (const TRuntimeError&) {
    return nullptr;
  }
}

// Another tool's map may hold any value a record's bytes can say. Whatever reads in its
// own format travels in the clipboard's layout, and every format that reports no loss
// for it writes a record that reads back to the same data (the oldest format keeps no
// identifiers; placing the object gives it one).
TEST_F(GoldenRecordTest, RecordsWithAnyValuesKeepTheirDataThroughTheClipboardLayoutIntoEachFormat) {
  // A fixed seed makes each run try the same records. Adding or reordering rows shifts the
  // sequence for the rows after them.
  std::mt19937 random(2026);
  // Edge values of a byte: both flag values, the ends of the signed range and their neighbours,
  // and the small negatives. About half of the changes draw from these, the rest from the full
  // range.
  const int changed[] = {0, 1, 0x7f, 0x80, 0x81, 0xfe, 0xff};
  int travelled = 0;
  for (const TGolden& g : Goldens()) {
    const TObjectType type = Type(g.objectClass, g.objectSubclass);
    for (int code : g.codes) {
      for (int round = 0; round < 1000; ++round) {
        std::string bytes = g.bytes;
        // Round 0 keeps the golden bytes. Later rounds make one to four changes, which may hit the
        // same byte twice. An empty record gets none, as the modulo by its size would divide by
        // zero.
        for (int n = round == 0 || bytes.empty() ? 0 : 1 + static_cast<int>(random() % 4); n > 0; --n) {
          const std::size_t at = random() % bytes.size();
          bytes[at] = static_cast<char>(random() % 2 ? changed[random() % std::size(changed)] : random() & 0xff);
        }
        const TGameMap::TObjectPtr read = ReadWholeRecord(type, bytes, code);
        if (!read)
          continue;
        SCOPED_TRACE(std::string(g.name) + ", code " + std::to_string(code) + ": " + Hex(bytes));
        // Index 2 is the clipboard's layout, so the read back below uses code 28.
        const std::string clipboard = WriteRecord(*read, 2);
        const TGameMap::TObjectPtr pasted = ReadWholeRecord(type, clipboard, 28);
        ASSERT_TRUE(pasted);
        // Pasting must lose nothing that the object's own format can store, whatever that format
        // reports as loss.
        EXPECT_EQ(WriteRecord(*pasted, FormatIndexOf(code)), WriteRecord(*read, FormatIndexOf(code)));
        for (int f = 0; f < 3; ++f) {
          // A format that announces a loss is allowed to change the data, so just the silent ones
          // are held to the comparison.
          if (!pasted->DescribeFormatLoss(f).empty())
            continue;
          const TGameMap::TObjectPtr back = ReadWholeRecord(type, WriteRecord(*pasted, f), CodeOfFormat(f));
          ASSERT_TRUE(back) << "format " << f;
          // Format 0 stores no identifier, so the one just read differs from the pasted one.
          // Copying it over keeps the comparison below to the data the format does claim to hold.
          if (auto* linkable = dynamic_cast<TLinkableObject*>(back.get()); linkable && f == 0)
            linkable->SetIdentifier(dynamic_cast<const TLinkableObject&>(*pasted).GetIdentifier());
          // Compared in the clipboard's layout instead of format f, so that a field which f drops
          // without reporting it shows up.
          EXPECT_EQ(Hex(WriteRecord(*back, 2)), Hex(clipboard)) << "format " << f;
          ++travelled;
        }
      }
    }
  }
  // Guards against passing on nothing: if readers refused nearly all records, or formats reported
  // a loss each time, the comparisons above would hardly run.
  EXPECT_GT(travelled, 10000);
}

// A shrine teaches only a spell of its own level that a shrine may hold: any other
// spell a file gives it reads as a random one, as a byte outside the table does.
TEST_F(GoldenRecordTest, ShrineSpellsItCannotTeachReadAsRandom) {
  // The fixture gives spell s the level 1 + s % 5, so 5, 10 and 15 are all of level 1 and differ
  // just in what is changed here. TearDown resets the tables for the next test.
  SpellTraits[5].flags = 1u << 13;  // level 1, never in a shrine
  SpellTraits[10].schools = 0;      // level 1, of no school
  // Class 88 teaches level 1 and class 89 level 2, so spell 15 is kept by the first and turned
  // into -1 by the second.
  const struct {
    const char* what;
    int objectClass, spell, read;
  } cases[] = {
      {"a spell of its level", 88, 15, 15},
      {"a spell of another level", 89, 15, -1},
      {"a spell kept out of shrines", 88, 5, -1},
      {"a spell of no school", 88, 10, -1},
      {"a byte past the table", 88, 120, -1},
  };
  for (const auto& c : cases)
    for (int code : {14, 21, 28}) {
      SCOPED_TRACE(std::string(c.what) + ", code " + std::to_string(code));
      const auto shrine = ReadRecord(Type(c.objectClass), U8(c.spell) + Zeros(3), code);
      EXPECT_EQ(Is<TShrine>(*shrine).GetSpell(), c.read);
    }
}

// Cuts one byte from each record. Many records end in reserved bytes, so this also requires a
// reader to fail when padding is cut short and not just when a field is.
TEST_F(GoldenRecordTest, ShortRecordsFailWithTheReadFailure) {
  for (const TGolden& g : Goldens()) {
    const TObjectType type = Type(g.objectClass, g.objectSubclass);
    for (int code : g.codes) {
      // A record without bytes has nothing to cut, and reading it succeeds.
      if (g.bytes.empty())
        continue;
      SCOPED_TRACE(std::string(g.name) + ", code " + std::to_string(code));
      std::stringbuf buffer(g.bytes.substr(0, g.bytes.size() - 1));
      TRawIStream in(&buffer);
      EXPECT_THROW(TGameMap::ReadObjectOfType(type, in, code), TRawIStream::TReadFailure);
    }
  }
}

}  // namespace
}  // namespace objtest
