#pragma once
// The popcorn chore: on while it is one of the night's chores; a full microwave run of unpopped
// popcorn completes it, retiring every popcorn marker. The night-end reset makes every bag
// unpopped again.
#include <vector>

#include "chores/ChoreDevice.h"
#include "chores/PopCornObject.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {


class Popcornmanager : public Component, public ChoreDevice {
 public:
  static Popcornmanager* instance;

  std::vector<Ref<PopCornObject>> popcorns;
  bool taskToDo = false;
  std::vector<ObjectRef> popcornWaypoints;  // the popcorn markers

  void StartPopCornQuest() { taskToDo = true; }
  void CompletePopcorn();
  void ResetAllPopcorns();
  void SetAllWaypoints(bool active);
  void StartChore() override { StartPopCornQuest(); }
  void ResetChore() override { ResetAllPopcorns(); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
