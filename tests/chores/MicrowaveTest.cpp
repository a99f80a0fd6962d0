// The kitchen microwave over the chores' night scene: the run and its door, light, plate and
// sound, what each kind of item does at the end of a full run, a run stopped early, the popcorn
// chore, and the bomb that goes off by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chores/AutoExplode.h"
#include "chores/MicrowaveEffect.h"
#include "chores/MicrowaveSystem.h"
#include "chores/PlacingMicro.h"
#include "chores/PopCornObject.h"
#include "chores/Popcornmanager.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "player/ItemObject.h"
#include "tests/chores/ChoresWorld.h"
#include "tests/support/RecordingAudio.h"

using namespace murkel;
using namespace murkel::test;
using Chore = TaskManager::Chore;

namespace {

// Length of the default run sound, and so of a default run, because the microwave takes its
// running time from the clip.
constexpr float kRunSeconds = 1.0f;
// The blast tests place the player relative to this point. It is 1 above the floor, so an offset
// of -1 in y puts the player on the ground.
const Vec3 kMicrowaveAt{5, 1, 8};

// The microwave behaviour of a test item, copied flag by flag onto its effect component. With none
// set the item is an ordinary one.
struct Flags {
  bool explode = false, heat = false, shock = false, popcorn = false, bigBomb = false;
};

// Sets up a microwave with its door, turntable, light and effects, a player who can carry items,
// and a popcorn manager. Item makes something to cook, PutIn carries it inside through the placing
// spot, and RunToEnd advances frames until the run is over. Sounds land in a list declared before
// the world, so the list outlives the audio that writes to it.
class Microwave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world's own audio is detached before it is replaced, and the recorder is attached before
    // the chores are built, so their sounds are recorded from the beginning.
    w.audio->Detach();
    w.audio = RecordingAudio(heard);
    w.audio->Attach(*w.engine);
    w.BuildChores();
    // Past the night's arming, which resets the anger; then the anger only moves by what is tested.
    w.Run(7);
    w.enemy->aiPaused = true;
    w.scene().BeginBatch();
    // The box is 1 high and centred at -0.5, so its top is at y = 0, where the tests stand the
    // player.
    GameObject& floor = w.Object("Floor", "Untagged", Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);
    // The hold and drop points are children of the player, so they follow when a test moves the
    // player.
    GameObject& hold = w.scene().CreateObject("Hold", &w.player->transform());
    hold.transform().SetLocalPosition(Vec3(0.3f, 1.4f, 0.6f));
    GameObject& drop = w.scene().CreateObject("Drop", &w.player->transform());
    drop.transform().SetLocalPosition(Vec3(0, 1, 0.9f));
    w.controller->itemHoldPosition = &hold;
    w.controller->itemDropPosition = &drop;

    GameObject& body = w.Object("Microwave", "Untagged", kMicrowaveAt);
    microwave = body.AddComponent<MicrowaveSystem>();
    source = body.AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto child = [&](const std::string& name, bool active) -> GameObject& {
      GameObject& o = w.scene().CreateObject(name, &body.transform());
      o.SetActive(active);
      return o;
    };
    GameObject& doorObject = child("Microwave door", true);
    door = doorObject.AddComponent<DoorSystem_Tween>();
    // Short enough that the 0.3 s waits in the tests cover a complete opening or closing.
    door->duration = 0.2f;
    plate = &child("Turntable", true);
    light = &child("Light", false);
    explosion = &child("Explosion", false);
    explosion->AddComponent<ParticleSystem>()->burstTimes = {0};
    finalExplosion = &child("Big explosion", false);
    sparks = &child("Sparks", false);
    sparks->AddComponent<ParticleSystem>();
    spot = child("Spot", true).AddComponent<PlacingMicro>();
    microwave->microwaveLight = light;
    microwave->microwaveAudioSource = source;
    microwave->microwaveClip = Asset<AudioClip>(Clip("run", kRunSeconds));
    microwave->microwaveDoneClip = Asset<AudioClip>(Clip("done", 0.3f));
    microwave->doorSystem = door;
    // The item is parented to the turntable, so it turns with it during a run.
    microwave->microwavingPosition = plate;
    microwave->explosion = explosion;
    microwave->finalExplosion = finalExplosion;
    microwave->sparks = sparks;

