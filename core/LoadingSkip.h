#pragma once
// The intro is played once: from the second time on (a gameplay scene has been played), the
// intro's animation is stopped on its first frame, the loading screen shows and the gameplay
// scene loads at once.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"

namespace murkel {

class LoadingSkip : public Component {
 public:
  Ref<Animator> animator;  // the intro's animation state machine
  ObjectRef loadingScreen;

  void Start() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace murkel
