#pragma once
// Base of everything a weak reference can point at (game objects and components), and the weak
// reference itself. A reference reads as empty once its target has been destroyed; the handle
// table makes that check one array read and a compare.
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace murkel {

class GameObject;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }
  static Object* Resolve(uint32_t index, uint32_t generation);

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Logs the programming error of calling through an empty reference (tests fail on it).
void ReportEmptyReference(const std::type_info& type);
// Incremented on every such call, so tests can assert none happened.
int EmptyReferenceCalls();

// What scene files and copies assign through, whatever T is.
class RefBase {
 public:
  virtual ~RefBase() = default;
  // Points this reference at `object` (or at its component of the referenced type). Returns false
  // when the object does not have such a component. nullptr clears the reference.
  virtual bool AssignObject(GameObject* object) = 0;
  // The object this reference points into, or nullptr.
  virtual GameObject* TargetObject() const = 0;
  // For components: the index among the object's components of that type (copies keep it).
  virtual int TargetOrdinal() const { return 0; }
  virtual bool AssignObject(GameObject* object, int ordinal) {
    (void)ordinal;
    return AssignObject(object);
  }
  virtual std::string TargetKind() const = 0;  // owns its text: the name is built on each call
};

// A weak reference to a GameObject or a component type T.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* target) { Set(target); }  // NOLINT: references are assigned from pointers all the time
  Ref(T& target) { Set(&target); }
  Ref(const Ref&) = default;
  Ref& operator=(const Ref&) = default;
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }

  T* Get() const {
    if (!generation_) return nullptr;
    return static_cast<T*>(Object::Resolve(index_, generation_));
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { index_ = generation_ = 0; }

  // Calls f(target) when the target lives; otherwise reports the programming error and skips.
  template <class F>
  bool Call(F&& f) const {
    if (T* t = Get()) {
      f(*t);
      return true;
    }
    ReportEmptyReference(typeid(T));
    return false;
  }

  bool AssignObject(GameObject* object) override;
  bool AssignObject(GameObject* object, int ordinal) override;
  GameObject* TargetObject() const override;
  int TargetOrdinal() const override;
  std::string TargetKind() const override;

 private:
  void Set(T* target) {
    if (target) {
      index_ = target->handleIndex();
      generation_ = target->handleGeneration();
    } else {
      Reset();
    }
  }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace murkel
