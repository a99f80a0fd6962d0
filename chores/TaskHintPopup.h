#pragma once
// The hint bubble shown for 10 s the first time chores are ever handed out ("PopTask").
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class TaskHintPopup : public Component {
 public:
  static TaskHintPopup* instance;
  ObjectRef hintPop;

  // Shows the hint unless it was shown before on this installation.
  void AttemptPopup();

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine DelayHintOff();
};

}  // namespace murkel
