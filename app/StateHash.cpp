/*
 * Folds engine state into one 64-bit FNV-1a value. Hasher carries the running value, and its typed
 * helpers all end in Bytes, so the order of the calls is part of the result. Adding, removing or
 * reordering a field changes the hashes, which then no longer compare with logged ones.
 */
#include "app/StateHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace murkel {

namespace {
struct Hasher {
  uint64_t h = 0xcbf29ce484222325ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  }
  void U32(uint32_t v) { Bytes(&v, sizeof v); }
  void Flag(bool v) { U32(v ? 1 : 0); }
  void F(float v) {
    if (v == 0) v = 0;  // -0 and 0 are one state
    uint32_t u;
    // Copies the bits rather than converting the number, so even a difference in the last bit
    // changes the hash.
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void V(const Vec3& v) { F(v.x), F(v.y), F(v.z); }
  void Q(const Quat& q) { F(q.w), F(q.x), F(q.y), F(q.z); }
};
}  // namespace

uint64_t HashWorldState(Engine& engine) {
  Hasher h;
  const uint32_t* random = engine.random.state();
  for (int i = 0; i < 4; ++i) h.U32(random[i]);
  // Objects in creation order, which a deterministic run repeats.
  for (const auto& o : engine.scene().objects()) {
    h.Bytes(o->name.data(), o->name.size());
    h.Flag(o->activeSelf());
    h.Flag(o->activeInHierarchy());
    h.V(o->transform().position());
    h.Q(o->transform().rotation());
    for (const auto& c : o->components()) {
      // Components of other types add nothing to the hash.
      if (auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
        h.Flag(body->isKinematic);
        h.V(body->velocity());
        h.V(body->angularVelocity());
      } else if (auto* character = dynamic_cast<const CharacterController*>(c.get())) {
        h.Flag(character->isGrounded());
        h.V(character->velocity());
      } else if (auto* agent = dynamic_cast<const NavMeshAgent*>(c.get())) {
        h.Flag(agent->hasPath());
        h.V(agent->velocity());
        h.V(agent->destination());
      }
    }
  }
  return h.h;
}

// The seed is the starting value, so passing an earlier result continues it: hashing "a" and then
// "b" this way equals hashing "ab". Empty input returns the seed.
uint64_t HashBytes(std::string_view bytes, uint64_t seed) {
  Hasher h{seed};
  h.Bytes(bytes.data(), bytes.size());
  return h.h;
}

std::string HashText(uint64_t hash) {
  // 16 digits and the terminating null; small values are padded, so 255 ends in 00ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace murkel
