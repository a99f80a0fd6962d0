#pragma once
// The carryable items and the night controller that puts them back at every night start. An item
// registers with the controller when it is created; the controller calls ResetItem on each, in
// the order they registered, when a night is armed. Both sides are interfaces here so that the
// items (with the player) and the controller (with the night) need not link each other.
#include "platform/core/Component.h"

namespace murkel {

class NightItem : public Component {
 public:
  // Back to where the scene placed it, unless it is carried or in the microwave.
  virtual void ResetItem() = 0;
};

class NightItemRegistry : public Component {
 public:
  virtual void RegisterItem(NightItem& item) = 0;
};

}  // namespace murkel
