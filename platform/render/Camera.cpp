/*
 * Registers a camera with the render world while it is enabled, picks the main camera, and
 * converts between world and viewport space. The projection matrix and the viewport ray both build
 * on fieldOfView and effectiveAspect, so a change to one must be matched in the other or picking
 * will no longer agree with the picture.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

Camera::~Camera() {
  if (world_) world_->Remove(this);
}

namespace {
template <class List>
Camera* PickMain(const List& cameras) {
  Camera* tagged = nullptr;
  Camera* best = nullptr;
  for (Camera* c : cameras) {
    if (!c || !c->isActiveAndEnabled()) continue;
    // The tag beats depth: a tagged camera at depth -5 wins over an untagged one at 10. The strict
    // comparison lets the earlier camera in the list win a tie.
    if (c->gameObject().CompareTag("MainCamera") && (!tagged || c->depth > tagged->depth)) tagged = c;
    if (!best || c->depth > best->depth) best = c;
  }
  return tagged ? tagged : best;
}
}  // namespace

Camera* Camera::Main(const Scene& scene) { return PickMain(scene.FindObjectsOfType<Camera>()); }

Camera* Camera::Main(Engine& engine) {
  if (RenderWorld* w = engine.Get<RenderWorld>()) return w->mainCamera();
  return Main(engine.scene());
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  return e ? Main(*e) : nullptr;
}

Camera* RenderWorld::mainCamera() const { return PickMain(cameras_); }

float Camera::effectiveAspect() const {
  if (aspect > 0) return aspect;
  if (world_ && world_->screenHeight > 0)
    return static_cast<float>(world_->screenWidth) / static_cast<float>(world_->screenHeight);
  return 16.f / 9.f;
}

Mat4 Camera::worldToCameraMatrix() const {
  // Scale does not change what a camera sees: the view is the inverse of position and rotation.
  const Transform& t = transform();
  Mat4 m = glm::mat4_cast(glm::inverse(t.rotation()));
  // glm::translate multiplies on the right, so a point is first shifted by the negated position
  // and then rotated, as the inverse of a rotate-then-move pose requires.
  m = glm::translate(m, -t.position());
  return m;
}

Mat4 Camera::projectionMatrix() const {
  // Left-handed: camera space looks down +Z; clip space is OpenGL's (-w..w in depth).
  return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, effectiveAspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
  Vec4 clip = projectionMatrix() * view;
  // A point level with the camera has no projection, so the viewport centre stands in for the
  // division by zero.
  if (clip.w == 0) return {0.5f, 0.5f, view.z};
  Vec2 ndc = Vec2(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

void Camera::ViewportPointToRay(const Vec2& viewport, Vec3& origin, Vec3& direction) const {
  float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  // Undoes the projection at depth 1: with a field of view of 90 and aspect 2, viewport (1, 0.5)
  // gives (2, 0, 1).
  Vec3 local((viewport.x * 2.f - 1.f) * tanHalf * effectiveAspect(), (viewport.y * 2.f - 1.f) * tanHalf, 1.f);
  Quat r = transform().rotation();
  direction = glm::normalize(r * local);
  // Uses local, not the normalized direction: its z is 1, so scaling by nearClipPlane lands
  // exactly on the near plane.
  origin = transform().position() + r * (local * nearClipPlane);
}

void Camera::OnEnable() {
  if (!world_)
    if (RenderWorld* w = engine().Get<RenderWorld>()) w->Add(this);
}

void Camera::OnDisable() {
  if (world_) world_->Remove(this);
}

void Camera::Fields(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("aspect", aspect);
  v("depth", depth);
  v("cullingMask", cullingMask);
}

}  // namespace murkel
