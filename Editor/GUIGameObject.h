#pragma once
// Editor-side map objects: every object a map holds in the editor joins its model
// class with TGUIGameObject, which draws it into the off-screen picture (whole, one
// tile cell, or its shadow), hit-tests it by pixel, colours it on the mini map and
// opens its property dialog through an edit context.
#include <cstdint>
#include <memory>

#include "foundation/NewUnique.h"
#include "foundation/tables/ObjectSpriteNames.h"
#include "model/GameMap.h"
#include "model/Generator.h"
#include "model/Hero.h"
#include "model/MapObjects.h"
#include "model/Monster.h"
#include "model/ObjectFactoryOf.h"
#include "model/Quest.h"
#include "model/SeersHut.h"
#include "model/Town.h"
#include "model/Treasure.h"

class CDC;
class T16bppDIBSection;
namespace ResourceManager {
class CSprite;
}

class TGUIGameObject : public virtual TGameObject {
public:
  // Opens the property dialog of an object by its exact kind; the map view
  // implements it. Each answers whether the dialog changed the object, which lives
  // in map at that level and object index.
  class TEditContext {
  public:
    virtual ~TEditContext() = default;
    virtual bool EditWitchHut(TWitchHut&, TGameMap&, bool level, int index) = 0;
    virtual bool EditQuestGuard(TQuestGuard&, TGameMap&, bool level, int index) = 0;
    virtual bool EditRandomlyLeveledGenerator(TRandomlyLeveledGenerator&, TGameMap&, bool level, int index) = 0;
    virtual bool EditRandomlyAlignedGenerator(TRandomlyAlignedGenerator&, TGameMap&, bool level, int index) = 0;
    virtual bool EditRandomGenerator(TRandomGenerator&, TGameMap&, bool level, int index) = 0;
    virtual bool EditShrine(TShrine&, TGameMap&, bool level, int index) = 0;
    virtual bool EditHolyGrail(THolyGrail&, TGameMap&, bool level, int index) = 0;
    virtual bool EditSeersHut(TSeersHut&, TGameMap&, bool level, int index) = 0;
    virtual bool EditScholar(TScholar&, TGameMap&, bool level, int index) = 0;
    virtual bool EditBlackBox(TBlackBox&, TGameMap&, bool level, int index) = 0;
    virtual bool EditResource(TGameResource&, TGameMap&, bool level, int index) = 0;
    virtual bool EditSpellScroll(TSpellScroll&, TGameMap&, bool level, int index) = 0;
    virtual bool EditArtifact(TGameArtifact&, TGameMap&, bool level, int index) = 0;
    virtual bool EditSign(TSign&, TGameMap&, bool level, int index) = 0;
    virtual bool EditGarrison(TGarrison&, TGameMap&, bool level, int index) = 0;
    virtual bool EditAbandonedMine(TAbandonedMine&, TGameMap&, bool level, int index) = 0;
    virtual bool EditFlaggableObject(TFlaggableObject&, TGameMap&, bool level, int index) = 0;
    virtual bool EditMonster(TMonster&, TGameMap&, bool level, int index) = 0;
    virtual bool EditEvent(TEvent&, TGameMap&, bool level, int index) = 0;
    virtual bool EditTown(TTown&, TGameMap&, bool level, int index) = 0;
    virtual bool EditPrison(TPrison&, TGameMap&, bool level, int index) = 0;
    virtual bool EditRandomHero(TRandomHero&, TGameMap&, bool level, int index) = 0;
    virtual bool EditNonRandomHero(TNonRandomHero&, TGameMap&, bool level, int index) = 0;
    virtual bool EditHeroPlaceholder(THeroPlaceholder&, TGameMap&, bool level, int index) = 0;
    virtual bool EditGenericObject(TGameObject&, TGameMap&, bool level, int index) = 0;
  };

