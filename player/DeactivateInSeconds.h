#pragma once
// Switches its own object off a while after each time it is switched on.
#include "platform/core/Component.h"

namespace murkel {

class DeactivateInSeconds : public Component {
 public:
  float timeToDeactivate = 5;

  void OnEnable() override;
  void Fields(FieldVisitor& v) override { v("timeToDeactivate", timeToDeactivate); }

 private:
  Routine DeactivateRoutine();
};

}  // namespace murkel
