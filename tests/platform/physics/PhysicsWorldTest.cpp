#include <map>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"
#include "platform/physics/TriggerRelay.h"

namespace murkel::test {
namespace {

constexpr int kItems = 8, kWalls = 9;

struct RayCase {
  const char* name;
  LayerMask mask;
  QueryTriggerInteraction triggers;
  // Null also steers the test: it then expects a miss and stops before reading the hit, which
  // would have no collider to name.
  const char* expected;  // nullptr: no hit
  // Distance to the near face, which is the centre's z minus half the depth: the volume at 3 gives
  // 2.5, the item at 5 gives 4.5 and the wall at 10 gives 9.5.
  float distance;
};

void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RaycastMask : public ::testing::TestWithParam<RayCase> {};

TEST_P(RaycastMask, HitsTheNearestColliderOnItsLayers) {
  PhysicsScene s;
  // The trigger stands in front of the item on the same layer, so the case that ignores triggers
  // passes only if the ray goes on through it to the item.
  GameObject& volume = s.Box("volume", Vec3(0, 0, 3), Vec3(2, 2, 1), Vec3(0), kItems);
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  s.Box("item", Vec3(0, 0, 5), Vec3(1), Vec3(0), kItems);
  s.Box("wall", Vec3(0, 0, 10), Vec3(4, 4, 1), Vec3(0), kWalls);
  const RayCase& c = GetParam();
  RaycastHit hit;
  bool got = Physics::Raycast(s.engine, Vec3(0), Vec3(0, 0, 1), hit, 50, c.mask, c.triggers);
  ASSERT_EQ(got, c.expected != nullptr);
  if (!got) return;
  EXPECT_EQ(hit.collider->gameObject().name, c.expected);
  EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastMask,
    ::testing::Values(RayCase{"Everything", LayerMask::Everything(), QueryTriggerInteraction::Ignore, "item", 4.5f},
                      RayCase{"WithTriggers", LayerMask::Everything(), QueryTriggerInteraction::Collide, "volume", 2.5f},
                      RayCase{"WallsOnly", LayerMask::Of(kWalls), QueryTriggerInteraction::Collide, "wall", 9.5f},
                      RayCase{"OtherLayer", LayerMask::Of(3), QueryTriggerInteraction::Collide, nullptr, 0},
                      RayCase{"ItemsOnly", LayerMask::Of(kItems), QueryTriggerInteraction::Ignore, "item", 4.5f}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(PhysicsRaycast, StopsAtMaxDistanceAndSkipsDisabledColliders) {
  PhysicsScene s;
  GameObject& item = s.Box("item", Vec3(0, 0, 5), Vec3(1));
  RaycastHit hit;
  // The near face is at 4.5, so 4.4 falls just short and 4.6 just reaches it.
  EXPECT_FALSE(s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 4.4f));
  EXPECT_TRUE(s.world.Raycast(Vec3(0), Vec3(0, 0, 2), hit, 4.6f));  // direction need not be unit
  // Disabling the collider, and later deactivating its object, must count at once: no frame runs
  // before the next ray.
  item.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 50));
  item.GetComponent<BoxCollider>()->SetEnabled(true);
  item.SetActive(false);
  EXPECT_FALSE(s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 50));
}

TEST(PhysicsRaycast, AllHitsComeNearestFirst) {
  PhysicsScene s;
  // Created out of order, so the expected sequence can't come from creation order. The box named
  // aside spans x from 2.5 to 3.5 and must not appear.
  s.Box("far", Vec3(0, 0, 9), Vec3(1));
  s.Box("near", Vec3(0, 0, 3), Vec3(1));
  s.Box("middle", Vec3(0, 0, 6), Vec3(1));
  s.Box("aside", Vec3(3, 0, 6), Vec3(1));
  auto hits = Physics::RaycastAll(s.engine, Vec3(0), Vec3(0, 0, 1), 50);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name, "near");
  EXPECT_EQ(hits[1].collider->gameObject().name, "middle");
  EXPECT_EQ(hits[2].collider->gameObject().name, "far");
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);
}