    GameObject& pm = w.Object("Popcorn manager");
    popcorns = pm.AddComponent<Popcornmanager>();
    popcorns->popcornWaypoints = {w.m.popcorn[0], w.m.popcorn[1], w.m.popcorn[2]};
    w.scene().EndBatch();
    w.Frame();
  }

  // An item on the floor near the player with the given microwave flags.
  ItemObject& Item(const std::string& code, Flags f, bool noMicrowave = false) {
    w.scene().BeginBatch();
    GameObject& go = w.Object(code, "Untagged", Vec3(5, 0.2f, 6));
    go.AddComponent<BoxCollider>()->size = Vec3(0.2f);
    auto* rb = go.AddComponent<Rigidbody>();
    // Kinematic and without gravity, the item stays where it is put and no blast or fall moves it
    // by physics.
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* item = go.AddComponent<ItemObject>();
    item->itemName = code;
    item->itemCode = code;
    item->noMicrowave = noMicrowave;
    auto* effect = go.AddComponent<MicrowaveEffect>();
    effect->isExplode = f.explode;
    effect->isHeat = f.heat;
    effect->isShock = f.shock;
    effect->isPopcorn = f.popcorn;
    effect->isABigBomb = f.bigBomb;
    if (f.popcorn) {
      go.AddComponent<AudioSource>()->playOnAwake = false;
      std::string bagName = code;
      bagName += " bag";
      GameObject& bag = w.scene().CreateObject(bagName, &go.transform());
      auto mesh = Mesh::CreatePrimitive(Mesh::Primitive::Box);
      // A blend shape needs one offset per vertex, hence the size taken from the mesh. Weight 100
      // is the unpopped bag, and popping brings it down to 0.
      mesh->blendShapes.push_back({"Unpopped", std::vector<Vec3>(mesh->vertices.size(), Vec3(0, -0.01f, 0)), {}});
      auto* skin = bag.AddComponent<SkinnedMeshRenderer>();
      skin->SetMesh(mesh);
      skin->SetBlendShapeWeight(0, PopCornObject::kUnpopped);
      // The number of bags registered so far picks the marker: the first bag gets marker 0, the
      // second marker 1. This works because the bag itself is registered only after the batch, and
      // it allows no more bags than there are markers.
      go.AddComponent<PopCornObject>()->popcornFinder = w.m.popcorn[popcorns->popcorns.size()];
    }
    w.scene().EndBatch();
    if (auto* p = go.GetComponent<PopCornObject>()) popcorns->popcorns.emplace_back(p);
    w.Frame();
    return *item;
  }

  // Goes the player's way, from the floor to the hand and from the hand to the turntable. Both the
  // hand and the microwave must be empty beforehand, since the same spot also hands items back.
  void PutIn(ItemObject& item) {
    item.PickUp();
    spot->Interaction();
    ASSERT_EQ(microwave->currentItem.Get(), &item);
  }
  MicrowaveEffect& EffectOf(ItemObject& item) { return *item.gameObject().GetComponent<MicrowaveEffect>(); }
  // Valid only for items made with the popcorn flag; the others have no bag.
  SkinnedMeshRenderer& BagOf(ItemObject& item) { return *item.gameObject().GetComponent<PopCornObject>()->popcornSkinned.Get(); }
  // Runs frames until the run is over; the seconds it took.
  double RunToEnd() {
    // Measures simulated time from this call on, so a caller that has already run part of the
    // cooking adds that part itself. The limit of 10 s keeps a run that never ends from hanging
    // the test.
    const double start = w.engine->time.time;
    EXPECT_TRUE(w.RunUntil([&] { return !microwave->isMicrowaving(); }, 10)) << "the run never ended";
    return w.engine->time.time - start;
  }
  // Counts every sound of that name since the recorder was attached, so tests compare with a count
  // taken earlier.
  int Heard(const std::string& clip) {
    return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const HeardSound& s) { return s.clip == clip; }));
  }
  float Yaw() { return math::EulerAngles(plate->transform().localRotation()).y; }

  std::vector<HeardSound> heard;
  ChoresWorld w;
  PhysicsWorld physics{*w.engine};
  MicrowaveSystem* microwave = nullptr;
  AudioSource* source = nullptr;
  DoorSystem_Tween* door = nullptr;
  GameObject *plate = nullptr, *light = nullptr, *explosion = nullptr, *finalExplosion = nullptr, *sparks = nullptr;
  PlacingMicro* spot = nullptr;
  Popcornmanager* popcorns = nullptr;
};

