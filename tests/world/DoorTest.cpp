// Doors on a small level: locks and keys, the swing's 2 s without a collider, sliding doors used
// while they move, twin leaves and their scene events, and what a door does to the enemy's paths,
// asked of a real navigation mesh.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Tweener.h"
#include "player/ItemObject.h"
#include "tests/player/PlayerWorld.h"
#include "tests/support/RecordingAudio.h"
#include "world/DoorSystemCallback.h"

namespace murkel {
namespace {

using test::HeardSound;
using test::PlayerWorld;

// The shared level for the door tests: Door() builds a leaf, a test uses it and runs the world,
// and Heard() and FarEdge() tell what was heard and where the leaf stands. The recording audio
// writes into heard, so sounds add up over a whole test unless the test clears the list.
class Doors : public ::testing::Test {
 protected:
  Doors() {
    // The world comes with its own audio, which has to let go of the engine before the recording
    // one takes its place and attaches.
    world.audio->Detach();
    world.audio = test::RecordingAudio(heard);
    world.audio->Attach(world.engine);
    tweener.Install();
    player = &world.Player(Vec3(0, 0, -3));
  }
  // A destructor's body runs before the members are destroyed, so the doors go while the tweener,
  // the world and the list of sounds still exist.
  ~Doors() override { world.scene().DestroyEverything(); }

  // A 1.2 m leaf hinged at `hinge`, across +X, as the house's doors are.
  template <class T = DoorSystem_Tween>
  T& Door(const Vec3& hinge, const std::type_identity_t<std::function<void(T&)>>& configure = nullptr,
          bool carve = false) {
    Scene& scene = world.scene();
    scene.BeginBatch();
    GameObject& go = scene.CreateObject("Door");
    // The same layer that the use ray of the swing test is masked to; on another layer that ray
    // would miss the leaf.
    go.layer = 10;
    go.transform().SetPosition(hinge);
    auto* box = go.AddComponent<BoxCollider>();
    // The centre is half the size in x and y, so the box runs from x = 0 to 1.2 and y = 0 to 2.2.
    // The object's origin is therefore the hinge, and turning the object swings the leaf about its
    // edge.
    box->center = Vec3(0.6f, 1.1f, 0);
    box->size = Vec3(1.2f, 2.2f, 0.05f);
    auto* obstacle = go.AddComponent<NavMeshObstacle>();
    obstacle->center = box->center;
    obstacle->size = box->size;
    // What the scene gives the door: DoorPaths compares a door built with carving to one built
    // without.
    obstacle->carving = carve;
    auto* source = go.AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* door = go.AddComponent<T>();
    door->rotationAngle = -90;
    door->openSound = Asset<AudioClip>(test::ToneClip("open"));
    door->closeSound = Asset<AudioClip>(test::ToneClip("close"));
    door->lockedSound = Asset<AudioClip>(test::ToneClip("locked"));
    // Runs after the defaults, so a test can override any of them, as the twin does with its
    // rotationAngle, and before the batch ends, so the door begins with the values the test wants.
    if (configure) configure(*door);
    scene.EndBatch();
    world.Frame();
    return *door;
  }

  // Counts over everything heard so far, not just since the last use.
  int Heard(const std::string& clip) const {
    int n = 0;
    for (auto& s : heard) n += s.clip == clip;
    return n;
  }
  // The leaf's far edge, where it stands now.
  static Vec3 FarEdge(DoorSystem_Tween& door) { return door.transform().TransformPoint(Vec3(1.2f, 1.1f, 0)); }
  // A millimetre of tolerance absorbs the rounding of the tween and the rotation.
  static bool Near(const Vec3& a, const Vec3& b) { return glm::distance(a, b) < 1e-3f; }

