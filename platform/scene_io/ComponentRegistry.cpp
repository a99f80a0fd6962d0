/*
 * Builds each component type's field schema by running a sample's own Fields method with a visitor
 * that records the slots it is shown, then keeps the schemas by name so that scene files can be
 * checked against them.
 */
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

namespace {
FieldSchema Describe(std::string_view name, const FieldSlot& slot) {
  FieldSchema f;
  f.name = std::string(name);
  f.kind = slot.kind;
  if (slot.kind == FieldSlot::Kind::Enum)
    for (auto n : slot.enumeration->names) f.enumNames.emplace_back(n);
  if (slot.kind == FieldSlot::Kind::Asset) f.assetType = std::string(slot.asset->TypeName());
  if (slot.kind == FieldSlot::Kind::List) {
    // An element can be described only through a slot of its own, so the list grows by one, the
    // new element is described and the old size is restored. Lists of lists recurse.
    size_t before = slot.list->size();
    slot.list->resize(before + 1);
    f.element = std::make_shared<FieldSchema>(Describe("", slot.list->at(before)));
    slot.list->resize(before);
  }
  return f;
}

class SchemaReader : public FieldVisitor {
 public:
  std::vector<FieldSchema> fields;
  void Visit(std::string_view name, FieldSlot slot) override { fields.push_back(Describe(name, slot)); }
};
}  // namespace

const FieldSchema* ComponentSchema::Find(std::string_view name) const {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::AddType(const ComponentType& type, Component& sample) {
  SchemaReader reader;
  sample.Fields(reader);
  ComponentSchema schema;
  schema.type = &type;
  schema.fields = std::move(reader.fields);
  // Registering a name again replaces its schema. Adding other names leaves pointers from Find
  // valid, since std::map does not move its entries.
  types_[type.name] = std::move(schema);
}

const ComponentSchema* ComponentRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [n, s] : types_) out.push_back(n);
  return out;
}

}  // namespace murkel
