#pragma once
// Switches an object on a number of real seconds after each time it is itself switched on, so it
// works while the game is paused.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class DelayActivate : public Component {
 public:
  int delayTime = 0;
  ObjectRef ObjectActivate;

  void OnEnable() override;
  void Fields(FieldVisitor& v) override {
    v("delayTime", delayTime);
    v("ObjectActivate", ObjectActivate);
  }

 private:
  Routine ActivateRoutine();
};

}  // namespace murkel
