/*
 * Tints a model's materials with six directional colours read from the lightmaps around it. Start
 * caches the renderer and its materials and launches a routine that refreshes targetLightColors_
 * at intervals. Update runs each frame, moves currentLightColors_ towards those targets and writes
 * the result to the materials, so the slow ray casts and the smooth fade meet only in the target
 * array. Without a renderer neither half does anything.
 */
#include "effects/SampleLightmapUnder.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace murkel {

// An index means the same side here, in the property names, in kSpread and in both colour arrays;
// reordering one means reordering them all.
const std::array<Vec3, SampleLightmapUnder::kDirections> SampleLightmapUnder::kRayDirections = {
    Vec3(0, -1, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
const std::array<const char*, SampleLightmapUnder::kDirections> SampleLightmapUnder::kColorProperties = {
    "_LightDirColorBelow", "_LightDirColorTop",   "_LightDirColorLeft",
    "_LightDirColorRight", "_LightDirColorFront", "_LightDirColorBack"};

namespace {

// Where a bright sample spreads: the opposite side first, then the perpendicular ones.
constexpr int kSpread[SampleLightmapUnder::kDirections][5] = {
    {1, 4, 5, 2, 3}, {0, 4, 5, 2, 3}, {3, 0, 1, 4, 5}, {2, 0, 1, 4, 5}, {5, 0, 1, 2, 3}, {4, 0, 1, 2, 3}};

Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
Color Added(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float MaxRgb(const Color& c) { return std::max({c.r, c.g, c.b}); }
// The engine's colour equality: close enough in every component.
bool SameColor(const Color& a, const Color& b) {
  // Compares the squared distance, so colours less than about 0.00001 apart count as equal. Alpha
  // counts too: transparent black is not kOpaqueBlack.
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
const Color kOpaqueBlack{0, 0, 0, 1};

}  // namespace

Color SampleLightmapUnder::AdjustColor(Color c) {
  // Scales rather than clamps, which keeps the hue: (1, 0.5, 0) becomes (0.9, 0.45, 0), and a peak
  // of 2 still leaves 1.8. Alpha shrinks with it.
  if (MaxRgb(c) >= 1) c = Scaled(c, 0.9f);
  if (MaxRgb(c) <= 0) c.r += 0.1f, c.g += 0.1f, c.b += 0.1f;
  return c;
}

void SampleLightmapUnder::Start() {
  objectRenderer_ = gameObject().GetComponent<Renderer>();
  if (!objectRenderer_) {
    Log::Error("SampleLightmapUnder on " + gameObject().name + ": the object has no renderer and no skinned mesh renderer");
    return;
  }
  // The list is taken once, so a material given to the renderer later does not receive the
  // colours.
  materials_ = objectRenderer_->materials();
  StartRoutine(UpdateLightColors());
}

Routine SampleLightmapUnder::UpdateLightColors() {
  for (;;) {
    SampleOnce();
    // Tested after the sampling, so one pass is made even when onlyStart_ is set; Update keeps
    // easing towards that single result.
    if (onlyStart_) co_return;
    co_await WaitForSeconds(updateInterval);
  }
}

bool SampleLightmapUnder::SampleAt(const RaycastHit& hit, Color& sample) const {
  if (!hit.collider || !hit.hasLightmapCoord) return false;
  const GameObject& object = hit.collider->gameObject();
  // The hit's lightmap is the one of the renderer that draws the point: the object's own, or the
  // merged mesh that draws a wall or a piece of furniture with its neighbours.
  const Renderer* r = object.GetComponent<Renderer>();
  // A renderer on the hit object decides by its own static flag; the object's flag counts only
  // when it has none, as with a bare collider whose surface is drawn by a merged mesh.
  if (r ? !r->isStatic() : !object.isStatic) return false;
  const RenderWorld* world = engine().Get<RenderWorld>();
  if (!world) return false;
  const std::vector<LightmapData>& lightmaps = world->lightmaps();
  if (hit.lightmapIndex < 0 || static_cast<size_t>(hit.lightmapIndex) >= lightmaps.size()) return false;
  const Texture* texture = lightmaps[static_cast<size_t>(hit.lightmapIndex)].lightmapColor.get();
  if (!texture) return false;
  sample = AdjustColor(texture->GetPixelBilinear(hit.lightmapCoord.x, hit.lightmapCoord.y));
  return true;
}

void SampleLightmapUnder::SampleOnce() {
  const Vec3 origin = raycastSource ? raycastSource.Get()->transform().position() : transform().position();
  for (int i = 0; i < kDirections; ++i) {
    hit_ = {};
    Color sample;
    bool hitSomething = Physics::Raycast(engine(), origin, glm::normalize(kRayDirections[static_cast<size_t>(i)]), hit_,
                                         kRayLength);
    if (hitSomething && SampleAt(hit_, sample)) {
      Color adjusted = Scaled(sample, adjustmentFactor);
      // The threshold is held against the sample before adjustmentFactor: with a factor of 0.5 and
      // a threshold of 0.5, a sample of 0.6 still counts as bright although 0.3 is stored.
      if (MaxRgb(sample) > brightnessThreshold)
        DistributeLight(i, adjusted);
      else
        targetLightColors_[static_cast<size_t>(i)] = adjusted;
    } else {
      // A ray that hits nothing and a hit without a usable lightmap end alike; the floor below
      // then lifts the black to minColorValue.
      targetLightColors_[static_cast<size_t>(i)] = kOpaqueBlack;
    }
    EnsureMinColorValue(i);
  }
  // Only reachable with a floor of 0 or less: a black top takes the colour from below.
  if (SameColor(targetLightColors_[1], kOpaqueBlack)) targetLightColors_[1] = targetLightColors_[0];
}

void SampleLightmapUnder::DistributeLight(int direction, const Color& bright) {
  auto& t = targetLightColors_;
  t[static_cast<size_t>(direction)] = bright;
  const int* spread = kSpread[direction];
  // A bright value of 0.8 adds 0.16 to each of the first four sides listed and 0.08 to the last.
  for (int k = 0; k < 4; ++k) t[static_cast<size_t>(spread[k])] = Added(t[static_cast<size_t>(spread[k])], Scaled(bright, 0.2f));
  t[static_cast<size_t>(spread[4])] = Added(t[static_cast<size_t>(spread[4])], Scaled(bright, 0.1f));
  EnsureMinColorValue(direction);
}

void SampleLightmapUnder::EnsureMinColorValue(int direction) {
  Color& c = targetLightColors_[static_cast<size_t>(direction)];
  c.r = std::max(c.r, minColorValue);
  c.g = std::max(c.g, minColorValue);
  c.b = std::max(c.b, minColorValue);
}

void SampleLightmapUnder::Update() {
  if (!objectRenderer_) return;
  const float dt = engine().time.deltaTime;
  // The share of the remaining gap closed this frame: 0.02 s with a smoothTime of 0.5 closes 4%,
  // so the change slows as it nears the target. A smoothTime of 0 jumps there at once, but not
  // while time stands still.
  const float t = smoothTime != 0 ? std::clamp(dt / smoothTime, 0.f, 1.f) : (dt > 0 ? 1.f : 0.f);
  for (int i = 0; i < kDirections; ++i) {
    Color& c = currentLightColors_[static_cast<size_t>(i)];
    const Color& g = targetLightColors_[static_cast<size_t>(i)];
    c = {c.r + (g.r - c.r) * t, c.g + (g.g - c.g) * t, c.b + (g.b - c.b) * t, c.a + (g.a - c.a) * t};
  }
  for (Material* m : materials_)
    for (int i = 0; i < kDirections; ++i) m->SetColor(kColorProperties[static_cast<size_t>(i)], currentLightColors_[static_cast<size_t>(i)]);
}

void SampleLightmapUnder::Fields(FieldVisitor& v) {
  v("adjustmentFactor", adjustmentFactor);
  v("updateInterval", updateInterval);
  v("smoothTime", smoothTime);
  v("brightnessThreshold", brightnessThreshold);
  v("minColorValue", minColorValue);
  v("raycastSource", raycastSource);
  v("onlyStart", onlyStart_);
}

}  // namespace murkel
