/*
 * Holds the table of layer pairs that ignore each other and passes queries on to the engine's
 * PhysicsWorld. The table is global, so every Engine in the process shares it, and its version
 * lets a reader notice changes by comparing numbers. An engine without a world answers queries
 * with no hit or an empty list.
 */
#include <array>

#include "platform/physics/PhysicsWorld.h"

namespace murkel {

namespace {
// Bit b of row a set: layers a and b do not collide. One matrix for the whole project.
std::array<uint32_t, 32> gIgnored{};
uint64_t gVersion = 0;
}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Also keeps the shifts below within 32 bits.
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  uint32_t before = gIgnored[size_t(a)];
  if (ignore) {
    // Both rows are written so lookups work in either order: ignoring 3 and 5 sets bit 5 of row 3
    // and bit 3 of row 5.
    gIgnored[size_t(a)] |= 1u << b;
    gIgnored[size_t(b)] |= 1u << a;
  } else {
    gIgnored[size_t(a)] &= ~(1u << b);
    gIgnored[size_t(b)] &= ~(1u << a);
  }
  // The rows mirror each other, so comparing row a is enough. Repeating a setting leaves the
  // version alone.
  if (gIgnored[size_t(a)] != before) ++gVersion;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (gIgnored[size_t(a)] >> b) & 1u;
}

void Physics::ResetLayerCollisions() {
  gIgnored.fill(0);
  // Moves even if the table was already empty.
  ++gVersion;
}

uint64_t Physics::layerMatrixVersion() { return gVersion; }

bool Physics::Raycast(Engine& e, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
  auto* w = e.Get<PhysicsWorld>();
  return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Engine& e, const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
  auto* w = e.Get<PhysicsWorld>();
  return w ? w->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(Engine& e, const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  auto* w = e.Get<PhysicsWorld>();
  return w ? w->OverlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

bool Physics::SphereCast(Engine& e, const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  auto* w = e.Get<PhysicsWorld>();
  return w && w->SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

}  // namespace murkel
