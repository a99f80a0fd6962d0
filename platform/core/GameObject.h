/*
 * Ties components to a transform and a scene, and finds them by C++ type on the object, below it
 * or above it. The searches use dynamic_cast, so a base class matches too, and matches on one
 * object come in the order they were added. The templates at the end let Ref<T> turn an object and
 * an ordinal into a component and back.
 */
#pragma once
// A thing in the scene: a name, a tag, a layer, a transform, and its components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace murkel {

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool isStatic = false;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool isTemplate() const { return template_; }
  bool isPendingDestroy() const { return pendingDestroy_; }

  // Adds a component; Awake and OnEnable run before this returns when the object is active.
  template <class T>
  T* AddComponent() {
    // The record for T makes a T, so static_cast is enough. The result is null when T is abstract
    // or has no default constructor.
    return static_cast<T*>(AddComponent(ComponentType::Of<T>()));
  }
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    // An inactive object hides its whole subtree: activity is inherited, so nothing below it
    // counts as active.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    // Results are appended without clearing the vector, the object's own components before those
    // of its children.
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() {
    // The climb starts at this object and goes up to the root, taking no account of activity.
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Delivers the use message to every component that implements it; false when none does.
  bool SendInteraction();

  // Call this after the transform's parent has changed: it reads the new parent to work out the
  // active state.
  void OnParentChanged();

 private:
  friend class Scene;
  friend class Component;
  void RefreshActive(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  Scene* scene_;
  Transform transform_;
  // Owned here. The unique_ptr keeps each component's address fixed while the vector grows, which
  // the raw pointers handed out need.
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // RefreshActive computes this as activeSelf_, the parent's state and not template_ together, so
  // an object switched on under an inactive parent has false here.
  bool activeInHierarchy_ = true;
  bool template_ = false;
  bool pendingDestroy_ = false;
  bool persistent_ = false;
};

// --- Ref<T> needs the full GameObject ------------------------------------------------------------
template <class T>
bool Ref<T>::AssignObject(GameObject* object) {
  return AssignObject(object, 0);
}

template <class T>
bool Ref<T>::AssignObject(GameObject* object, int ordinal) {
  if (!object) {
    Reset();
    return true;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    Set(object);
    return true;
  } else {
    auto all = object->GetComponents<T>();
    // A false result leaves the reference as it was.
    if (all.empty()) return false;
    // With two matches, ordinal 1 picks the second. Ordinal 5 falls back to the first, and so does
    // -1, which the cast turns into a huge index.
    Set(all[static_cast<size_t>(ordinal) < all.size() ? static_cast<size_t>(ordinal) : 0]);
    return true;
  }
}

template <class T>
GameObject* Ref<T>::TargetObject() const {
  T* t = Get();
  if (!t) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    return t;
  } else {
    return &t->gameObject();
  }
}

template <class T>
int Ref<T>::TargetOrdinal() const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return 0;
  } else {
    T* t = Get();
    if (!t) return 0;
    // This is the same list that AssignObject indexes, so object and ordinal together lead back to
    // the same component.
    auto all = t->gameObject().template GetComponents<T>();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == t) return static_cast<int>(i);
    return 0;
  }
}

template <class T>
std::string Ref<T>::TargetKind() const {
  if constexpr (std::is_same_v<T, GameObject>) {
    return "object";
  } else {
    return DemangledName(typeid(T));
  }
}

using ObjectRef = Ref<GameObject>;

}  // namespace murkel
