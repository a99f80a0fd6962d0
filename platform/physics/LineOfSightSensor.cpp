/*
 * A pulse gathers the colliders in a sphere around the eye and drops those that fail the
 * hierarchy, cone or blocking test. The rest stay in detected_, which the getters read until the
 * next pulse. Update decides when to pulse, and disabling empties the list.
 */
#include "platform/physics/LineOfSightSensor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace murkel {

std::vector<GameObject*> LineOfSightSensor::GetDetected() const {
  std::vector<GameObject*> out;
  for (const ObjectRef& r : detected_)
    if (GameObject* o = r.Get(); o && o->activeInHierarchy()) out.push_back(o);
  return out;
}

bool LineOfSightSensor::IsDetected(const GameObject& object) const {
  return std::any_of(detected_.begin(), detected_.end(), [&](const ObjectRef& r) { return r.Get() == &object; });
}

void LineOfSightSensor::Pulse() {
  detected_.clear();
  if (detectionLayers == 0 || range <= 0) return;
  Engine& e = engine();
  const Vec3 eye = transform().position();
  const Vec3 forward = glm::normalize(transform().forward());
  // Compared with a dot product of unit vectors: 90 degrees gives cos 45, about 0.71.
  const float cosHalf = std::cos(math::Clamp(viewAngle, 0.f, 360.f) * 0.5f * math::kDeg2Rad);
  const auto triggers = detectTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
  for (Collider* c : Physics::OverlapSphere(e, eye, range, LayerMask{static_cast<uint32_t>(detectionLayers)}, triggers)) {
    GameObject& target = c->gameObject();
    // Our own body is never in sight.
    if (&target == &gameObject() || target.transform().IsChildOf(transform()) ||
        transform().IsChildOf(target.transform()))
      continue;
    // An object with several colliders is listed once, and any one of them in sight is enough.
    if (IsDetected(target)) continue;
    const Vec3 aim = c->worldBounds().center;
    Vec3 toTarget = aim - eye;
    const float distance = glm::length(toTarget);
    // A target right at the eye has no direction, so it counts as seen without further tests.
    if (distance > 1e-4f) {
      toTarget /= distance;
      if (viewAngle < 360.f && glm::dot(forward, toTarget) < cosHalf) continue;
      if (blockingLayers != 0) {
        RaycastHit hit;
        if (Physics::Raycast(e, eye, toTarget, hit, distance, LayerMask{static_cast<uint32_t>(blockingLayers)},
                             QueryTriggerInteraction::Ignore) &&
            hit.collider && &hit.collider->gameObject() != &target)
          continue;
      }
    }
    detected_.emplace_back(&target);
  }
}

void LineOfSightSensor::Update() {
  if (pulseInterval > 0) {
    if (engine().time.time < nextPulse_) return;
    // With an interval of 0.5, a pulse at 2.1 allows the next from 2.6.
    nextPulse_ = engine().time.time + pulseInterval;
  }
  Pulse();
}

void LineOfSightSensor::OnDisable() { detected_.clear(); }

void LineOfSightSensor::Fields(FieldVisitor& v) {
  v("range", range);
  v("viewAngle", viewAngle);
  v("detectionLayers", detectionLayers);
  v("blockingLayers", blockingLayers);
  v("detectTriggers", detectTriggers);
  v("pulseInterval", pulseInterval);
}

void LineOfSightSensor::Operations(OperationBinder& b) { b("Pulse", [this] { Pulse(); }); }

}  // namespace murkel
