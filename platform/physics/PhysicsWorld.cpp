/*
 * Mirrors the scene's colliders and rigid bodies in a Bullet world, steps that world, and answers
 * ray, sweep and overlap queries against it. Registering only creates a record and marks the
 * structure dirty; Sync later compares fields and poses with what it remembers and builds, moves
 * or replaces the Bullet objects. A collider is either a child of its body's compound or a
 * standalone object. Each fixed step runs Sync, the simulation, then AfterStep, which writes poses
 * back and sends callbacks. Public queries bring the world up to date first, then map Bullet's
 * results back to colliders through the records.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleBoxSweep.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace murkel {

namespace {

// A contact or trigger overlap counts once the shapes touch; Bullet keeps points a little apart too.
constexpr btScalar kTouching = 1e-3f;

// Bullet transforms hold only rotation and position, so scale is left out here; RebuildShape works
// it into the shape's dimensions instead.
btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// The world pose of a collider's shape: its transform, moved by its scaled centre.
btTransform ShapePose(const Collider& c) {
  const Transform& t = c.transform();
  Quat rot = t.rotation();
  // Scale is applied first, then rotation, then position: a centre of (0, 1, 0) on an unrotated
  // object at (5, 0, 0) with scale 2 lands at (5, 2, 0). The scale keeps its sign here, so a
  // mirrored object also mirrors its offset.
  Vec3 pos = t.position() + rot * (c.localShape().center * t.lossyScale());
  return btTransform(ToBt(rot), ToBt(pos));
}

// Positions may differ by up to 1e-5 units, since the limit is on the squared length. The outer
// abs on the quaternion dot product is needed because q and -q describe the same rotation. The
// tolerance keeps rounding in composed transforms from looking like a move.
bool SamePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.f) < 1e-7f;
}

// Kinematic bodies read their target pose from the transform at each step, so Bullet derives the
// velocity they push others with.
struct FollowTransform : btMotionState {
  Rigidbody* body;
  explicit FollowTransform(Rigidbody* b) : body(b) {}
  // Only kinematic bodies are given this motion state. The setter below is empty because the game
  // owns their pose; dynamic bodies have no motion state and get their result copied back in
  // AfterStep.
  void getWorldTransform(btTransform& t) const override { t = PoseOf(body->transform()); }
  void setWorldTransform(const btTransform&) override {}
};

// Which pairs the broadphase keeps: something must move, and either a dynamic body or a trigger
// must be involved (everything else is resolved by our own sweeps or not at all).
struct PairFilter : btOverlapFilterCallback {
  // What the filter needs to know about one side of a pair. Bullet asks when a pair is first
  // found, not at every step, so a change of layer, trigger flag or mobility takes effect only
  // once the object is removed and added again.
  struct Info {
    bool nonStatic = false, dynamic = false, trigger = false;
    int layer = 0;
    const void* owner = nullptr;
  };
  static Info InfoOf(const btCollisionObject* o) {
    Info i;
    if (o->getUserIndex() == int(OwnerKind::Body)) {
      auto* b = static_cast<const BodyRec*>(o->getUserPointer());
      // A kinematic body counts as non-static but not as dynamic. Beside a wall it makes no pair,
      // while beside a trigger or a dynamic body it does.
      i.nonStatic = true;
      i.dynamic = !b->kinematic;
      i.layer = b->layer;
      i.owner = b;
    } else if (o->getUserIndex() == int(OwnerKind::Collider)) {
      auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
      i.trigger = r->trigger;
      i.nonStatic = r->moving || r->followsBody || r->character;
      i.layer = r->layer;
      // A trigger carried by a body shares that body's owner, so it pairs neither with the body's
      // own compound nor with other triggers on the same body.
      i.owner = r->followsBody ? static_cast<const void*>(r->followsBody) : static_cast<const void*>(r);
    }
    return i;
  }
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Info a = InfoOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Info b = InfoOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.owner == b.owner) return false;
    if (!a.nonStatic && !b.nonStatic) return false;
    // A character standing against a wall stops here: neither side is dynamic or a trigger, so the
    // pair would cost work at each step and bring no result.
    if (!a.dynamic && !b.dynamic && !a.trigger && !b.trigger) return false;
    return Physics::LayersCollide(a.layer, b.layer);
  }
};

// A trigger pair only needs to know whether the shapes touch. GJK between the shapes' cores
// answers that; Bullet's own narrow phase would also work out contact points and, for a shape
// deep inside a trigger volume (the player in a room), a penetration depth every step.
ColliderRec* StandaloneRec(const btCollisionObject* o) {
  // Null for a rigid body, whose shape is a compound; NearCallback then leaves the pair to
  // Bullet's own handling.
  return o->getUserIndex() == int(OwnerKind::Collider) ? static_cast<ColliderRec*>(o->getUserPointer()) : nullptr;
}

// Measures the gap between the cores and takes off both margins. For spheres and capsules the
// margin is the whole radius: two spheres of radius 0.5 with centres 1.0005 apart leave 0.0005,
// within kTouching, so they touch; at 1.01 apart they do not.
bool ConvexShapesTouch(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
  btGjkEpaSolver2::sResults res;
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  // Two shapes with the same centre would give GJK a zero direction to start from, so any unit
  // vector is put in its place.
  if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
  // False: the cores overlap (or GJK gave up, which happens only when they all but touch).
  if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return true;
  return res.distance - a->getMargin() - b->getMargin() <= kTouching;
}

// Replaces Bullet's handling of trigger pairs between standalone convex shapes. Touching pairs go
// into the world's touchingTriggers list, which OnFixedStep empties before the step and AfterStep
// reads after it.
struct TriggerAwareDispatcher : btCollisionDispatcher {
  PhysicsWorld::Impl* impl;
  TriggerAwareDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl* i) : btCollisionDispatcher(config), impl(i) {
    setNearCallback(&NearCallback);
  }
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ColliderRec* a = StandaloneRec(o0);
    ColliderRec* b = StandaloneRec(o1);
    const btCollisionShape* sa = o0->getCollisionShape();
    const btCollisionShape* sb = o1->getCollisionShape();
    // The quick test needs two standalone convex shapes with a trigger among them. A trigger
    // against a body's compound or a triangle mesh still goes through Bullet and comes out as
    // contact points, which AfterStep sorts back into trigger pairs.
    if (!a || !b || !(a->trigger || b->trigger) || !sa->isConvex() || !sb->isConvex()) {
      btCollisionDispatcher::defaultNearCallback(pair, d, info);  // contacts, compounds, meshes
      return;
    }
    // Bullet's default callback makes this check itself. As it is bypassed here, the check must be
    // repeated, or pairs in which both objects sleep would be tested as well.
    if (!d.needsCollision(o0, o1)) return;
    // The smaller id goes first, so a pair has the same key whichever order the broadphase lists
    // its two objects in.
    if (ConvexShapesTouch(static_cast<const btConvexShape*>(sa), o0->getWorldTransform(),
                          static_cast<const btConvexShape*>(sb), o1->getWorldTransform()))
      static_cast<TriggerAwareDispatcher&>(d).impl->touchingTriggers.push_back(std::minmax(a->id, b->id));
  }
};

void SendToObject(GameObject& go, const std::function<void(Component&)>& f) {
  // A callback may destroy components, add new ones or switch the object off. The targets are
  // therefore listed beforehand as references that can turn null, and the object's active state is
  // read again before each call. Components added by a callback do not receive this event.
  std::vector<Ref<Component>> targets;
  for (auto& c : go.components()) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (Component* c = t.Get())
      if (go.activeInHierarchy()) f(*c);
}

// A collider's callbacks go to its own object and, when different, to its body's object.
void SendToColliderObjects(Collider& c, const std::function<void(Component&)>& f) {
  GameObject& go = c.gameObject();
  Rigidbody* body = c.attachedRigidbody();
  SendToObject(go, f);
  if (body && &body->gameObject() != &go) SendToObject(body->gameObject(), f);
}

}  // namespace

// --- lifetime ---------------------------------------------------------------------------------------

namespace {
// Two surfaces bounce as much as the bouncier of them: a ball keeps its bounce on a dead concrete
// floor (Bullet's own rule multiplies the two, which leaves almost nothing).
btScalar BouncierRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  // A ball of 0.8 on a floor of 0.1 bounces with 0.8, where the product would give 0.08.
  return std::max(a->getRestitution(), b->getRestitution());
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), impl_(std::make_unique<Impl>()) {
  // This is a global of the Bullet library, so the rule holds for every Bullet world in the
  // process, not just this one.
  gCalculateCombinedRestitutionCallback = &BouncierRestitution;
  Impl& m = *impl_;
  m.owner = this;
  // The Bullet world keeps plain pointers to the dispatcher, broadphase, solver and configuration.
  // They must exist before it is built and outlive it.
  m.dispatcher = std::make_unique<TriggerAwareDispatcher>(&m.config, &m);
  m.broadphase = std::make_unique<btDbvtBroadphase>();
  m.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  m.world = std::make_unique<btDiscreteDynamicsWorld>(m.dispatcher.get(), m.broadphase.get(), m.solver.get(), &m.config);
  m.filter = std::make_unique<PairFilter>();
  // The filter has to be in place before the first object is added, because pairs are judged as
  // they are found.
  m.world->getPairCache()->setOverlapFilterCallback(m.filter.get());
  m.world->setGravity(ToBt(gravity_));
  // Static level geometry never changes its bounds; only moving objects are refreshed each step.
  m.world->setForceUpdateAllAabbs(false);
  // Remembering the current version keeps the first Sync from taking the layer matrix as changed
  // and adding everything again.
  m.layerVersion = Physics::layerMatrixVersion();
  engine.AddSystem(this);
  engine.Provide<PhysicsWorld>(this);
  // Colliders and bodies that woke before the world existed.
  for (Collider* c : engine.scene().FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) Register(*c);
  // It makes no difference whether colliders or bodies are registered first: which collider
  // belongs to which body is worked out at the next Sync, when all records exist.
  for (Rigidbody* b : engine.scene().FindObjectsOfType<Rigidbody>())
    if (b->isActiveAndEnabled()) Register(*b);
}

PhysicsWorld::~PhysicsWorld() {
  // Withdraws the service only if this world is still the one provided; another world may have
  // taken its place in the meantime.
  if (engine_->Get<PhysicsWorld>() == this) engine_->Provide<PhysicsWorld>(nullptr);
  engine_->RemoveSystem(this);
  Impl& m = *impl_;
  // Bodies leave first, while the shapes their compounds point at still exist. Components may
  // outlive this world, so their backend pointers are cleared, and transforms must drop the
  // records as listeners before those are freed. No exit callbacks are sent.
  for (BodyRec* rec : m.orderedBodies) {
    m.RemoveBodyFromWorld(*rec);
    rec->body->backend_ = nullptr;
  }
  for (ColliderRec* rec : m.ordered) {
    m.RemoveStandalone(*rec);
    rec->collider->transform().RemoveListener(rec);
    rec->collider->backend_ = nullptr;
  }
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  impl_->world->setGravity(ToBt(g));
  // Bullet passes a new world gravity on only to bodies that are awake. This loop reaches sleeping
  // ones too, so that a body woken later falls the right way.
  for (BodyRec* rec : impl_->orderedBodies)
    if (rec->rigid && rec->useGravity) rec->rigid->setGravity(ToBt(g));
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

// --- registration -----------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
  Impl& m = *impl_;
  // Registering the same collider twice is harmless; the second call changes nothing.
  if (m.colliders.count(&c)) return;
  auto rec = std::make_unique<ColliderRec>();
  rec->world = &m;
  rec->collider = &c;
  rec->character = c.isCharacter();
  rec->seenScale = c.transform().lossyScale();
  // Ids only grow and are not reused while the world lives, so an overlap remembered by id cannot
  // be mistaken for one with a later collider. They also give query results a stable order.
  rec->id = m.nextId++;
  c.backend_ = rec.get();
  c.transform().AddListener(rec.get());
  // The watch holds a pointer straight to the object's layer field, so Sync can compare it without
  // going through the object. The shape itself is built when Sync finds that the watched values
  // differ from the remembered ones.
  m.watches.push_back({&c, &c.gameObject().layer, rec.get()});
  m.byId[rec->id] = rec.get();
  m.ordered.push_back(rec.get());
  // The map takes ownership last. After this move `rec` is empty, which is why the lists above
  // were filled with its raw pointer first.
  m.colliders[&c] = std::move(rec);
  m.structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  Impl& m = *impl_;
  auto it = m.colliders.find(&c);
  if (it == m.colliders.end()) return;
  // Ownership moves to this local so that the record stays alive until the exits have been sent at
  // the end, even though the map no longer knows the collider.
  std::unique_ptr<ColliderRec> rec = std::move(it->second);
  m.colliders.erase(it);
  m.ordered.erase(std::find(m.ordered.begin(), m.ordered.end(), rec.get()));
  c.transform().RemoveListener(rec.get());
  // The two flags tell whether the record is in each list, so the lists are searched only when it
  // is. A pointer left behind would be followed at the next Sync.
  if (rec->queued) m.moved.erase(std::remove(m.moved.begin(), m.moved.end(), rec.get()), m.moved.end());
  if (rec->rescaled) m.rescaled.erase(std::remove(m.rescaled.begin(), m.rescaled.end(), rec.get()), m.rescaled.end());
  m.watches.erase(std::find_if(m.watches.begin(), m.watches.end(),
                               [&](const Impl::FieldWatch& w) { return w.rec == rec.get(); }));
  c.backend_ = nullptr;
  if (rec->body) m.DetachFromBody(*rec);
  m.RemoveStandalone(*rec);
  m.byId.erase(rec->id);
  m.structureDirty = true;
  // The per-layer lists still hold the raw pointer until the next Sync refills them. The structure
  // flag above makes the next query synchronise before it reads them.
  m.layersDirty = true;
  // Comes last because it runs game code. By now the world has fully forgotten the collider, so a
  // callback may query the world or unregister other colliders.
  m.FireTriggerExitsFor(*rec);
}

void PhysicsWorld::Register(Rigidbody& b) {
  Impl& m = *impl_;
  if (m.bodies.count(&b)) return;
  auto rec = std::make_unique<BodyRec>();
  rec->body = &b;
  b.backend_ = rec.get();
  m.orderedBodies.push_back(rec.get());
  m.bodies[&b] = std::move(rec);
  // No Bullet body is made yet. The next Sync hands the body its colliders, which marks it dirty,
  // and SyncBodies then builds it.
  m.structureDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  Impl& m = *impl_;
  auto it = m.bodies.find(&b);
  if (it == m.bodies.end()) return;
  BodyRec& rec = *it->second;
  // The body leaves Bullet before its children are released, so the world holds no compound whose
  // record is about to go.
  m.RemoveBodyFromWorld(rec);
  // Released children have neither a body nor an object of their own. The next Sync gives them
  // one, so a crate whose Rigidbody is switched off stays in the world as static geometry.
  for (ColliderRec* c : rec.children) c->body = nullptr, c->childIndex = -1;
  for (ColliderRec* r : m.ordered)
    if (r->followsBody == &rec) r->followsBody = nullptr;
  b.backend_ = nullptr;
  m.orderedBodies.erase(std::find(m.orderedBodies.begin(), m.orderedBodies.end(), it->second.get()));
  // Frees the record that `rec` refers to, so it has to follow the last use of it.
  m.bodies.erase(it);
  m.structureDirty = true;
}

// --- synchronisation --------------------------------------------------------------------------------

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Impl::SyncIfStale() {
  // Queries synchronise at most once per frame and fixed step unless the structure changed. A
  // transform moved after the frame's first query is therefore seen by later queries only after
  // the next step or an explicit SyncTransforms.
  if (structureDirty || syncedFrame != owner->engine().time.frameCount || syncedFixedSteps != fixedSteps) Sync();
}

// Returns the body whose compound should hold this collider, or nullptr when the collider stands
// alone. Triggers, characters and meshes stand alone even under a Rigidbody, and so does a
// collider whose Rigidbody is not registered, for instance because it is disabled.
BodyRec* PhysicsWorld::Impl::DesiredBody(ColliderRec& r) {
  if (r.trigger || r.collider->isCharacter()) return nullptr;
  if (r.collider->localShape().kind == Collider::LocalShape::Kind::Mesh) return nullptr;
  Rigidbody* b = r.collider->attachedRigidbody();
  if (!b) return nullptr;
  auto it = bodies.find(b);
  return it == bodies.end() ? nullptr : it->second.get();
}

void PhysicsWorld::Impl::DetachFromBody(ColliderRec& r) {
  if (!r.body) return;
  auto& ch = r.body->children;
  ch.erase(std::remove(ch.begin(), ch.end(), &r), ch.end());
  // The compound still points at this collider's shape, and the later children still carry their
  // old indices. Both are put right when SyncBodies rebuilds the body, which must happen before
  // Bullet uses it again.
  r.body->dirty = true;
  r.body = nullptr;
  r.childIndex = -1;
}

void PhysicsWorld::Impl::RebuildShape(ColliderRec& r) {
  const Collider& c = *r.collider;
  Collider::LocalShape s = c.localShape();
  Vec3 sc = glm::abs(r.scale);
  // The shape goes before the vertex array because a mesh shape reads from that array.
  r.shape.reset();
  r.meshArray.reset();
  switch (s.kind) {
    case Collider::LocalShape::Kind::Box: {
      // Sizes use the absolute scale, since an extent cannot be negative, and a flat box gets at
      // least 0.001 per half axis: size (2, 1, 0) becomes half extents (1, 0.5, 0.001).
      Vec3 half = glm::max(glm::abs(s.size) * sc * 0.5f, Vec3(1e-3f));
      // Bullet's half extents include the margin, so a smaller margin does not change the box's
      // outer size. A shelf 0.1 thick has a half extent of 0.05 and gets a margin of 0.0125.
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Thin boxes (walls, shelves) need a margin smaller than themselves.
      box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
      r.shape = std::move(box);
      break;
    }
    case Collider::LocalShape::Kind::Sphere:
      // A sphere cannot be squashed, so the largest axis scale wins: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      r.shape = std::make_unique<btSphereShape>(std::max(1e-3f, s.radius * std::max({sc.x, sc.y, sc.z})));
      break;
    case Collider::LocalShape::Kind::Capsule: {
      float radius = std::max(1e-3f, s.radius * std::max(sc.x, sc.z));
      // Bullet wants the distance between the cap centres, which must not be negative. With height
      // 2, radius 0.5 and scale (3, 1, 1) the radius is 1.5, the height is raised to 3 and the
      // segment is 0, which is a sphere.
      float height = std::max(s.height * sc.y, 2 * radius);
      r.shape = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
      break;
    }
    case Collider::LocalShape::Kind::Mesh: {
      // A mesh without a full triangle leaves the shape null. AddStandalone then does nothing, so
      // the collider stays registered but takes part in nothing.
      if (!s.vertices || !s.indices || s.indices->size() < 3 || s.vertices->empty()) break;
      r.meshVertices.clear();
      for (const Vec3& v : *s.vertices) {
        Vec3 p = v * r.scale;
        r.meshVertices.insert(r.meshVertices.end(), {p.x, p.y, p.z});
      }
      r.meshIndices = *s.indices;
      // Leftover indices are cut off: 8 indices make 2 triangles and the last 2 are dropped. An
      // index out of range is then pointed at vertex 0 rather than having its triangle removed, so
      // the triangle numbers reported by hits still match the source mesh.
      r.meshIndices.resize(r.meshIndices.size() / 3 * 3);
      for (int& i : r.meshIndices)
        if (i < 0 || i >= static_cast<int>(s.vertices->size())) i = 0;
      // Bullet does not copy these arrays but reads them in place, so meshVertices and meshIndices
      // must stay untouched for as long as the shape lives.
      r.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(), 3 * int(sizeof(int)),
          static_cast<int>(s.vertices->size()), r.meshVertices.data(), 3 * int(sizeof(btScalar)));
      r.shape = std::make_unique<btBvhTriangleMeshShape>(r.meshArray.get(), true);
      break;
    }
  }
  if (r.shape) r.shape->setUserPointer(&r);
}

void PhysicsWorld::Impl::AddStandalone(ColliderRec& r) {
  // Does nothing without a shape or when an object already exists, so callers need not check
  // first.
  if (!r.shape || r.object) return;
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(r.shape.get());
  o->setUserPointer(&r);
  // The user pointer, user index, flags and pose must all be set before the object is added, since
  // the pair filter and the broadphase bounds read them on insertion.
  o->setUserIndex(int(OwnerKind::Collider));
  int flags = 0;
  if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  bool moves = r.moving || r.followsBody || r.character;
  flags |= moves ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  o->setCollisionFlags(flags);
  // Bullet skips a pair when both of its objects sleep. Moving colliders are kept awake so that a
  // character standing still inside a static trigger goes on being reported.
  o->forceActivationState(moves ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  if (const PhysicMaterial* mat = r.collider->material.get()) {
    o->setFriction(mat->friction);
    o->setRestitution(mat->bounciness);
  }
  o->setWorldTransform(ShapePose(*r.collider));
  // The masks let everything through on purpose; PairFilter makes the real decision.
  world->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  r.object = std::move(o);
  r.inWorld = true;
  ++changeCount;
  r.changedAt = ++stampClock;
  // Noting the version here lets FollowMoved skip a collider that was already placed at its latest
  // pose.
  r.transformVersion = r.collider->transform().version();
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderRec& r) {
  if (!r.object) return;
  world->removeCollisionObject(r.object.get());
  r.object.reset();
  r.inWorld = false;
  // Tells Sync to look for colliders without an object, so a removed collider that still stands
  // alone is added again with its current flags and shape.
  missingObjects = true;
  ++changeCount;
}

void PhysicsWorld::Impl::PlaceStandalone(ColliderRec& r) {
  if (!r.object) return;
  r.object->setWorldTransform(ShapePose(*r.collider));
  // The world does not refresh the bounds of all objects by itself, so a moved one must be
  // refreshed here or rays and sweeps would look for it in its old place.
  world->updateSingleAabb(r.object.get());
  r.transformVersion = r.collider->transform().version();
  r.changedAt = ++stampClock;
  // A character's own movement gets a stamp on its record but does not raise changeCount, so that
  // counter stays still while only capsules move.
  if (!r.character) ++changeCount;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyRec& b) {
  if (b.rigid && b.inWorld) world->removeRigidBody(b.rigid.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  ++changeCount;
  b.changedAt = ++stampClock;
  // A new Bullet body starts at rest, so the old velocities are carried over. A crate whose mass
  // is changed in mid-fall goes on falling at the same speed.
  Vec3 keepV{0}, keepW{0};
  if (b.rigid) {
    keepV = FromBt(b.rigid->getLinearVelocity());
    keepW = FromBt(b.rigid->getAngularVelocity());
  }
  // The order matters: the body leaves the world, is destroyed, and only then go the motion state
  // and the compound it points to.
  RemoveBodyFromWorld(b);
  b.rigid.reset();
  b.motion.reset();
  b.compound.reset();
  b.dirty = false;
  const Rigidbody& rb = *b.body;
  // These copies are what SyncBodies compares with the component's fields; a field that is not
  // copied here would not trigger a rebuild when edited.
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  b.useGravity = rb.useGravity;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.freezeRotation = rb.freezeRotation;
  b.layer = rb.gameObject().layer;

  std::vector<ColliderRec*> used;
  auto compound = std::make_unique<btCompoundShape>();
  btTransform bodyPose = PoseOf(rb.transform());
  btTransform toBody = bodyPose.inverse();
  for (ColliderRec* c : b.children) {
    if (!c->shape) continue;
    // The index counts only children with a shape, so it equals the child's place in the compound.
    // Contact points and ray hits report that number, and ColliderOf turns it back into a
    // collider.
    c->childIndex = static_cast<int>(used.size());
    compound->addChildShape(toBody * ShapePose(*c->collider), c->shape.get());
    used.push_back(c);
  }
  for (ColliderRec* c : b.children)
    if (!c->shape) c->childIndex = -1;
  b.children = used;  // compound order, so a child index finds its collider
  if (used.empty()) return;  // a body without colliders has nothing to simulate

  // Bullet takes mass 0 to mean a body that forces cannot move, so kinematic bodies get exactly 0
  // and dynamic ones at least 0.001.
  btScalar mass = b.kinematic ? 0.f : std::max(1e-3f, b.mass);
  btVector3 inertia(0, 0, 0);
  // Inertia left at zero tells Bullet that the body cannot be turned, which is what freezeRotation
  // needs.
  if (!b.kinematic && !b.freezeRotation) compound->calculateLocalInertia(mass, inertia);
  if (b.kinematic) b.motion = std::make_unique<FollowTransform>(b.body);
  btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), compound.get(), inertia);
  // A Bullet body has a single friction and bounce, so the first collider's material speaks for
  // the whole compound.
  if (const PhysicMaterial* mat = used.front()->collider->material.get()) {
    info.m_friction = mat->friction;
    info.m_restitution = mat->bounciness;
  }
  // Bullet multiplies velocity by (1 - damping) to the power of the time step, so this form makes
  // speed fall as exp(-drag × time). A drag of 1 gives a damping of about 0.63 and leaves about
  // 37% of the speed after one second.
  info.m_linearDamping = math::Clamp(1.f - std::exp(-b.drag), 0.f, 1.f);
  info.m_angularDamping = math::Clamp(1.f - std::exp(-b.angularDrag), 0.f, 1.f);
  b.rigid = std::make_unique<btRigidBody>(info);
  // A dynamic body has no motion state to read its start from and would otherwise begin at the
  // origin. The interpolation pose is set as well, so that no stale movement is derived from it.
  b.rigid->setWorldTransform(bodyPose);
  b.rigid->setInterpolationWorldTransform(bodyPose);
  b.rigid->setUserPointer(&b);
  b.rigid->setUserIndex(int(OwnerKind::Body));
  // Small items would otherwise pass through thin shelves when thrown.
  btVector3 lo, hi;
  compound->getAabb(btTransform::getIdentity(), lo, hi);
  btScalar smallest = std::max(0.01f, 0.5f * (hi - lo).minAxis() * 0.5f);
  b.rigid->setCcdMotionThreshold(smallest);
  b.rigid->setCcdSweptSphereRadius(smallest * 0.8f);
  if (b.kinematic) {
    b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body left alone falls asleep like any other, so that an item waiting on a shelf
    // costs no contact work each step; a move by the game wakes it (SyncBodies).
    b.rigid->forceActivationState(ACTIVE_TAG);
  } else if (b.freezeRotation) {
    b.rigid->setAngularFactor(0);
  }
  // Must be set before the body is added, because adding it would otherwise give it the world's
  // gravity; it also keeps later changes of world gravity away from it.
  if (!b.useGravity) b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.compound = std::move(compound);
  world->addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.rigid->setGravity(b.useGravity ? world->getGravity() : btVector3(0, 0, 0));
  if (!b.kinematic) {
    b.rigid->setLinearVelocity(ToBt(keepV));
    b.rigid->setAngularVelocity(ToBt(keepW));
  }
  b.inWorld = true;
  b.transformVersion = rb.transform().version();
}

void PhysicsWorld::Impl::ReaddAll() {
  // Pairs were filtered by the old layer matrix: let the broadphase find them afresh.
  for (ColliderRec* r : ordered)
    if (r->object) {
      RemoveStandalone(*r);
      AddStandalone(*r);
    }
  // Bodies are not added again here. SyncBodies runs later in the same Sync and rebuilds them with
  // their velocities kept.
  for (BodyRec* r : orderedBodies) r->dirty = true;
}

// Only puts the record in a queue, at most once until FollowMoved takes it out. A transform moved
// ten times between two synchronisations costs one placement.
void ColliderRec::OnTransformChanged(Transform&) {
  if (queued) return;
  queued = true;
  world->moved.push_back(this);
}

void PhysicsWorld::Impl::NoteScale(ColliderRec& r) {
  // Reading the scale composes the transform, so it is read only for what moved.
  r.seenScale = r.collider->transform().lossyScale();
  // Compares with the scale the shape was last built with, so a move without scaling queues
  // nothing. The flag keeps a record from entering the list twice.
  if (!r.rescaled && glm::length2(r.seenScale - r.scale) > 1e-12f) {
    r.rescaled = true;
    rescaled.push_back(&r);
  }
}

void PhysicsWorld::Impl::RefreshMovedScales() {
  for (ColliderRec* r : moved) NoteScale(*r);
}

void PhysicsWorld::Impl::ApplyFieldChange(ColliderRec& r, bool shapeChanged, bool flagsChanged) {
  const Collider* c = r.collider;
  r.fingerprint = c->shapeFingerprint();
  r.scale = r.seenScale;
  // A new trigger flag or layer can change which body the collider belongs to and which layer list
  // it sits in, so both are worked out again later in the same Sync.
  if (flagsChanged) structureDirty = true, layersDirty = true;
  r.trigger = c->isTrigger;
  r.layer = c->gameObject().layer;
  // The object is removed before the shape is rebuilt because it points at the old shape. Sync
  // adds it again afterwards with the new flags.
  RemoveStandalone(r);
  if (shapeChanged) RebuildShape(r);
  // The compound may now point at a shape that no longer exists; SyncBodies replaces it before
  // Sync ends.
  if (r.body) r.body->dirty = true;
}

void PhysicsWorld::Impl::FollowMoved(bool scalesRead) {
  // By index: a collider that moves again while the list is worked through is appended and seen too.
  for (size_t i = 0; i < moved.size(); ++i) {
    ColliderRec& r = *moved[i];
    // Cleared before the work, so that a further move during it can put the record in the queue
    // again.
    r.queued = false;
    if (!scalesRead) NoteScale(r);
    // A compound child follows its body; a collider without an object yet is placed when added.
    if (r.body || !r.object || r.collider->transform().version() == r.transformVersion) continue;
    if (!r.moving && !r.followsBody && !r.character) {
      // Static geometry that moves after all (a door): from now on it is kinematic.
      r.moving = true;
      // Mobility is fixed when an object is added: AddStandalone picks the kinematic flag from
      // `moving`, and the pair filter reads it on insertion. Moving the old static object alone
      // would leave a door without its trigger pairs.
      RemoveStandalone(r);
      AddStandalone(r);
    } else {
      PlaceStandalone(r);
    }
  }
  moved.clear();
}

void PhysicsWorld::Impl::Sync() {
  syncedFrame = owner->engine().time.frameCount;
  syncedFixedSteps = fixedSteps;
  // Comparing every collider's fields is done on the first synchronisation of a frame, or when the
  // structure or the layer matrix changed. Further fixed steps in the same frame take the short
  // path below, which looks only at bodies and at colliders whose transform moved.
  const bool full = structureDirty || fullSyncFrame != syncedFrame || layerVersion != Physics::layerMatrixVersion();
  if (!full) {
    SyncBodies();
    FollowMoved(false);
    return;
  }
  fullSyncFrame = syncedFrame;
  if (layerVersion != Physics::layerMatrixVersion()) {
    layerVersion = Physics::layerMatrixVersion();
    ReaddAll();
  }
  // Scales are read before the field comparison so that a shape rebuilt there already has its
  // current size. The moved list itself is kept for FollowMoved at the end.
  RefreshMovedScales();
  // Shapes and flags first: they decide where each collider belongs.
  for (FieldWatch& w : watches) {
    const Collider* c = w.collider;
    const uint64_t fp = c->shapeFingerprint();
    const uint64_t version = c->shapeVersion();
    const bool trigger = c->isTrigger;
    const int layer = *w.layer;
    // The fingerprint catches edited fields, while the version catches triangles edited in place
    // and announced through MarkShapeChanged.
    const bool shapeChanged = fp != w.fingerprint || version != w.shapeVersion;
    const bool flagsChanged = trigger != w.trigger || layer != w.seenLayer;
    if (!shapeChanged && !flagsChanged) continue;
    w.fingerprint = fp;
    w.shapeVersion = version;
    w.trigger = trigger;
    w.seenLayer = layer;
    w.rec->rescaled = false;  // rebuilt with its scale as of now
    ApplyFieldChange(*w.rec, shapeChanged, flagsChanged);
  }
  // Entries already rebuilt in the loop above have had their flag cleared and are passed over, so
  // no shape is built twice.
  for (ColliderRec* r : rescaled)
    if (r->rescaled) {
      r->rescaled = false;
      ApplyFieldChange(*r, true, false);
    }
  rescaled.clear();
  if (structureDirty) {
    structureDirty = false;
    layersDirty = true;
    missingObjects = true;
    for (ColliderRec* rp : ordered) {
      ColliderRec& r = *rp;
      Collider* c = r.collider;
      // Settles where each collider belongs: in a body's compound, as a trigger that follows a
      // body, or on its own. Records whose place has not changed keep their Bullet objects.
      BodyRec* want = DesiredBody(r);
      BodyRec* follows = nullptr;
      if (!want && r.trigger)
        if (Rigidbody* b = c->attachedRigidbody()) {
          auto it = bodies.find(b);
          if (it != bodies.end()) follows = it->second.get();
        }
      if (follows != r.followsBody) {
        // Both the kinematic flag and the pair filter's owner depend on the followed body, so the
        // object has to be made anew when it changes.
        RemoveStandalone(r);
        r.followsBody = follows;
      }
      if (want == r.body) continue;
      DetachFromBody(r);
      // A collider must not be in the world twice, so its standalone object goes before it becomes
      // part of a compound.
      RemoveStandalone(r);
      if (want) {
        r.body = want;
        want->children.push_back(&r);
        want->dirty = true;
      }
    }
  }
  // Runs after the loop above has handed out the children, so each dirty body is rebuilt once with
  // its final set.
  SyncBodies();
  if (layersDirty) {
    layersDirty = false;
    // These lists serve OverlapSphere. They have 32 places, and a collider whose layer lies
    // outside 0 to 31 appears in none of them.
    for (auto& list : byLayer) list.clear();
    for (ColliderRec* r : ordered)
      if (r->layer >= 0 && r->layer < 32) byLayer[r->layer].push_back(r);
  }
  // Standalone colliders that have no Bullet object yet (new, or rebuilt above).
  if (missingObjects) {
    missingObjects = false;
    size_t added = 0;
    for (ColliderRec* r : ordered)
      if (!r->body && !r->object && r->shape) AddStandalone(*r), ++added;
    // Objects inserted one by one leave the broadphase trees lopsided; a level's worth at once is
    // worth a rebuild, which every ray and sweep afterwards profits from.
    if (added >= 32) broadphase->optimize();
  }
  // Last, so that objects added just above already carry the current transform version and are
  // skipped. The scales were read earlier in this pass, hence `true`.
  FollowMoved(true);
}

void PhysicsWorld::Impl::SyncBodies() {
  // Bodies: configuration, then poses set by the game (teleports, kinematic targets).
  for (BodyRec* bp : orderedBodies) {
    BodyRec& b = *bp;
    Rigidbody* rb = b.body;
    if (b.dirty || rb->isKinematic != b.kinematic || rb->mass != b.mass || rb->useGravity != b.useGravity ||
        rb->drag != b.drag || rb->angularDrag != b.angularDrag || rb->freezeRotation != b.freezeRotation ||
        rb->gameObject().layer != b.layer) {
      RebuildBody(b);
      // RebuildBody has already taken the current pose, so the checks below would find nothing to
      // do.
      continue;
    }
    if (!b.rigid) continue;
    if (rb->transform().version() != b.transformVersion) {
      b.transformVersion = rb->transform().version();
      btTransform pose = PoseOf(rb->transform());
      // A transform can get a new version and yet stand in the same place. Skipping that case lets
      // a sleeping body sleep on.
      if (!SamePose(pose, b.rigid->getWorldTransform())) {
        b.rigid->setWorldTransform(pose);
        // Bullet works out a kinematic body's velocity from the step between its interpolation
        // pose and its new pose, so that one must stay behind. A dynamic body is teleported, and
        // leaving its old interpolation pose would look like a sudden movement.
        if (!b.kinematic) b.rigid->setInterpolationWorldTransform(pose);
        world->updateSingleAabb(b.rigid.get());
        // The forced form is needed because a plain activate call leaves kinematic bodies asleep.
        b.rigid->activate(true);
        ++changeCount;
        b.changedAt = ++stampClock;
      }
      // Children that moved relative to the body (a lid on a box) rebuild its compound.
      btTransform toBody = pose.inverse();
      for (ColliderRec* c : b.children)
        if (!SamePose(toBody * ShapePose(*c->collider), b.compound->getChildTransform(c->childIndex))) {
          // The rebuild replaces the list of children that this loop walks over, so the loop has
          // to end right after it. One rebuild covers all children that moved.
          RebuildBody(b);
          break;
        }
    }
  }
}

// --- stepping and callbacks -------------------------------------------------------------------------

ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == int(OwnerKind::Collider)) return static_cast<ColliderRec*>(o->getUserPointer());
  if (o->getUserIndex() == int(OwnerKind::Body)) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // A number that names no child falls back to the first one, so a body with children always
    // yields a collider. For standalone colliders the index is ignored, which is why callers may
    // pass a mesh's triangle number.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[static_cast<size_t>(childIndex)];
  }
  return nullptr;
}

void PhysicsWorld::OnFixedStep(Engine& e) {
  Impl& m = *impl_;
  m.Sync();
  for (BodyRec* b : m.orderedBodies)
    if (b->rigid) {
      // The step changes velocities when it resolves contacts. AfterStep needs the speeds with
      // which things met, not those after the bounce, so they are noted beforehand.
      b->velocityBeforeStep = FromBt(b->rigid->getLinearVelocity());
      b->angularBeforeStep = FromBt(b->rigid->getAngularVelocity());
    }
  m.touchingTriggers.clear();
  // With 0 as the number of substeps Bullet advances by exactly the given time in one go and does
  // no splitting of its own.
  m.world->stepSimulation(e.time.fixedDeltaTime, 0);
  for (BodyRec* b : m.orderedBodies)
    if (b->rigid && b->kinematic) ++m.changeCount, b->changedAt = ++m.stampClock;
  // Raised before the callbacks run, so a query made inside one finds the world out of date and
  // synchronises again with the poses just written.
  ++m.fixedSteps;
  m.AfterStep();
}

namespace {
struct PendingEvent {
  enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter } kind;
  // References that turn null when a collider is destroyed, because events wait in a list while
  // earlier callbacks run.
  Ref<Collider> self, other;
  Collision collision;
};
}  // namespace

// Works in three stages: poses go back to the transforms, the step's touching pairs are compared
// with those of the previous step to form events, and the events are sent. The lists are complete
// before any game code runs, since callbacks may change the world.
void PhysicsWorld::Impl::AfterStep() {
  // Dynamic bodies hand their new pose to their transforms; triggers they carry follow at once.
  for (BodyRec* b : orderedBodies) {
    Rigidbody* rb = b->body;
    if (!b->rigid || b->kinematic || !b->rigid->isActive()) continue;
    const btTransform& t = b->rigid->getWorldTransform();
    rb->transform().SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    // Noting the version keeps the next SyncBodies from taking this write for a teleport by the
    // game.
    b->transformVersion = rb->transform().version();
    ++changeCount;
    b->changedAt = ++stampClock;
  }
  for (ColliderRec* r : ordered)
    if (r->followsBody) PlaceStandalone(*r);

  // Overlaps and contacts as the narrow phase found them this step; a pair the broadphase still
  // lists without touching points is over.
  std::set<PairKey> triggersNow(touchingTriggers.begin(), touchingTriggers.end());
  struct Contact {
    ColliderRec *a, *b;
    btVector3 point, normalOnB;
  };
  std::map<PairKey, Contact> contactsNow;
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A positive distance means that the surfaces are still apart. Bullet creates points
      // slightly early, and without this check near misses would count as contacts.
      if (pt.getDistance() > kTouching) continue;
      ColliderRec* a = ColliderOf(m->getBody0(), pt.m_index0);
      ColliderRec* b = ColliderOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      PairKey key = std::minmax(a->id, b->id);
      // Trigger pairs found by Bullet's narrow phase join those from NearCallback, and the set
      // removes duplicates. For solid pairs only the first touching point is kept, so two boxes
      // resting on four points make one contact.
      if (a->trigger || b->trigger)
        triggersNow.insert(key);
      else if (!contactsNow.count(key))
        contactsNow[key] = {a, b, pt.getPositionWorldOnB(), pt.m_normalWorldOnB};
    }
  }

  std::vector<PendingEvent> events;
  // Queues the event for both sides: the pair (3, 7) tells 3 about 7 and 7 about 3. A pair whose
  // collider has been unregistered is dropped.
  auto add = [&](PendingEvent::Kind k, const PairKey& key) {
    ColliderRec *a = byId.count(key.first) ? byId[key.first] : nullptr;
    ColliderRec *b = byId.count(key.second) ? byId[key.second] : nullptr;
    if (!a || !b) return;
    events.push_back({k, a->collider, b->collider, {}});
    events.push_back({k, b->collider, a->collider, {}});
  };
  // The previous step's set decides the kind. A pair is an enter in the first step it appears, a
  // stay in each following one, and an exit in the first step without it.
  for (const PairKey& k : triggersNow) add(triggerPairs.count(k) ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter, k);
  for (const PairKey& k : triggerPairs)
    if (!triggersNow.count(k)) add(PendingEvent::TriggerExit, k);
  // Stored before any callback runs. A callback that disables a collider reaches
  // FireTriggerExitsFor, which must find and edit the current pairs.
  triggerPairs = std::move(triggersNow);

  // The speed of a body at the contact point, its spin included: turning at 2 radians per second,
  // a point 0.5 from the axis moves at 1 unit per second. Dynamic bodies use the speeds from
  // before the step, kinematic ones the velocity Bullet derived from their movement. A collider
  // without a body counts as standing still.
  auto velocityAt = [&](ColliderRec* r, const btVector3& p) {
    if (!r->body || !r->body->rigid) return Vec3(0);
    BodyRec& b = *r->body;
    if (b.kinematic) return FromBt(b.rigid->getVelocityInLocalPoint(p - b.rigid->getCenterOfMassPosition()));
    Vec3 rel = FromBt(p - b.rigid->getCenterOfMassPosition());
    return b.velocityBeforeStep + glm::cross(b.angularBeforeStep, rel);
  };
  std::set<PairKey> contactKeys;
  for (auto& entry : contactsNow) {
    // Named references, not a structured binding: the lambda below captures them.
    const auto& key = entry.first;
    auto& c = entry.second;
    contactKeys.insert(key);
    // Only new contacts are reported. A pair that parts for one step and meets again counts as
    // new.
    if (contactPairs.count(key)) continue;
    Vec3 rel = velocityAt(c.a, c.point) - velocityAt(c.b, c.point);
    // `rel` is the speed of a minus that of b, and Bullet's normal points from b toward a. Both
    // are right as they stand when a is the receiver, and the sign turns them round for b.
    auto make = [&](ColliderRec* self, ColliderRec* other, float sign) {
      Collision col;
      col.collider = other->collider;
      col.thisCollider = self->collider;
      col.rigidbody = other->collider->attachedRigidbody();
      col.gameObject = &other->collider->gameObject();
      col.point = FromBt(c.point);
      col.normal = FromBt(c.normalOnB) * sign;
      col.relativeVelocity = rel * sign;
      col.relativeSpeed = glm::length(rel);
      events.push_back({PendingEvent::CollisionEnter, self->collider, other->collider, col});
    };
    make(c.a, c.b, 1.f);
    make(c.b, c.a, -1.f);
  }
  contactPairs = std::move(contactKeys);

  for (PendingEvent& ev : events) {
    Collider* self = ev.self.Get();
    Collider* other = ev.other.Get();
    // Checked again for each event, because an earlier callback may have destroyed or disabled
    // either collider.
    if (!self || !other || !colliders.count(self) || !colliders.count(other)) continue;
    switch (ev.kind) {
      case PendingEvent::TriggerEnter:
        SendToColliderObjects(*self, [&](Component& c) { c.OnTriggerEnter(*other); });
        break;
      case PendingEvent::TriggerStay:
        SendToColliderObjects(*self, [&](Component& c) { c.OnTriggerStay(*other); });
        break;
      case PendingEvent::TriggerExit:
        SendToColliderObjects(*self, [&](Component& c) { c.OnTriggerExit(*other); });
        break;
      case PendingEvent::CollisionEnter:
        SendToColliderObjects(*self, [&](Component& c) { c.OnCollisionEnter(ev.collision); });
        break;
    }
  }
}

// Expects that the caller has already taken the collider out of the maps. Pairs are erased first
// and callbacks sent afterwards, so game code cannot disturb the loop. Only the other side is
// told; the collider that left hears nothing.
void PhysicsWorld::Impl::FireTriggerExitsFor(ColliderRec& r) {
  // A trigger or a body switched off inside another: the other side hears that it left.
  std::vector<Ref<Collider>> others;
  for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
    if (it->first == r.id || it->second == r.id) {
      uint32_t otherId = it->first == r.id ? it->second : it->first;
      if (auto f = byId.find(otherId); f != byId.end()) others.emplace_back(f->second->collider);
      it = triggerPairs.erase(it);
    } else {
      ++it;
    }
  }
  // Contacts have no exit event and are dropped silently. When the collider comes back it has a
  // new id, so touching the same thing is reported as a new contact.
  for (auto it = contactPairs.begin(); it != contactPairs.end();)
    it = (it->first == r.id || it->second == r.id) ? contactPairs.erase(it) : std::next(it);
  Collider& gone = *r.collider;
  for (auto& o : others)
    if (Collider* other = o.Get()) SendToColliderObjects(*other, [&](Component& c) { c.OnTriggerExit(gone); });
}

// --- queries ----------------------------------------------------------------------------------------

bool PhysicsWorld::Impl::Accepts(const ColliderRec& r, LayerMask mask, QueryTriggerInteraction triggers) const {
  if (r.trigger && triggers == QueryTriggerInteraction::Ignore) return false;
  return mask.Contains(r.layer);
}

namespace {

// A hit as found along the ray. The fraction runs from 0 at the start to 1 at the end, and MakeHit
// turns it into a distance.
struct RawHit {
  ColliderRec* rec;
  btScalar fraction;
  btVector3 normal;
  int triangle;
};

// Bullet's ray against a convex shape converges to within a few millimetres; boxes (most of the
// house) are answered exactly, so a hit point lies on the face.
bool ExactBoxHit(const btBoxShape& box, const btTransform& pose, const btVector3& from, const btVector3& to,
                 btScalar& fraction, btVector3& normal) {
  // The ray is moved into the box's own frame and cut against the three pairs of faces. With half
  // extents of 1, a ray from x = -3 to x = 3 enters at (-1 + 3) / 6 = 0.33 and leaves at 0.67, so
  // the hit is at 0.33 with normal -X.
  btTransform inv = pose.inverse();
  btVector3 a = inv * from, d = inv * to - a;
  btVector3 h = box.getHalfExtentsWithMargin();
  btScalar tMin = 0, tMax = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a pair of faces either runs between them for its whole length or misses
    // the box, and dividing by its near-zero component must be avoided.
    if (std::abs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - a[i]) / d[i], t2 = (h[i] - a[i]) / d[i];
    btScalar s = -1;
    // A ray running in the negative direction meets the positive face first, so the two distances
    // change places and the normal's sign turns with them.
    if (t1 > t2) std::swap(t1, t2), s = 1;
    if (t1 > tMin) tMin = t1, axis = i, sign = s;
    tMax = std::min(tMax, t2);
    // The ray would leave one pair of faces before entering another, so it passes the box by.
    if (tMin > tMax) return false;
  }
  if (axis < 0) return false;  // the ray starts inside
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = tMin;
  normal = pose.getBasis() * n;
  return true;
}

// Rays that start inside a solid pass out of it without a hit (the eyes sit inside the player's
// capsule). Bullet would report such a hit for round shapes.
bool StartsInside(const btCollisionShape* shape, const btTransform& pose, const btVector3& p) {
  btVector3 q = pose.invXform(p);
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: return q.length() < static_cast<const btSphereShape*>(shape)->getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(shape);
      btScalar h = c->getHalfHeight();
      // The nearest point on the segment between the cap centres. With half height and radius both
      // 0.5, the point (0.3, 0.8, 0) clamps to (0, 0.5, 0) and lies about 0.42 away, so it is
      // inside.
      btVector3 axisPoint(0, std::clamp(q.y(), -h, h), 0);
      return (q - axisPoint).length() < c->getRadius();
    }
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 e = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::abs(q.x()) < e.x() && std::abs(q.y()) < e.y() && std::abs(q.z()) < e.z();
    }
    // A triangle mesh has no inside that could be tested here, so hits on it are kept wherever the
    // ray starts.
    default: return false;
  }
}

// Gathers hits either as the nearest one in `best` or, with `all` set, as a full list in `hits`.
// Both RayWalker's own box test and Bullet's narrow phase report through Record.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& impl;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  bool all;
  btVector3 from, to;
  std::vector<RawHit> hits;
  RawHit best{nullptr, 1, {0, 0, 0}, -1};
  RayCallback(const PhysicsWorld::Impl& i, LayerMask m, QueryTriggerInteraction t, bool a, const btVector3& f,
              const btVector3& e)
      : impl(i), mask(m), triggers(t), all(a), from(f), to(e) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == int(OwnerKind::Collider))
      return impl.Accepts(*static_cast<const ColliderRec*>(o->getUserPointer()), mask, triggers);
    // A body is let through whole, because its colliders may differ in layer; addSingleResult
    // tests the one that was actually hit.
    return o->getUserIndex() == int(OwnerKind::Body);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = impl.ColliderOf(r.m_collisionObject, index);
    // Returning the current limit unchanged makes Bullet go on as though this hit had not
    // happened, so something farther behind can still be found.
    if (!rec || !impl.Accepts(*rec, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a body the index names a child of the compound, not a triangle, so it must not reach the
    // game as one.
    int triangle = rec->collider->localShape().kind == Collider::LocalShape::Kind::Mesh ? index : -1;
    btScalar fraction = r.m_hitFraction;
    if (rec->shape) {
      btTransform shapePose = r.m_collisionObject->getWorldTransform();
      // The shape of a compound child sits at an offset from its body, so the two poses are
      // multiplied to find where it stands in the world.
      if (rec->body && rec->body->compound && rec->childIndex >= 0)
        shapePose = shapePose * rec->body->compound->getChildTransform(rec->childIndex);
      if (StartsInside(rec->shape.get(), shapePose, from)) return m_closestHitFraction;
    }
    if (rec->shape && rec->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      btTransform pose = r.m_collisionObject->getWorldTransform();
      if (rec->body && rec->body->compound && rec->childIndex >= 0)
        pose = pose * rec->body->compound->getChildTransform(rec->childIndex);
      btScalar f;
      btVector3 exact;
      if (ExactBoxHit(*static_cast<const btBoxShape*>(rec->shape.get()), pose, from, to, f, exact)) {
        fraction = f;
        n = exact;
      }
    }
    Record(rec, fraction, n, triangle, r.m_collisionObject);
    // Returning 1 keeps the ray at full length, so surfaces behind this one are reported as well.
    return all ? 1 : m_closestHitFraction;
  }
  void Record(ColliderRec* rec, btScalar fraction, btVector3 n, int triangle, const btCollisionObject* o) {
    RawHit h{rec, fraction, n.length2() > 0 ? n.normalized() : n, triangle};
    if (all) {
      hits.push_back(h);
    } else if (fraction < m_closestHitFraction) {
      m_closestHitFraction = fraction;
      m_collisionObject = o;
      best = h;
    }
  }
};

// Walks the broadphase along the ray. Standalone boxes are tested here exactly and cheaply;
// everything else goes through Bullet's narrow phase.
struct RayWalker : btBroadphaseRayCallback {
  RayCallback& cb;
  btTransform fromT, toT;
  explicit RayWalker(RayCallback& c) : cb(c) {
    // A ray of no length has no direction; Raycast and RaycastAll refuse that case before they
    // come here.
    btVector3 dir = (c.to - c.from).normalized();
    for (int i = 0; i < 3; ++i) {
      // A component of zero gets a very large inverse in place of a division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(c.to - c.from);
    fromT.setIdentity();
    fromT.setOrigin(c.from);
    toT.setIdentity();
    toT.setOrigin(c.to);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    if (o->getUserIndex() == int(OwnerKind::Collider)) {
      auto* rec = static_cast<ColliderRec*>(o->getUserPointer());
      if (rec->shape && rec->shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btScalar f;
        btVector3 n;
        // This route goes around addSingleResult and its test for a start inside, which is not
        // needed, because ExactBoxHit already gives no hit in that case. The collider was accepted
        // by needsCollision above.
        if (ExactBoxHit(*static_cast<const btBoxShape*>(rec->shape.get()), o->getWorldTransform(), cb.from, cb.to, f, n))
          cb.Record(rec, f, n, -1, o);
        return true;
      }
    }
    btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    return true;
  }
};

// Keeps the nearest surface that a moving shape runs into. `accept` is held by reference, so the
// caller's function must live as long as the sweep.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl& impl;
  const std::function<bool(const ColliderRec&)>& accept;
  btVector3 dir;
  PhysicsWorld::Impl::SweepHit best;
  SweepCallback(const PhysicsWorld::Impl& i, const std::function<bool(const ColliderRec&)>& a, const Vec3& d)
      : impl(i), accept(a), dir(ToBt(d)) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == int(OwnerKind::Collider)) return accept(*static_cast<const ColliderRec*>(o->getUserPointer()));
    return o->getUserIndex() == int(OwnerKind::Body);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* rec = impl.ColliderOf(r.m_hitCollisionObject, index);
    if (!rec || !accept(*rec)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Without a normal there is no telling whether the surface faces the movement, so the hit is
    // ignored.
    if (n.length2() < 1e-12f) return m_closestHitFraction;
    // At unit length the product with a unit direction is a plain cosine. Gliding along a floor
    // gives 0 and passes, while falling onto it gives -1 and counts. A zero direction turns the
    // test off.
    n.normalize();
    // Surfaces we move away from or along do not stop us.
    if (dir.length2() > 0 && n.dot(dir) > -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      best.rec = rec;
      best.fraction = r.m_hitFraction;
      best.point = FromBt(r.m_hitPointLocal);  // Bullet passes the world point here
      best.normal = FromBt(n);
    }
    return m_closestHitFraction;
  }
};


// Walks the broadphase along a sweep. An upright capsule or a sphere meeting an upright box (the
// walls, floors and furniture of a level) is answered exactly and cheaply; everything else goes
// through Bullet's convex cast.
struct SweepWalker : btBroadphaseRayCallback {
  SweepCallback& cb;
  const btConvexShape& shape;
  btTransform fromT, toT;
  float radius = 0, halfSegment = 0;
  bool upright = false;
  SweepWalker(SweepCallback& c, const btConvexShape& s, const btTransform& f, const btTransform& t)
      : cb(c), shape(s), fromT(f), toT(t) {
    btVector3 delta = t.getOrigin() - f.getOrigin();
    // A sweep that hardly moves gets a zero direction, since normalising it would divide by almost
    // nothing.
    btVector3 dir = delta.fuzzyZero() ? btVector3(0, 0, 0) : delta.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(delta);
    if (s.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
      radius = static_cast<const btSphereShape&>(s).getRadius();
      // A sphere looks the same however it is turned, so it is handled as an upright capsule whose
      // segment has no length.
      upright = true;
    } else if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE && static_cast<const btCapsuleShape&>(s).getUpAxis() == 1) {
      radius = static_cast<const btCapsuleShape&>(s).getRadius();
      halfSegment = static_cast<const btCapsuleShape&>(s).getHalfHeight();
      // A tilted capsule clears this flag, and all its targets then go through Bullet's cast.
      upright = IsUpright(FromBt(f.getRotation()));
    }
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    const btCollisionShape* target = o->getCollisionShape();
    if (upright && target->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btTransform& pose = o->getWorldTransform();
      const Quat rotation = FromBt(pose.getRotation());
      if (IsUpright(rotation)) {
        CapsuleBoxContact contact;
        if (SweepUprightCapsuleAgainstBox(FromBt(fromT.getOrigin()), FromBt(toT.getOrigin()), radius, halfSegment,
                                          FromBt(pose.getOrigin()), rotation,
                                          FromBt(static_cast<const btBoxShape*>(target)->getHalfExtentsWithMargin()),
                                          contact) &&
            contact.fraction < cb.m_closestHitFraction) {
          // The exact result is passed through addSingleResult so that it meets the same tests as
          // Bullet's own hits. `true` says that the normal is already in world space.
          btCollisionWorld::LocalConvexResult r(o, nullptr, ToBt(contact.normal), ToBt(contact.point), contact.fraction);
          cb.addSingleResult(r, true);
        }
        // The exact answer is final even when it is a miss; Bullet's cast is not asked as well.
        return true;
      }
    }
    btCollisionWorld::objectQuerySingle(&shape, fromT, toT, o, target, o->getWorldTransform(), cb, 0.f);
    return true;
  }
};

}  // namespace

// Moves a shape in a straight line without turning it and reports the nearest accepted hit. It
// does not synchronise, so the caller has to do that first. On a miss, or a path shorter than 1e-7
// units, `out` is left as it was.
bool PhysicsWorld::Impl::Sweep(const btConvexShape& shape, const Vec3& from, const Vec3& to, const Quat& rotation,
                               const std::function<bool(const ColliderRec&)>& accept, const Vec3& motionDir,
                               SweepHit& out) {
  if (glm::length2(to - from) < 1e-14f) return false;
  SweepCallback cb(*this, accept, motionDir);
  btTransform a(ToBt(rotation), ToBt(from)), b(ToBt(rotation), ToBt(to));
  // The broadphase is walked with the shape's bounds at its starting turn, as Bullet does.
  btTransform turn(ToBt(rotation));
  btVector3 boundsMin, boundsMax;
  // The broadphase is walked with a line, so these bounds widen each candidate's box by the
  // shape's size. Without them objects beside the centre line would be missed.
  shape.getAabb(turn, boundsMin, boundsMax);
  SweepWalker walker(cb, shape, a, b);
  broadphase->rayTest(a.getOrigin(), b.getOrigin(), walker, boundsMin, boundsMax);
  if (!cb.best.rec) return false;
  out = cb.best;
  return true;
}

// Lists the objects whose bounds meet the given box, each with the stamp of its last change. If
// the objects and their stamps are the same as in an earlier list, nothing accepted there has
// changed since.
void PhysicsWorld::Impl::Neighbourhood(const Vec3& min, const Vec3& max,
                                       const std::function<bool(const ColliderRec&)>& accept,
                                       std::vector<Neighbour>& out) const {
  out.clear();
  struct Collect : btBroadphaseAabbCallback {
    const std::function<bool(const ColliderRec&)>& accept;
    std::vector<Neighbour>& out;
    Collect(const std::function<bool(const ColliderRec&)>& a, std::vector<Neighbour>& o) : accept(a), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == int(OwnerKind::Collider)) {
        auto* r = static_cast<const ColliderRec*>(o->getUserPointer());
        if (accept(*r)) out.push_back({o, r->changedAt});
      } else if (o->getUserIndex() == int(OwnerKind::Body)) {
        auto* b = static_cast<const BodyRec*>(o->getUserPointer());
        // A body is listed when at least one of its children is accepted, and its stamp stands for
        // the whole compound.
        if (std::any_of(b->children.begin(), b->children.end(), [&](const ColliderRec* c) { return accept(*c); }))
          out.push_back({o, b->changedAt});
      }
      return true;
    }
  } collect(accept, out);
  broadphase->aabbTest(ToBt(min), ToBt(max), collect);
  // Sorting by address gives the same objects the same order each time, so two lists can be
  // compared entry by entry. std::less is used because it is defined for unrelated pointers.
  std::sort(out.begin(), out.end(),
            [](const Neighbour& a, const Neighbour& b) { return std::less<const void*>()(a.object, b.object); });
}

static RaycastHit MakeHit(const PhysicsWorld& w, const RawHit& h, const Vec3& origin, const Vec3& dir, float length) {
  RaycastHit hit;
  hit.collider = h.rec->collider;
  hit.rigidbody = hit.collider->attachedRigidbody();
  hit.distance = h.fraction * length;
  // Worked out from the distance, so the point lies on the ray itself: a fraction of 0.25 over a
  // length of 40 is 10 units from the origin.
  hit.point = origin + dir * hit.distance;
  hit.normal = FromBt(h.normal);
  hit.triangleIndex = h.triangle;
  if (w.lightmapCoordHook)
    hit.hasLightmapCoord = w.lightmapCoordHook(*hit.collider, hit.point, h.triangle, hit.lightmapIndex, hit.lightmapCoord);
  return hit;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  float len2 = glm::length2(direction);
  // Written as a negated comparison so that a NaN distance is refused as well.
  if (len2 < 1e-12f || !(maxDistance > 0)) return false;
  m.SyncIfStale();
  Vec3 dir = direction / std::sqrt(len2);
  // An endless distance is cut to a million units, because the end point has to be a finite
  // position. The direction may have any length and does not affect the reach.
  float length = std::min(maxDistance, 1e6f);
  RayCallback cb(m, mask, triggers, false, ToBt(origin), ToBt(origin + dir * length));
  RayWalker walker(cb);
  m.broadphase->rayTest(cb.from, cb.to, walker);
  if (!cb.best.rec) return false;
  hit = MakeHit(*this, cb.best, origin, dir, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  std::vector<RaycastHit> out;
  float len2 = glm::length2(direction);
  if (len2 < 1e-12f || !(maxDistance > 0)) return out;
  m.SyncIfStale();
  Vec3 dir = direction / std::sqrt(len2);
  float length = std::min(maxDistance, 1e6f);
  RayCallback cb(m, mask, triggers, true, ToBt(origin), ToBt(origin + dir * length));
  RayWalker walker(cb);
  m.broadphase->rayTest(cb.from, cb.to, walker);
  // Sorting comes before the duplicates are removed, so the hit kept for each collider is its
  // nearest one.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RawHit& a, const RawHit& b) { return a.fraction < b.fraction; });
  // One hit per collider: a mesh may report several triangles along the ray.
  std::set<ColliderRec*> seen;
  for (const RawHit& h : cb.hits)
    if (seen.insert(h.rec).second) out.push_back(MakeHit(*this, h, origin, dir, length));
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  m.SyncIfStale();
  btSphereShape sphere(radius);
  // The probe is never added to the world, so it makes no pairs. Its user index marks it as a
  // query object, for which ColliderOf returns nullptr.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  probe.setUserIndex(int(OwnerKind::Query));
  struct Cb : btCollisionWorld::ContactResultCallback {
    Impl& impl;
    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    // A set, because one collider can report several contact points.
    std::set<ColliderRec*> found;
    Cb(Impl& i, const btCollisionObject* p, LayerMask m, QueryTriggerInteraction t)
        : impl(i), probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == int(OwnerKind::Collider))
        return impl.Accepts(*static_cast<const ColliderRec*>(o->getUserPointer()), mask, triggers);
      return o->getUserIndex() == int(OwnerKind::Body);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      if (cp.getDistance() > kTouching) return 0;
      // Bullet may hand over the two objects in either order, so the probe is looked for and the
      // child index is taken from the other side.
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderRec* rec = impl.ColliderOf(other, probeFirst ? index1 : index0);
      if (rec && impl.Accepts(*rec, mask, triggers)) found.insert(rec);
      return 0;
    }
  } cb(m, &probe, mask, triggers);
  // Few colliders on the asked layers (the enemy's body among a house of walls): test those pairs
  // alone rather than walk every proxy the sphere touches.
  size_t onLayers = 0;
  for (int l = 0; l < 32; ++l)
    if (mask.Contains(l)) onLayers += m.byLayer[l].size();
  if (onLayers <= 32) {
    const btVector3 lo = ToBt(center - Vec3(radius)), hi = ToBt(center + Vec3(radius));
    std::vector<const btCollisionObject*> tested;
    for (int l = 0; l < 32; ++l) {
      if (!mask.Contains(l)) continue;
      for (ColliderRec* r : m.byLayer[l]) {
        const btCollisionObject* o = nullptr;
        // A collider is reached through its own object or through its body's. One without either
        // has nothing to test.
        if (r->object && r->inWorld) o = r->object.get();
        else if (r->body && r->body->inWorld) o = r->body->rigid.get();
        if (!o) continue;
        // Several colliders can share one body, and a single test of it reports all of its
        // children; addSingleResult then filters them by layer.
        if (std::find(tested.begin(), tested.end(), o) != tested.end()) continue;
        tested.push_back(o);
        btVector3 omin, omax;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), omin, omax);
        // Comparing bounds first spares the narrow phase for everything that is clearly out of
        // reach.
        if (omin.x() > hi.x() || omax.x() < lo.x() || omin.y() > hi.y() || omax.y() < lo.y() || omin.z() > hi.z() ||
            omax.z() < lo.z())
          continue;
        m.world->contactPairTest(&probe, const_cast<btCollisionObject*>(o), cb);
      }
    }
  } else {
    m.world->contactTest(&probe, cb);
  }
  for (ColliderRec* r : cb.found) out.push_back(r->collider);
  // Scene order keeps results reproducible from run to run.
  std::sort(out.begin(), out.end(), [&](Collider* a, Collider* b) {
    return m.colliders.at(a)->id < m.colliders.at(b)->id;
  });
  return out;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  // With both ends at the same point the segment has no length, and CapsuleCast sweeps a sphere.
  return CapsuleCast(origin, origin, radius, direction, hit, maxDistance, mask, triggers);
}

bool PhysicsWorld::CapsuleCast(const Vec3& point1, const Vec3& point2, float radius, const Vec3& direction,
                               RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  float len2 = glm::length2(direction);
  if (len2 < 1e-12f || !(maxDistance > 0) || !(radius > 0)) return false;
  m.SyncIfStale();
  Vec3 dir = direction / std::sqrt(len2);
  float length = std::min(maxDistance, 1e6f);
  Vec3 mid = (point1 + point2) * 0.5f;
  Vec3 axis = point2 - point1;
  float segment = glm::length(axis);
  // Bullet's capsule stands along Y, so this turns up onto the line between the two points. For a
  // segment of almost no length there is no direction to turn to and the rotation stays neutral.
  Quat rot = segment > 1e-6f ? Quat(math::kUp, axis / segment) : Quat(1, 0, 0, 0);
  btCapsuleShape capsule(radius, segment);
  btSphereShape sphere(radius);
  const btConvexShape& shape = segment > 1e-6f ? static_cast<const btConvexShape&>(capsule) : sphere;
  // Kept in a named variable because the sweep holds a reference to it rather than a copy.
  std::function<bool(const ColliderRec&)> accept = [&](const ColliderRec& r) { return m.Accepts(r, mask, triggers); };
  Impl::SweepHit s;
  // The direction is passed along so that surfaces the shape is moving away from do not stop it.
  // On a miss `hit` is left unchanged.
  if (!m.Sweep(shape, mid, mid + dir * length, rot, accept, dir, s)) return false;
  hit.collider = s.rec->collider;
  hit.rigidbody = hit.collider->attachedRigidbody();
  hit.distance = s.fraction * length;
  hit.point = s.point;
  hit.normal = s.normal;
  return true;
}

// A hit that was never filled in has no collider and gives nullptr.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

}  // namespace murkel
