#include "tests/model/RecordFactory.h"

#include <istream>
#include <ostream>

#include "model/Hero.h"
#include "model/Quest.h"
#include "model/Town.h"

namespace {

int ReadOwner(TRawIStream& in) {
  signed char owner;
  in >> owner;
  return owner;
}
int ReadHeroId(TRawIStream& in) {
  unsigned char id;
  in >> id;
  return id == 255 ? -1 : id;
}
std::uint32_t ReadIdentifier(TRawIStream& in, int code) {
  std::uint32_t id = TakeObjectIdentifier();
  if (code > 14)
    in >> id;
  return id;
}
void WriteIdentifier(TRawOStream& out, int f, std::uint32_t id) {
  if (f > 0)
    out << id;
}
unsigned char HeroIdByte(int id) { return static_cast<unsigned char>(id < 0 ? 255 : id); }

// A marker byte: a record read out of step shows at once.
void ReadMarker(TRawIStream& in) {
  unsigned char marker;
  in >> marker;
  if (marker != 0xAB)
    throw TRuntimeError("Object record out of step.");
}

#define QV_CLONE(Self) \
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<Self>(*this); }

class RGeneric : public TGameObject {
public:
  explicit RGeneric(const TObjectType& t) : TGameObject(t) {}
  RGeneric(const TObjectType& t, TRawIStream& in) : TGameObject(t) { ReadMarker(in); }
  QV_CLONE(RGeneric)
  void WriteToStream(TRawOStream& out, int) const override { out << static_cast<unsigned char>(0xAB); }
};

class RSign : public TGameObject {
public:
  explicit RSign(const TObjectType& t) : TGameObject(t) {}
  RSign(const TObjectType& t, TRawIStream& in) : TGameObject(t) { in >> message; }
  QV_CLONE(RSign)
  void WriteToStream(TRawOStream& out, int) const override { out << message; }
  bool HasText() const override { return true; }
  std::string GetTypeName() const override { return "Sign"; }
  void ExportText(std::ostream& out, int) const override { out << "Message:\n" << message << '\n'; }
  void ImportText(std::istream& in, int) override {
    std::string line;
    std::getline(in, line);
    if (line != "Message:")
      throw TImportTextFailure();
    std::getline(in, message);
  }
  std::string message;
};

class RPlaceholder : public THeroPlaceholder {
public:
  RPlaceholder(const TObjectType& t, int owner) : TGameObject(t), THeroPlaceholder(t, owner) {}
  RPlaceholder(const TObjectType& t, TRawIStream& in) : TGameObject(t), THeroPlaceholder(t, ReadOwner(in)) {
    SetHeroId(ReadHeroId(in));
  }
  QV_CLONE(RPlaceholder)
  void WriteToStream(TRawOStream& out, int) const override {
    out << static_cast<signed char>(GetOwner()) << HeroIdByte(GetHeroId());
  }
};

class RNonRandomHero : public TNonRandomHero {
public:
  RNonRandomHero(const TObjectType& t, int owner, int id) : TGameObject(t), TNonRandomHero(t, owner, id) {}
  RNonRandomHero(const TObjectType& t, TRawIStream& in, int code)
      : TGameObject(t), TNonRandomHero(t, ReadOwner(in), -1) {
    SetIdentifier(ReadIdentifier(in, code));
    SetHeroIdValue(ReadHeroId(in));
  }
  QV_CLONE(RNonRandomHero)
  void WriteToStream(TRawOStream& out, int f) const override {
    out << static_cast<signed char>(GetOwner());
    WriteIdentifier(out, f, GetIdentifier());
    out << HeroIdByte(GetHeroId());
  }
};

class RRandomHero : public TRandomHero {
public:
  RRandomHero(const TObjectType& t, int owner) : TGameObject(t), TRandomHero(t, owner) {}
  RRandomHero(const TObjectType& t, TRawIStream& in, int code) : TGameObject(t), TRandomHero(t, ReadOwner(in)) {
    SetIdentifier(ReadIdentifier(in, code));
  }
  QV_CLONE(RRandomHero)
  void WriteToStream(TRawOStream& out, int f) const override {
    out << static_cast<signed char>(GetOwner());
    WriteIdentifier(out, f, GetIdentifier());
  }
};

