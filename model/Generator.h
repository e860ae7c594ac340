#pragma once
// Creature generators (dwellings): the fixed ones named by start-up tables and the
// three random kinds, which leave the town alignment, the creature level or both to
// the game.
#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "foundation/tables/TableText.h"
#include "model/GameObject.h"

struct TCreatureGeneratorInfo {
  int ownable = 1;  // 0 makes every generator of the subclass unowned
  std::string name;
};
constexpr int OneCreatureGeneratorCount = 80;
constexpr int FourCreatureGeneratorCount = 2;
// Rows by ObjectSubclass: class 17 uses the one-creature table, class 20 the other.
extern std::array<TCreatureGeneratorInfo, OneCreatureGeneratorCount> OneCreatureGeneratorInfos;
extern std::array<TCreatureGeneratorInfo, FourCreatureGeneratorCount> FourCreatureGeneratorInfos;
// Level k (0-6) and town type t (0-8) names of the random generators.
extern std::array<std::string, 7> GeneratorLevelNames;
extern std::array<std::string, 9> GeneratorAlignmentNames;

// TRuntimeError when a list is short.
void ParseCreatureGeneratorNames(const TTextLines& oneCreature, const TTextLines& fourCreature);
// From the editor text table's rows 209 and 210 and the town type names.
void BuildGeneratorLevelNames();
void BuildGeneratorAlignmentNames();
void ResetGeneratorNames();
void LoadCreatureGeneratorNames();  // "ZCrGn0.txt", "crgen4.txt"

class TGenerator : public TFlaggableObject {
public:
  // The row of the object's subclass, or a nameless ownable row for a subclass outside
  // the table.
  const TCreatureGeneratorInfo& GetInfo() const;
  std::string GetTypeName() const override;

protected:
  TGenerator(const TObjectType& type, int owner);
  TGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TGenerator(const TGenerator&) = default;

private:
  void ApplyOwnerRule();
};

constexpr int AlignmentCount = 9;
using TAlignmentSet = std::bitset<AlignmentCount>;

// The alignment part: a linked town whose type the dwelling follows, or a set of
// allowed town types.
class TAbstractRandomlyAlignedGenerator : public virtual TGameObject {
public:
  std::uint32_t GetLinkedTown() const { return m_linkedTown; }
  // A linked town makes the allowed set the full set.
  void SetLinkedTown(std::uint32_t identifier);
  const TAlignmentSet& GetAllowedAlignments() const { return m_allowed; }
  void SetAllowedAlignments(const TAlignmentSet& allowed);

  virtual const TFlaggableObject& GetFlaggableObject() const = 0;
  virtual TFlaggableObject& GetFlaggableObject() = 0;

protected:
  explicit TAbstractRandomlyAlignedGenerator(const TObjectType& type) : TGameObject(type) {}
  TAbstractRandomlyAlignedGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TAbstractRandomlyAlignedGenerator(const TAbstractRandomlyAlignedGenerator&) = default;

  void WriteAlignmentPart(TRawOStream& out, int formatIndex) const;
  bool IsAlignmentCustomized() const;
  std::string DescribeAlignmentLoss(int formatIndex) const;

private:
  std::uint32_t m_linkedTown = 0;
  TAlignmentSet m_allowed = TAlignmentSet().set();
};

// The level part: the range of creature levels (0-6) the game may choose from.
class TAbstractRandomlyLeveledGenerator : public virtual TGameObject {
public:
  int GetMinimumLevel() const { return m_minimum; }
  int GetMaximumLevel() const { return m_maximum; }
  void SetMinimumLevel(int level) { m_minimum = level; }
  void SetMaximumLevel(int level) { m_maximum = level; }

  virtual const TFlaggableObject& GetFlaggableObject() const = 0;
  virtual TFlaggableObject& GetFlaggableObject() = 0;

protected:
  explicit TAbstractRandomlyLeveledGenerator(const TObjectType& type) : TGameObject(type) {}
  TAbstractRandomlyLeveledGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TAbstractRandomlyLeveledGenerator(const TAbstractRandomlyLeveledGenerator&) = default;

  void WriteLevelPart(TRawOStream& out) const;
  bool IsLevelCustomized() const { return m_minimum != 0 || m_maximum != 6; }

private:
  int m_minimum = 0;
  int m_maximum = 6;
};

class TRandomlyAlignedGenerator : public TFlaggableObject, public TAbstractRandomlyAlignedGenerator {
public:
  const TFlaggableObject& GetFlaggableObject() const override { return *this; }
  TFlaggableObject& GetFlaggableObject() override { return *this; }
  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  bool IsCustomized() const override { return IsAlignmentCustomized(); }
  std::string DescribeFormatLoss(int formatIndex) const override { return DescribeAlignmentLoss(formatIndex); }

protected:
  TRandomlyAlignedGenerator(const TObjectType& type, int owner);
  TRandomlyAlignedGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TRandomlyAlignedGenerator(const TRandomlyAlignedGenerator&) = default;
};

class TRandomlyLeveledGenerator : public TFlaggableObject, public TAbstractRandomlyLeveledGenerator {
public:
  const TFlaggableObject& GetFlaggableObject() const override { return *this; }
  TFlaggableObject& GetFlaggableObject() override { return *this; }
  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  bool IsCustomized() const override { return IsLevelCustomized(); }

protected:
  TRandomlyLeveledGenerator(const TObjectType& type, int owner);
  TRandomlyLeveledGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TRandomlyLeveledGenerator(const TRandomlyLeveledGenerator&) = default;
};

class TRandomGenerator : public TFlaggableObject,
                         public TAbstractRandomlyAlignedGenerator,
                         public TAbstractRandomlyLeveledGenerator {
public:
  const TFlaggableObject& GetFlaggableObject() const override { return *this; }
  TFlaggableObject& GetFlaggableObject() override { return *this; }
  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  bool IsCustomized() const override { return IsAlignmentCustomized() || IsLevelCustomized(); }
  std::string DescribeFormatLoss(int formatIndex) const override { return DescribeAlignmentLoss(formatIndex); }

protected:
  TRandomGenerator(const TObjectType& type, int owner);
  TRandomGenerator(const TObjectType& type, TRawIStream& in, int formatCode);
  TRandomGenerator(const TRandomGenerator&) = default;
};
