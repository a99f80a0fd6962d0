#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/ColliderGeometry.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace murkel {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kMaxSubSteps = 256;

struct Touch {
  ColliderRec* rec;
  Vec3 point, normal;
};

// One Move, broken into pieces no longer than the radius, each an up (step), side (slide) and down
// (land, snap, slide off steep ground) pass of capsule sweeps.
class Mover {
 public:
  Mover(PhysicsWorld::Impl& m, CharacterController& cc, ColliderRec* self, float radius, float height)
      : m_(m), cc_(cc), self_(self), capsule_(radius, height - 2 * radius), halfHeight_(height * 0.5f) {
    cosLimit_ = std::cos(math::Clamp(cc.slopeLimit, 0.f, 90.f) * math::kDeg2Rad);
    skin_ = std::max(1e-3f, cc.skinWidth);
    const Transform& own = cc.transform();
    layer_ = cc.gameObject().layer;
    accept_ = [this, &own](const ColliderRec& o) {
      if (&o == self_ || o.trigger) return false;
      if (!Physics::LayersCollide(layer_, o.layer)) return false;
      // What the character carries (items under its camera) never blocks it.
      return !o.collider->transform().IsChildOf(own);
    };
  }

  bool Sweep(const Vec3& from, const Vec3& delta, PhysicsWorld::Impl::SweepHit& hit) {
    float len = glm::length(delta);
    if (len < 1e-7f) return false;
    if (!m_.Sweep(capsule_, from, from + delta, Quat(1, 0, 0, 0), accept_, delta / len, hit)) return false;
    touches.push_back({hit.rec, hit.point, hit.normal});
    return true;
  }

  // A capsule resting on an edge reports the edge's rounded normal; the face under the contact is
  // what decides whether the ground is walkable.
  Vec3 GroundNormal(const PhysicsWorld::Impl::SweepHit& hit, const Vec3& capsuleCenter) {
    if (hit.normal.y >= cosLimit_) return hit.normal;
    Vec3 out(hit.point.x - capsuleCenter.x, 0, hit.point.z - capsuleCenter.z);
    out = glm::length2(out) > 1e-10f ? glm::normalize(out) * 0.01f : Vec3(0);
    Vec3 from = hit.point + out + Vec3(0, 0.05f, 0), to = from - Vec3(0, 0.1f, 0);
    const btCollisionObject* target =
        hit.rec->object ? hit.rec->object.get() : (hit.rec->body ? hit.rec->body->rigid.get() : nullptr);
    if (!target) return hit.normal;
    btCollisionWorld::ClosestRayResultCallback cb(ToBt(from), ToBt(to));
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(ToBt(from));
    b.setOrigin(ToBt(to));
    m_.world->rayTestSingle(a, b, const_cast<btCollisionObject*>(target), target->getCollisionShape(),
                            target->getWorldTransform(), cb);
    if (!cb.hasHit()) return hit.normal;
    Vec3 n = glm::normalize(FromBt(cb.m_hitNormalWorld));
    return n.y > hit.normal.y ? n : hit.normal;
  }