class RPrison : public TPrison {
public:
  RPrison(const TObjectType& t, int id) : TGameObject(t), TPrison(t, id) {}
  RPrison(const TObjectType& t, TRawIStream& in, int code) : TGameObject(t), TPrison(t, -1) {
    SetIdentifier(ReadIdentifier(in, code));
    SetHeroIdValue(ReadHeroId(in));
  }
  QV_CLONE(RPrison)
  void WriteToStream(TRawOStream& out, int f) const override {
    WriteIdentifier(out, f, GetIdentifier());
    out << HeroIdByte(GetHeroId());
  }
};

class RTown : public TTown {
public:
  RTown(const TObjectType& t, int owner) : TGameObject(t), TTown(t, owner) {}
  RTown(const TObjectType& t, TRawIStream& in, int code) : TGameObject(t), TTown(t, ReadOwner(in)) {
    SetIdentifier(ReadIdentifier(in, code));
  }
  QV_CLONE(RTown)
  void WriteToStream(TRawOStream& out, int f) const override {
    out << static_cast<signed char>(GetOwner());
    WriteIdentifier(out, f, GetIdentifier());
  }
};

class RMonster : public TMonster {
public:
  explicit RMonster(const TObjectType& t) : TGameObject(t), TMonster(t) {}
  RMonster(const TObjectType& t, TRawIStream& in, int code) : TGameObject(t), TMonster(t) {
    SetIdentifier(ReadIdentifier(in, code));
  }
  QV_CLONE(RMonster)
  void WriteToStream(TRawOStream& out, int f) const override { WriteIdentifier(out, f, GetIdentifier()); }
};

class RFlaggable : public TFlaggableObject {
public:
  RFlaggable(const TObjectType& t, int owner) : TGameObject(t), TFlaggableObject(t, owner) {}
  RFlaggable(const TObjectType& t, TRawIStream& in, int code) : TGameObject(t), TFlaggableObject(t, in, code) {}
  QV_CLONE(RFlaggable)
};

class RGrail : public THolyGrail {
public:
  explicit RGrail(const TObjectType& t) : TGameObject(t), THolyGrail(t) {}
  RGrail(const TObjectType& t, TRawIStream& in) : TGameObject(t), THolyGrail(t) { ReadMarker(in); }
  QV_CLONE(RGrail)
  void WriteToStream(TRawOStream& out, int) const override { out << static_cast<unsigned char>(0xAB); }
};

class RAlignedGenerator : public TFlaggableObject, public TAbstractRandomlyAlignedGenerator {
public:
  RAlignedGenerator(const TObjectType& t, int owner)
      : TGameObject(t), TFlaggableObject(t, owner), TAbstractRandomlyAlignedGenerator(t) {}
  RAlignedGenerator(const TObjectType& t, TRawIStream& in, int code)
      : TGameObject(t), TFlaggableObject(t, in, code), TAbstractRandomlyAlignedGenerator(t) {
    std::uint32_t town;
    in >> town;
    SetLinkedTown(town);
  }
  QV_CLONE(RAlignedGenerator)
  void WriteToStream(TRawOStream& out, int f) const override {
    TFlaggableObject::WriteToStream(out, f);
    out << GetLinkedTown();
  }
};

class RQuestGuard : public TQuestLocation {
public:
  explicit RQuestGuard(const TObjectType& t) : TGameObject(t), TQuestLocation(t) {}
  RQuestGuard(const TObjectType& t, TRawIStream& in) : TGameObject(t), TQuestLocation(t) { ReadMarker(in); }
  QV_CLONE(RQuestGuard)
  void WriteToStream(TRawOStream& out, int) const override { out << static_cast<unsigned char>(0xAB); }
};

}  // namespace

