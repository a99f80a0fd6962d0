#pragma once
// The mirror chore: dirties every mirror of the house when it starts and reports the chore done
// once the last of them has been wiped.
#include <vector>

#include "chores/ChoreDevice.h"
#include "chores/MirrorObject.h"
#include "platform/core/Component.h"

namespace murkel {

class MirrorTaskManager : public Component, public ChoreDevice {
 public:
  static MirrorTaskManager* instance;

  std::vector<Ref<MirrorObject>> mirrors;
  bool taskToDo = false;

  void StartMirror();
  // A mirror has been cleaned: when none is left dirty, the chore is done.
  void CheckMirror();
  void ResetTask();
  void StartChore() override { StartMirror(); }
  void ResetChore() override { ResetTask(); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void DirtAllMirror();
};

}  // namespace murkel