  // Pushes the capsule out of whatever it overlaps (a door swung into it, a taller crouch height).
  Vec3 Depenetrate(Vec3 pos) {
    for (int iter = 0; iter < 4; ++iter) {
      btCollisionObject probe;
      probe.setCollisionShape(&capsule_);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      probe.setUserIndex(int(OwnerKind::Query));
      struct Cb : btCollisionWorld::ContactResultCallback {
        Mover& mv;
        const btCollisionObject* probe;
        float depth = 0;
        Vec3 normal{0};
        Cb(Mover& m, const btCollisionObject* p) : mv(m), probe(p) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
          auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
          if (o->getUserIndex() == int(OwnerKind::Collider))
            return mv.accept_(*static_cast<const ColliderRec*>(o->getUserPointer()));
          return o->getUserIndex() == int(OwnerKind::Body);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
          bool probeFirst = w0->getCollisionObject() == probe;
          const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
          ColliderRec* rec = mv.m_.ColliderOf(other, probeFirst ? index1 : index0);
          if (!rec || !mv.accept_(*rec)) return 0;
          float d = -cp.getDistance();
          if (d > depth) {
            depth = d;
            // Bullet's normal points from the second object toward the first.
            normal = FromBt(cp.m_normalWorldOnB) * (probeFirst ? 1.f : -1.f);
          }
          return 0;
        }
      } cb(*this, &probe);
      m_.world->contactTest(&probe, cb);
      if (cb.depth <= 1e-4f || glm::length2(cb.normal) < 1e-8f) break;
      pos += glm::normalize(cb.normal) * (cb.depth + 1e-3f);
    }
    return pos;
  }

  struct Result {
    Vec3 pos;
    uint32_t flags = 0;
    bool grounded = false;
    bool landedSteep = false;
    float groundY = -1e30f;  // height of the ground contact found by the down pass
    float firstTravel = 1e30f;  // how far the first slide got before it hit something
    float firstWallY = -1e30f;  // height of the first steep face the slide hit
    bool failed = false;
  };

  // One piece of the motion, lifting by `lift` first (a step) when asked.
  // A stepped attempt gives up as soon as its first slide gets no further than `mustBeat`.
  Result Attempt(const Vec3& start, const Vec3& d, float lift, bool snap, float mustBeat = -1) {
    Result r;
    Vec3 p = start;
    const Vec3 up = math::kUp;
    PhysicsWorld::Impl::SweepHit hit;

    // Up: the upward part of the motion, or the step height.
    float upWanted = std::max(d.y, 0.f) + lift;
    float liftDone = 0;
    if (upWanted > 0) {
      float moved = upWanted;
      if (Sweep(p, up * upWanted, hit)) {
        moved = std::max(0.f, hit.fraction * upWanted - skin_);
        if (d.y > 0) r.flags |= CollidedAbove;
      }
      p += up * moved;
      liftDone = std::min(lift, moved);
    }

    // Side: collide and slide.
    Vec3 remaining(d.x, 0, d.z);
    for (int i = 0; i < kSlideIterations && glm::length2(remaining) > 1e-12f; ++i) {
      if (!Sweep(p, remaining, hit)) {
        p += remaining;
        break;
      }
      float dist = glm::length(remaining);
      Vec3 dir = remaining / dist;
      float into = std::max(-glm::dot(dir, hit.normal), 0.05f);
      float travel = math::Clamp(hit.fraction * dist - skin_ / into, 0.f, dist);
      if (i == 0) {
        r.firstTravel = travel;
        if (hit.normal.y < cosLimit_) r.firstWallY = hit.point.y;
        if (lift > 0 && travel <= mustBeat + 1e-4f && hit.normal.y < cosLimit_) {
          r.failed = true;  // the obstacle is as close up there: it is a wall, not a step
          return r;
        }
      }
      p += dir * travel;
      Vec3 rest = remaining - dir * travel;
      if (hit.normal.y >= cosLimit_) {
        rest -= hit.normal * glm::dot(rest, hit.normal);  // up a walkable incline
      } else {
        r.flags |= CollidedSides;
        Vec3 wall(hit.normal.x, 0, hit.normal.z);
        if (glm::length2(wall) < 1e-8f) break;
        wall = glm::normalize(wall);
        rest -= wall * glm::dot(rest, wall);  // along the wall, never up a steep face
        rest.y = std::min(rest.y, 0.f);
      }
      remaining = rest;
    }

    // Down: undo the step, apply the downward motion, snap to ground within reach.
    float downWanted = std::max(-d.y, 0.f) + liftDone;
    float reach = downWanted + (snap ? cc_.stepOffset + skin_ : 0.f);
    if (reach > 0) {
      if (Sweep(p, -up * reach, hit)) {
        float travel = std::max(0.f, hit.fraction * reach - skin_);
        hit.normal = GroundNormal(hit, p - up * (hit.fraction * reach));
        if (travel > downWanted + 1e-5f && !(hit.normal.y >= cosLimit_)) {
          // Steep ground only within the snap reach: do not pull the character onto it.
          p -= up * downWanted;
          touches.pop_back();
        } else {
          p -= up * travel;
          r.groundY = hit.point.y;
          if (hit.normal.y > 0.05f) {
            r.flags |= CollidedBelow;
            r.grounded = true;
          }
          if (hit.normal.y < cosLimit_) {
            r.landedSteep = true;
            // Too steep to stand on: the rest of the fall slides down the face.
            Vec3 slide = -up * std::max(0.f, downWanted - travel);
            for (int i = 0; i < 2 && glm::length2(slide) > 1e-12f; ++i) {
              slide -= hit.normal * glm::dot(slide, hit.normal);
              if (!Sweep(p, slide, hit)) {
                p += slide;
                break;
              }
              float dist = glm::length(slide);
              Vec3 dir = slide / dist;
              float into = std::max(-glm::dot(dir, hit.normal), 0.05f);
              float travel2 = math::Clamp(hit.fraction * dist - skin_ / into, 0.f, dist);
              p += dir * travel2;
              slide = dir * (dist - travel2);
            }
          }
        }
      } else {
        p -= up * downWanted;
      }
    }
    r.pos = p;
    return r;
  }

  Result Piece(const Vec3& start, const Vec3& d, bool wasGrounded) {
    bool horizontal = d.x * d.x + d.z * d.z > 1e-12f;
    bool snap = wasGrounded && d.y <= 0;
    Result flat = Attempt(start, d, 0, snap);
    // Only an obstacle in the way is worth a step, and a step must get further along.
    if (!(flat.flags & CollidedSides) || !wasGrounded || !horizontal || d.y > 0 || cc_.stepOffset <= 0) return flat;
    // Touched above the step's reach: a wall, and no step can get over it.
    float feet = start.y - halfHeight_;
    if (flat.firstWallY - feet > cc_.stepOffset + skin_) return flat;
    size_t mark = touches.size();
    Result stepped = Attempt(start, d, cc_.stepOffset, snap, flat.firstTravel);
    if (stepped.failed) {
      touches.resize(mark);
      return flat;
    }
    auto progress = [&](const Result& r) {
      Vec3 moved = r.pos - start;
      return moved.x * d.x + moved.z * d.z;
    };
    // The ground stepped onto may be no higher than the step offset above the feet.
    if (!stepped.landedSteep && stepped.groundY - feet <= cc_.stepOffset + skin_ &&
        stepped.pos.y - start.y <= cc_.stepOffset + 1e-4f &&
        progress(stepped) > progress(flat) + 1e-5f)
      return stepped;
    touches.resize(mark);
    return flat;
  }

  std::vector<Touch> touches;

 private:
  friend struct Cb;
  PhysicsWorld::Impl& m_;
  CharacterController& cc_;
  ColliderRec* self_;
  btCapsuleShape capsule_;
  float halfHeight_;
  float cosLimit_;
  float skin_;
  int layer_;

 public:
  std::function<bool(const ColliderRec&)> accept_;
};

}  // namespace

