#pragma once
// Private to the physics backend: the Bullet side of PhysicsWorld. Never included by game code.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace murkel {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct BodyRec;

// What a Bullet collision object stands for: one collider on its own, or a body's compound.
enum class OwnerKind : int { Collider = 1, Body = 2, Query = 3 };

// One collider as the world knows it. It listens to its transform, so only colliders that moved
// are looked at when the world follows the scene.
struct ColliderRec final : TransformListener {
  PhysicsWorld::Impl* world = nullptr;
  Collider* collider = nullptr;
  bool character = false;  // a character controller's capsule (fixed for the collider's life)
  bool queued = false;     // in the world's list of moved colliders
  bool rescaled = false;   // in the world's list of colliders whose scale changed
  void OnTransformChanged(Transform&) override;
  uint32_t id = 0;  // stable key for pair sets
  // Shape, with the transform's scale baked in.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  uint64_t fingerprint = 0;  // of the fields the shape was built from
  Vec3 scale{1};
  bool trigger = false;
  int layer = 0;
  // Standalone: its own collision object (static, moved static, trigger, character, mesh).
  std::unique_ptr<btCollisionObject> object;
  bool moving = false;  // a standalone collider whose transform has moved (or that follows a body)
  // Or a child of a body's compound shape.
  BodyRec* body = nullptr;
  int childIndex = -1;
  BodyRec* followsBody = nullptr;  // a standalone trigger carried by a body
  uint64_t transformVersion = ~0ull;
  uint64_t changedAt = 0;  // the world's stamp when its object was last added or placed
  // The transform's scale as last read (on registration and whenever the transform moves).
  Vec3 seenScale{1};
  bool inWorld = false;
};

struct BodyRec {
  Rigidbody* body = nullptr;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btMotionState> motion;
  std::vector<ColliderRec*> children;
  bool dirty = true;  // membership or shapes changed: rebuild the compound
  bool kinematic = false;
  float mass = 1;
  bool useGravity = true;
  float drag = 0, angularDrag = 0;
  bool freezeRotation = false;
  int layer = 0;
  uint64_t transformVersion = ~0ull;
  uint64_t changedAt = 0;  // the world's stamp when it last moved or was rebuilt
  Vec3 velocityBeforeStep{0};
  Vec3 angularBeforeStep{0};
  bool inWorld = false;
};

// A pair of colliders in contact, smaller id first.
using PairKey = std::pair<uint32_t, uint32_t>;

struct PhysicsWorld::Impl {
  PhysicsWorld* owner = nullptr;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::unique_ptr<btOverlapFilterCallback> filter;

  std::unordered_map<Collider*, std::unique_ptr<ColliderRec>> colliders;
  // The same records in registration order: every walk over the colliders goes through this, so
  // runs do not depend on where the allocator put things, and the walks stay cache-friendly.
  std::vector<ColliderRec*> ordered;
  // Colliders whose transform changed since the world last followed them, in the order they moved.
  std::vector<ColliderRec*> moved;
  // Moved colliders whose scale changed: their shapes are rebuilt by the next full sync.
  std::vector<ColliderRec*> rescaled;
  // The fields a full sync compares, one entry per collider in registration order, kept side by
  // side so that the scan streams through memory instead of hopping from record to record.
  struct FieldWatch {
    const Collider* collider;
    const int* layer;  // the object's layer
    ColliderRec* rec;
    uint64_t fingerprint = 0, shapeVersion = ~0ull;
    int seenLayer = 0;
    bool trigger = false;
  };
  std::vector<FieldWatch> watches;
  // Some collider lost or never had its Bullet object: the next full sync adds what is missing.
  bool missingObjects = true;
  std::vector<ColliderRec*> byLayer[32];  // rebuilt when layers or membership change
  bool layersDirty = true;
  int64_t fullSyncFrame = -1;
  std::unordered_map<Rigidbody*, std::unique_ptr<BodyRec>> bodies;
  std::vector<BodyRec*> orderedBodies;  // registration order, as `ordered`
  std::unordered_map<uint32_t, ColliderRec*> byId;
  uint32_t nextId = 1;
  bool structureDirty = true;
  int64_t syncedFrame = -1;
  uint64_t syncedFixedSteps = ~0ull;
  uint64_t fixedSteps = 0;
  uint64_t layerVersion = 0;
  // Bumped whenever anything but a character's capsule moves, appears or goes: a character that
  // has not moved since its last Move need not look for overlaps again.
  uint64_t changeCount = 0;
  // Every placement of an object gets a fresh stamp. A character that stands still compares the
  // objects around it and their stamps with those of its last move: the same list means the same
  // world around it.
  uint64_t stampClock = 0;
  struct Neighbour {
    const btCollisionObject* object;
    uint64_t changedAt;
    bool operator==(const Neighbour&) const = default;
  };
  // The objects whose bounds overlap the box and that `accept` lets count, sorted by address.
  void Neighbourhood(const Vec3& min, const Vec3& max, const std::function<bool(const ColliderRec&)>& accept,
                     std::vector<Neighbour>& out) const;

  std::set<PairKey> triggerPairs;
  std::set<PairKey> contactPairs;
  // Trigger pairs of plain shapes found touching by this step's narrow phase (see TriggerNearCallback).
  std::vector<PairKey> touchingTriggers;

  // Ensures shapes and poses match the scene; cheap when nothing changed this frame.
  void SyncIfStale();
  // Brings the world up to date with the scene. The first sync of a frame looks at every collider's
  // fields and layer; every sync looks at the bodies and at the colliders whose transforms moved
  // (a static collider that starts to move becomes kinematic).
  void Sync();
  void SyncBodies();
  void RebuildShape(ColliderRec& r);
  void AddStandalone(ColliderRec& r);
  void RemoveStandalone(ColliderRec& r);
  void RebuildBody(BodyRec& b);
  void RemoveBodyFromWorld(BodyRec& b);
  void PlaceStandalone(ColliderRec& r);
  BodyRec* DesiredBody(ColliderRec& r);
  void DetachFromBody(ColliderRec& r);
  void ReaddAll();
  // Re-reads the scale of every collider that moved (noting the ones whose scale changed).
  void RefreshMovedScales();
  void NoteScale(ColliderRec& r);
  // Moves the Bullet objects of the colliders that moved to match, and empties the list; reads
  // their scales too unless RefreshMovedScales just did.
  void FollowMoved(bool scalesRead);
  // A collider whose shape or flags changed: out of the world, and rebuilt where needed.
  void ApplyFieldChange(ColliderRec& r, bool shapeChanged, bool flagsChanged);

  // The collider a Bullet object (and compound child index) stands for.
  ColliderRec* ColliderOf(const btCollisionObject* o, int childIndex) const;
  bool Accepts(const ColliderRec& r, LayerMask mask, QueryTriggerInteraction triggers) const;

  // Sweeps `shape` from `from` to `to`; nearest accepted hit. `ignore` decides what to skip.
  struct SweepHit {
    ColliderRec* rec = nullptr;
    float fraction = 1;
    Vec3 point{0}, normal{0};
  };
  bool Sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Quat& rotation,
             const std::function<bool(const ColliderRec&)>& accept, const Vec3& motionDir, SweepHit& out);

  void AfterStep();
  void FireTriggerExitsFor(ColliderRec& r);
};

}  // namespace murkel