  virtual bool Edit(TEditContext& context, TGameMap& map, bool level, int index);
  // step: the window's animation step; (x, y): the target pixel on which the drawn
  // part's bottom-right pixel lands; zoom 0-2. dc's clip box bounds every drawing.
  virtual void Draw(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const;
  virtual void DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const;
  // The cell column tiles left of and row tiles above the anchor cell.
  virtual void DrawCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                        int zoom) const;
  virtual void DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                              int zoom) const;
  // Whether the pixel dx left of and dy above the anchor tile's bottom-right pixel is covered.
  virtual bool HitTest(unsigned step, int dx, int dy, int zoom) const;
  virtual std::uint16_t GetMiniMapColour(int terrain) const;
  virtual bool IsAnimated() const;
  virtual bool IsOwnable() const { return false; }

  std::uint8_t GetPhase() const { return m_phase; }

  // The pieces every editor class draws with: sprite frame (step + phase) mod n of
  // the first group, whole or as one cell, body with a highlight colour or shadow.
  void DrawSprite(const ResourceManager::CSprite& sprite, unsigned step, CDC& dc, T16bppDIBSection& target, int x,
                  int y, int zoom, std::uint16_t highlight) const;
  void DrawSpriteShadow(const ResourceManager::CSprite& sprite, unsigned step, CDC& dc, T16bppDIBSection& target,
                        int x, int y, int zoom) const;
  void DrawSpriteCell(const ResourceManager::CSprite& sprite, unsigned step, int column, int row, CDC& dc,
                      T16bppDIBSection& target, int x, int y, int zoom, std::uint16_t highlight) const;
  void DrawSpriteShadowCell(const ResourceManager::CSprite& sprite, unsigned step, int column, int row, CDC& dc,
                            T16bppDIBSection& target, int x, int y, int zoom) const;
  bool HitTestSprite(const ResourceManager::CSprite& sprite, unsigned step, int dx, int dy, int zoom) const;
  // The frame shown at a step; -1 for a sprite without frames.
  int FrameAt(const ResourceManager::CSprite& sprite, unsigned step) const;
  // The terrain-based mini-map colour of the object's class.
  std::uint16_t TerrainMiniMapColour(int terrain) const;

protected:
  // A new phase for every object built, read or copied: copies animate out of step.
  TGUIGameObject();
  TGUIGameObject(const TGUIGameObject&);
  TGUIGameObject& operator=(const TGUIGameObject&) { return *this; }

private:
  std::uint8_t m_phase;
};

// The object classes whose objects take the terrain's second mini-map colour.
bool IsMiniMapAlternateClass(int objectClass);
// The colour of an owner -1..7 (entry owner + 1 of PlayerColors); no owner's colour
// for an owner outside that range, which only a damaged file holds.
std::uint16_t OwnerColour(int owner);

// Customisable objects: a check mark at the top-right corner of the anchor tile
// shows that the object differs from its defaults.
class TGUISpecializedObject : public TGUIGameObject {
public:
  void Draw(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                int zoom) const override;
  bool HitTest(unsigned step, int dx, int dy, int zoom) const override;

  virtual void DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const;
  virtual void DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x,
                                   int y, int zoom) const;
  virtual bool HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const;

protected:
  // User-provided: the virtual model base is built by the most-derived class.
  TGUISpecializedObject() {}
  TGUISpecializedObject(const TGUISpecializedObject& other) : TGameObject(other), TGUIGameObject(other) {}

private:
  void DrawMark(CDC& dc, int x, int y, int zoom) const;
};

class TGUIGenericObject final : public TGenericObject, public TGUIGameObject {
public:
  explicit TGUIGenericObject(const TObjectType& type) : TGameObject(type), TGenericObject(type) {}
  TGUIGenericObject(const TObjectType& type, TRawIStream& in, int code)
      : TGameObject(type), TGenericObject(type, in, code) {}
  TGUIGenericObject(const TGUIGenericObject& other) : TGameObject(other), TGenericObject(other), TGUIGameObject(other) {}
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUIGenericObject>(*this); }
};

// How each plain customisable kind asks the edit context for its dialog.
template <class T> struct TEditOf;
#define QV_EDIT_OF(Model, Op)                                                                   \
  template <> struct TEditOf<Model> {                                                          \
    static bool Edit(TGUIGameObject::TEditContext& c, Model& o, TGameMap& m, bool l, int i) { \
      return c.Op(o, m, l, i);                                                                 \
    }                                                                                          \
  };
QV_EDIT_OF(TEvent, EditEvent)
QV_EDIT_OF(TMonster, EditMonster)
QV_EDIT_OF(TSign, EditSign)
QV_EDIT_OF(TGameArtifact, EditArtifact)
QV_EDIT_OF(TSpellScroll, EditSpellScroll)
QV_EDIT_OF(TGameResource, EditResource)
QV_EDIT_OF(TBlackBox, EditBlackBox)
QV_EDIT_OF(TScholar, EditScholar)
QV_EDIT_OF(TSeersHut, EditSeersHut)
QV_EDIT_OF(THolyGrail, EditHolyGrail)
QV_EDIT_OF(TShrine, EditShrine)
QV_EDIT_OF(TQuestGuard, EditQuestGuard)
QV_EDIT_OF(TWitchHut, EditWitchHut)
QV_EDIT_OF(TAbandonedMine, EditAbandonedMine)
QV_EDIT_OF(TFlaggableObject, EditFlaggableObject)
QV_EDIT_OF(TMine, EditFlaggableObject)
QV_EDIT_OF(TGarrison, EditGarrison)
QV_EDIT_OF(TRandomGenerator, EditRandomGenerator)
QV_EDIT_OF(TRandomlyAlignedGenerator, EditRandomlyAlignedGenerator)
QV_EDIT_OF(TRandomlyLeveledGenerator, EditRandomlyLeveledGenerator)
QV_EDIT_OF(TGenerator, EditFlaggableObject)
#undef QV_EDIT_OF