TEST(PhysicsRaycast, SeesObjectsMovedSinceTheLastFrameAndFillsLightmapCoordinates) {
  PhysicsScene s;
  GameObject& door = s.Box("door", Vec3(0, 0, 5), Vec3(1));
  // This frame lets the world take in the door at its first place, so the ray after the move would
  // catch a stale position.
  s.Frames(1);
  door.transform().SetPosition(Vec3(4, 0, 5));
  s.Frames(1);
  RaycastHit hit;
  EXPECT_FALSE(s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 50));
  ASSERT_TRUE(s.world.Raycast(Vec3(4, 0, 0), Vec3(0, 0, 1), hit, 50));
  EXPECT_FALSE(hit.hasLightmapCoord);
  // The hook decides for each hit whether there is a coordinate; returning false leaves the hit
  // without one. Here it returns the hit point's x and y, so the ray at x = 4.25 must come back
  // with 4.25.
  s.world.lightmapCoordHook = [&](const Collider& c, const Vec3& p, int, int& index, Vec2& uv) {
    if (&c.gameObject() != &door) return false;
    index = 2;
    uv = Vec2(p.x, p.y);
    return true;
  };
  ASSERT_TRUE(s.world.Raycast(Vec3(4.25f, 0.1f, 0), Vec3(0, 0, 1), hit, 50));
  EXPECT_TRUE(hit.hasLightmapCoord);
  EXPECT_EQ(hit.lightmapIndex, 2);
  EXPECT_NEAR(hit.lightmapCoord.x, 4.25f, 1e-4f);
}

TEST(PhysicsRaycast, SeesShapesAndFlagsEditedInCodeFromTheNextFrameOn) {
  struct Edit {
    const char* name;
    std::function<void(GameObject& box)> apply;
    // Near face after the edit, with the box at z = 5: size 3 gives 5 - 1.5 = 3.5, a centre moved
    // by -2 gives 3 - 0.5 = 2.5, and scale 2 gives 5 - 1 = 4.
    float distance;  // -1: no hit
  } edits[] = {
      {"unchanged", [](GameObject&) {}, 4.5f},
      {"grown", [](GameObject& b) { b.GetComponent<BoxCollider>()->size = Vec3(3); }, 3.5f},
      {"centre moved", [](GameObject& b) { b.GetComponent<BoxCollider>()->center = Vec3(0, 0, -2); }, 2.5f},
      {"scaled", [](GameObject& b) { b.transform().SetLocalScale(Vec3(2)); }, 4.f},
      {"made a trigger", [](GameObject& b) { b.GetComponent<BoxCollider>()->isTrigger = true; }, -1},
      {"moved to another layer", [](GameObject& b) { b.layer = 5; }, -1},
      {"switched off", [](GameObject& b) { b.GetComponent<BoxCollider>()->SetEnabled(false); }, -1},
  };
  for (const Edit& e : edits) {
    PhysicsScene s;
    GameObject& box = s.Box("box", Vec3(0, 0, 5), Vec3(1));
    // The world must already know the box before the edit. Size, centre, trigger flag and layer
    // are plain fields with no setter to announce a change, so the one frame after the edit has to
    // pick it up.
    s.Frames(2);
    e.apply(box);
    s.Frames(1);
    RaycastHit hit;
    // The mask has only bit 0 set, so the box is found on layer 0 and lost once it moves to layer
    // 5.
    const bool got = s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20, LayerMask{1u});
    ASSERT_EQ(got, e.distance >= 0) << e.name;
    if (got) {
      EXPECT_NEAR(hit.distance, e.distance, 1e-3f) << e.name;
    }
  }
}

TEST(PhysicsRaycast, MeshColliderReportsTheTriangleHit) {
  PhysicsScene s;
  GameObject& go = s.engine.scene().CreateObject("ground");
  auto* mesh = go.AddComponent<MeshCollider>();
  // The two triangles share the diagonal x = z and are wound to face up. The point (3, -1) lies on
  // the side of vertex 1, which is triangle 0; (-3, 1) lies on the side of vertex 3, which is
  // triangle 1.
  mesh->SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  RaycastHit hit;
  ASSERT_TRUE(s.world.Raycast(Vec3(3, 2, -1), Vec3(0, -1, 0), hit, 10));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_EQ(hit.triangleIndex, 0);
  EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
  ASSERT_TRUE(s.world.Raycast(Vec3(-3, 2, 1), Vec3(0, -1, 0), hit, 10));
  EXPECT_EQ(hit.triangleIndex, 1);
}

