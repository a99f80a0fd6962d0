/*
 * Owns the game's objects and takes their components from waking to removal. A component gets
 * Awake and OnEnable through Wake, waits in starts_ for RunStarts, and is then reached by the
 * update walks while it is enabled and its object is active. Destroy only sets flags and fills
 * queues; FlushDestroyed later runs the closing callbacks, purges raw pointers from the lists and
 * then frees the memory. Instantiate opens a batch to hold waking back until the copy is complete.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FieldCopy.h"
#include "platform/core/Log.h"

namespace murkel {

Scene::Scene(Engine& engine) : engine_(&engine) {
  updates_.reserve(1024);
}

Scene::~Scene() { DestroyEverything(); }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

void Scene::Register(Component* c) {
  const ComponentType& t = c->type();
  if (t.hasUpdate) updates_.push_back(c);
  if (t.hasFixedUpdate) fixedUpdates_.push_back(c);
  if (t.hasLateUpdate) lateUpdates_.push_back(c);
}

// Runs Awake once, then OnEnable. On an inactive object nothing happens, so Wake has to be called
// again once the object is active.
void Scene::Wake(Component* c) {
  if (batchDepth_ > 0) {
    batchWake_.push_back(c);
    return;
  }
  GameObject& o = c->gameObject();
  if (!o.activeInHierarchy_ || c->pendingDestroy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Tested again because Awake may have disabled the component, deactivated its object or
  // destroyed either.
  if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy_ && !c->pendingDestroy_) EnableComponent(c);
}

void Scene::EnableComponent(Component* c) {
  if (c->enabledCalled_) return;
  // Set before the callback, so a nested call made from OnEnable returns at once.
  c->enabledCalled_ = true;
  c->OnEnable();
  QueueStart(c);
}

void Scene::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

void Scene::QueueStart(Component* c) {
  if (c->started_ || c->inStartQueue_) return;
  c->inStartQueue_ = true;
  starts_.push_back(c);
}

void Scene::BeginBatch() { ++batchDepth_; }

void Scene::EndBatch() {
  // Only the outermost call wakes anything: closing an Instantiate inside a scene load takes the
  // depth from 2 to 1 and returns here.
  if (--batchDepth_ > 0) return;
  std::vector<Component*> pending;
  // Swapped out first, because an Awake may open a batch of its own and push to batchWake_ during
  // the loop.
  pending.swap(batchWake_);
  for (Component* c : pending) Wake(c);
}

void Scene::RunStarts() {
  bool any = false;
  // The size is read on each pass, so a component queued by one Start can get its own in the same
  // call.
  for (size_t i = 0; i < starts_.size(); ++i) {
    Component* c = starts_[i];
    // Inactive or disabled components keep their place and get Start in a later call.
    if (!c || c->pendingDestroy_ || !c->isActiveAndEnabled()) continue;
    starts_[i] = nullptr;
    c->inStartQueue_ = false;
    c->started_ = true;
    any = true;
    c->Start();
  }
  if (any || !starts_.empty())
    starts_.erase(std::remove_if(starts_.begin(), starts_.end(),
                                 [](Component* c) { return c == nullptr || c->started_ || c->pendingDestroy_; }),
                  starts_.end());
}

namespace {
inline bool Runs(const Component* c, const GameObject* o) {
  return c->started() && c->enabled() && o->activeInHierarchy() && !o->isPendingDestroy();
}
}  // namespace

// All three walks take the count first and go by index, since a callback may add components and
// reallocate the list. FlushDestroyed must not run inside a walk: it could shrink the list below
// that count.
void Scene::RunFixedUpdates() {
  const size_t n = fixedUpdates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixedUpdates_[i];
    if (Runs(c, c->gameObject_) && !c->pendingDestroy_) c->FixedUpdate();
  }
}

void Scene::RunUpdates() {
  const size_t n = updates_.size();  // components added during the walk wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Component* c = updates_[i];
    if (Runs(c, c->gameObject_) && !c->pendingDestroy_) c->Update();
  }
}

void Scene::RunLateUpdates() {
  const size_t n = lateUpdates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lateUpdates_[i];
    if (Runs(c, c->gameObject_) && !c->pendingDestroy_) c->LateUpdate();
  }
}

// Only collects, parents before children; the callers set the flags.
static void MarkSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) MarkSubtree(c->gameObject(), out);
}

// Flags the whole subtree, so the walks skip it from now on, but queues only its top. If a child
// is destroyed first and its parent later, both are queued; DestroyNow detaches the child, so the
// parent's pass does not visit it again.
void Scene::Destroy(GameObject& object) {
  if (object.pendingDestroy_) return;
  std::vector<GameObject*> subtree;
  MarkSubtree(object, subtree);
  for (GameObject* o : subtree) {
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) c->pendingDestroy_ = true;
  }
  destroyQueue_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.pendingDestroy_) return;
  component.pendingDestroy_ = true;
  componentDestroyQueue_.push_back(&component);
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  // Climbs to the root because DestroyAllForLoad tests persistent_ on roots alone.
  Transform* root = &object.transform();
  while (root->parent()) root = root->parent();
  root->gameObject().persistent_ = true;
}

void Scene::MakeTemplate(GameObject& object) {
  std::vector<GameObject*> subtree;
  MarkSubtree(object, subtree);
  for (GameObject* o : subtree) o->template_ = true;
  // activeSelf_ stays as it was, and CopyHierarchy copies it but not template_, so a copy of a
  // template can become active.
  object.RefreshActive(false);
}

void Scene::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  MarkSubtree(root, subtree);
  // Flags again, since children or components may have been added after Destroy was called, and
  // the final erase goes by these flags.
  for (GameObject* o : subtree) {
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) c->pendingDestroy_ = true;
  }
  // A separate pass, so that no OnDestroy runs while a component of the subtree still waits for
  // its OnDisable.
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      DisableComponent(c);
      engine_->scheduler().StopAll(c);
    }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->awoken_) {
        // Cleared first so that OnDestroy runs once, even for a component queued alone and then
        // again with its object.
        c->awoken_ = false;
        c->OnDestroy();
      }
      engine_->scheduler().StopAll(c);  // OnDestroy may have started one
    }
  // Detaches the root from a parent that may live on and would otherwise keep a link to freed
  // memory.
  root.transform().SetParent(nullptr, true);
}

void Scene::FlushDestroyed() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  // Callbacks may destroy more: loop until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // The queues are swapped out, so callbacks can add to them without disturbing the loops.
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      DisableComponent(c);
      engine_->scheduler().StopAll(c);
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
      engine_->scheduler().StopAll(c);
    }
    std::vector<GameObject*> objs;
    objs.swap(destroyQueue_);
    for (GameObject* o : objs) DestroyNow(*o);
  }
  // The lists hold raw pointers, so dead entries have to go before the components are freed below.
  auto dead = [](Component* c) { return c == nullptr || c->pendingDestroy_; };
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), dead), updates_.end());
  fixedUpdates_.erase(std::remove_if(fixedUpdates_.begin(), fixedUpdates_.end(), dead), fixedUpdates_.end());
  lateUpdates_.erase(std::remove_if(lateUpdates_.begin(), lateUpdates_.end(), dead), lateUpdates_.end());
  starts_.erase(std::remove_if(starts_.begin(), starts_.end(), dead), starts_.end());
  batchWake_.erase(std::remove_if(batchWake_.begin(), batchWake_.end(), dead), batchWake_.end());
  // Frees components destroyed on their own; those of a dead object go with it in the next erase.
  for (auto& o : objects_) {
    if (o->pendingDestroy_) continue;
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->pendingDestroy_; }), cs.end());
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->pendingDestroy_; }),
                 objects_.end());
  for (auto it = ids_.begin(); it != ids_.end();) it = it->second ? std::next(it) : ids_.erase(it);
}

void Scene::DestroyAllForLoad() {
  for (auto& o : objects_) {
    GameObject* root = o.get();
    // Children follow their root: Destroy takes them along, and a persistent root keeps them.
    if (root->transform().parent() || root->persistent_ || root->pendingDestroy_) continue;
    Destroy(*root);
  }
  FlushDestroyed();
}

void Scene::DestroyEverything() {
  for (auto& o : objects_) {
    o->persistent_ = false;
    if (!o->transform().parent() && !o->pendingDestroy_) Destroy(*o);
  }
  FlushDestroyed();
  objects_.clear();
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (Visible(*o, false) && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (Visible(*o, false) && o->tag == tag) out.push_back(o.get());
  return out;
}

// Unlike the other searches this one does not filter: it can return inactive objects, templates
// and objects awaiting the flush.
GameObject* Scene::FindById(std::string_view id) const {
  auto it = ids_.find(std::string(id));
  return it == ids_.end() ? nullptr : it->second.Get();
}

GameObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (Visible(*o, false) && o->name == name) return o.get();
  return nullptr;
}

// Records each original with its copy in map. Component fields wait for Instantiate, because a
// reference may point to an object not copied yet.
GameObject& Scene::CopyHierarchy(const GameObject& src, Transform* parent,
                                 std::vector<std::pair<const GameObject*, GameObject*>>& map) {
  GameObject& dst = CreateObject(src.name);
  dst.tag = src.tag;
  dst.layer = src.layer;
  dst.isStatic = src.isStatic;
  dst.activeSelf_ = src.activeSelf_;
  dst.activeInHierarchy_ = false;  // refreshed once the copy is complete
  dst.transform().SetLocalPosition(src.transform().localPosition());
  dst.transform().SetLocalRotation(src.transform().localRotation());
  dst.transform().SetLocalScale(src.transform().localScale());
  if (parent) dst.transform().SetParent(parent, false);
  map.emplace_back(&src, &dst);
  for (auto& c : src.components_) {
    Component* copy = dst.AddComponent(c->type());
    if (copy) copy->enabled_ = c->enabled_;
  }
  for (Transform* child : src.transform().children()) CopyHierarchy(child->gameObject(), &dst.transform(), map);
  return dst;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
  BeginBatch();
  std::vector<std::pair<const GameObject*, GameObject*>> map;
  // Attached to its parent only later, so a copy placed under its own original does not lengthen
  // the child list being walked.
  GameObject& root = CopyHierarchy(original, nullptr, map);
  // A reference to an object inside the hierarchy moves to its copy; one to an outside object
  // stays as it is.
  auto remap = [&map](GameObject* target) -> GameObject* {
    for (auto& [s, d] : map)
      if (s == target) return d;
    return target;
  };
  for (auto& [s, d] : map)
    for (size_t i = 0; i < s->components_.size() && i < d->components_.size(); ++i)
      CopyFields(*s->components_[i], *d->components_[i], remap);
  if (parent) root.transform().SetParent(parent, true);
  // Activate the copy top-down now that it is whole (every copied object starts inactive).
  Transform* p = root.transform().parent();
  root.RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
  // Wakes the copy now, unless the caller holds an outer batch open.
  EndBatch();
  return root;
}

GameObject& Scene::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  GameObject& o = Instantiate(original, parent);
  o.transform().SetPositionAndRotation(position, rotation);
  return o;
}

}  // namespace murkel
