/*
 * Runs an emitter on the CPU, with particles in one flat vector. Enabling joins the RenderWorld
 * and may call Play, which resets the cycle clock; from then on Update passes the frame time to
 * Simulate. Simulate first ages and moves what is out, then fires due bursts and the steady rate
 * through Emit, so new particles first move in the next step. Random values are taken through
 * Draw, whose call order decides what a seeded run looks like.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

// world_ is null once OnDisable has run or the world has gone first, so the list is left only
// once.
ParticleSystem::~ParticleSystem() {
  if (world_) world_->Remove(this);
}

// With no RenderWorld yet, the system stays unlisted; the world's constructor picks it up later if
// it is still enabled.
void ParticleSystem::OnEnable() {
  if (!world_)
    if (RenderWorld* w = engine().Get<RenderWorld>()) w->Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  emitting_ = false;
  particles_.clear();
  if (world_) world_->Remove(this);
}

// An empty range returns min without using up a random number, so widening a fixed value into a
// range shifts every later draw of a seeded run.
float ParticleSystem::Draw(float min, float max) {
  if (max <= min) return min;
  return randomSeed != 0 ? ownRandom_.Range(min, max) : engine().random.Range(min, max);
}

void ParticleSystem::Play() {
  // Reseeding on each Play makes a replay repeat the same draws. The inner cast keeps a negative
  // seed from sign-extending: -1 becomes 4294967295.
  if (randomSeed != 0) ownRandom_.Seed(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)));
  emitting_ = true;
  cycleTime_ = 0;
  rateCarry_ = 0;
  emitted_ = 0;
  // Bursts at the very start go out at once, so an effect replayed by activating its object shows
  // in the same frame.
  for (size_t i = 0; i < burstTimes.size() && i < burstCounts.size(); ++i)
    if (burstTimes[i] <= 0) Emit(burstCounts[i]);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

// At maxParticles the rest of the request is dropped, not queued; a zero or negative count sends
// nothing.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  const Transform& t = transform();
  Particle p;
  // A direction within the cone, uniform over its cap of the unit sphere.
  const float half = std::clamp(coneAngle, 0.f, 180.f) * math::kDeg2Rad;
  // Equal steps of the cosine cover equal areas of the sphere, whereas an evenly drawn angle would
  // crowd the axis. A coneAngle of 25 draws from about 0.906 to 1; 180 draws from -1 to 1, the
  // whole sphere.
  const float cosTheta = Draw(std::cos(half), 1.f);
  const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
  const float phi = Draw(0.f, kTwoPi);
  const Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
  const Vec3 direction = t.rotation() * local;
  p.position = t.position();
  if (shapeRadius > 0) p.position += direction * Draw(0.f, shapeRadius);
  p.velocity = direction * Draw(startSpeed.x, startSpeed.y);
  // The floor keeps the age / lifetime divisions in ColorOf and SizeOf away from zero.
  p.lifetime = std::max(Draw(startLifetime.x, startLifetime.y), 1e-3f);
  p.size = Draw(startSize.x, startSize.y);
  particles_.push_back(p);
  ++emitted_;
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what is out; the dead leave by swapping with the last (the order is the
  // generator's, so a seeded run keeps it).
  const float keep = std::max(0.f, 1.f - drag * dt);
  // The clamp on keep stops strong drag or a long step from reversing the velocity: drag 2 over
  // 0.1 s keeps 0.8, and drag 20 keeps 0.
  const Vec3 fall{0, -kGravity * gravityModifier * dt, 0};
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = particles_.back();
      particles_.pop_back();
      // The index stays put, because the particle swapped into this slot has not been aged yet.
      continue;
    }
    p.velocity = (p.velocity + fall) * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!emitting_) return;

  const float cycle = std::max(duration, 1e-3f);
  const size_t bursts = std::min(burstTimes.size(), burstCounts.size());
  float from = cycleTime_;
  // With a cycle of 1, cycleTime_ 0.9 and dt 0.25, the first pass covers (0.9, 1] and the second
  // (-1, 0.15]. The open lower end keeps Play's bursts at 0 from firing twice.
  float to = cycleTime_ + dt;
  // Bursts due in (from, to], wrapping into the next cycle when looping.
  while (true) {
    const float end = std::min(to, cycle);
    for (size_t i = 0; i < bursts; ++i)
      if (burstTimes[i] > from && burstTimes[i] <= end) Emit(burstCounts[i]);
    if (to < cycle) break;
    if (!looping) {
      emitting_ = false;
      return;
    }
    to -= cycle;
    from = -1;  // the next cycle's bursts at 0 fire too
  }
  cycleTime_ = to;
  // The fraction carries over between steps: at 10 per second and 0.016 s a step adds 0.16, so the
  // seventh step reaches 1.12, emits one and keeps 0.12.
  rateCarry_ += std::max(rateOverTime, 0.f) * dt;
  const int due = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleSystem::Update() {
  // Particles that outlive Stop still count as playing, so they keep moving until they die.
  if (!isPlaying()) return;
  Simulate(engine().time.deltaTime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float k = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  return Color::Lerp(startColor, endColor, k);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float k = std::clamp(p.age / p.lifetime, 0.f, 1.f);
  // Size 0.1 with endSizeScale 3 is 0.2 at half life.
  return p.size * (1.f + (endSizeScale - 1.f) * k);
}

Bounds ParticleSystem::bounds() const {
  // Returning early matters: with no particles the extreme starting corners below would stay
  // inverted.
  if (particles_.empty()) return {transform().position(), Vec3(0)};
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Particle& p : particles_) {
    const float r = std::max(p.size, SizeOf(p)) * 0.5f;
    lo = glm::min(lo, p.position - Vec3(r));
    hi = glm::max(hi, p.position + Vec3(r));
  }
  return Bounds::FromMinMax(lo, hi);
}

void ParticleSystem::Fields(FieldVisitor& v) {
  v("playOnAwake", playOnAwake);
  v("looping", looping);
  v("duration", duration);
  v("rateOverTime", rateOverTime);
  v("burstTimes", burstTimes);
  v("burstCounts", burstCounts);
  v("maxParticles", maxParticles);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("coneAngle", coneAngle);
  v("shapeRadius", shapeRadius);
  v("gravityModifier", gravityModifier);
  v("drag", drag);
  v("startColor", startColor);
  v("endColor", endColor);
  v("endSizeScale", endSizeScale);
  // The labels follow the numeric order of BlendMode.
  v.Enum("blendMode", blendMode, {"Additive", "Alpha"});
  v("randomSeed", randomSeed);
}

void ParticleSystem::Operations(OperationBinder& b) {
  b("Play", [this] { Play(); });
  b("Stop", [this] { Stop(); });
  b("Clear", [this] { Clear(); });
  b("Emit", [this](int count) { Emit(count); });
}

}  // namespace murkel
