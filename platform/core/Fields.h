#pragma once
// Configured fields: each component lists the fields a level designer may set, once, in
// `Fields(FieldVisitor&)`. Scene files, template copies and tools all go through that list.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace murkel {

class SceneEvent;

// Type-erased access to a list field.
struct ListAccess {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
  std::function<struct FieldSlot(size_t)> at;
};

struct EnumAccess {
  std::vector<std::string_view> names;
  std::function<int()> get;
  std::function<void(int)> set;
};

struct FieldSlot {
  enum class Kind { Float, Int, Bool, Text, Vec2, Vec3, Vec4, Rotation, Color, Ref, Asset, Event, List, Enum };
  Kind kind;
  void* ptr = nullptr;                  // float*, int*, bool*, std::string*, Vec*, Quat*, Color*
  RefBase* ref = nullptr;               // Kind::Ref
  AssetBase* asset = nullptr;           // Kind::Asset
  SceneEvent* event = nullptr;          // Kind::Event
  std::shared_ptr<ListAccess> list;     // Kind::List
  std::shared_ptr<EnumAccess> enumeration;  // Kind::Enum
  std::string_view KindName() const;
};

FieldSlot MakeSlot(float& v);
FieldSlot MakeSlot(double& v) = delete;
FieldSlot MakeSlot(int& v);
FieldSlot MakeSlot(bool& v);
FieldSlot MakeSlot(std::string& v);
FieldSlot MakeSlot(Vec2& v);
FieldSlot MakeSlot(Vec3& v);
FieldSlot MakeSlot(Vec4& v);
FieldSlot MakeSlot(Quat& v);
FieldSlot MakeSlot(Color& v);
FieldSlot MakeSlot(RefBase& v);
FieldSlot MakeSlot(AssetBase& v);
FieldSlot MakeSlot(SceneEvent& v);

template <class T>
FieldSlot MakeSlot(std::vector<T>& v) {
  FieldSlot s{FieldSlot::Kind::List};
  auto access = std::make_shared<ListAccess>();
  access->size = [&v] { return v.size(); };
  access->resize = [&v](size_t n) { v.resize(n); };
  access->at = [&v](size_t i) { return MakeSlot(v[i]); };
  s.list = std::move(access);
  return s;
}

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(std::string_view name, FieldSlot slot) = 0;

  template <class T>
  void operator()(std::string_view name, T& value) {
    Visit(name, MakeSlot(value));
  }
  // Enumerations are written in scene files by their names, in declaration order.
  template <class E>
  void Enum(std::string_view name, E& value, std::initializer_list<std::string_view> names) {
    FieldSlot s{FieldSlot::Kind::Enum};
    auto access = std::make_shared<EnumAccess>();
    access->names.assign(names.begin(), names.end());
    access->get = [&value] { return static_cast<int>(value); };
    access->set = [&value](int i) { value = static_cast<E>(i); };
    s.enumeration = std::move(access);
    Visit(name, std::move(s));
  }
};

}  // namespace murkel
