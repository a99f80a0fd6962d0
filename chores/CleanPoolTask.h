#pragma once
// The pool chore: the water turns dirty when it starts; using the filter box while it is active
// runs a fill, after which the water is clean again.
#include "chores/ChoreDevice.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace murkel {

class CleanPoolTask : public Component, public ChoreDevice {
 public:
  static CleanPoolTask* instance;

  ObjectRef dirtyWater;
  ObjectRef cleanWater;
  Ref<Collider> poolInteract;
  ObjectRef poolFind;  // the pool's marker
  float fillDuration = 8;

  bool taskToDo() const { return taskToDo_; }
  void StartPoolQuest();
  void CompletePool();
  void ResetPool();
  void StartChore() override { StartPoolQuest(); }
  void ResetChore() override { ResetPool(); }

  void Awake() override;
  void OnDestroy() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ShowWater(bool dirty);
  bool taskToDo_ = false;
};

}  // namespace murkel
