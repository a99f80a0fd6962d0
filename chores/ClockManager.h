#pragma once
// The clock chore: while it is active, using the grandfather clock runs an 8 s fill.
#include "chores/ChoreDevice.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace murkel {

class ClockManager : public Component, public ChoreDevice {
 public:
  static ClockManager* instance;

  Ref<Collider> clockInteract;
  ObjectRef clockFind;  // the clock's marker
  bool taskToDo = false;

  void StartClockQuest();
  void CompleteClock();
  // Only the marker may be shown again; an unfinished clock stays active.
  void ResetClock();
  void StartChore() override { StartClockQuest(); }
  void ResetChore() override { ResetClock(); }

  void Awake() override;
  void OnDestroy() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
