/*
 * Two separate families of exceptions, one rooted in TCreateObjectFailure and one in
 * TPlaceObjectFailure, that share no base below std::exception. Catching a root takes every
 * refusal of its stage, so a handler for a particular class has to stand before the handler for
 * its base. Where a message needs numbers, the constructor takes them and they stay readable as
 * public fields.
 */
#pragma once
// Refusals of object creation and placement. They carry data, no text: the editor
// turns each class into a message of its own text table.
#include <exception>

class TCreateObjectFailure : public std::exception {};

class TCreateObjFailureNotSupportedByReleaseVersion : public TCreateObjectFailure {
public:
  explicit TCreateObjFailureNotSupportedByReleaseVersion(int minimumFormat) : minimumFormat(minimumFormat) {}
  int minimumFormat;
};

class TCreateObjFailureTooManyInstancesOfTypeOnMap : public TCreateObjectFailure {
public:
  TCreateObjFailureTooManyInstancesOfTypeOnMap(int objectClass, int limit)
      : objectClass(objectClass), limit(limit) {}
  int objectClass;
  int limit;
};

// Fills its base with objectClass 34 and limit 156, so a handler for the base can report the
// numbers without knowing this class.
class TCreateObjFailureTooManyHeroesOnMap : public TCreateObjFailureTooManyInstancesOfTypeOnMap {
public:
  TCreateObjFailureTooManyHeroesOnMap() : TCreateObjFailureTooManyInstancesOfTypeOnMap(34, 156) {}
};

class TCreateObjFailureTooManyTownsOnMap : public TCreateObjFailureTooManyInstancesOfTypeOnMap {
public:
  TCreateObjFailureTooManyTownsOnMap() : TCreateObjFailureTooManyInstancesOfTypeOnMap(98, 48) {}
};

class TCreateObjFailureHolyGrailAlreadyPlaced : public TCreateObjectFailure {};
class TCreateObjFailureNoOwnerForHero : public TCreateObjectFailure {};
class TCreateObjFailureTooManyHeroesForPlayer : public TCreateObjectFailure {};
class TCreateObjFailureNoAvailableHeroesInClass : public TCreateObjectFailure {};

class TPlaceObjectFailure : public std::exception {};
class TPlaceObjFailureInvalidPlacement : public TPlaceObjectFailure {};
// Also caught by a handler for TPlaceObjFailureInvalidPlacement, unless one for this class comes
// first.
class TPlaceObjFailurePlacementNotOnMap : public TPlaceObjFailureInvalidPlacement {};
class TPlaceObjFailureHolyGrailTooCloseToEdge : public TPlaceObjFailureInvalidPlacement {};

class TPlaceObjFailureNotSupportedByReleaseVersion : public TPlaceObjectFailure {
public:
  explicit TPlaceObjFailureNotSupportedByReleaseVersion(int minimumFormat) : minimumFormat(minimumFormat) {}
  int minimumFormat;
};

// Not related to the Create class with the same fields: code that goes through both stages needs a
// handler for each.
class TPlaceObjFailureTooManyInstancesOfTypeOnMap : public TPlaceObjectFailure {
public:
  TPlaceObjFailureTooManyInstancesOfTypeOnMap(int objectClass, int limit)
      : objectClass(objectClass), limit(limit) {}
  int objectClass;
  int limit;
};

class TPlaceObjFailureTooManyHeroesOnMap : public TPlaceObjFailureTooManyInstancesOfTypeOnMap {
public:
  TPlaceObjFailureTooManyHeroesOnMap() : TPlaceObjFailureTooManyInstancesOfTypeOnMap(34, 156) {}
};

// The pair 98 and 48 is written here and in TCreateObjFailureTooManyTownsOnMap; a changed limit
// has to be changed in both.
class TPlaceObjFailureTooManyTownsOnMap : public TPlaceObjFailureTooManyInstancesOfTypeOnMap {
public:
  TPlaceObjFailureTooManyTownsOnMap() : TPlaceObjFailureTooManyInstancesOfTypeOnMap(98, 48) {}
};

class TPlaceObjFailureHolyGrailAlreadyPlaced : public TPlaceObjectFailure {};
class TPlaceObjFailureTooManyHeroesForPlayer : public TPlaceObjectFailure {};
class TPlaceObjFailureNoAvailableHeroesInClass : public TPlaceObjectFailure {};
