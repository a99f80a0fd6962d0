#pragma once
// Position, rotation and scale of a game object, relative to its parent. World values are composed
// on demand and cached until the transform or one of its parents changes.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace murkel {

class GameObject;
class Transform;

// Told whenever a transform's world pose may have changed (it, or one of its parents, moved).
// Systems that mirror poses elsewhere (physics shapes, render bounds) keep a list of what moved
// this way instead of comparing every object's version each frame. A listener must remove itself
// before the transform goes away.
class TransformListener {
 public:
  virtual void OnTransformChanged(Transform& t) = 0;

 protected:
  ~TransformListener() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& r);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  void SetPositionAndRotation(const Vec3& p, const Quat& r);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }

  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  // Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vec3& eulerDeg) { SetLocalRotation(localRotation_ * math::Euler(eulerDeg)); }
  void LookAt(const Vec3& worldTarget, const Vec3& up = math::kUp);

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  Transform* parent() const { return parent_; }
  // Re-parents; keeps the world pose unless worldPositionStays is false (then the local pose holds).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
  // A direct child by name, or a path "a/b/c".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  int siblingIndex() const;

  // Bumped whenever the world pose may have changed; lets systems skip unmoved objects.
  uint64_t version() const { return version_; }
  void AddListener(TransformListener* l);
  void RemoveListener(TransformListener* l);

 private:
  void MarkDirty();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::vector<TransformListener*> listeners_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  void Update() const;
};

}  // namespace murkel
