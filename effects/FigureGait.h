#pragma once
// Makes a figure walk as its object moves: the ground distance covered each frame advances a
// stride phase, and the phase sets the figure's two stride shapes ("stride_left", then
// "stride_right"), found by name in its mesh. A stride is one foot forward to the other forward,
// so the left shape peaks, then the right one stride length later, and so on. When the figure
// stands the stride settles back to the rest pose; a jump of more than `teleportDistance` in one
// frame (a spawn, a warp) is not walked. A mesh without the two shapes is left alone. With a
// `bobDepth` the body (the renderer's object) sinks as far at full stride and rises between.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace murkel {

class Mesh;
class SkinnedMeshRenderer;

class FigureGait : public Component {
 public:
  static constexpr const char* kLeftShape = "stride_left";
  static constexpr const char* kRightShape = "stride_right";

  Ref<SkinnedMeshRenderer> skinnedMesh;  // empty: the one on this object or below it
  float strideLength = 0.8f;             // metres from one foot forward to the other forward
  float easeTime = 0.25f;                // seconds for the stride to come in, or to settle
  float teleportDistance = 2;            // metres in one frame past which a move is a jump
  // How far the body sinks at full stride, in metres: a swung leg rises, and the hips come down
  // with the stride so that both feet keep to the floor. 0 leaves the body where it is.
  float bobDepth = 0;

  // Strides walked, modulo two: from 0 to 1 the left stride, from 1 to 2 the right one.
  float phase() const { return phase_; }

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool FindShapes(const SkinnedMeshRenderer& renderer);
  void SetWeights(SkinnedMeshRenderer& renderer, float left, float right);

  Vec3 lastPosition_{0};
  bool hasLastPosition_ = false;
  float phase_ = 0;
  float amount_ = 0;    // how much of the stride shows: 0 standing, 1 walking
  float stillFor_ = 0;  // seconds without moving
  const Mesh* shapesOf_ = nullptr;
  int left_ = -1, right_ = -1;
  float leftWeight_ = 0, rightWeight_ = 0;  // what was last set
  float restHeight_ = 0;                    // the body's own height when it stands
  bool hasRestHeight_ = false;
};

}  // namespace murkel
