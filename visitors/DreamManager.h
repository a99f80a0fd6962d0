#pragma once
// Dreams: some nights begin in a dream instead of the house. When a night starts the night asks the
// dream manager; the earliest dream that is due and not yet seen may come, by its chance. The night
// then waits with its clock stopped and the enemy paused while the screen is covered, the player is
// moved to the dream's map and its character shows; the dream lasts until the player uses the dream
// door, which brings them back to the house and hands the night back. Each dream is seen once: its
// seen-flag ("DreamSeen_<position>_<night>") is written and flushed when it starts.
#include <vector>

#include "core/NightPlaces.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace murkel {

// One dream: a component on its own scene object, listed in the manager's nightConfigs, whose
// order is part of each dream's seen-key.
class NightDreamConfig : public Component {
 public:
  int night = 0;          // the first night on which it may come; due on every later night until seen
  int chancePercent = 0;  // 0 to 100, tried on each night it is due
  ObjectRef dreamNpc;
  ObjectRef dreamMap;
  ObjectRef dreamTeleportPoint;  // empty: the manager's

  void Fields(FieldVisitor& v) override;
};

class DreamManager : public Component, public NightDreams {
 public:
  static DreamManager* Instance;

  std::vector<Ref<NightDreamConfig>> nightConfigs;
  Ref<CanvasGroup> dreamPanel;
  ObjectRef dreamTeleportPoint;
  ObjectRef houseReturnPoint;  // empty: the night's spawn point
  std::vector<ObjectRef> dreamNpcs;
  float fadeOutSeconds = 6;

  bool IsDreaming() const override { return isDreaming_; }
  bool TryStartDream(int night) override;
  void EndDream();

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine BeginDreamRoutine(Ref<NightDreamConfig> cfg, ObjectRef teleportTarget);
  void EndDreamRoutine();
  void SetActiveDreamMap(GameObject* map);
  void SetActiveDreamNpc(GameObject* npc);
  void DeactivateAllDreamMaps();
  void DeactivateAllDreamNpcs();
  GameObject* ResolveDreamTeleportPoint(const NightDreamConfig& cfg) const;
  static std::string GetDreamSeenKey(int index, const NightDreamConfig& cfg);
  bool IsDreamSeen(int index, const NightDreamConfig& cfg) const;
  void MarkDreamSeen(int index, const NightDreamConfig& cfg);
  void TeleportPlayer(GameObject* target);
  void HidePanel();

  bool isDreaming_ = false;
  bool _isEndingDream = false;
  ObjectRef _activeDreamNpc;
  ObjectRef _activeDreamMap;
};

// The door that ends a dream.
class DreamDoor : public Component {
 public:
  void Interaction() override;
  void Fields(FieldVisitor&) override {}
  void Operations(OperationBinder& b) override;
};

// Marks a dream's arrival point in the scene; it does nothing itself.
class DreamTeleportPoint : public Component {
 public:
  void Fields(FieldVisitor&) override {}
};

}  // namespace murkel
