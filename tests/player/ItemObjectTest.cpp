// Carried items on a small level: picking up and dropping with real rigid bodies, the night start
// putting loose items back, the microwave, the guitar's waypoint, and the basketball's dribble,
// throw and bounce sounds.
#include <gtest/gtest.h>

#include "core/GameManagerNew.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Tweener.h"
#include "player/GuitarWaypoint.h"
#include "player/ItemObject.h"
#include "tests/player/PlayerWorld.h"
#include "tests/support/RecordingAudio.h"

namespace murkel {
namespace {

using test::HeardSound;
using test::PlayerWorld;

// Runs picking up, dropping, microwaving and throwing against a live scene with physics, tweens
// and audio. Each test places items with Item(), calls the item or the player directly, then steps
// world frames, since flights, falls and dribbles advance only there. A pickup's flight ends
// between 0.45 and 0.55 s, hence the many waits of 0.6 s. Sounds land in heard, which a test
// clears before the stretch it wants to count.
constexpr float kFloorTop = 0;

class Items : public ::testing::Test {
 protected:
  // The hold point hangs under the camera, so it follows the pitch of the view; the drop point
  // hangs under the body and only turns with it. The closing frame lets the new objects run once
  // before a test begins.
  Items() {
    // PlayerWorld has already attached its own audio system, and the assignment below destroys it,
    // so it must leave the engine first.
    world.audio->Detach();
    world.audio = test::RecordingAudio(heard);
    world.audio->Attach(world.engine);
    tweener.Install();
    world.Floor();
    GameObject& managerObject = scene().CreateObject("Game manager");
    managerObject.tag = "GameManager";
    manager = managerObject.AddComponent<GameManagerNew>();
    player = &world.Player(Vec3(0));
    GameObject& hold = scene().CreateObject("Hold", &world.camera->transform());
    hold.transform().SetLocalPosition(Vec3(0.35f, -0.3f, 0.7f));
    GameObject& drop = scene().CreateObject("Drop", &player->transform());
    drop.transform().SetLocalPosition(Vec3(0, 1.0f, 0.9f));
    player->itemHoldPosition = &hold;
    player->itemDropPosition = &drop;
    holdPoint = &hold.transform();
    world.Frame();
  }
  // This body runs before the members are destroyed, so items and player go while the tweener and
  // the sound list still exist.
  ~Items() override { scene().DestroyEverything(); }

  Scene& scene() { return world.scene(); }

  // A kinematic item placed in the air, as the house places its keys.
  ItemObject& Item(const std::string& code, const Vec3& at, bool ball = false) {
    // The batch holds back waking until EndBatch, so the item wakes with its body, collider and
    // fields already set.
    scene().BeginBatch();
    GameObject& go = scene().CreateObject(code);
    go.layer = 12;
    go.transform().SetPosition(at);
    if (ball) {
      // A ball placed at y = 0.12 therefore just touches the floor.
      go.AddComponent<SphereCollider>()->radius = 0.12f;
      auto* source = go.AddComponent<AudioSource>();
      source->playOnAwake = false;
      source->spatialBlend = 0;
    } else {
      // With a height of 0.1, the centre of an item lying flat is 0.05 above the floor.
      go.AddComponent<BoxCollider>()->size = Vec3(0.2f, 0.1f, 0.2f);
    }
    auto* body = go.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* item = go.AddComponent<ItemObject>();
    item->itemName = code;
    item->itemCode = code;
    if (ball) {
      item->basketBall = true;
      item->basketBallBounceSounds = {Asset<AudioClip>(test::ToneClip("bounce"))};
    }
    scene().EndBatch();
    return *item;
  }

  Rigidbody& BodyOf(ItemObject& item) { return *item.gameObject().GetComponent<Rigidbody>(); }
  // Both sides must agree: the player names this item as current, and the item hangs under the
  // hold point.
  bool Carried(ItemObject& item) {
    return player->currentItem.Get() == &item && item.transform().parent() == holdPoint;
  }
  // Counts since heard was last cleared; clips with other names are left out.
  int Bounces() const {
    int n = 0;
    for (auto& s : heard) n += s.clip == "bounce";
    return n;
  }

