/*
 * Creates components and keeps an object's effective active state in step with its own flag and
 * its parent's state. A change wakes or disables the components here first and then passes down to
 * the children.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace murkel {

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) return nullptr;
  Component* c = type.create();
  // These links are set before Register and Wake because hooks run from there may use them. The
  // type is kept by address, so it must outlive the component.
  c->gameObject_ = this;
  c->transform_ = &transform_;
  c->type_ = &type;
  components_.emplace_back(c);
  scene_->Register(c);
  scene_->Wake(c);
  return c;
}

bool GameObject::SendInteraction() {
  bool any = false;
  // Index loop: a receiver may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->type().hasInteraction && !c->pendingDestroy_) {
      c->Interaction();
      any = true;
    }
  }
  return any;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive && !template_;
  // Children depend on this object only through activeInHierarchy_, so an unchanged value ends the
  // walk.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
  // Copy: a callback may re-parent.
  auto kids = transform_.children();
  for (Transform* c : kids) c->gameObject().RefreshActive(now);
}

void GameObject::ActivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) scene_->Wake(components_[i].get());
}

void GameObject::DeactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Only components with an OnEnable still open are disabled, but routines stop for all of them,
    // since a disabled component can own some.
    if (c->enabledCalled_) scene_->DisableComponent(c);
    scene_->engine().scheduler().StopAll(c);
  }
}

}  // namespace murkel
