#pragma once
// A scene's own interstitial: on its first frame (after `delaySeconds` of game time with
// `delay`), asks the advertising manager for an interstitial advertisement.
#include "platform/core/Component.h"

namespace murkel {

class Interstitial : public Component {
 public:
  bool delay = false;
  int delaySeconds = 3;

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  Routine DelayRoutine();
};

}  // namespace murkel
