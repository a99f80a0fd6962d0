/*
 * Turns the marker and steers its edge arrow each frame. LateUpdate projects the marker into the
 * viewport, casts a ray for walls if it is in view, and gives both results to PlaceArrow, which is
 * pure arithmetic and touches no scene object. ShowArrow then switches the arrow object, which is
 * separate from the marker and so must also be hidden when the marker is enabled or disabled.
 */
#include "chores/WaypointObject.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace murkel {

namespace {
constexpr float kDegrees = 180.f / 3.14159265f;
constexpr float kWallClearance = 0.3f;  // the device's own furniture does not hide its marker
}  // namespace

// `inset` must not exceed 0.5, or std::clamp gets a lower bound above its upper one. A depth of
// exactly 0 counts as behind the camera.
WaypointObject::ArrowPlacement WaypointObject::PlaceArrow(const Vec3& v, bool hidden, float aspect, float inset) {
  ArrowPlacement out;
  const bool inFront = v.z > 0;
  const bool onScreen = inFront && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
  if (onScreen && !hidden) return out;
  out.shown = true;
  if (onScreen) {
    // Behind a wall: the arrow stands over the device and points down at it.
    out.anchor = {std::clamp(v.x, inset, 1 - inset), std::clamp(v.y, inset, 1 - inset)};
    out.angle = -90;
    return out;
  }
  // Off screen: from the centre towards the device, out to the inset frame. Behind the camera the
  // projection mirrors, so the direction is turned back.
  Vec2 d{v.x - 0.5f, v.y - 0.5f};
  if (!inFront) d = -d;
  // A device straight behind has no sideways direction, so the arrow goes to the bottom centre,
  // pointing down.
  if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) d = {0, -1};
  const float room = 0.5f - inset;
  // The nearer edge limits the stretch; 1e9 rules out an axis with almost no movement. With inset
  // 0.05 and v = (1.5, 1.0) in front, d is (1, 0.5), t is min(0.45, 0.9) = 0.45 and the anchor is
  // (0.95, 0.725).
  const float t = std::min(std::abs(d.x) > 1e-6f ? room / std::abs(d.x) : 1e9f,
                           std::abs(d.y) > 1e-6f ? room / std::abs(d.y) : 1e9f);
  out.anchor = Vec2{0.5f} + d * t;
  // Viewport units are not square, so x is scaled by the aspect to get the angle seen on screen: d
  // = (1, 0.5) at aspect 2 gives about 14 degrees.
  out.angle = std::atan2(d.y, d.x * aspect) * kDegrees;
  return out;
}

void WaypointObject::SetCompleted(const ObjectRef& marker, bool completed) {
  if (GameObject* m = marker.Get())
    if (auto* w = m->GetComponent<WaypointObject>()) w->taskCompleted = completed;
}

// Sets the flag as well as hiding, since a marker that is merely inactive could be shown again by
// the next request.
void WaypointObject::Retire(const ObjectRef& marker) {
  SetCompleted(marker, true);
  if (GameObject* m = marker.Get()) m->SetActive(false);
}

void WaypointObject::OnEnable() { ShowArrow(false); }

void WaypointObject::OnDisable() { ShowArrow(false); }

// Called every frame, so it switches the object only on a real change.
void WaypointObject::ShowArrow(bool shown) {
  if (ArrowGraphic* arrow = screenArrow.Get())
    if (arrow->gameObject().activeSelf() != shown) arrow->gameObject().SetActive(shown);
}

void WaypointObject::LateUpdate() {
  const float dt = engine().time.deltaTime;
  // Comes before the arrow checks, so a marker without an arrow still spins. At 90 degrees per
  // second a 0.02 s frame turns it 1.8 degrees.
  if (spinSpeed != 0 && dt > 0)
    transform().SetRotation(math::Euler(Vec3(0, spinSpeed * dt, 0)) * transform().rotation());
  ArrowGraphic* arrow = screenArrow.Get();
  Camera* camera = Camera::Main(engine());
  if (!arrow || !camera) return;
  const Vec3 target = transform().position();
  const Vec3 v = camera->WorldToViewportPoint(target);
  bool hidden = false;
  // The same test as in PlaceArrow: `hidden` matters only for a point in view, so other frames
  // save the ray. Keep the two in step.
  if (v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1) {
    const Vec3 eye = camera->transform().position();
    const Vec3 toTarget = target - eye;
    const float distance = glm::length(toTarget);
    RaycastHit hit;
    // The distance test also prevents a division by zero. From 5 units away the ray is 4.7 long,
    // so a wall at 4.8 does not count.
    hidden = distance > kWallClearance &&
             Physics::Raycast(engine(), eye, toTarget / distance, hit, distance - kWallClearance,
                              LayerMask{static_cast<uint32_t>(occluderLayers)});
  }
  const ArrowPlacement place = PlaceArrow(v, hidden, camera->effectiveAspect(), edgeInset);
  ShowArrow(place.shown);
  if (!place.shown) return;
  RectTransform& rect = arrow->rectTransform();
  // Equal anchors with no offset pin the arrow to one viewport point at any resolution.
  rect.anchorMin = place.anchor;
  rect.anchorMax = place.anchor;
  rect.anchoredPosition = {0, 0};
  arrow->SetAngle(place.angle);
}

void WaypointObject::Fields(FieldVisitor& v) {
  v("taskCompleted", taskCompleted);
  v("screenArrow", screenArrow);
  v("spinSpeed", spinSpeed);
  v("edgeInset", edgeInset);
  v("occluderLayers", occluderLayers);
}

void WaypointObject::Operations(OperationBinder& b) { b("ResetWaypoint", [this] { ResetWaypoint(); }); }

}  // namespace murkel
