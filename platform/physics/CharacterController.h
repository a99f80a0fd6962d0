#pragma once
// A capsule that the game moves by hand: collide and slide against the world, climb steps, refuse
// steep slopes, never pass through walls however fast it is pushed. It applies no gravity itself
// (the walker does) except through SimpleMove. Its capsule is a collider: triggers see it and
// rays hit it. While disabled, moving its transform moves it and the capsule takes part in nothing.
#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace murkel {

class CharacterController : public Collider {
 public:
  float height = 2.f;       // full height of the capsule, caps included
  float radius = 0.5f;
  float stepOffset = 0.3f;  // highest ledge climbed without a jump
  float slopeLimit = 45.f;  // steepest walkable slope, degrees
  float skinWidth = 0.02f;  // the gap kept to surfaces
  float minMoveDistance = 0.f;

  // Moves by `motion` (world space) and returns which sides touched something (CollisionFlags bits).
  uint32_t Move(const Vec3& motion);
  // Moves at `speed` (units per second, horizontal) with gravity; true when grounded afterwards.
  bool SimpleMove(const Vec3& speed);

  bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
  uint32_t collisionFlags() const { return flags_; }
  // What the last Move achieved, per second of game time.
  Vec3 velocity() const { return velocity_; }

  CharacterController();
  ~CharacterController() override;

  bool isCharacter() const override { return true; }
  void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
  Bounds worldBounds() const override;
  LocalShape localShape() const override;
  uint64_t shapeFingerprint() const override;
  void Fields(FieldVisitor& v) override;

 private:
  uint32_t flags_ = 0;
  Vec3 velocity_{0};
  float simpleMoveFall_ = 0;
  // Where the last Move left the capsule, and the world as it was then.
  Vec3 lastCapsuleCenter_{1e30f};
  uint64_t lastWorldChange_ = ~0ull;
  uint64_t lastFingerprint_ = 0;
  // The last move that left the capsule where it started (standing still, or pushing against a
  // wall), kept so the same move in an unchanged neighbourhood is answered without sweeping.
  struct StillMove;
  std::unique_ptr<StillMove> still_;
};

}  // namespace murkel