using P = TGameMap::TObjectPtr;
using T = const TObjectType&;
P TRecordFactory::CreateGenericObject(T t, TRawIStream& in, int) { return std::make_unique<RGeneric>(t, in); }
P TRecordFactory::CreateGenericObject(T t) { return std::make_unique<RGeneric>(t); }
P TRecordFactory::CreateHeroPlaceholder(T t, TRawIStream& in, int) { return std::make_unique<RPlaceholder>(t, in); }
P TRecordFactory::CreateHeroPlaceholder(T t, int owner) { return std::make_unique<RPlaceholder>(t, owner); }
P TRecordFactory::CreateNonRandomHero(T t, TRawIStream& in, int c) { return std::make_unique<RNonRandomHero>(t, in, c); }
P TRecordFactory::CreateNonRandomHero(T t, int owner, int id) { return std::make_unique<RNonRandomHero>(t, owner, id); }
P TRecordFactory::CreateRandomHero(T t, TRawIStream& in, int c) { return std::make_unique<RRandomHero>(t, in, c); }
P TRecordFactory::CreateRandomHero(T t, int owner) { return std::make_unique<RRandomHero>(t, owner); }
P TRecordFactory::CreatePrison(T t, TRawIStream& in, int c) { return std::make_unique<RPrison>(t, in, c); }
P TRecordFactory::CreatePrison(T t, int id) { return std::make_unique<RPrison>(t, id); }
P TRecordFactory::CreateTown(T t, TRawIStream& in, int c) { return std::make_unique<RTown>(t, in, c); }
P TRecordFactory::CreateTown(T t, int owner) { return std::make_unique<RTown>(t, owner); }
P TRecordFactory::CreateMonster(T t, TRawIStream& in, int c) { return std::make_unique<RMonster>(t, in, c); }
P TRecordFactory::CreateMonster(T t) { return std::make_unique<RMonster>(t); }
P TRecordFactory::CreateSign(T t, TRawIStream& in, int) { return std::make_unique<RSign>(t, in); }
P TRecordFactory::CreateSign(T t) { return std::make_unique<RSign>(t); }
P TRecordFactory::CreateHolyGrail(T t, TRawIStream& in, int) { return std::make_unique<RGrail>(t, in); }
P TRecordFactory::CreateHolyGrail(T t) { return std::make_unique<RGrail>(t); }
P TRecordFactory::CreateRandomlyAlignedGenerator(T t, TRawIStream& in, int c) {
  return std::make_unique<RAlignedGenerator>(t, in, c);
}
P TRecordFactory::CreateRandomlyAlignedGenerator(T t, int owner) { return std::make_unique<RAlignedGenerator>(t, owner); }
P TRecordFactory::CreateQuestGuard(T t, TRawIStream& in, int) { return std::make_unique<RQuestGuard>(t, in); }
P TRecordFactory::CreateQuestGuard(T t) { return std::make_unique<RQuestGuard>(t); }

void SetSignMessage(TGameObject& sign, const std::string& message) { dynamic_cast<RSign&>(sign).message = message; }

// Every other kind writes and reads the generic marker record, or the flagged one.
P TRecordFactory::CreateEvent(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateEvent(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateAbandonedMine(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateAbandonedMine(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateGameArtifact(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateGameArtifact(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateSpellScroll(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateSpellScroll(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateGameResource(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateGameResource(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateBlackBox(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateBlackBox(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateScholar(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateScholar(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateShrine(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateShrine(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateWitchHut(T t, TRawIStream& in, int c) { return CreateGenericObject(t, in, c); }
P TRecordFactory::CreateWitchHut(T t) { return CreateGenericObject(t); }
P TRecordFactory::CreateSeersHut(T t, TRawIStream& in, int c) { return CreateQuestGuard(t, in, c); }
P TRecordFactory::CreateSeersHut(T t) { return CreateQuestGuard(t); }
P TRecordFactory::CreateFlaggableObject(T t, TRawIStream& in, int c) { return std::make_unique<RFlaggable>(t, in, c); }
P TRecordFactory::CreateFlaggableObject(T t, int owner) { return std::make_unique<RFlaggable>(t, owner); }
P TRecordFactory::CreateMine(T t, TRawIStream& in, int c) { return std::make_unique<RFlaggable>(t, in, c); }
P TRecordFactory::CreateMine(T t, int owner) { return std::make_unique<RFlaggable>(t, owner); }
P TRecordFactory::CreateGarrison(T t, TRawIStream& in, int c) { return std::make_unique<RFlaggable>(t, in, c); }
P TRecordFactory::CreateGarrison(T t, int owner) { return std::make_unique<RFlaggable>(t, owner); }
P TRecordFactory::CreateGenerator(T t, TRawIStream& in, int c) { return std::make_unique<RFlaggable>(t, in, c); }
P TRecordFactory::CreateGenerator(T t, int owner) { return std::make_unique<RFlaggable>(t, owner); }
P TRecordFactory::CreateRandomlyLeveledGenerator(T t, TRawIStream& in, int c) { return std::make_unique<RFlaggable>(t, in, c); }
P TRecordFactory::CreateRandomlyLeveledGenerator(T t, int owner) { return std::make_unique<RFlaggable>(t, owner); }
P TRecordFactory::CreateRandomGenerator(T t, TRawIStream& in, int c) { return CreateRandomlyAlignedGenerator(t, in, c); }
P TRecordFactory::CreateRandomGenerator(T t, int owner) { return CreateRandomlyAlignedGenerator(t, owner); }
