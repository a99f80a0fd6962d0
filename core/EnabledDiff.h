#pragma once
// Sits on the difficulty screen: once the player has been shown the difficulty choice, the menu
// stops pointing to it.
#include "platform/core/Component.h"

namespace murkel {

class EnabledDiff : public Component {
 public:
  void OnEnable() override;
};

}  // namespace murkel
