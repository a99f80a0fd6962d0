/*
 * Keeps a tree of local poses and works out world poses lazily. Setters change local values and
 * call MarkDirty, which spreads down to the children; world getters call Update, which pulls clean
 * values from the parents upwards. World setters convert into the parent's space first, so the
 * local values remain the single source of truth.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace murkel {

void Transform::MarkDirty() {
  ++version_;
  // Listeners run before the flag below is set, so one that reads a world value here may get the
  // cached old pose; it should note the transform and read later. It must not add or remove
  // listeners of this transform either, since the loop walks the vector itself.
  for (TransformListener* l : listeners_) l->OnTransformChanged(*this);
  if (dirty_) {
    // Children of a dirty transform are dirty already, but their versions must still move.
    for (Transform* c : children_) c->MarkDirty();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::AddListener(TransformListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void Transform::RemoveListener(TransformListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void Transform::Update() const {
  if (!dirty_) return;
  // A point is scaled first, then rotated, then moved.
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  if (parent_) {
    world_ = parent_->localToWorld() * local;
    // Rotation is composed separately because the matrix also carries scale, which would spoil a
    // rotation read back from it.
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
  Update();
  return world_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& r) {
  localRotation_ = glm::normalize(r);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

Vec3 Transform::position() const {
  Update();
  return Vec3(world_[3]);
}
Quat Transform::rotation() const {
  Update();
  return worldRotation_;
}
Vec3 Transform::lossyScale() const {
  // The lengths of the matrix's axis columns are the scale, so a mirrored axis reads as positive.
  Update();
  return {glm::length(Vec3(world_[0])), glm::length(Vec3(world_[1])), glm::length(Vec3(world_[2]))};
}

void Transform::SetPosition(const Vec3& p) {
  if (parent_) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local (14 - 10) / 2 =
    // 2.
    localPosition_ = Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1));
  } else {
    localPosition_ = p;
  }
  MarkDirty();
}

void Transform::SetRotation(const Quat& r) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : glm::normalize(r);
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  SetPosition(p);
  SetRotation(r);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
  if (glm::length2(d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before relinking, while the old parent still defines it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    // A world scale of 2 under a parent of scale 4 becomes 0.5; the floor avoids dividing by zero.
    localScale_ = ws / glm::max(ps, Vec3(1e-6f));
    MarkDirty();
    SetRotation(wr);
    SetPosition(wp);
  } else {
    MarkDirty();
  }
  // Told last, when links and pose are final.
  owner_->OnParentChanged();
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

bool Transform::IsChildOf(const Transform& other) const {
  // The walk starts at the transform itself, so it counts as its own child; SetParent's cycle test
  // builds on this walk.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace murkel
