/*
 * Wraps fields in typed slots and copies one component's slots into another's. CopyFields lists
 * the source's fields first, then walks the target's and hands each pair to CopySlot. Slots point
 * into the live component instead of holding values, so a write through a slot changes the field
 * itself, and a slot must not outlive its component.
 */
#include "platform/core/Fields.h"

#include "platform/core/FieldCopy.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

std::string_view FieldSlot::KindName() const {
  switch (kind) {
    case Kind::Float: return "number";
    case Kind::Int: return "integer";
    case Kind::Bool: return "boolean";
    case Kind::Text: return "text";
    case Kind::Vec2: return "2-vector";
    case Kind::Vec3: return "3-vector";
    case Kind::Vec4: return "4-vector";
    case Kind::Rotation: return "rotation";
    case Kind::Color: return "colour";
    case Kind::Ref: return "reference";
    case Kind::Asset: return "asset";
    case Kind::Event: return "event";
    case Kind::List: return "list";
    case Kind::Enum: return "enumeration";
  }
  return "field";
}

FieldSlot MakeSlot(float& v) { return {FieldSlot::Kind::Float, &v}; }
FieldSlot MakeSlot(int& v) { return {FieldSlot::Kind::Int, &v}; }
FieldSlot MakeSlot(bool& v) { return {FieldSlot::Kind::Bool, &v}; }
FieldSlot MakeSlot(std::string& v) { return {FieldSlot::Kind::Text, &v}; }
FieldSlot MakeSlot(Vec2& v) { return {FieldSlot::Kind::Vec2, &v}; }
FieldSlot MakeSlot(Vec3& v) { return {FieldSlot::Kind::Vec3, &v}; }
FieldSlot MakeSlot(Vec4& v) { return {FieldSlot::Kind::Vec4, &v}; }
FieldSlot MakeSlot(Quat& v) { return {FieldSlot::Kind::Rotation, &v}; }
FieldSlot MakeSlot(Color& v) { return {FieldSlot::Kind::Color, &v}; }
FieldSlot MakeSlot(RefBase& v) {
  FieldSlot s{FieldSlot::Kind::Ref};
  s.ref = &v;
  return s;
}
FieldSlot MakeSlot(AssetBase& v) {
  FieldSlot s{FieldSlot::Kind::Asset};
  s.asset = &v;
  return s;
}
FieldSlot MakeSlot(SceneEvent& v) {
  FieldSlot s{FieldSlot::Kind::Event};
  s.event = &v;
  return s;
}

namespace {
class Collect : public FieldVisitor {
 public:
  std::vector<FieldSlot> slots;
  void Visit(std::string_view, FieldSlot slot) override { slots.push_back(std::move(slot)); }
};
// Pairs fields by position and ignores their names. The index moves on even when CopySlot skips a
// pair of unlike kinds, so later fields stay aligned; target fields beyond the source's count keep
// their values.
class Apply : public FieldVisitor {
 public:
  Apply(const std::vector<FieldSlot>& from, const ObjectRemap& remap) : from_(from), remap_(remap) {}
  void Visit(std::string_view, FieldSlot slot) override {
    if (i_ < from_.size()) CopySlot(from_[i_++], slot, remap_);
  }

 private:
  const std::vector<FieldSlot>& from_;
  const ObjectRemap& remap_;
  size_t i_ = 0;
};
// T must be the type that belongs to the slot's kind, since nothing checks a cast from void*.
template <class T>
void CopyValue(const FieldSlot& a, const FieldSlot& b) {
  *static_cast<T*>(b.ptr) = *static_cast<const T*>(a.ptr);
}
}  // namespace

void CopySlot(const FieldSlot& a, const FieldSlot& b, const ObjectRemap& remap) {
  if (a.kind != b.kind) return;
  switch (a.kind) {
    case FieldSlot::Kind::Float: CopyValue<float>(a, b); break;
    case FieldSlot::Kind::Int: CopyValue<int>(a, b); break;
    case FieldSlot::Kind::Bool: CopyValue<bool>(a, b); break;
    case FieldSlot::Kind::Text: CopyValue<std::string>(a, b); break;
    case FieldSlot::Kind::Vec2: CopyValue<Vec2>(a, b); break;
    case FieldSlot::Kind::Vec3: CopyValue<Vec3>(a, b); break;
    case FieldSlot::Kind::Vec4: CopyValue<Vec4>(a, b); break;
    case FieldSlot::Kind::Rotation: CopyValue<Quat>(a, b); break;
    case FieldSlot::Kind::Color: CopyValue<Color>(a, b); break;
    // A null source clears the target without calling remap. The ordinal preserves which component
    // was meant when an object has several of the type.
    case FieldSlot::Kind::Ref: {
      GameObject* target = a.ref->TargetObject();
      b.ref->AssignObject(target ? remap(target) : nullptr, a.ref->TargetOrdinal());
      break;
    }
    case FieldSlot::Kind::Asset: b.asset->CopyFrom(*a.asset); break;
    // The actions are copied whole and their targets swapped afterwards. Empty targets are left
    // alone, so remap gets no null.
    case FieldSlot::Kind::Event: {
      b.event->actions = a.event->actions;
      for (auto& act : b.event->actions)
        if (GameObject* t = act.target.Get()) act.target = remap(t);
      break;
    }
    // The target takes the source's length before any slot is taken, because a later resize could
    // move the elements the slots point to. A list of 5 receiving 3 ends with 3; nested lists
    // recurse.
    case FieldSlot::Kind::List: {
      size_t n = a.list->size();
      b.list->resize(n);
      for (size_t i = 0; i < n; ++i) CopySlot(a.list->at(i), b.list->at(i), remap);
      break;
    }
    case FieldSlot::Kind::Enum: b.enumeration->set(a.enumeration->get()); break;
  }
}

// Both components must visit their fields in the same order. The collected slots must outlive the
// second pass, which keeps only a reference to them.
void CopyFields(Component& from, Component& to, const ObjectRemap& remap) {
  Collect c;
  from.Fields(c);
  Apply apply(c.slots, remap);
  to.Fields(apply);
}

}  // namespace murkel
