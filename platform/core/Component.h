#pragma once
// A behaviour attached to a game object. The engine calls the hooks a component overrides
// (and only those: components without per-frame work are never walked). Hooks are public so that
// the engine can tell at compile time which ones a type overrides.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace murkel {

class Engine;
class GameObject;
class Scene;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
class OperationBinder;

// What the engine knows about a component type: its name, how to make one, and its hooks.
struct ComponentType {
  std::string name;
  class Component* (*create)() = nullptr;
  bool hasUpdate = false, hasFixedUpdate = false, hasLateUpdate = false, hasInteraction = false;
  template <class T>
  static ComponentType& Of();
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  Scene& scene() const;
  Engine& engine() const;
  const ComponentType& type() const { return *type_; }
  std::string_view typeName() const { return type_->name; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Lifecycle, in the order of the engine contract.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics callbacks.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  // The use message sent to the object under the crosshair.
  virtual void Interaction() {}

  // The fields a scene may configure; see Fields.h.
  virtual void Fields(FieldVisitor&) {}
  // The public operations that scene events may call; see SceneEvent.h.
  virtual void Operations(OperationBinder&) {}

  // Routines started here stop when this component is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();
  size_t runningRoutines() const { return routineSlots_.size(); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, cached: read on every hot path
  const ComponentType* type_ = nullptr;
  std::vector<uint32_t> routineSlots_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool pendingDestroy_ = false;
  bool inStartQueue_ = false;
};

// A readable name for a C++ type, for messages.
std::string DemangledName(const std::type_info& type);

template <class T>
Component* CreateComponent() {
  return new T();
}

template <class T>
ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  static ComponentType type = [] {
    ComponentType t;
    t.name = DemangledName(typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) t.create = &CreateComponent<T>;
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
    t.hasInteraction = !std::is_same_v<decltype(&T::Interaction), decltype(&Component::Interaction)>;
    return t;
  }();
  return type;
}

}  // namespace murkel
