/*
 * Supplies the fixture for physics tests: helpers that place objects in an engine's scene, and a
 * component that drives a character controller each time it is updated. Tests place objects, set
 * the walker's wish, then call Frames to advance engine, world and walker together.
 */
#pragma once
// A small level built in code: an engine with a physics world, boxes, and a walking capsule.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace murkel::test {

// Walks its controller like the game's walker: a wished horizontal velocity, gravity, jumps.
class TestWalker : public Component {
 public:
  Vec3 wish{0};
  float verticalSpeed = 0;
  float gravity = -9.81f;
  int groundedFrames = 0, airborneFrames = 0;
  uint32_t flagsSeen = 0;
  void Jump(float speed) { verticalSpeed = speed; }
  void Update() override {
    auto* cc = gameObject().GetComponent<CharacterController>();
    float dt = engine().time.deltaTime;
    // Only a falling speed is reset, so a jump started on the ground survives. The small downward
    // speed keeps pushing the capsule onto the floor: -2 becomes about -2.16 after gravity at 1/60
    // s, instead of growing for as long as it stands.
    if (cc->isGrounded() && verticalSpeed < 0) verticalSpeed = -2.f;
    verticalSpeed += gravity * dt;
    flagsSeen |= cc->Move(Vec3(wish.x * dt, verticalSpeed * dt, wish.z * dt));
    (cc->isGrounded() ? groundedFrames : airborneFrames)++;
  }
};

class PhysicsScene {
 public:
  // The layer table belongs to no engine, so pairs ignored in one test would carry over to the
  // next; it is reset on both ends.
  PhysicsScene() { Physics::ResetLayerCollisions(); }
  ~PhysicsScene() { Physics::ResetLayerCollisions(); }

  // Must stay declared before world, which is built from it and has to be destroyed first.
  Engine engine;
  PhysicsWorld world{engine};

  GameObject& Box(const std::string& name, const Vec3& center, const Vec3& size, const Vec3& eulerDeg = Vec3(0),
                  int layer = 0) {
    GameObject& go = engine.scene().CreateObject(name);
    go.layer = layer;
    go.transform().SetPositionAndRotation(center, math::Euler(eulerDeg));
    go.AddComponent<BoxCollider>()->size = size;
    return go;
  }
  // A floor whose top is at y = 0.
  GameObject& Floor(float half = 20) { return Box("floor", Vec3(0, -0.5f, 0), Vec3(2 * half, 1, 2 * half)); }

  CharacterController& Player(const Vec3& feet, int layer = 0) {
    GameObject& go = engine.scene().CreateObject("player");
    go.tag = "Player";
    go.layer = layer;
    go.transform().SetPosition(feet);
    auto* cc = go.AddComponent<CharacterController>();
    // Lifts the capsule so that the object's own position is at the feet.
    cc->center = Vec3(0, 1, 0);
    go.AddComponent<TestWalker>();
    return *cc;
  }
  static TestWalker& Walker(CharacterController& cc) { return *cc.gameObject().GetComponent<TestWalker>(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
};

}  // namespace murkel::test