// Counts the callbacks an object receives.
class Recorder : public Component {
 public:
  // Reading a key that was never counted adds it with 0, so tests can compare against 0 without
  // looking it up first.
  std::map<std::string, int> calls;
  std::vector<Collision> collisions;
  void OnTriggerEnter(Collider& o) override { ++calls["enter:" + o.gameObject().name]; }
  void OnTriggerStay(Collider& o) override { ++calls["stay:" + o.gameObject().name]; }
  void OnTriggerExit(Collider& o) override { ++calls["exit:" + o.gameObject().name]; }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    ++calls["collision:" + c.gameObject->name];
  }
};

struct TriggerFixture {
  // Declared first because the constructor fills it and the pointers below refer to objects made
  // in its scene; they are of no use once it is gone.
  PhysicsScene s;
  GameObject* volume;
  Recorder* atVolume;
  CharacterController* player;
  Recorder* atPlayer;
  TriggerFixture() {
    s.Floor();
    volume = &s.Box("room", Vec3(0, 1.5f, 5), Vec3(4, 3, 2));  // z from 4 to 6
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    atVolume = volume->AddComponent<Recorder>();
    player = &s.Player(Vec3(0));
    atPlayer = player->gameObject().AddComponent<Recorder>();
  }
};

TEST(PhysicsTrigger, EnterAndExitFireOnceEachAndExitComesPromptly) {
  TriggerFixture f;
  PhysicsScene::Walker(*f.player).wish = Vec3(0, 0, 4);
  int exitFrame = -1;
  float zWhenOut = 0;
  // At 4 units a second the player needs about 98 frames to bring its trailing edge from -0.5 to
  // 6, so 150 leaves room to spare. The loop stops at the first exit so that the position checked
  // below is the one at that moment.
  for (int frame = 0; frame < 150 && exitFrame < 0; ++frame) {
    f.s.Frames(1);
    if (f.atVolume->calls["exit:player"] > 0) exitFrame = frame;
    if (f.player->transform().position().z - 0.5f > 6.f && zWhenOut == 0) zWhenOut = f.player->transform().position().z;
  }
  EXPECT_EQ(f.atVolume->calls["enter:player"], 1);
  EXPECT_EQ(f.atVolume->calls["exit:player"], 1);
  EXPECT_EQ(f.atPlayer->calls["enter:room"], 1);
  EXPECT_EQ(f.atPlayer->calls["exit:room"], 1);
  EXPECT_GT(f.atVolume->calls["stay:player"], 10);
  // Out of the box by its radius within two fixed steps of leaving it.
  EXPECT_LT(f.player->transform().position().z - 0.5f - 6.f, 4.f * 0.05f);
  // Walking on must not bring a second enter or exit.
  f.s.Frames(60);
  EXPECT_EQ(f.atVolume->calls["enter:player"], 1);
  EXPECT_EQ(f.atVolume->calls["exit:player"], 1);
  EXPECT_EQ(f.atVolume->calls["stay:player"] > 0, true);
}

TEST(PhysicsTrigger, TouchingCountsAndAGapDoesNot) {
  // A ball moved by its transform up to a trigger box whose face is at x = 1.
  struct Case {
    const char* name;
    float gap;  // between the ball's surface and the face; negative: inside
    bool inside;
  } cases[] = {{"deep inside", -1.2f, true}, {"just in", -0.01f, true}, {"touching", 0.0005f, true},
               {"a hair apart", 0.01f, false}, {"far", 2.f, false}};
  for (const Case& c : cases) {
    PhysicsScene s;
    GameObject& volume = s.Box("volume", Vec3(0), Vec3(2, 2, 2));
    volume.GetComponent<BoxCollider>()->isTrigger = true;
    auto* seen = volume.AddComponent<Recorder>();
    GameObject& ball = s.engine.scene().CreateObject("ball");
    ball.transform().SetPosition(Vec3(5, 0, 0));
    ball.AddComponent<SphereCollider>()->radius = 0.25f;
    // The ball first settles well outside, so an enter can only come from the move that follows.
    s.Frames(2);
    // The centre goes one radius plus the gap beyond the face: a gap of -0.01 puts it at x = 1.24,
    // and 0.01 puts it at 1.26. The cases pin the contact tolerance between 0.0005, which counts,
    // and 0.01, which doesn't.
    ball.transform().SetPosition(Vec3(1 + 0.25f + c.gap, 0, 0));
    s.Frames(2);
    EXPECT_EQ(seen->calls["enter:ball"], c.inside ? 1 : 0) << c.name;
  }
}

