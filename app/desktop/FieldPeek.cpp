/*
 * Looks up components and their fields by text, with no need of their C++ types. Each Peek
 * function calls Find, which runs a Finder over the component's own Fields list and brings back a
 * slot: a kind and a pointer to the value. The kind is checked before the pointer is cast, so an
 * unknown name or an unsuitable kind gives null or an empty optional.
 */
#include "app/desktop/FieldPeek.h"

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace murkel {

namespace {
class Finder : public FieldVisitor {
 public:
  explicit Finder(std::string_view name) : name_(name) {}
  void Visit(std::string_view name, FieldSlot slot) override {
    // The first field of that name wins; later ones are ignored.
    if (!found && name == name_) found = std::move(slot);
  }
  std::optional<FieldSlot> found;

 private:
  // Only a view: the caller's text must outlive the Finder, as it does within Find.
  std::string_view name_;
};

std::optional<FieldSlot> Find(Component& c, std::string_view field) {
  Finder f(field);
  c.Fields(f);
  return f.found;
}
}  // namespace

Component* FindComponentByType(Scene& scene, std::string_view typeName) {
  for (auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->typeName() == typeName) return c.get();
  }
  return nullptr;
}

GameObject* PeekRef(Component& component, std::string_view field) {
  auto slot = Find(component, field);
  if (!slot || slot->kind != FieldSlot::Kind::Ref || !slot->ref) return nullptr;
  return slot->ref->TargetObject();
}

std::optional<double> PeekNumber(Component& component, std::string_view field) {
  auto slot = Find(component, field);
  if (!slot) return std::nullopt;
  switch (slot->kind) {
    case FieldSlot::Kind::Float: return *static_cast<float*>(slot->ptr);
    case FieldSlot::Kind::Int: return *static_cast<int*>(slot->ptr);
    case FieldSlot::Kind::Bool: return *static_cast<bool*>(slot->ptr) ? 1.0 : 0.0;
    default: return std::nullopt;
  }
}

std::optional<std::string> PeekText(Component& component, std::string_view field) {
  auto slot = Find(component, field);
  if (!slot) return std::nullopt;
  if (slot->kind == FieldSlot::Kind::Text) return *static_cast<std::string*>(slot->ptr);
  if (slot->kind == FieldSlot::Kind::Enum && slot->enumeration) {
    int i = slot->enumeration->get();
    if (i >= 0 && static_cast<size_t>(i) < slot->enumeration->names.size())
      return std::string(slot->enumeration->names[static_cast<size_t>(i)]);
    // A value outside the name list is given as its number: with three names, 1 gives the second
    // name and 7 gives "7".
    return std::to_string(i);
  }
  return std::nullopt;
}

}  // namespace murkel