struct CharacterController::StillMove {
  // What the move depended on.
  Vec3 feet{0}, offset{0}, motion{0};
  uint32_t startFlags = 0;
  uint64_t fingerprint = 0, layerMatrix = 0;
  float stepOffset = 0, slopeLimit = 0, skinWidth = 0;
  int layer = 0;
  std::vector<PhysicsWorld::Impl::Neighbour> neighbours;
  std::vector<PhysicsWorld::Impl::Neighbour> now;  // the neighbourhood as it is, reused from call to call
  // What it found.
  uint32_t flags = 0;
  struct Contact {
    ColliderRec* rec;
    Vec3 point, normal;
  };
  std::vector<Contact> touches;

  bool SameMove(const CharacterController& cc, const Vec3& f, const Vec3& o, const Vec3& m, uint64_t fp) const {
    return f == feet && o == offset && m == motion && cc.flags_ == startFlags && fp == fingerprint &&
           cc.stepOffset == stepOffset && cc.slopeLimit == slopeLimit && cc.skinWidth == skinWidth &&
           cc.gameObject().layer == layer && Physics::layerMatrixVersion() == layerMatrix;
  }
};

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

uint32_t CharacterController::Move(const Vec3& motion) {
  auto* world = engine().Get<PhysicsWorld>();
  if (!world || !isActiveAndEnabled()) return 0;  // a disabled controller leaves its transform alone
  if (glm::length(motion) < minMoveDistance) return flags_;
  PhysicsWorld::Impl& m = world->impl();
  m.SyncIfStale();
  auto* self = static_cast<ColliderRec*>(backend());

  Transform& t = transform();
  const float r = std::max(radius, 0.01f);
  const float h = std::max(height, 2 * r);
  const Vec3 offset = t.rotation() * center;
  const Vec3 startFeet = t.position();
  Vec3 pos = startFeet + offset;
  const float length = glm::length(motion);

  Mover mover(m, *this, self, r, h);
  const uint64_t fingerprint = shapeFingerprint();
  // Everything the sweeps below can reach from here.
  const float reach = length + std::max(stepOffset, 0.f) + std::max(skinWidth, 1e-3f) + 0.1f;
  const Vec3 regionHalf(r + reach, 0.5f * h + reach, r + reach);
  auto look = [&](std::vector<PhysicsWorld::Impl::Neighbour>& out) {
    m.Neighbourhood(startFeet + offset - regionHalf, startFeet + offset + regionHalf, mover.accept_, out);
  };

  // The same push from the same spot, with nothing around moved, added or taken away since: the
  // sweeps would find what they found last time.
  bool replayed = false;
  if (still_ && still_->SameMove(*this, startFeet, offset, motion, fingerprint)) {
    look(still_->now);
    replayed = still_->now == still_->neighbours;
  }

  uint32_t flags = 0;
  if (replayed) {
    flags = still_->flags;
    for (const StillMove::Contact& c : still_->touches) mover.touches.push_back({c.rec, c.point, c.normal});
  } else {
    if (pos != lastCapsuleCenter_ || m.changeCount != lastWorldChange_ || fingerprint != lastFingerprint_)
      pos = mover.Depenetrate(pos);
    // Pieces no longer than the radius, so that no single slide skips past a wall's corner.
    int pieces = std::clamp(static_cast<int>(std::ceil(length / r)), 1, kMaxSubSteps);
    Vec3 piece = motion / float(pieces);
    bool grounded = isGrounded();
    for (int i = 0; i < pieces; ++i) {
      Mover::Result res = mover.Piece(pos, piece, grounded);
      pos = res.pos;
      grounded = res.grounded;
      flags |= res.flags & (CollidedSides | CollidedAbove);
      if (res.grounded) flags |= CollidedBelow;
      if (i + 1 < pieces) flags &= ~uint32_t(CollidedBelow);
    }
    if (grounded) flags |= CollidedBelow;
  }
  const uint32_t startFlags = flags_;
  flags_ = flags;

  const Vec3 feet = replayed ? startFeet : pos - offset;
  if (!replayed) t.SetPosition(feet);
  lastCapsuleCenter_ = t.position() + offset;
  lastWorldChange_ = m.changeCount;
  lastFingerprint_ = fingerprint;
  float dt = engine().time.deltaTime;
  velocity_ = dt > 0 ? (feet - startFeet) / dt : Vec3(0);
  if (self && !replayed) {
    // Triggers and rays see the capsule where it now stands.
    if (self->object && self->fingerprint == shapeFingerprint()) m.PlaceStandalone(*self);
  }

  if (!replayed) {
    if (feet == startFeet && t.position() == startFeet) {
      if (!still_) still_ = std::make_unique<StillMove>();
      StillMove& s = *still_;
      s.feet = startFeet;
      s.offset = offset;
      s.motion = motion;
      s.startFlags = startFlags;
      s.fingerprint = fingerprint;
      s.layerMatrix = Physics::layerMatrixVersion();
      s.stepOffset = stepOffset;
      s.slopeLimit = slopeLimit;
      s.skinWidth = skinWidth;
      s.layer = gameObject().layer;
      s.flags = flags;
      s.touches.clear();
      for (const Touch& c : mover.touches) s.touches.push_back({c.rec, c.point, c.normal});
      look(s.neighbours);
    } else {
      still_.reset();
    }
  }

  // One report per collider touched, with its first contact.
  if (!mover.touches.empty()) {
    Vec3 dir = length > 0 ? motion / length : Vec3(0);
    std::vector<Ref<Collider>> seen;
    std::vector<ControllerColliderHit> hits;
    for (const Touch& touch : mover.touches) {
      Collider* c = touch.rec->collider;
      if (std::any_of(seen.begin(), seen.end(), [&](const Ref<Collider>& s) { return s.Get() == c; })) continue;
      seen.emplace_back(c);
      ControllerColliderHit hit;
      hit.controller = this;
      hit.collider = c;
      hit.gameObject = &c->gameObject();
      hit.rigidbody = c->attachedRigidbody();
      hit.material = c->material.get();
      hit.point = touch.point;
      hit.normal = touch.normal;
      hit.moveDirection = dir;
      hit.moveLength = glm::length(feet - startFeet);
      hits.push_back(hit);
    }
    Ref<CharacterController> me(this);
    for (size_t i = 0; i < hits.size(); ++i) {
      if (!seen[i].Get() || !me.Get()) continue;
      std::vector<Ref<Component>> targets;
      for (auto& comp : gameObject().components()) targets.emplace_back(comp.get());
      for (auto& target : targets)
        if (Component* comp = target.Get()) comp->OnControllerColliderHit(hits[i]);
    }
  }
  return flags_;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
  float dt = engine().time.deltaTime;
  const float g = engine().Get<PhysicsWorld>() ? engine().Get<PhysicsWorld>()->gravity().y : -9.81f;
  simpleMoveFall_ = isGrounded() ? g * dt : simpleMoveFall_ + g * dt;
  Move(Vec3(speed.x * dt, simpleMoveFall_ * dt, speed.z * dt));
  return isGrounded();
}