TEST(PhysicsTrigger, ExitFiresWhenEitherSideIsSwitchedOffInside) {
  {
    TriggerFixture f;
    f.player->transform().SetPosition(Vec3(0, 0, 5));
    f.s.Frames(3);
    ASSERT_EQ(f.atVolume->calls["enter:player"], 1);
    f.volume->GetComponent<BoxCollider>()->SetEnabled(false);
    // Checked before another frame runs: switching the collider off must send the exit to the
    // other side during the call itself.
    EXPECT_EQ(f.atPlayer->calls["exit:room"], 1);
    f.s.Frames(3);
    // Still 1 after more frames, so the disabled volume has not been entered again.
    EXPECT_EQ(f.atPlayer->calls["enter:room"], 1);
  }
  {
    TriggerFixture f;
    f.player->transform().SetPosition(Vec3(0, 0, 5));
    f.s.Frames(3);
    f.s.engine.scene().Destroy(f.player->gameObject());
    // Unlike the disabled collider above, a destroyed player is given two frames before the exit
    // is checked.
    f.s.Frames(2);
    EXPECT_EQ(f.atVolume->calls["exit:player"], 1);
  }
}

TEST(PhysicsTrigger, RelayRunsItsEventsForTheTaggedObjectOnly) {
  TriggerFixture f;
  auto* relay = f.volume->AddComponent<TriggerRelay>();
  int entered = 0, left = 0;
  relay->onEnter.AddListener([&] { ++entered; });
  relay->onExit.AddListener([&] { ++left; });
  // An untagged crate falls through the volume first.
  GameObject& crate = f.s.Box("crate", Vec3(1.5f, 5, 5), Vec3(0.4f));  // lands beside the path
  crate.AddComponent<Rigidbody>();
  f.s.Frames(60);
  // Shows that the volume itself did see the crate, so the zero below means the relay filtered it
  // out and not that nothing touched.
  EXPECT_GE(f.atVolume->calls["enter:crate"], 1);
  EXPECT_EQ(entered, 0);
  PhysicsScene::Walker(*f.player).wish = Vec3(0, 0, 4);
  // The player covers 4 * 150 / 60 = 10 units, well past the far face at z = 6. It stood still
  // until now because its wish was zero.
  f.s.Frames(150);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
}