template <class T>
class TGUIStandardSpecializedObject : public T, public TGUISpecializedObject {
public:
  template <class... A>
  explicit TGUIStandardSpecializedObject(const TObjectType& type, A&&... args)
      : TGameObject(type), T(type, std::forward<A>(args)...) {}
  TGUIStandardSpecializedObject(const TGUIStandardSpecializedObject& other)
      : TGameObject(other), T(other), TGUISpecializedObject(other) {}

  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override {
    return TEditOf<T>::Edit(context, *this, map, level, index);
  }
  std::unique_ptr<TGameObject> Clone() const override {
    return std::make_unique<TGUIStandardSpecializedObject>(*this);
  }
};

// Objects that wear their owner's colour on the sprite's highlight pixels and on
// the mini map.
template <class T>
class TGUIOwnableSpecializedObject : public T, public TGUISpecializedObject {
public:
  template <class... A>
  explicit TGUIOwnableSpecializedObject(const TObjectType& type, A&&... args)
      : TGameObject(type), T(type, std::forward<A>(args)...) {}
  TGUIOwnableSpecializedObject(const TGUIOwnableSpecializedObject& other)
      : TGameObject(other), T(other), TGUISpecializedObject(other) {}

  void DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                           int zoom) const override;
  std::uint16_t GetMiniMapColour(int) const override { return OwnerColour(this->GetOwner()); }
  bool IsOwnable() const override { return true; }
  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override {
    return TEditOf<T>::Edit(context, *this, map, level, index);
  }
  std::unique_ptr<TGameObject> Clone() const override {
    return std::make_unique<TGUIOwnableSpecializedObject>(*this);
  }
};

template <> struct TEditOf<TFlaggableObjectKind> : TEditOf<TFlaggableObject> {};

class TGUIAbandonedMine final : public TGUIStandardSpecializedObject<TAbandonedMine> {
public:
  template <class... A>
  explicit TGUIAbandonedMine(const TObjectType& type, A&&... args)
      : TGameObject(type), TGUIStandardSpecializedObject(type, std::forward<A>(args)...) {}
  TGUIAbandonedMine(const TGUIAbandonedMine& other) : TGameObject(other), TGUIStandardSpecializedObject(other) {}
  bool IsOwnable() const override { return true; }
  std::uint16_t GetMiniMapColour(int) const override { return OwnerColour(-1); }
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUIAbandonedMine>(*this); }
};

// A generator shows an owner only when its subclass's info says it can have one.
class TGUIGenerator final : public TGUIOwnableSpecializedObject<TGenerator> {
public:
  template <class... A>
  explicit TGUIGenerator(const TObjectType& type, A&&... args)
      : TGameObject(type), TGUIOwnableSpecializedObject(type, std::forward<A>(args)...) {}
  TGUIGenerator(const TGUIGenerator& other) : TGameObject(other), TGUIOwnableSpecializedObject(other) {}
  bool IsOwnable() const override { return GetInfo().ownable != 0; }
  std::uint16_t GetMiniMapColour(int terrain) const override;
  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override;
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUIGenerator>(*this); }
};

// Heroes draw their type's sprite and then their owner's flag sprite.
class TGUIBasicHero : public TGUISpecializedObject {
public:
  virtual TBasicHero& GetBasicHero() = 0;
  virtual const TBasicHero& GetBasicHero() const = 0;

  void DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                      int zoom) const override;
  std::uint16_t GetMiniMapColour(int) const override;
  bool IsAnimated() const override;
  bool IsOwnable() const override { return true; }
  void DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                           int zoom) const override;
  bool HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const override;

protected:
  TGUIBasicHero() {}
  TGUIBasicHero(const TGUIBasicHero& other) : TGameObject(other), TGUISpecializedObject(other) {}
  // The owner's flag; null for an owner outside 0-7 (a damaged file), then no flag.
  const ResourceManager::CSprite* FlagSprite() const;
};

template <class T, bool (TGUIGameObject::TEditContext::*Op)(T&, TGameMap&, bool, int)>
class TGUIHero final : public T, public TGUIBasicHero {
public:
  template <class... A>
  explicit TGUIHero(const TObjectType& type, A&&... args) : TGameObject(type), T(type, std::forward<A>(args)...) {}
  TGUIHero(const TGUIHero& other) : TGameObject(other), T(other), TGUIBasicHero(other) {}
  TBasicHero& GetBasicHero() override { return *this; }
  const TBasicHero& GetBasicHero() const override { return *this; }
  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override {
    return (context.*Op)(*this, map, level, index);
  }
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUIHero>(*this); }
};
using TGUIHeroPlaceholder = TGUIHero<THeroPlaceholder, &TGUIGameObject::TEditContext::EditHeroPlaceholder>;
using TGUIRandomHero = TGUIHero<TRandomHero, &TGUIGameObject::TEditContext::EditRandomHero>;
using TGUINonRandomHero = TGUIHero<TNonRandomHero, &TGUIGameObject::TEditContext::EditNonRandomHero>;

