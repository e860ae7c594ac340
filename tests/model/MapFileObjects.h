#pragma once
// Map file tests: a factory whose objects write records that read back to the same
// object, a fixture with a synthetic text table and template list, and seeded maps.
#include <string>

#include "TestObjects.h"
#include "model/MapFile.h"

class TRecordFactory : public TTestFactory {
public:
  P CreateGenericObject(T, TRawIStream&, int) override;
  P CreateGenericObject(T) override;
  P CreateHeroPlaceholder(T, TRawIStream&, int) override;
  P CreateHeroPlaceholder(T, int owner) override;
  P CreateNonRandomHero(T, TRawIStream&, int) override;
  P CreateNonRandomHero(T, int owner, int heroId) override;
  P CreateRandomHero(T, TRawIStream&, int) override;
  P CreateRandomHero(T, int owner) override;
  P CreatePrison(T, TRawIStream&, int) override;
  P CreatePrison(T, int heroId) override;
  P CreateTown(T, TRawIStream&, int) override;
  P CreateTown(T, int owner) override;
  P CreateMonster(T, TRawIStream&, int) override;
  P CreateMonster(T) override;
  P CreateSign(T, TRawIStream&, int) override;
  P CreateSign(T) override;
  P CreateHolyGrail(T, TRawIStream&, int) override;
  P CreateHolyGrail(T) override;
  P CreateRandomlyAlignedGenerator(T, TRawIStream&, int) override;
  P CreateRandomlyAlignedGenerator(T, int owner) override;
  P CreateRandomGenerator(T t, TRawIStream& in, int c) override { return CreateRandomlyAlignedGenerator(t, in, c); }
  P CreateQuestGuard(T, TRawIStream&, int) override;
  P CreateQuestGuard(T) override;
  // The read forms that the plain test factory answers without reading.
  P CreateEvent(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateAbandonedMine(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateGameArtifact(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateSpellScroll(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateGameResource(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateBlackBox(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateScholar(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateShrine(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateWitchHut(T t, TRawIStream& in, int c) override { return CreateGenericObject(t, in, c); }
  P CreateSeersHut(T t, TRawIStream& in, int c) override { return CreateQuestGuard(t, in, c); }
};

// Sets the message of a sign made by TRecordFactory.
void SetSignMessage(TGameObject& sign, const std::string& message);

class MapFileTest : public ModelTest {
protected:
  void SetUp() override;
  void TearDown() override;

  TObjectType Sign() const;  // class 91, text of its own
  TObjectType Mine() const;  // class 42, flagged
  TObjectType AlignedGenerator() const;  // class 217

  // Two levels of land with water, rivers and roads, every kind of the factory on
  // them, rumours, timed events, conditions, teams and customised heroes.
  TGameMap SeededMap(int format, unsigned seed);

  static std::string Write(const TGameMap& map);
  TGameMap Read(const std::string& body, int formatIndex, int formatCode = -1);
  static std::string Gzip(const std::string& bytes);
  static std::string Gunzip(const std::string& bytes);

  TRecordFactory records;
};