TEST_F(Microwave, ARunLocksTheDoorLightsUpTurnsThePlateAndLastsAsLongAsItsSound) {
  door->OpenDoor();
  microwave->Interaction();
  EXPECT_FALSE(microwave->isMicrowaving()) << "with the door open nothing starts";
  door->CloseDoor();

  // Two lengths show that the running time follows the clip and is no fixed number.
  for (float clipSeconds : {1.0f, 2.5f}) {
    microwave->microwaveClip = Asset<AudioClip>(Clip("run", clipSeconds));
    const int done = Heard("done"), runs = Heard("run");
    microwave->Interaction();
    ASSERT_TRUE(microwave->isMicrowaving()) << "an empty microwave runs too";
    EXPECT_EQ(Heard("run"), runs + 1);
    EXPECT_TRUE(door->locked);
    EXPECT_TRUE(light->activeSelf());
    // Half a second at 50 degrees a second is 25 degrees. The sign is dropped because the
    // direction of the turn does not matter here.
    w.Run(0.5);
    EXPECT_NEAR(std::abs(Yaw()), 25, 2) << "50 degrees a second";
    ScopedLogCapture log;
    door->Interaction();
    EXPECT_TRUE(log->Contains("Locked"));
    EXPECT_FALSE(door->isOpen) << "the door stays shut while it runs";
    const double took = 0.5 + RunToEnd();
    EXPECT_NEAR(took, clipSeconds, 0.05) << "the run lasts the run sound's length";
    EXPECT_FALSE(door->locked);
    EXPECT_FALSE(light->activeSelf());
    EXPECT_EQ(Heard("done"), done + 1);
    const float yaw = Yaw();
    w.Run(0.5);
    EXPECT_FLOAT_EQ(Yaw(), yaw) << "the plate stops with the run";
    // Back to no rotation, so that the next round's 25 degrees are again measured from zero.
    plate->transform().SetLocalRotation(Quat(1, 0, 0, 0));
  }
  door->Interaction();
  EXPECT_TRUE(door->isOpen) << "after the run the door opens again";
}

