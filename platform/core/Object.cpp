/*
 * Gives each live object a slot in one table, so that an index and a generation can stand for a
 * pointer. The constructor takes a slot, the destructor empties it and raises its generation, and
 * Resolve returns the object only while both numbers still match.
 */
#include "platform/core/Object.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace murkel {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct HandleTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
};
HandleTable& Table() {
  static HandleTable table;
  return table;
}
int g_emptyCalls = 0;
}  // namespace

Object::Object() {
  auto& t = Table();
  if (!t.free.empty()) {
    index_ = t.free.back();
    t.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index_];
  s.object = this;
  generation_ = s.generation;
}

Object::~Object() {
  auto& t = Table();
  Slot& s = t.slots[index_];
  s.object = nullptr;
  // Slot 5 at generation 1 becomes 2 here, so a reference holding (5, 1) stays empty even after a
  // new object takes the slot.
  if (++s.generation == 0) s.generation = 1;  // generation 0 means "no target"
  t.free.push_back(index_);
}

Object* Object::Resolve(uint32_t index, uint32_t generation) {
  auto& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[index];
  return s.generation == generation ? s.object : nullptr;
}

void ReportEmptyReference(const std::type_info& type) {
  ++g_emptyCalls;
  Log::Error(std::string("call through an empty reference to ") + type.name());
}

int EmptyReferenceCalls() { return g_emptyCalls; }

}  // namespace murkel
