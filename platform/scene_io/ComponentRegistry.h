#pragma once
// Component types by the names scene files use, with the schema of their configured fields (read
// once from a sample instance), so that a scene can be checked before any object is made.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

namespace murkel {

struct FieldSchema {
  std::string name;
  FieldSlot::Kind kind;
  std::vector<std::string> enumNames;          // Kind::Enum
  std::shared_ptr<FieldSchema> element;        // Kind::List: the element's schema
  std::string assetType;                       // Kind::Asset
};

struct ComponentSchema {
  const ComponentType* type = nullptr;
  std::vector<FieldSchema> fields;
  const FieldSchema* Find(std::string_view name) const;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Global();

  template <class T>
  void Add(std::string name) {
    ComponentType& type = ComponentType::Of<T>();
    type.name = name;
    T sample;
    AddType(type, sample);
  }
  const ComponentSchema* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  void AddType(const ComponentType& type, Component& sample);
  std::map<std::string, ComponentSchema, std::less<>> types_;
};

}  // namespace murkel