  // Members are destroyed in reverse order, so declaring the list before world lets it outlive the
  // audio system that records into it.
  std::vector<HeardSound> heard;
  PlayerWorld world;
  // Needs world.engine, so it has to be declared after world.
  Tweener tweener{world.engine};
  GameManagerNew* manager = nullptr;
  FirstPersonController* player = nullptr;
  Transform* holdPoint = nullptr;
};

// The swap happens inside b.PickUp(): the log, a's missing parent and its place at the drop point
// are checked before another frame runs.
TEST_F(Items, PickingUpASecondItemDropsTheFirstInFrontOfThePlayerWithItsPush) {
  ItemObject& a = Item("KeyA", Vec3(1, 1, 2));
  ItemObject& b = Item("KeyB", Vec3(-1, 1, 2));
  ScopedLogCapture log;
  a.PickUp();
  world.Run(0.6);
  ASSERT_TRUE(Carried(a));
  EXPECT_EQ(player->currentItemCode, "KeyA");
  EXPECT_LT(glm::length(a.transform().localPosition()), 1e-4f) << "the item flies into the hold point";
  EXPECT_FALSE(a.gameObject().GetComponent<Collider>()->enabled());

  const Vec3 dropPoint = player->itemDropPosition.Get()->transform().position();
  b.PickUp();
  EXPECT_TRUE(log->Contains("Player has item already, dropping"));
  EXPECT_TRUE(log->Contains("KeyA dropped."));
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_LT(glm::distance(a.transform().position(), dropPoint), 1e-4f);
  // One frame lets the physics step with the push before the velocity is read.
  world.Frame();
  // An impulse of 3 on a body of mass 1, along the player's forward (+Z).
  const Vec3 v = BodyOf(a).velocity();
  EXPECT_NEAR(v.z, 3.f, 0.1f);
  EXPECT_NEAR(v.x, 0.f, 0.05f);
  EXPECT_EQ(player->currentItem.Get(), &b);
  EXPECT_EQ(player->currentItemCode, "KeyB");
}

TEST_F(Items, ADroppedItemFallsAndComesToRestOnTheFloor) {
  ItemObject& key = Item("Key", Vec3(0, 1.2f, 1));
  key.PickUp();
  world.Run(0.6);
  player->DropItem();
  EXPECT_EQ(player->currentItem.Get(), nullptr);
  EXPECT_EQ(player->currentItemCode, "");
  world.Run(4);
  EXPECT_NEAR(key.transform().position().y, kFloorTop + 0.05f, 0.02f) << "it lies on the floor";
  EXPECT_LT(glm::length(BodyOf(key).velocity()), 0.05f);
  // The drop point is at z = 0.9, so the push must have carried the key at least 0.3 further.
  EXPECT_GT(key.transform().position().z, 1.2f) << "pushed away from the player";
}

// Brings three items into different states before the night starts: one lying away from its place,
// one in the microwave, one in the hand. The order matters, because the hand must be empty before
// the next pickup or that pickup would drop what it holds.
TEST_F(Items, ANightStartPutsLooseItemsBackAndLeavesTheCarriedOneAndTheMicrowavedOne) {
  ItemObject& loose = Item("Loose", Vec3(2, 1.5f, 3));
  ItemObject& carried = Item("Carried", Vec3(-2, 1, 3));
  ItemObject& heated = Item("Heated", Vec3(-3, 1, 3));
  const Quat placed = loose.transform().rotation();
  GameObject& microwaveObject = scene().CreateObject("Microwave");
  microwaveObject.transform().SetPosition(Vec3(4, 1, 0));
  GameObject& plate = scene().CreateObject("Plate", &microwaveObject.transform());
  auto* microwave = microwaveObject.AddComponent<ItemMicrowave>();
  microwave->microwavingPosition = &plate;

  loose.PickUp();
  world.Run(0.6);
  player->DropItem();
  world.Run(3);
  // Without this the later return would prove nothing, as the item might not have left its place.
  ASSERT_LT(loose.transform().position().y, 0.2f) << "the dropped item lies on the floor";
  heated.PickUp();
  world.Run(0.6);
  player->MicrowaveItem();
  world.Run(0.6);
  EXPECT_EQ(heated.transform().parent(), &plate.transform());
  EXPECT_LT(glm::length(heated.transform().localPosition()), 1e-4f);
  EXPECT_EQ(microwave->currentItemCode, "Heated");
  EXPECT_EQ(player->currentItemCode, "");
  carried.PickUp();
  world.Run(0.6);

  manager->StartNight();
  // A second is long enough to expose an item that was put back but left to gravity: from 1.5 it
  // would have reached the floor.
  world.Run(1);
  EXPECT_LT(glm::distance(loose.transform().position(), Vec3(2, 1.5f, 3)), 1e-4f) << "back where the scene put it";
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::abs(glm::dot(loose.transform().rotation(), placed)), 1.f, 1e-4f);
  EXPECT_TRUE(BodyOf(loose).isKinematic) << "it waits in the air, unaffected by gravity";
  EXPECT_TRUE(Carried(carried)) << "a carried item stays in the hand across nights";
  EXPECT_EQ(player->currentItemCode, "Carried");
  EXPECT_EQ(heated.transform().parent(), &plate.transform()) << "the microwave keeps its item";
}

TEST_F(Items, AnItemThatRefusesTheMicrowaveStaysInTheHand) {
  ItemObject& guitar = Item("Guitar", Vec3(0, 1, 2));
  guitar.noMicrowave = true;
  GameObject& microwaveObject = scene().CreateObject("Microwave");
  microwaveObject.AddComponent<ItemMicrowave>()->microwavingPosition = &microwaveObject;
  guitar.PickUp();
  world.Run(0.6);
  player->MicrowaveItem();
  // Gives a flight to the microwave time to show, had one been started.
  world.Run(0.6);
  EXPECT_TRUE(Carried(guitar));
  EXPECT_EQ(player->currentItemCode, "Guitar");
}

// One object serves as both the chore and the marker, so a test can set whether the chore is due
// and count the requests to hide. Adding !active counts 1 for false and 0 for true.
struct FakeGuitarChore : GuitarChore, GuitarWaypointMarker {
  bool toDo = false;
  int hides = 0;
  bool guitarTaskToDo() const override { return toDo; }
  void SetActiveForGuitarWaypoint(bool active) override { hides += !active; }
};

TEST_F(Items, TakingTheGuitarOnANightWithoutItsChoreHidesItsMarker) {
  FakeGuitarChore chores;
  GuitarChore::Instance = &chores;
  GuitarWaypointMarker::Instance = &chores;
  ItemObject& guitar = Item("Guitar", Vec3(0, 1, 2));
  ItemObject& key = Item("Key", Vec3(1, 1, 2));
  // The key's pickup and drop share the count with the guitar's: with the chore due the four calls
  // hide nothing, without it they hide the marker twice in total.
  for (bool toDo : {true, false}) {
    chores.toDo = toDo;
    chores.hides = 0;
    guitar.PickUp();
    player->DropItem();
    key.PickUp();
    player->DropItem();
    EXPECT_EQ(chores.hides, toDo ? 0 : 2) << "guitar chore tonight: " << toDo;
  }
  guitar.Remove();
  EXPECT_EQ(chores.hides, 3);
  // The static pointers refer to a local object and would dangle in later tests. The checks above
  // are EXPECTs, so a failure still reaches this reset.
  GuitarChore::Instance = nullptr;
  GuitarWaypointMarker::Instance = nullptr;
}

TEST_F(Items, TheBombIsUsedUpOutOfThePlayersHand) {
  ItemObject& bomb = Item("Bomb", Vec3(0, 1, 2));
  bomb.PickUp();
  // Taken while the bomb exists; it turns false once the object is gone, whereas the plain
  // reference must not be used after that.
  Ref<ItemObject> ref(bomb);
  bomb.Remove();
  EXPECT_EQ(player->currentItem.Get(), nullptr);
  EXPECT_EQ(player->currentItemCode, "");
  world.Frame();
  EXPECT_FALSE(ref) << "gone from the scene";
  manager->StartNight();  // a night start skips the item it no longer has
}

// The basketball dribbles in step with the walk: not while it still flies to the hand, once per
// cycle at the walk's or the sprint's rate, and back to the hand when the player stops.
TEST_F(Items, TheBasketballDribblesInStepWithTheWalk) {
  struct Case {
    bool sprint;
    float bouncesPerSecond;
    float pitch;
  };
  for (const Case c : {Case{false, 2.05f, 1.f}, Case{true, 3.65f, 1.08f}}) {
    // A moved controller would undo a direct move.
    auto* controller = player->gameObject().GetComponent<CharacterController>();
    controller->SetEnabled(false);
    // The floor spans z = -20 to 20. Sprinting at 6 for about 4.6 s covers some 27 units, so
    // starting at -16 keeps the run on it.
    player->transform().SetPosition(Vec3(0, 0, -16));
    controller->SetEnabled(true);
    world.Run(0.2);
    // Each round uses a new ball under its own name, as the earlier one stays in the scene after
    // its drop.
    ItemObject& ball = Item(c.sprint ? "SprintBall" : "WalkBall", Vec3(0.5f, 0.12f, -15), true);
    world.keys.SetAxis("Vertical", 1);
    world.keys.SetKey(KeyCode::LeftShift, c.sprint);
    ball.PickUp();
    world.Run(0.45);
    EXPECT_FALSE(ball.basketBallHeld()) << "not before it has reached the hand";
    world.Run(0.1);
    ASSERT_TRUE(ball.basketBallHeld());
    heard.clear();
    float lowest = 10;
    for (int i = 0; i < 4 * 60; ++i) {
      world.Frame();
      lowest = std::min(lowest, ball.transform().position().y);
    }
    // Walking gives 2.05 × 4 = 8.2, so 8 or 9 bounces pass; sprinting gives 14.6, so 14 or 15
    // pass.
    EXPECT_NEAR(Bounces(), c.bouncesPerSecond * 4, 1.0) << "sprint " << c.sprint;
    EXPECT_LT(lowest, 0.3f) << "from the hand, 1.4 m up, down to the floor";
    for (auto& s : heard) {
      EXPECT_FLOAT_EQ(s.gain, 0.75f);
      EXPECT_NEAR(s.pitch, c.pitch, 0.08f + 1e-4f);
    }

    // Scripted input holds until it is set again, so both are released here for the standstill and
    // for the next round.
    world.keys.SetAxis("Vertical", 0);
    world.keys.SetKey(KeyCode::LeftShift, false);
    world.Run(1);
    const Vec3 rest = holdPoint->TransformPoint(ball.itemHoldOffset);
    EXPECT_LT(glm::distance(ball.transform().position(), rest), 0.01f) << "standing still returns it to the hand";
    heard.clear();
    world.Run(1);
    EXPECT_EQ(Bounces(), 0);
    player->DropItem();
  }
}

TEST_F(Items, AThrownBasketballBouncesOffAWallAndSoundsByHowHardItHits) {
  // The face towards the player is at z = 3.4.
  world.Box("wall", Vec3(0, 1.5f, 3.5f), Vec3(6, 3, 0.2f));
  ItemObject& ball = Item("Ball", Vec3(0.5f, 0.12f, 1), true);
  ball.gameObject().GetComponent<SphereCollider>()->material =
      Asset<PhysicMaterial>(std::make_shared<PhysicMaterial>(PhysicMaterial{"rubber", 0.8f, 0.75f}));
  ball.PickUp();
  world.Run(0.6);
  heard.clear();
  player->ThrowBasketBall();
  EXPECT_EQ(player->currentItem.Get(), nullptr);
  EXPECT_TRUE(ball.basketBallReleased());
  Rigidbody& body = BodyOf(ball);
  world.Frame();
  EXPECT_GT(body.velocity().z, 5.f) << "thrown forward";
  EXPECT_GT(glm::length(body.angularVelocity()), 1.f) << "with spin";
  bool cameBack = false;
  // Allows up to a second, and stops at the first frame that shows the ball flying back.
  for (int i = 0; i < 60 && !cameBack; ++i) {
    world.Frame();
    cameBack = body.velocity().z < -1.f;
  }
  EXPECT_TRUE(cameBack) << "the wall sends it back";
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_GE(Bounces(), 1);
  EXPECT_GE(heard.front().gain, 0.75f * 0.45f);
  EXPECT_LE(heard.front().gain, 0.75f);

  // Hitting at 2 units per second: a bounce at 0.45 + 0.55 × (2 − 0.65) ÷ 4, then quiet for 0.08 s.
  world.Run(0.2);
  heard.clear();
  // Calling the handler with a made-up contact gives an exact speed, which a simulated hit would
  // not.
  Collision hit;
  hit.relativeSpeed = 2;
  ball.OnCollisionEnter(hit);
  ASSERT_EQ(Bounces(), 1);
  // That is 0.75 × 0.635625, about 0.477.
  EXPECT_NEAR(heard[0].gain, 0.75f * (0.45f + 0.55f * (1.35f / 4.f)), 1e-4f);
  EXPECT_NEAR(heard[0].pitch, 1.f, 0.08f + 1e-4f);
  world.Run(0.05);
  ball.OnCollisionEnter(hit);
  EXPECT_EQ(Bounces(), 1) << "a second contact 0.05 s later is silent";
  world.Run(0.05);
  ball.OnCollisionEnter(hit);
  // The sounded hit is 0.1 s back but the silent one only 0.05 s, so a silent contact must not
  // restart the quiet time.
  EXPECT_EQ(Bounces(), 2);
  hit.relativeSpeed = 0.5f;
  // Outlasts the quiet time, so only the speed, 0.5 against the threshold of 0.65, can keep this
  // hit silent.
  world.Run(0.1);
  ball.OnCollisionEnter(hit);
  EXPECT_EQ(Bounces(), 2) << "too soft to be heard";
}

}  // namespace
}  // namespace murkel
