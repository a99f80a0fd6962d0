#pragma once
// A bag of popcorn: its shape puffs up as it pops in the microwave (blend shape 0: 100 unpopped,
// 0 popped), and its marker shows the way to it while the popcorn chore is on.
#include "chores/MicrowaveEffect.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace murkel {


class PopCornObject : public Component {
 public:
  static constexpr float kUnpopped = 100;

  Ref<SkinnedMeshRenderer> popcornSkinned;  // empty: the item's own, taken when created
  ObjectRef popcornFinder;                  // this bag's marker
  Ref<MicrowaveEffect> microwaveEffect;     // empty: the item's own

  // The chore is done: the marker goes.
  void Popcorned();
  // The night-end reset: unpopped again, ready to pop.
  void ResetPopcorn();

  void Awake() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
