#pragma once
// The physics world: one Bullet world per engine, stepped once per fixed step, with ray, sweep and
// overlap queries. Colliders and rigid bodies register themselves with it while they are enabled;
// it delivers trigger and collision callbacks after each step.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Tags.h"
#include "platform/physics/PhysicsTypes.h"

namespace murkel {

class Collider;
class Rigidbody;
class CharacterController;

class PhysicsWorld : public EngineSystem {
 public:
  // Adds itself to the engine's systems and provides itself as the engine's physics service.
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const { return *engine_; }
  void SetGravity(const Vec3& g);
  Vec3 gravity() const { return gravity_; }

  void OnFixedStep(Engine&) override;

  // Nearest hit along the ray within maxDistance, on the layers of `mask`.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
               LayerMask mask = LayerMask::Everything(),
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e6f,
                                     LayerMask mask = LayerMask::Everything(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // The colliders that a sphere overlaps (touching counts).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = LayerMask::Everything(),
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Sweeps a sphere, or a capsule between the centres of its caps, along `direction`.
  bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                  LayerMask mask = LayerMask::Everything(),
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  bool CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction, RaycastHit& hit,
                   float maxDistance = 1e6f, LayerMask mask = LayerMask::Everything(),
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // The render side fills ray hits' lightmap coordinates through this, when it knows the surface.
  using LightmapCoordHook =
      std::function<bool(const Collider&, const Vec3& point, int triangle, int& lightmapIndex, Vec2& uv)>;
  LightmapCoordHook lightmapCoordHook;

  // Brings every shape to its object's current pose and fields. Steps and queries do this
  // themselves; once per frame unless something registered since.
  void SyncTransforms();

  // Registration; colliders and bodies call these from their lifecycle hooks.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);

  // For the character controller and the benchmarks: counts and the backend.
  size_t colliderCount() const;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Engine* engine_;
  Vec3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

// The query facade game code calls; each call is skipped (false / empty) without a world.
class Physics {
 public:
  static bool Raycast(Engine& e, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e6f,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(Engine& e, const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
    return Raycast(e, origin, direction, hit, maxDistance, LayerMask{static_cast<uint32_t>(layerMask)}, triggers);
  }
  static std::vector<RaycastHit> RaycastAll(Engine& e, const Vec3& origin, const Vec3& direction,
                                            float maxDistance = 1e6f, LayerMask mask = LayerMask::Everything(),
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static std::vector<Collider*> OverlapSphere(Engine& e, const Vec3& center, float radius,
                                              LayerMask mask = LayerMask::Everything(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool SphereCast(Engine& e, const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = 1e6f, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // The project-wide layer collision matrix; every pair collides unless told otherwise.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static bool LayersCollide(int a, int b) { return !GetIgnoreLayerCollision(a, b); }
  static void ResetLayerCollisions();
  // Bumped on every change, so the world refilters its pairs.
  static uint64_t layerMatrixVersion();
};

}  // namespace murkel
