#pragma once
// A second model of the enemy that only talks (the jump scare's, for one): its mouth and eyes move
// as the enemy's do while it talks, and it talks without pause unless told otherwise. It carries
// no behaviour.
#include <random>

#include "enemy/FaceAnimation.h"
#include "platform/core/Component.h"
#include "platform/render/Renderer.h"

namespace murkel {

class EnemyAnimationOnly : public Component {
 public:
  Ref<SkinnedMeshRenderer> murkelSkinnedMesh;
  bool isTalking = true;
  // Kept alongside the enemy's own settings; this model's chest stands still.
  float chestJiggleTime = 2;
  float chestTeethJiggleTime = 3.5f;
  float talkTime = 1.3f;
  float eyeJitterTime = 0.5f;

  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  std::mt19937 random_ = face::ClockSeededGenerator();
  face::EyeState mouthEyes_, eyes_;
};

}  // namespace murkel
