#pragma once
// What physics queries and callbacks hand to the game: ray hits, contacts, controller touches.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Tags.h"

namespace murkel {

class Collider;
class Rigidbody;
class GameObject;
class CharacterController;
struct PhysicMaterial;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

enum class ForceMode {
  Force,           // mass × acceleration, over the next step
  Impulse,         // a change of momentum, at once
  VelocityChange,  // a change of velocity, at once, whatever the mass
  Acceleration     // a change of velocity over the next step, whatever the mass
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  int triangleIndex = -1;  // the mesh triangle hit, for mesh colliders; otherwise -1
  // The hit surface's baked light, when the renderer side knows it: the lightmap index of the
  // collider's renderer (-1: none) and the lightmap coordinate of the point.
  int lightmapIndex = -1;
  Vec2 lightmapCoord{0};
  bool hasLightmapCoord = false;
  GameObject* gameObject() const;
};

// A new contact between two colliders, as seen from one of them.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // ours
  Rigidbody* rigidbody = nullptr;    // the other's body, if any
  GameObject* gameObject = nullptr;  // the other's object
  Vec3 point{0};                     // a contact point
  Vec3 normal{0};                    // pointing from the other collider toward ours
  Vec3 relativeVelocity{0};          // ours minus the other's, as they met
  float relativeSpeed = 0;           // length of relativeVelocity
};

// A collider touched during CharacterController::Move.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  const PhysicMaterial* material = nullptr;  // the touched collider's shared material, or nullptr
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 moveDirection{0};  // normalised direction of the Move that touched it
  float moveLength = 0;   // how far that Move went
};

// Bits of CharacterController::Move's result.
enum CollisionFlags : uint32_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

}  // namespace murkel