TEST(PhysicsRigidbody, ItemDroppedWithAnImpulseComesToRestOnTheFloor) {
  PhysicsScene s;
  s.Floor();
  GameObject& item = s.Box("bottle", Vec3(0, 1.2f, 0), Vec3(0.3f));
  auto* rec = item.AddComponent<Recorder>();
  s.Frames(2);  // held still as a static prop first
  EXPECT_NEAR(item.transform().position().y, 1.2f, 1e-5f);
  auto* body = item.AddComponent<Rigidbody>();  // dropped: the game adds a body at run time
  body->mass = 0.5f;
  // On a mass of 0.5 this is a velocity change of (1, 2, 0). It is given before any frame has run
  // with the new body, so it must be kept until the first step; the drift in x below depends on
  // it.
  body->AddImpulse(Vec3(0.5f, 1.f, 0.f));
  s.Frames(300);
  Vec3 p = item.transform().position();
  // Half the 0.3 box above a floor at y = 0.
  EXPECT_NEAR(p.y, 0.15f, 0.02f);
  EXPECT_GT(p.x, 0.3f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  ASSERT_FALSE(rec->collisions.empty());
  const Collision& first = rec->collisions.front();
  EXPECT_EQ(first.gameObject->name, "floor");
  EXPECT_GT(first.relativeSpeed, 3.f);  // it fell over a metre
  EXPECT_GT(first.normal.y, 0.9f);      // from the floor toward the item
}

TEST(PhysicsRigidbody, KinematicBodyFollowsItsTransformAndGravityCanBeOff) {
  PhysicsScene s;
  s.Floor();
  GameObject& held = s.Box("held", Vec3(0, 1, 0), Vec3(0.3f));
  auto* body = held.AddComponent<Rigidbody>();
  body->isKinematic = true;
  GameObject& floating = s.Box("floating", Vec3(3, 2, 0), Vec3(0.3f));
  floating.AddComponent<Rigidbody>()->useGravity = false;
  s.Frames(30);
  EXPECT_NEAR(held.transform().position().y, 1.f, 1e-5f);
  EXPECT_NEAR(floating.transform().position().y, 2.f, 1e-4f);
  held.transform().SetPosition(Vec3(0, 1, 2));
  s.Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(s.world.Raycast(Vec3(0, 1, -5), Vec3(0, 0, 1), hit, 20));
  // The moved box is centred on z = 2 with half size 0.15, so its near face is at 1.85. This shows
  // the collider follows the transform, not only the object.
  EXPECT_NEAR(hit.point.z, 1.85f, 1e-3f);
  // Thrown: no longer kinematic, it falls.
  body->isKinematic = false;
  // A velocity change leaves mass out: 3 units a second along z, starting from z = 2.
  body->AddForce(Vec3(0, 0, 3), ForceMode::VelocityChange);
  s.Frames(60);
  EXPECT_NEAR(held.transform().position().y, 0.15f, 0.03f);
  EXPECT_GT(held.transform().position().z, 2.5f);
}

TEST(PhysicsRigidbody, AKinematicBodyLeftAloneSleepsYetCarriesLoadsAndFollowsItsTransform) {
  PhysicsScene s;
  s.Floor();
  GameObject& shelf = s.Box("shelf", Vec3(0, 1, 0), Vec3(2, 0.1f, 1));
  auto* body = shelf.AddComponent<Rigidbody>();
  body->isKinematic = true;
  s.Frames(180);  // left alone: it stops costing contact work
  EXPECT_TRUE(body->IsSleeping());
  // A box dropped on the sleeping shelf still lands on it.
  GameObject& box = s.Box("box", Vec3(0, 2, 0), Vec3(0.3f));
  box.AddComponent<Rigidbody>()->mass = 0.5f;
  s.Frames(120);
  EXPECT_NEAR(box.transform().position().y, 1.05f + 0.15f, 0.03f);
  // Moved by the game, it wakes and is where it was put from the next frame on.
  shelf.transform().SetPosition(Vec3(0, 1, 3));
  s.Frames(2);  // at least one physics step
  EXPECT_FALSE(body->IsSleeping());
  RaycastHit hit;
  ASSERT_TRUE(s.world.Raycast(Vec3(0, 5, 3), Vec3(0, -1, 0), hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name, "shelf");
}

TEST(PhysicsRigidbody, IgnoredLayerPairsPassThroughEachOther) {
  PhysicsScene s;
  GameObject& floor = s.Floor();
  floor.layer = 12;
  GameObject& ghost = s.Box("ghost", Vec3(0, 1, 0), Vec3(0.3f), Vec3(0), 13);
  ghost.AddComponent<Rigidbody>();
  GameObject& crate = s.Box("crate", Vec3(2, 1, 0), Vec3(0.3f), Vec3(0), 14);
  crate.AddComponent<Rigidbody>();
  // Only the pair of floor and ghost is ignored. The crate on layer 14 is the control that shows
  // the floor still stops others. The setting outlives the call and is undone when the scene is
  // destroyed.
  Physics::IgnoreLayerCollision(12, 13);
  s.Frames(60);
  // The floor reaches down to y = -1, so the ghost's centre is below it and not merely sunk in.
  EXPECT_LT(ghost.transform().position().y, -1.f);
  EXPECT_NEAR(crate.transform().position().y, 0.15f, 0.03f);
}

TEST(PhysicsOverlapSphere, FindsThePlayerOnTheMaskedLayer) {
  constexpr int kPlayer = 10;
  PhysicsScene s;
  s.Floor();
  CharacterController& player = s.Player(Vec3(3, 0, 0), kPlayer);
  s.Frames(2);
  auto found = Physics::OverlapSphere(s.engine, Vec3(0, 1, 0), 3, LayerMask::Of(kPlayer));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], &player);
  // The capsule's near side is about 2.5 away, at x = 3 less its radius, so 3 reaches it and 2.4
  // doesn't. The query measures to the surface, not the centre.
  EXPECT_TRUE(Physics::OverlapSphere(s.engine, Vec3(0, 1, 0), 2.4f, LayerMask::Of(kPlayer)).empty());
  EXPECT_TRUE(Physics::OverlapSphere(s.engine, Vec3(0, 1, 0), 3, LayerMask::Of(kPlayer + 1)).empty());
  auto all = Physics::OverlapSphere(s.engine, Vec3(0, 1, 0), 3);
  EXPECT_EQ(all.size(), 2u);  // the floor too
}

