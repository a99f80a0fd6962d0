/*
 * Keeps non-owning lists of enabled render components, each of which points back through world_;
 * Add and Remove change both sides together. Each render step first collects the active cameras'
 * frusta and masks and retests the watched renderers, then eases the environment at the main
 * camera. Renderers carry the number of the step that last tested them, which tells a fresh result
 * from a stale one.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EnvironmentZone.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace murkel {

RenderWorld::RenderWorld(Engine& engine) : engine_(&engine) {
  engine.AddSystem(this);
  engine.Provide<RenderWorld>(this);
  // Components enabled before the world existed join now.
  const Scene& scene = engine.scene();
  // The world_ test matters most for renderers, whose Add does not look for duplicates: a second
  // entry would break the slot bookkeeping.
  for (Renderer* r : scene.FindObjectsOfType<Renderer>())
    if (r->isActiveAndEnabled() && !r->world_) Add(r);
  for (Camera* c : scene.FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && !c->world_) Add(c);
  for (Light* l : scene.FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled() && !l->world_) Add(l);
  for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>())
    if (p->isActiveAndEnabled() && !p->world_) Add(p);
  for (EnvironmentZone* z : scene.FindObjectsOfType<EnvironmentZone>())
    if (z->isActiveAndEnabled() && !z->world_) Add(z);
  for (LightmapSettings* s : scene.FindObjectsOfType<LightmapSettings>())
    if (s->isActiveAndEnabled()) lightmaps_ = s->lightmaps();
}

// Components can outlive the world, so their back pointers are cleared; otherwise a later disable
// or destructor would call Remove on a dead object.
RenderWorld::~RenderWorld() {
  for (Renderer* r : renderers_) r->world_ = nullptr;
  for (Camera* c : cameras_) c->world_ = nullptr;
  for (Light* l : lights_) l->world_ = nullptr;
  for (ParticleSystem* p : particleSystems_) p->world_ = nullptr;
  for (EnvironmentZone* z : zones_) z->world_ = nullptr;
  // Another world may have been provided since, and its registration must stay.
  if (engine_->Get<RenderWorld>() == this) engine_->Provide<RenderWorld>(nullptr);
  engine_->RemoveSystem(this);
}

void RenderWorld::Add(Renderer* r) {
  r->world_ = this;
  r->joinedAtRender_ = renderCount_;
  // 0 matches no render step, since the count is raised before results are stamped, so an earlier
  // result is not taken for a current one.
  r->visibleAtRender_ = 0;
  r->worldSlot_ = renderers_.size();
  renderers_.push_back(r);
}

void RenderWorld::Remove(Renderer* r) {
  // The watch list holds raw pointers too, so the renderer must leave it as well; clearing the
  // flag lets Watch add it again after it rejoins.
  if (r->watched_) {
    watched_.erase(std::find(watched_.begin(), watched_.end(), r));
    r->watched_ = false;
  }
  // Constant-time removal: the last renderer moves into the gap and learns its new slot. Removing
  // A from A, B, C leaves C, B, so the list order is not stable. The identity check ignores a
  // renderer that is not in the list.
  size_t slot = r->worldSlot_;
  if (slot < renderers_.size() && renderers_[slot] == r) {
    renderers_[slot] = renderers_.back();
    renderers_[slot]->worldSlot_ = slot;
    renderers_.pop_back();
  }
  r->world_ = nullptr;
}

namespace {
template <class T>
void AddTo(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  // Unlike the renderers' swap, this keeps the remaining items in order, at the cost of a linear
  // search.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

void RenderWorld::Add(Camera* c) {
  c->world_ = this;
  AddTo(cameras_, c);
}
void RenderWorld::Remove(Camera* c) {
  RemoveFrom(cameras_, c);
  c->world_ = nullptr;
}
void RenderWorld::Add(Light* l) {
  l->world_ = this;
  AddTo(lights_, l);
}
void RenderWorld::Remove(Light* l) {
  RemoveFrom(lights_, l);
  l->world_ = nullptr;
}

void RenderWorld::Add(ParticleSystem* p) {
  p->world_ = this;
  AddTo(particleSystems_, p);
}
void RenderWorld::Remove(ParticleSystem* p) {
  RemoveFrom(particleSystems_, p);
  p->world_ = nullptr;
}

void RenderWorld::Add(EnvironmentZone* z) {
  z->world_ = this;
  AddTo(zones_, z);
}
void RenderWorld::Remove(EnvironmentZone* z) {
  RemoveFrom(zones_, z);
  z->world_ = nullptr;
}

RenderEnvironment RenderWorld::EnvironmentAt(const Vec3& point) const {
  const EnvironmentZone* z = EnvironmentZone::Pick(zones_, point);
  return z ? z->look() : defaultEnvironment;
}

void RenderWorld::UpdateEnvironment(float deltaTime) {
  Camera* camera = mainCamera();
  // With no main camera the blend keeps its last look and eye position.
  if (!camera) return;
  const Vec3 eye = camera->transform().position();
  blend_.Update(EnvironmentAt(eye), eye, deltaTime);
}

void RenderWorld::OnRender(Engine& engine) {
  UpdateVisibility();
  // Unscaled time keeps the ease running at its normal pace when game time is slowed or paused.
  UpdateEnvironment(engine.time.unscaledDeltaTime);
}

void RenderWorld::UpdateVisibility() {
  // frusta_ and masks_ are parallel: entry i of both belongs to the same camera, so they must be
  // filled together.
  frusta_.clear();
  masks_.clear();
  for (Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    frusta_.push_back(c->frustum());
    masks_.push_back(static_cast<uint32_t>(c->cullingMask));
  }
  ++renderCount_;
  for (const Renderer* r : watched_) {
    r->visible_ = SeenByCameras(*r);
    r->visibleAtRender_ = renderCount_;
  }
}

void RenderWorld::UpdateVisibilityOfAll() {
  // Refreshes the views and raises renderCount_ once; watched renderers are simply tested again
  // with the same result. Calling this beside OnRender counts as a further render step.
  UpdateVisibility();
  for (Renderer* r : renderers_) {
    r->visible_ = SeenByCameras(*r);
    r->visibleAtRender_ = renderCount_;
  }
}

bool RenderWorld::SeenByCameras(const Renderer& r) const {
  if (frusta_.empty()) return false;
  const Bounds b = r.bounds();
  // Masking keeps the shift within 32 bits, so layer 33 shares the bit of layer 1.
  const uint32_t layerBit = 1u << (r.gameObject().layer & 31);
  for (size_t i = 0; i < frusta_.size(); ++i)
    if ((masks_[i] & layerBit) && frusta_[i].Intersects(b)) return true;
  return false;
}

// The flag makes repeated requests cheap and keeps each renderer in the list once, which Remove
// relies on when it erases a single entry.
void RenderWorld::Watch(const Renderer* r) {
  if (r->watched_) return;
  r->watched_ = true;
  watched_.push_back(r);
}

}  // namespace murkel
