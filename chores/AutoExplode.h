#pragma once
// A bomb that goes off by itself 5 s after each activation.
#include "platform/core/Component.h"

namespace murkel {

class AutoExplode : public Component {
 public:
  static constexpr double kDelaySeconds = 5;

  void OnEnable() override;

 private:
  Routine DelayBomb();
};

}  // namespace murkel