  // Declared before world and so destroyed after it: the audio that fills this list belongs to
  // world.
  std::vector<HeardSound> heard;
  PlayerWorld world;
  Tweener tweener{world.engine};
  FirstPersonController* player = nullptr;
};

TEST_F(Doors, ALockedDoorOpensOnlyForTheKeyWhoseCodeIsItsKeyCode) {
  struct Case {
    const char* keyCode;
    const char* carried;
    bool opens;
  };
  const Case cases[] = {
      {"Key_Office", "Key_Office", true},
      {"Key_Office", "Key_ToyRooms", false},
      {"Key_Office", "", false},
      {"", "", false},        // an empty key code never unlocks,
      {"", "Guitar", false},  // whatever the player carries
      {"key_office", "Key_Office", false},
  };
  // One door per case, at the same place, destroyed at the end of the round so that two leaves
  // never overlap.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyCode) + " / carrying '" + c.carried + "'");
    auto& door = Door(Vec3(0), std::function<void(DoorSystem_Tween&)>([&](DoorSystem_Tween& d) {
                        d.locked = true;
                        d.keyCode = c.keyCode;
                      }));
    player->currentItemCode = c.carried;
    // The counts below are for one case, so sounds of the previous round must go.
    heard.clear();
    ScopedLogCapture log;
    door.Interaction();
    // Past the 2 s swing, so the leaf is at rest when its pose is read.
    world.Run(2.1);
    EXPECT_EQ(door.isOpen, c.opens);
    EXPECT_EQ(door.locked, !c.opens);
    // A closed leaf's far edge is at hinge + (1.2, 1.1, 0). Only an opened leaf is anywhere else,
    // so being near that point must equal not having opened.
    EXPECT_EQ(Near(FarEdge(door), Vec3(1.2f, 1.1f, 0)), !c.opens) << "the leaf moved";
    EXPECT_EQ(log->Count("Locked"), c.opens ? 0 : 1);
    EXPECT_EQ(Heard("locked"), c.opens ? 0 : 1);
    EXPECT_EQ(Heard("open"), c.opens ? 1 : 0);
    world.scene().Destroy(door.gameObject());
    world.Frame();
  }
}

TEST_F(Doors, TheKeyStaysInTheHandAndTheDoorStaysUnlockedAfterItIsDropped) {
  world.Floor();
  GameObject& hold = world.scene().CreateObject("Hold", &world.camera->transform());
  player->itemHoldPosition = &hold;
  world.scene().BeginBatch();
  GameObject& keyObject = world.scene().CreateObject("Key");
  keyObject.transform().SetPosition(Vec3(2, 1, -2));
  keyObject.AddComponent<BoxCollider>()->size = Vec3(0.1f);
  // Kinematic, so that gravity does not move the key before it is picked up.
  keyObject.AddComponent<Rigidbody>()->isKinematic = true;
  auto* key = keyObject.AddComponent<ItemObject>();
  key->itemCode = "Key_Office";
  world.scene().EndBatch();
  auto& door = Door(Vec3(0), std::function<void(DoorSystem_Tween&)>([](DoorSystem_Tween& d) {
                      d.locked = true;
                      d.keyCode = "Key_Office";
                    }));
  key->PickUp();
  door.Interaction();
  EXPECT_TRUE(door.isOpen);
  EXPECT_EQ(player->currentItem.Get(), key) << "the key stays in the hand";
  EXPECT_EQ(player->currentItemCode, "Key_Office");
  world.Run(2.1);
  // Dropping empties currentItemCode, so the two uses that follow have no key to offer and can
  // only work because the lock itself is gone.
  player->DropItem();
  ASSERT_EQ(player->currentItemCode, "");
  door.Interaction();
  world.Run(2.1);
  EXPECT_FALSE(door.isOpen);
  door.Interaction();
  EXPECT_TRUE(door.isOpen) << "unlocked for good";
}

TEST_F(Doors, ASwingingDoorTurns90DegreesAndCannotBeUsedAgainWithin2Seconds) {
  auto& door = Door(Vec3(0));
  auto* collider = door.gameObject().GetComponent<Collider>();
  // The use ray of a player standing in the room the door opens into, aimed at where the open
  // leaf comes to rest (its middle, at x = 0 and z = 0.6).
  auto rayHitsTheLeaf = [&] {
    // The ray starts at x = 1.5 and runs 3 m towards -X, so it ends at x = -1.5 and crosses the
    // open leaf at x = 0. Its height of 1.4 m is within the leaf's 2.2 m.
    RaycastHit hit;
    return Physics::Raycast(world.engine, Vec3(1.5f, 1.4f, 0.6f), Vec3(-1, 0, 0), hit, 3.f, LayerMask::Of(10),
                            QueryTriggerInteraction::Collide) &&
           hit.collider == collider;
  };
  door.Interaction();
  EXPECT_TRUE(door.isOpen) << "set when the swing starts";
  EXPECT_FALSE(collider->enabled());
  // 1.95 s and then 0.1 s more put one check just before the 2 s mark and one just after it.
  world.Run(1.95);
  EXPECT_FALSE(rayHitsTheLeaf()) << "the ray passes through the swinging door";
  world.Run(0.1);
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(rayHitsTheLeaf());
  EXPECT_TRUE(Near(FarEdge(door), Vec3(0, 1.1f, 1.2f))) << "a -90 degree swing takes the leaf from +X to +Z";
  door.Interaction();
  world.Run(2.05);
  EXPECT_TRUE(Near(FarEdge(door), Vec3(1.2f, 1.1f, 0))) << "closed again";
  EXPECT_EQ(Heard("open"), 1);
  EXPECT_EQ(Heard("close"), 1);
}

// With the axis normalised to (-1, 0, 0) and a distance of 1, the open pose is x = -1; an axis
// used as it stands would give -2.
TEST_F(Doors, ASlidingDoorUsedWhileItMovesJumpsToTheStartOfTheNewMovement) {
  auto& door = Door(Vec3(0), std::function<void(DoorSystem_Tween&)>([](DoorSystem_Tween& d) {
                      d.doorType = DoorSystem_Tween::DoorType::Translation;
                      d.translationAxis = Vec3(-2, 0, 0);  // normalised: the distance is what counts
                      d.translationDistance = 1;
                    }));
  auto* collider = door.gameObject().GetComponent<Collider>();
  door.Interaction();
  EXPECT_TRUE(collider->enabled()) << "sliding doors keep their collider";
  world.Run(1);
  // Half of the 2 s movement. The wide range of -0.8 to -0.2 proves the door is under way without
  // fixing the easing curve.
  const float halfway = door.transform().position().x;
  EXPECT_LT(halfway, -0.2f);
  EXPECT_GT(halfway, -0.8f);
  door.Interaction();
  EXPECT_FALSE(door.isOpen);
  EXPECT_TRUE(Near(door.transform().position(), Vec3(-1, 0, 0))) << "closing starts from the open pose";
  world.Run(2.05);
  EXPECT_TRUE(Near(door.transform().position(), Vec3(0))) << "and ends closed";
}

// Both leaves extend towards +X from their hinges, and the twin turns +90 degrees, so its far edge
// goes from (3.6, 1.1, 0) to (2.4, 1.1, -1.2).
TEST_F(Doors, TwinLeavesMoveTogetherButALockedTwinStaysShut) {
  auto& first = Door<DoorSystemCallback>(Vec3(0));
  auto& twin = Door<DoorSystemCallback>(Vec3(2.4f, 0, 0), [](DoorSystemCallback& d) { d.rotationAngle = 90; });
  // The link is set on both sides, because the test uses the first leaf to move the twin and later
  // the twin to move the first.
  first.hasTwinDoor = twin.hasTwinDoor = true;
  first.twinDoor = &twin;
  twin.twinDoor = &first;
  int opened = 0, openComplete = 0, closed = 0, closeComplete = 0, unlocked = 0;
  first.onDoorOpen.AddListener([&] { ++opened; });
  first.onOpenComplete.AddListener([&] { ++openComplete; });
  first.onDoorClose.AddListener([&] { ++closed; });
  first.onCloseComplete.AddListener([&] { ++closeComplete; });
  twin.onDoorUnlock.AddListener([&] { ++unlocked; });

  // The twin has no key code, so being used through the first leaf cannot unlock it; only the
  // direct Unlock() below does.
  twin.locked = true;
  ScopedLogCapture log;
  first.Interaction();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(first.isOpen);
  EXPECT_FALSE(twin.isOpen);
  EXPECT_EQ(Heard("locked"), 1) << "the twin's locked sound";
  EXPECT_TRUE(log->Contains("Locked"));
  // 1.9 s and then 0.2 s more bracket the end of the 2 s animation, which separates the event at
  // the start from the one at completion.
  world.Run(1.9);
  EXPECT_EQ(openComplete, 0);
  world.Run(0.2);
  EXPECT_EQ(openComplete, 1) << "when the animation ends";

  first.Interaction();
  EXPECT_EQ(closed, 1);
  world.Run(2.1);
  EXPECT_EQ(closeComplete, 1);
  twin.Unlock();
  EXPECT_EQ(unlocked, 1);
  first.Interaction();
  EXPECT_TRUE(twin.isOpen);
  world.Run(2.1);
  EXPECT_TRUE(Near(FarEdge(twin), Vec3(2.4f, 1.1f, -1.2f)));
  twin.Interaction();
  EXPECT_FALSE(first.isOpen) << "closing a leaf closes its twin";
  // hasTwinDoor stays true here, so the door has to cope with the flag set and no leaf behind it.
  first.twinDoor = nullptr;  // an empty twin is ignored
  world.Run(2.1);
  first.Interaction();
  EXPECT_TRUE(first.isOpen);
}

// A wall along z = 0 with a 1.2 m doorway from x = 0 to 1.2, the door hinged at its west side and
// opening north. The enemy's radius is the house's 0.3 m.
class DoorPaths : public Doors {
 protected:
  // The boxes are given as centre and size: the walls cover x = -7.2 to 0 and 1.2 to 7.2, while
  // the floor ends at 7 on either side. No path can go round the wall, so the doorway is the one
  // way north. With 0.3 m kept from each side, 0.6 m of its 1.2 m is walkable. Doors are not part
  // of this geometry and act only through their obstacles.
  void SetUp() override {
    NavGeometry g;
    g.AddBox({0, -0.1f, 0}, {14, 0.2f, 14});
    g.AddBox({-3.6f, 1, 0}, {7.2f, 2, 0.2f});
    g.AddBox({4.2f, 1, 0}, {6, 2, 0.2f});
    NavMeshBuildSettings s;
    s.agentRadius = 0.3f;
    s.cellSize = 0.1f;
    s.tileSize = 48;
    std::string error;
    ASSERT_TRUE(nav.Build(g, s, error)) << error;
  }
  // Through the doorway, south to north.
  bool ThroughTheDoorway() { return Reaches(Vec3(0.6f, 0, -2), Vec3(0.6f, 0, 2)); }
  // Along the north side of the wall, across where the open leaf stands: straight (2.4 m) when
  // nothing is in the way.
  float AlongTheOpenLeaf() {
    // The open leaf covers z = 0 to 1.2 at x = 0, across this line at z = 0.7. Rounding its end
    // with 0.3 m to spare means passing z = 1.5, at least 2 * sqrt(1.2² + 0.8²), about 2.88 m.
    // Hence the tests' limit of 2.8.
    NavPath path;
    EXPECT_TRUE(nav.mesh().CalculatePath(Vec3(-1.2f, 0, 0.7f), Vec3(1.2f, 0, 0.7f), path));
    return path.status == NavPathStatus::Complete ? path.Length() : 1e9f;
  }
  // A path can be found and still stop short of its goal, so the status and the last corner are
  // checked too.
  bool Reaches(const Vec3& from, const Vec3& to) {
    NavPath path;
    return nav.mesh().CalculatePath(from, to, path) && path.status == NavPathStatus::Complete &&
           glm::distance(path.corners.back(), to) < 0.2f;
  }
  NavSystem nav{world.engine};
};

TEST_F(DoorPaths, AClosedUnlockedDoorIsNoBarrierAndAnOpenLeafBlocksWhereItStands) {
  // The scene's carving is switched off for an unlocked door.
  auto& door = Door(Vec3(0), nullptr, true);
  // The door remembers that the scene wanted carving, even while an unlocked closed door does not
  // carve.
  EXPECT_TRUE(door.hasCarve);
  EXPECT_TRUE(ThroughTheDoorway());
  EXPECT_NEAR(AlongTheOpenLeaf(), 2.4f, 0.05f);

  door.OpenDoor();
  // 1.4 s and then 0.2 s more bracket the 1.5 s wait, both still within the 2 s swing.
  world.Run(1.4);
  EXPECT_NEAR(AlongTheOpenLeaf(), 2.4f, 0.05f) << "carving waits 1.5 s";
  world.Run(0.2);
  EXPECT_GT(AlongTheOpenLeaf(), 2.8f) << "the open leaf stands in the way";
  EXPECT_TRUE(ThroughTheDoorway()) << "the doorway itself stays free";

  door.CloseDoor();
  auto* obstacle = door.gameObject().GetComponent<NavMeshObstacle>();
  world.Run(1.4);
  EXPECT_TRUE(obstacle->isCarved()) << "the closing leaf carves where it is, for 1.5 s";
  world.Run(0.2);
  EXPECT_FALSE(obstacle->isCarved());
  EXPECT_NEAR(AlongTheOpenLeaf(), 2.4f, 0.05f);
  EXPECT_TRUE(ThroughTheDoorway());
}

TEST_F(DoorPaths, ALockedDoorKeepsTheCarvingTheSceneGaveItUntilItsKeyOpensIt) {
  // Both settings go through the same steps: the doorway is blocked only if the scene carves, but
  // once the door is unlocked the two must behave alike.
  for (bool sceneCarves : {true, false}) {
    SCOPED_TRACE(sceneCarves ? "the scene carves the locked door" : "the scene leaves it open to the enemy");
    auto& door = Door(Vec3(0), std::function<void(DoorSystem_Tween&)>([](DoorSystem_Tween& d) {
                        d.locked = true;
                        d.keyCode = "Key_Office";
                      }),
                      sceneCarves);
    // Long enough for a carve to have reached the mesh, so a free doorway is not just one not yet
    // blocked.
    world.Run(3);
    EXPECT_EQ(ThroughTheDoorway(), !sceneCarves);
    door.Interaction();  // no key: nothing changes
    world.Run(2);
    EXPECT_EQ(ThroughTheDoorway(), !sceneCarves);

    // Only the code is set, with no item in the hand; the code is what the lock compares.
    player->currentItemCode = "Key_Office";
    door.Interaction();
    world.Frame();
    EXPECT_TRUE(ThroughTheDoorway()) << "unlocking stops the carving at once";
    world.Run(1.6);
    EXPECT_GT(AlongTheOpenLeaf(), 2.8f) << "and the open leaf carves where it stands";
    // The next round's door must meet a player without a key again.
    player->currentItemCode.clear();
    world.scene().Destroy(door.gameObject());
    world.Run(0.1);
  }
}

}  // namespace
}  // namespace murkel