void CharacterController::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
  float r = std::max(radius, 0.01f);
  // Always upright, like the capsule that moves.
  AppendCapsule(transform().position() + transform().rotation() * center, Quat(1, 0, 0, 0), r,
                std::max(0.f, height * 0.5f - r), vertices, indices);
}

Bounds CharacterController::worldBounds() const {
  float r = std::max(radius, 0.01f);
  float half = std::max(0.f, height * 0.5f - r);
  Vec3 c = transform().position() + transform().rotation() * center;
  return Bounds::FromMinMax(c - Vec3(r, half + r, r), c + Vec3(r, half + r, r));
}

Collider::LocalShape CharacterController::localShape() const {
  LocalShape s;
  s.kind = LocalShape::Kind::Capsule;
  s.center = center;
  s.radius = std::max(radius, 0.01f);
  s.height = std::max(height, 2 * s.radius);
  return s;
}

uint64_t CharacterController::shapeFingerprint() const {
  uint64_t h = 1469598103934665603ull;
  for (float f : {center.x, center.y, center.z, radius, height}) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  }
  return h;
}

void CharacterController::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("height", height);
  v("radius", radius);
  v("stepOffset", stepOffset);
  v("slopeLimit", slopeLimit);
  v("skinWidth", skinWidth);
  v("minMoveDistance", minMoveDistance);
}

}  // namespace murkel
