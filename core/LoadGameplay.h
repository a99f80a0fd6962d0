#pragma once
// Loads the gameplay scene as soon as its object is switched on: the intro switches it on when
// it has played to its end.
#include "platform/core/Component.h"

namespace murkel {

class LoadGameplay : public Component {
 public:
  void OnEnable() override;
};

}  // namespace murkel
