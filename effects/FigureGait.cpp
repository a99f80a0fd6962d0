#include "effects/FigureGait.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace murkel {

namespace {
constexpr float kPi = 3.14159265358979f;
// Slower than this counts as standing (a figure nudged by a push, a settling body).
constexpr float kStandingSpeed = 0.1f;
// How long a figure must stand before its stride settles: movers that skip a frame now and then
// (a fixed step between frames) do not flicker between walking and standing.
constexpr float kSettleDelay = 0.1f;
}  // namespace

void FigureGait::OnEnable() { hasLastPosition_ = false; }

void FigureGait::Start() {
  if (!skinnedMesh) skinnedMesh = gameObject().GetComponentInChildren<SkinnedMeshRenderer>();
}

bool FigureGait::FindShapes(const SkinnedMeshRenderer& renderer) {
  const Mesh* mesh = renderer.mesh.get();
  if (mesh != shapesOf_) {
    shapesOf_ = mesh;
    left_ = mesh ? mesh->GetBlendShapeIndex(kLeftShape) : -1;
    right_ = mesh ? mesh->GetBlendShapeIndex(kRightShape) : -1;
    leftWeight_ = rightWeight_ = -1;  // a new mesh: the next weights are set whatever they are
  }
  return left_ >= 0 && right_ >= 0;
}

void FigureGait::SetWeights(SkinnedMeshRenderer& renderer, float left, float right) {
  if (left == leftWeight_ && right == rightWeight_) return;
  if (left != leftWeight_) renderer.SetBlendShapeWeight(left_, left);
  if (right != rightWeight_) renderer.SetBlendShapeWeight(right_, right);
  leftWeight_ = left;
  rightWeight_ = right;
  if (bobDepth == 0) return;
  Transform& body = renderer.transform();
  Vec3 at = body.localPosition();
  if (!hasRestHeight_) {
    restHeight_ = at.y;
    hasRestHeight_ = true;
  }
  at.y = restHeight_ - bobDepth * std::max(left, right) / 100.f;
  body.SetLocalPosition(at);
}

void FigureGait::Update() {
  SkinnedMeshRenderer* renderer = skinnedMesh.Get();
  if (!renderer || !FindShapes(*renderer)) return;
  const Vec3 now = transform().position();
  if (!hasLastPosition_) {
    lastPosition_ = now;
    hasLastPosition_ = true;
    return;
  }
  const float walked = std::hypot(now.x - lastPosition_.x, now.z - lastPosition_.z);
  lastPosition_ = now;
  // A jump is not a walk: the stride stays where it was.
  if (walked > teleportDistance) return;

  const float dt = engine().time.deltaTime;
  if (walked > 0 && walked >= kStandingSpeed * dt) {
    stillFor_ = 0;
    if (strideLength > 0) phase_ = std::fmod(phase_ + walked / strideLength, 2.f);
  } else {
    stillFor_ += dt;
  }
  const float target = stillFor_ < kSettleDelay ? 1.f : 0.f;
  const float step = easeTime > 0 ? dt / easeTime : 1.f;
  amount_ = amount_ < target ? std::min(target, amount_ + step) : std::max(target, amount_ - step);

  // Each leg swings as a sine over two strides: the left one forward while the right is back,
  // then the other way round, passing each other where both weights are 0.
  const float swing = std::sin(kPi * phase_) * amount_ * 100.f;
  SetWeights(*renderer, std::max(0.f, swing), std::max(0.f, -swing));
}

void FigureGait::Fields(FieldVisitor& v) {
  v("skinnedMesh", skinnedMesh);
  v("strideLength", strideLength);
  v("easeTime", easeTime);
  v("teleportDistance", teleportDistance);
  v("bobDepth", bobDepth);
}

}  // namespace murkel
