/*
 * Copies a box's settings into a look and finds which box decides at a given point. Pick asks each
 * zone whether it is active and holds the point, then ranks those left by priority and volume.
 * Enabling a zone adds it to the engine's RenderWorld, and both disabling and destruction take it
 * out through world_, so that no list keeps a dead pointer.
 */
#include "platform/render/EnvironmentZone.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

EnvironmentZone::~EnvironmentZone() {
  if (world_) world_->Remove(this);
}

RenderEnvironment EnvironmentZone::look() const {
  RenderEnvironment e;
  e.clearColor = fogColor;
  e.ambient = ambient;
  e.fogColor = fogColor;
  e.fogDensity = fogDensity;
  e.fog = fog;
  e.exposure = exposure;
  e.tint = tint;
  e.sky = sky ? 1.f : 0.f;
  e.vignette = vignette;
  e.grain = grain;
  return e;
}

// Only the object's position enters, not its rotation or scale. Faces count as inside: with a
// size.x of 10, a point 5 away along x is held and one 5.1 away is not.
bool EnvironmentZone::Contains(const Vec3& point) const {
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) return false;
  const Vec3 d = glm::abs(point - transform().position());
  return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f && d.z <= size.z * 0.5f;
}

const EnvironmentZone* EnvironmentZone::Pick(const std::vector<EnvironmentZone*>& zones, const Vec3& point) {
  const EnvironmentZone* best = nullptr;
  for (const EnvironmentZone* z : zones) {
    if (!z->isActiveAndEnabled() || !z->Contains(point)) continue;
    // Both comparisons are strict, so on a full tie the zone earlier in the list stays.
    if (!best || z->priority > best->priority || (z->priority == best->priority && z->volume() < best->volume()))
      best = z;
  }
  return best;
}

void EnvironmentZone::OnEnable() {
  const std::string where = "EnvironmentZone on " + gameObject().name + ": ";
  if (size.x <= 0 || size.y <= 0 || size.z <= 0) Log::Warning(where + "size has a side of 0 or less; it holds no point");
  if (fogDensity < 0) Log::Warning(where + "fogDensity is below 0; the fog is drawn as none");
  if (exposure <= 0) Log::Warning(where + "exposure is 0 or less; the place is drawn black");
  if (vignette < 0 || vignette > 1) Log::Warning(where + "vignette is outside 0 to 1; it is clamped");
  if (grain < 0) Log::Warning(where + "grain is below 0; no grain is drawn");
  // A zone that already has a world is not added again.
  if (!world_)
    if (RenderWorld* w = engine().Get<RenderWorld>()) w->Add(this);
}

void EnvironmentZone::OnDisable() {
  if (world_) world_->Remove(this);
}

void EnvironmentZone::Fields(FieldVisitor& v) {
  v("size", size);
  v("priority", priority);
  v("ambient", ambient);
  v("fogColor", fogColor);
  v("fogDensity", fogDensity);
  v("fog", fog);
  v("exposure", exposure);
  v("tint", tint);
  v("sky", sky);
  v("vignette", vignette);
  v("grain", grain);
}

}  // namespace murkel