TEST_F(Microwave, EachKindOfItemHasItsResultAtTheEndOfAFullRun) {
  struct Case {
    const char* what;
    Flags flags;
    float angerBefore;
    float angerAfter;
    bool gone;        // the item is destroyed and the door thrown open
    bool sparksDuringRun;
    int effect;  // the effect shown at the end: 0 none, 1 the small explosion, 2 the big one
  };
  // Calming items take 20 off the anger, the egg adds 20 and the big bomb takes off 60. The last
  // row would go from 10 to -10 and stops at 0.
  const Case cases[] = {
      {"nothing special", {}, 50, 50, false, false, 0},
      {"warm food", {.heat = true}, 50, 30, false, false, 0},
      {"metal", {.shock = true}, 50, 30, false, true, 0},
      {"an egg", {.explode = true}, 50, 70, true, false, 1},
      {"a big bomb", {.bigBomb = true}, 70, 10, true, false, 2},
      {"calming below zero", {.heat = true}, 10, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A blast in an earlier round leaves the door open, and the microwave does not start until it
    // is shut.
    door->CloseDoor();
    w.Run(0.3);
    finalExplosion->SetActive(false);
    // Three units from the microwave along z, close enough for both blasts to reach the player.
    w.player->transform().SetPosition(Vec3(5, 0, 5));
    w.Frame();
    ItemObject& item = Item(c.what, c.flags);
    // The reference empties when the item is destroyed, which is how the end of the round can tell
    // without touching the item itself.
    Ref<ItemObject> ref(&item);
    PutIn(item);
    // Set just before the run, so the anger checked at its end comes from this item alone.
    w.enemy->anger = c.angerBefore;
    microwave->Interaction();
    w.Run(0.2);
    EXPECT_EQ(sparks->activeSelf(), c.sparksDuringRun);
    const Vec3 before = w.player->transform().position();
    ScopedLogCapture log;
    RunToEnd();
    EXPECT_FLOAT_EQ(w.enemy->anger, c.angerAfter);
    EXPECT_FALSE(sparks->activeSelf());
    EXPECT_EQ(log->Contains("Exploded"), c.flags.explode);
    if (c.effect) {
      EXPECT_TRUE((c.effect == 1 ? explosion : finalExplosion)->activeSelf());
    }
    // Leaves time for the destruction, the 0.2 s door swing and the push to finish before they are
    // checked.
    w.Run(0.4);
    EXPECT_EQ(!ref, c.gone);
    EXPECT_EQ(microwave->currentItem.Get() == nullptr, c.gone);
    EXPECT_EQ(door->isOpen, c.gone);
    const float pushed = glm::length(w.player->transform().position() - before);
    if (c.gone) {
      EXPECT_GT(pushed, 1.f) << "the player, 3 units away, is thrown back";
    } else {
      EXPECT_LT(pushed, 0.05f);
    }
    if (!c.gone) {
      // With an empty hand the same spot gives the item back, which also empties the microwave for
      // the next case.
      spot->Interaction();
      ASSERT_EQ(w.controller->currentItem.Get(), &item) << "the item comes out into the hand";
      EXPECT_TRUE(microwave->currentItemCode.empty());
      w.controller->DropItem();
    }
  }
}

TEST_F(Microwave, TheSmallBlastReachesFiveUnitsAndPushesForAFractionOfASecond) {
  ItemObject& egg = Item("Egg", {.explode = true});
  PutIn(egg);
  // Out of the blast's reach, but the egg still goes off, so standing still here is down to
  // distance alone.
  w.player->transform().SetPosition(kMicrowaveAt + Vec3(0, -1, -7));
  w.Frame();
  microwave->Interaction();
  RunToEnd();
  w.Run(0.5);
  EXPECT_NEAR(w.player->transform().position().z, kMicrowaveAt.z - 7, 0.05f) << "7 units away: out of reach";

  ItemObject& egg2 = Item("Egg 2", {.explode = true});
  door->CloseDoor();
  w.Run(0.3);
  w.player->transform().SetPosition(kMicrowaveAt + Vec3(0, -1, -3));
  w.Frame();
  PutIn(egg2);
  microwave->Interaction();
  RunToEnd();
  const float start = w.player->transform().position().z;
  w.Run(0.6);
  const float afterPush = w.player->transform().position().z;
  // 30 units a second for 0.3 s is about 9 units. The window of 5 to 12 allows for frame steps and
  // for a push that began before the start was taken.
  EXPECT_LT(afterPush, start - 5) << "about 30 units a second, away from the microwave, for 0.3 s";
  EXPECT_GT(afterPush, start - 12);
  w.Run(0.5);
  EXPECT_NEAR(w.player->transform().position().z, afterPush, 0.05f) << "the push is over";
}

TEST_F(Microwave, StoppingARunEarlyLeavesThePopcornPartPoppedAndFadesItsSound) {
  ASSERT_TRUE(w.DrawNightWith(Chore::Popcorn));
  ASSERT_TRUE(popcorns->taskToDo);
  ItemObject& bag = Item("Popcorn", {.popcorn = true});
  PutIn(bag);
  w.enemy->anger = 50;
  microwave->Interaction();
  AudioSource* popping = EffectOf(bag).popcornAudio();
  ASSERT_NE(popping, nullptr);
  EXPECT_FLOAT_EQ(popping->volume, 1);
  w.Run(kRunSeconds / 2);
  const int done = Heard("done");
  // Using the microwave while it runs stops it. The door is freed and the done sound plays, but
  // the item's end result is left out.
  microwave->Interaction();
  EXPECT_FALSE(microwave->isMicrowaving());
  EXPECT_EQ(Heard("done"), done + 1) << "the done sound at once";
  EXPECT_FALSE(door->locked);
  const float weight = BagOf(bag).GetBlendShapeWeight(0);
  EXPECT_NEAR(weight, 50, 5) << "half popped";
  // One second into a 2 s fade from full volume leaves half of it.
  w.Run(1.0);
  EXPECT_NEAR(popping->volume, 0.5f, 0.05f) << "the popping dies away over 2 s";
  EXPECT_FLOAT_EQ(BagOf(bag).GetBlendShapeWeight(0), weight) << "the popping stops with the run";
  w.Run(1.1);
  EXPECT_FLOAT_EQ(popping->volume, 0);
  EXPECT_TRUE(EffectOf(bag).isPopcorn);
  // The bag is still unpopped and the anger unchanged, because both are settled only at the end of
  // a full run.
  EXPECT_FLOAT_EQ(w.enemy->anger, 50);
  EXPECT_EQ(w.GreenRows(), 0) << "no chore done by half a run";

  // The next run carries on from where the last one stopped.
  microwave->Interaction();
  w.Run(kRunSeconds / 2);
  // The second run spreads what is left over its whole length: from about 50, half a run later the
  // weight is about 25, and it reaches 0 at the end.
  EXPECT_NEAR(BagOf(bag).GetBlendShapeWeight(0), weight / 2, 5);
  RunToEnd();
  EXPECT_FLOAT_EQ(BagOf(bag).GetBlendShapeWeight(0), 0);
  EXPECT_EQ(w.GreenRows(), 1);
}

TEST_F(Microwave, PoppingPopcornCompletesTheChoreOnlyWhileItIsOnAndOnlyOnce) {
  ItemObject& bag = Item("Popcorn", {.popcorn = true});
  // This bag is never cooked. It is here to show that popping one bag completes the chore and
  // clears the markers of both.
  Item("Popcorn 2", {.popcorn = true});

  // Off the chore: it pops and calms, and nothing is completed.
  PutIn(bag);
  w.enemy->anger = 50;
  microwave->Interaction();
  RunToEnd();
  EXPECT_FLOAT_EQ(w.enemy->anger, 30);
  EXPECT_FALSE(EffectOf(bag).isPopcorn);
  EXPECT_FLOAT_EQ(BagOf(bag).GetBlendShapeWeight(0), 0);
  // The chore was not drawn, so the marker must stay available for a night that does draw it.
  EXPECT_FALSE(w.m.popcorn[0]->GetComponent<WaypointObject>()->taskCompleted);

  // The night-end reset makes it unpopped again.
  w.tasks->ResetAllPuzzles();
  EXPECT_TRUE(EffectOf(bag).isPopcorn);
  EXPECT_FLOAT_EQ(BagOf(bag).GetBlendShapeWeight(0), 100);

  ASSERT_TRUE(w.DrawNightWith(Chore::Popcorn));
  ScopedLogCapture log;
  microwave->Interaction();
  RunToEnd();
  EXPECT_TRUE(log->Contains("Popcorn Complete"));
  EXPECT_EQ(w.GreenRows(), 1) << "the popcorn row turns green";
  // The first run took the anger from 50 to 30, and this one takes off another 20.
  EXPECT_FLOAT_EQ(w.enemy->anger, 10);
  for (GameObject* marker : w.m.popcorn) EXPECT_TRUE(marker->GetComponent<WaypointObject>()->taskCompleted);
  EXPECT_FALSE(w.m.popcorn[0]->activeSelf()) << "each bag's marker goes";
  EXPECT_FALSE(w.m.popcorn[1]->activeSelf());

  // A second full run of the popped bag does nothing more.
  w.Run(0.3);
  microwave->Interaction();
  RunToEnd();
  // Another calming would have brought the anger down to 0; a popped bag no longer counts as
  // popcorn.
  EXPECT_FLOAT_EQ(w.enemy->anger, 10);

  w.tasks->ResetAllPuzzles();
  for (GameObject* marker : w.m.popcorn) EXPECT_FALSE(marker->GetComponent<WaypointObject>()->taskCompleted);
}

TEST_F(Microwave, ThePlacingSpotRefusesWhatMustNotGoInAndHandsBackWhatIsInside) {
  // Carries no effect flag, so the refusal can come only from the item's own mark against the
  // microwave.
  ItemObject& guitar = Item("Guitar", {}, /*noMicrowave=*/true);
  guitar.PickUp();
  spot->Interaction();
  EXPECT_EQ(w.controller->currentItem.Get(), &guitar) << "it stays in the hand";
  EXPECT_FALSE(microwave->currentItem);
  w.controller->DropItem();

  ItemObject& soup = Item("Soup", {.heat = true});
  PutIn(soup);
  EXPECT_EQ(microwave->currentItemCode, "Soup");
  EXPECT_EQ(soup.transform().parent(), &plate->transform()) << "it sits on the turntable";
  EXPECT_TRUE(w.controller->currentItemCode.empty());
  microwave->Interaction();
  w.Run(0.2);
  spot->Interaction();
  EXPECT_EQ(w.controller->currentItem.Get(), &soup) << "taken out mid-run: the spot does not ask";
  // Warm food would bring 40 down to 20 at the end of the run. An unchanged value shows that the
  // result depends on what is inside at that moment, not on what was there at the start.
  w.enemy->anger = 40;
  RunToEnd();
  EXPECT_FLOAT_EQ(w.enemy->anger, 40) << "the run ended empty";

  // Metal taken out mid-run: the run ends empty and its sparks with it.
  w.controller->DropItem();
  ItemObject& spoon = Item("Spoon", {.shock = true});
  PutIn(spoon);
  microwave->Interaction();
  w.Run(0.2);
  ASSERT_TRUE(sparks->activeSelf());
  spot->Interaction();
  RunToEnd();
  EXPECT_FALSE(sparks->activeSelf());
  EXPECT_FLOAT_EQ(w.enemy->anger, 40);
}

TEST_F(Microwave, TheSelfDetonatingBombGoesOffFiveSecondsAfterEachActivation) {
  w.scene().BeginBatch();
  GameObject& bomb = w.Object("Bomb");
  bomb.SetActive(false);
  GameObject& blast = w.Object("Bomb blast");
  blast.SetActive(false);
  // The blast is an object of its own, not a child of the bomb, so it can stay visible once the
  // bomb is switched off.
  auto* effect = bomb.AddComponent<MicrowaveEffect>();
  effect->bigExplosion2 = &blast;
  bomb.AddComponent<AutoExplode>();
  w.scene().EndBatch();
  w.Frame();
  // The second round shows that the countdown begins afresh each time the bomb is activated.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.enemy->anger = 70;
    blast.SetActive(false);
    bomb.SetActive(true);
    // Checks at 4.9 s and 5.1 s bracket the 5 s delay.
    w.Run(4.9);
    EXPECT_TRUE(bomb.activeSelf());
    EXPECT_FALSE(blast.activeSelf());
    w.Run(0.2);
    EXPECT_FALSE(bomb.activeSelf()) << "the bomb is gone";
    EXPECT_TRUE(blast.activeSelf());
    // 70 - 60 = 10, the same drop as for a big bomb cooked in the microwave.
    EXPECT_FLOAT_EQ(w.enemy->anger, 10);
  }
}

}  // namespace
