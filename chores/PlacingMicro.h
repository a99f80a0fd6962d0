#pragma once
// The spot inside the microwave: using it puts the carried item in, or hands the item inside back
// to the player. It does not ask whether the microwave is running.
#include "platform/core/Component.h"

namespace murkel {

class PlacingMicro : public Component {
 public:
  void Interaction() override;
};

}  // namespace murkel
