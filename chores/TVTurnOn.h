#pragma once
// The television's trigger volume: now and then, when the player walks in, the set switches itself
// on to a disturbing broadcast for a while.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace murkel {

class TVTurnOn : public Component {
 public:
  static constexpr int kChanceOutOf = 100;  // one entry in this many turns the set on
  static constexpr double kBroadcastSeconds = 32;

  ObjectRef evilTransmission;  // the broadcast on the screen, with its sound

  void OnTriggerEnter(Collider& other) override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void TurnOn();
  Routine DeactivateAfterTime();
};

}  // namespace murkel
