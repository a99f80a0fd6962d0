#pragma once
// The objects of the running game, in creation order, and the lists the frame loop walks.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace murkel {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // A deep copy of `original` and its children; references inside the copied hierarchy point into
  // the copy. The copy is active (unless the original is inactive and not a template).
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // Removal happens at the end of the frame; until then the object still exists.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps an object (a root) across scene loads.
  void DontDestroyOnLoad(GameObject& object);
  // Marks an object as a template: inactive, invisible to searches, copied with Instantiate.
  void MakeTemplate(GameObject& object);

  // Searches see active objects only unless asked otherwise; templates are never found.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (!Visible(*o, includeInactive)) continue;
      for (auto& c : o->components())
        if (!c->pendingDestroy_)
          if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (!Visible(*o, includeInactive)) continue;
      for (auto& c : o->components())
        if (!c->pendingDestroy_)
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Objects a scene file named, by their id (scripts and tools address objects this way).
  void RegisterId(const std::string& id, GameObject& object) { ids_[id] = &object; }
  GameObject* FindById(std::string_view id) const;
  const std::unordered_map<std::string, ObjectRef>& ids() const { return ids_; }
  size_t objectCount() const { return objects_.size(); }

  // While a batch is open (scene loading, copying), Awake and OnEnable wait until it closes, so
  // that every configured field and reference is set before any component wakes.
  void BeginBatch();
  void EndBatch();

  // The frame loop's walks (Engine calls these).
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();
  // Destroys every object that is not kept across loads, at once (scene replacement).
  void DestroyAllForLoad();
  void DestroyEverything();

 private:
  friend class GameObject;
  friend class Component;
  bool Visible(const GameObject& o, bool includeInactive) const {
    return !o.template_ && !o.pendingDestroy_ && (includeInactive || o.activeInHierarchy_);
  }
  void Register(Component* c);
  void Wake(Component* c);          // Awake (+ OnEnable) when its object is active
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void QueueStart(Component* c);
  void DestroyNow(GameObject& o);
  GameObject& CopyHierarchy(const GameObject& src, Transform* parent,
                            std::vector<std::pair<const GameObject*, GameObject*>>& map);

  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, starts_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Component*> batchWake_;
  std::unordered_map<std::string, ObjectRef> ids_;
  int batchDepth_ = 0;
  bool listsDirty_ = false;
};

}  // namespace murkel
