/*
 * Holds the count, behaviour, flags, message and treasure of a monster object and plugs them into
 * the object interface for saving, text export and format checks. Message, resources and artifact
 * form one optional group, whose presence is worked out from the values and not stored. The count
 * and resource setters clamp their input, while the other setters store what they are given.
 */
#pragma once
// A creature stack standing on the map, with an optional message and treasure.
#include <string>

#include "model/GameObject.h"
#include "model/MapEvents.h"

constexpr int MaxMonsterCount = 4000;
constexpr int MaxMonsterResource = 99999;

class TMonster : public TLinkableObject {
public:
  int GetCount() const { return m_count; }
  // 0 (no number given) .. MaxMonsterCount, the most the file's reader keeps.
  void SetCount(int count);
  int GetBehaviour() const { return m_behaviour; }
  void SetBehaviour(int behaviour) { m_behaviour = behaviour; }
  // The shift binds tighter than the &, so this tests the single bit. Only bits 0 and 1 are saved
  // to the map.
  bool GetFlag(int bit) const { return (m_flags >> bit & 1) != 0; }
  void SetFlag(int bit, bool on);
  const std::string& GetMessage() const { return m_message; }
  void SetMessage(const std::string& message) { m_message = message; }
  int GetResource(int index) const { return m_resources[index]; }
  // 0 .. MaxMonsterResource, the range the file's reader keeps.
  void SetResource(int index, int amount);
  const TResourceAmounts& GetResources() const { return m_resources; }
  int GetArtifact() const { return m_artifact; }
  void SetArtifact(int artifact) { m_artifact = artifact; }

  void WriteToStream(TRawOStream& out, int formatIndex) const override;
  std::string GetTypeName() const override;
  bool IsCustomized() const override;
  bool HasText() const override { return !m_message.empty(); }
  void ExportText(std::ostream& out, int formatIndex) const override;
  void ImportText(std::istream& in, int formatIndex) override;
  std::string DescribeFormatLoss(int formatIndex) const override;

protected:
  // TGameObject is a virtual base, so the most derived class constructs it; that is why both bases
  // are named.
  explicit TMonster(const TObjectType& type) : TGameObject(type), TLinkableObject(type) {}
  TMonster(const TObjectType& type, TRawIStream& in, int formatCode);
  TMonster(const TMonster&) = default;

private:
  // One value that differs from its default is enough to write the whole group.
  bool HasTreasure() const { return !m_message.empty() || !m_resources.IsZero() || m_artifact != -1; }

  int m_count = 0;
  // IsCustomized treats 2 as the untouched behaviour.
  int m_behaviour = 2;
  unsigned m_flags = 0;
  std::string m_message;
  TResourceAmounts m_resources;
  int m_artifact = -1;
};