// A prison holds a hero but is drawn as a plain customisable object.
class TGUIPrison final : public TPrison, public TGUISpecializedObject {
public:
  template <class... A>
  explicit TGUIPrison(const TObjectType& type, A&&... args) : TGameObject(type), TPrison(type, std::forward<A>(args)...) {}
  TGUIPrison(const TGUIPrison& other) : TGameObject(other), TPrison(other), TGUISpecializedObject(other) {}
  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override {
    return context.EditPrison(*this, map, level, index);
  }
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUIPrison>(*this); }
};

void ReleaseTownSprites();

class TGUITown final : public TTown, public TGUISpecializedObject {
public:
  template <class... A>
  explicit TGUITown(const TObjectType& type, A&&... args) : TGameObject(type), TTown(type, std::forward<A>(args)...) {}
  TGUITown(const TGUITown& other) : TGameObject(other), TTown(other), TGUISpecializedObject(other) {}

  // The row and column of TownSpriteNames that the town shows now.
  int GetTownSpriteColumn() const;
  const ResourceManager::CSprite& GetTownSprite() const;

  bool Edit(TEditContext& context, TGameMap& map, bool level, int index) override {
    return context.EditTown(*this, map, level, index);
  }
  void DrawShadow(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawShadowCell(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                      int zoom) const override;
  void DrawWithoutMark(unsigned step, CDC& dc, T16bppDIBSection& target, int x, int y, int zoom) const override;
  void DrawCellWithoutMark(unsigned step, int column, int row, CDC& dc, T16bppDIBSection& target, int x, int y,
                           int zoom) const override;
  bool HitTestWithoutMark(unsigned step, int dx, int dy, int zoom) const override;
  bool IsAnimated() const override;
  bool IsOwnable() const override { return true; }
  std::uint16_t GetMiniMapColour(int) const override { return OwnerColour(GetOwner()); }
  std::unique_ptr<TGameObject> Clone() const override { return std::make_unique<TGUITown>(*this); }
};

// The editor class of each model class: a plain customisable object unless named here.
template <class M>
struct TGUIClassOf {
  using type = TGUIStandardSpecializedObject<M>;
};
#define QV_GUI_CLASS(Model, ...) \
  template <>                    \
  struct TGUIClassOf<Model> {    \
    using type = __VA_ARGS__;    \
  };
QV_GUI_CLASS(TGenericObject, TGUIGenericObject)
QV_GUI_CLASS(THeroPlaceholder, TGUIHeroPlaceholder)
QV_GUI_CLASS(TNonRandomHero, TGUINonRandomHero)
QV_GUI_CLASS(TRandomHero, TGUIRandomHero)
QV_GUI_CLASS(TPrison, TGUIPrison)
QV_GUI_CLASS(TTown, TGUITown)
QV_GUI_CLASS(TAbandonedMine, TGUIAbandonedMine)
QV_GUI_CLASS(TGenerator, TGUIGenerator)
QV_GUI_CLASS(TFlaggableObjectKind, TGUIOwnableSpecializedObject<TFlaggableObjectKind>)
QV_GUI_CLASS(TMine, TGUIOwnableSpecializedObject<TMine>)
QV_GUI_CLASS(TGarrison, TGUIOwnableSpecializedObject<TGarrison>)
QV_GUI_CLASS(TRandomlyAlignedGenerator, TGUIOwnableSpecializedObject<TRandomlyAlignedGenerator>)
QV_GUI_CLASS(TRandomlyLeveledGenerator, TGUIOwnableSpecializedObject<TRandomlyLeveledGenerator>)
QV_GUI_CLASS(TRandomGenerator, TGUIOwnableSpecializedObject<TRandomGenerator>)
#undef QV_GUI_CLASS

struct TGUIObjectMaker {
  // Memory that runs out gives an empty holder; the model's callers raise
  // TAllocationFailure for it.
  template <class M, class... A>
  static TGameMap::TObjectPtr Make(const TObjectType& type, A&&... args) {
    return MakeOrNull<typename TGUIClassOf<M>::type>(type, std::forward<A>(args)...);
  }
};

// Makes every object the model creates, reads or pastes an editor object.
class TGUIGameObjectFactory : public TObjectFactoryOf<TGUIObjectMaker> {};
