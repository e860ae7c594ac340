#include "model/Hero.h"

int TBasicHero::GetHeroId() const { return -1; }