TEST(PhysicsSphereCast, FindsTheFirstSurfaceInTheSweptPath) {
  PhysicsScene s;
  s.Box("post", Vec3(0.8f, 0, 5), Vec3(0.2f, 4, 0.2f));  // beside the line, within the radius
  RaycastHit hit;
  EXPECT_FALSE(s.world.Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20));
  // The post's near edge is at x = 0.7, so a ray along x = 0 misses while a radius of 0.75 catches
  // it. The sphere touches the corner at z = 4.9 with its centre near 4.63, so the distance stays
  // below 5.
  ASSERT_TRUE(Physics::SphereCast(s.engine, Vec3(0), 0.75f, Vec3(0, 0, 1), hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name, "post");
  EXPECT_LT(hit.distance, 5.f);
}

TEST(PhysicsWithoutWorld, QueriesAreSkipped) {
  Engine engine;
  GameObject& go = engine.scene().CreateObject("box");
  go.AddComponent<BoxCollider>();
  RaycastHit hit;
  // With no world for this engine, a query reports a miss or an empty list instead of failing.
  EXPECT_FALSE(Physics::Raycast(engine, Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
  EXPECT_TRUE(Physics::OverlapSphere(engine, Vec3(0), 3).empty());
  // A world created later picks up what already exists.
  PhysicsWorld world(engine);
  EXPECT_TRUE(Physics::Raycast(engine, Vec3(0, 0, -5), Vec3(0, 0, 1), hit));
}

}  // namespace
}  // namespace murkel::test

namespace murkel::test {
namespace {

// The interaction ray starts at the eyes, inside the player's own capsule.
TEST(PhysicsRaycast, RayStartingInsideAColliderPassesOutOfIt) {
  PhysicsScene s;
  s.Floor();
  s.Box("room", Vec3(0, 1, 0), Vec3(1, 1, 1));
  s.Box("far wall", Vec3(0, 1, 6), Vec3(10, 4, 0.2f));
  CharacterController& player = s.Player(Vec3(3, 0.2f, 3));
  // Gives the player, placed 0.2 above the floor, time to drop and come to rest, so the last ray
  // starts at its settled feet.
  s.Frames(30);
  RaycastHit hit;
  ASSERT_TRUE(s.world.Raycast(Vec3(3, 1.6f, 0), Vec3(0, 0, 1), hit, 20));
  EXPECT_EQ(hit.collider, &player);  // from outside it is hit
  // One origin is inside the box and the other inside the capsule. Both must skip the collider
  // they start in and reach the wall, whose x range of -5 to 5 covers both rays.
  for (Vec3 origin : {Vec3(0, 1, 0), Vec3(3, 1.6f, 3)}) {
    ASSERT_TRUE(s.world.Raycast(origin, Vec3(0, 0, 1), hit, 20)) << origin.z;
    EXPECT_EQ(hit.collider->gameObject().name, "far wall") << "from x " << origin.x;
  }
  // From the feet, on the capsule's surface, straight down: the ground, not the capsule.
  ASSERT_TRUE(s.world.Raycast(player.transform().position(), Vec3(0, -1, 0), hit, 2));
  EXPECT_EQ(hit.collider->gameObject().name, "floor");
}

}  // namespace
}  // namespace murkel::test
