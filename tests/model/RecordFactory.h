#pragma once
// An object factory whose objects write small records that read back to the same
// object: owners, hero ids and identifiers as the map's bookkeeping needs them, a
// message for signs (their text for the text export), a marker byte for the rest.
// Shared by the map file tests, the map reader's fuzz harness and its benchmark.
#include <string>

#include "model/GameMap.h"

class TRecordFactory : public TGameMap::TObjectFactory {
public:
  using P = TGameMap::TObjectPtr;
  using T = const TObjectType&;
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
  P CreateEvent(T, TRawIStream&, int) override;
  P CreateEvent(T) override;
  P CreateMonster(T, TRawIStream&, int) override;
  P CreateMonster(T) override;
  P CreateSign(T, TRawIStream&, int) override;
  P CreateSign(T) override;
  P CreateFlaggableObject(T, TRawIStream&, int) override;
  P CreateFlaggableObject(T, int owner) override;
  P CreateMine(T, TRawIStream&, int) override;
  P CreateMine(T, int owner) override;
  P CreateAbandonedMine(T, TRawIStream&, int) override;
  P CreateAbandonedMine(T) override;
  P CreateGarrison(T, TRawIStream&, int) override;
  P CreateGarrison(T, int owner) override;
  P CreateGameArtifact(T, TRawIStream&, int) override;
  P CreateGameArtifact(T) override;
  P CreateSpellScroll(T, TRawIStream&, int) override;
  P CreateSpellScroll(T) override;
  P CreateGameResource(T, TRawIStream&, int) override;
  P CreateGameResource(T) override;
  P CreateBlackBox(T, TRawIStream&, int) override;
  P CreateBlackBox(T) override;
  P CreateScholar(T, TRawIStream&, int) override;
  P CreateScholar(T) override;
  P CreateSeersHut(T, TRawIStream&, int) override;
  P CreateSeersHut(T) override;
  P CreateHolyGrail(T, TRawIStream&, int) override;
  P CreateHolyGrail(T) override;
  P CreateShrine(T, TRawIStream&, int) override;
  P CreateShrine(T) override;
  P CreateGenerator(T, TRawIStream&, int) override;
  P CreateGenerator(T, int owner) override;
  P CreateRandomlyAlignedGenerator(T, TRawIStream&, int) override;
  P CreateRandomlyAlignedGenerator(T, int owner) override;
  P CreateRandomlyLeveledGenerator(T, TRawIStream&, int) override;
  P CreateRandomlyLeveledGenerator(T, int owner) override;
  P CreateRandomGenerator(T, TRawIStream&, int) override;
  P CreateRandomGenerator(T, int owner) override;
  P CreateQuestGuard(T, TRawIStream&, int) override;
  P CreateQuestGuard(T) override;
  P CreateWitchHut(T, TRawIStream&, int) override;
  P CreateWitchHut(T) override;
};

// Sets the message of a sign made by TRecordFactory.
void SetSignMessage(TGameObject& sign, const std::string& message);
