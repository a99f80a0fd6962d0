// The use ray and its receivers: the 0.2 s rhythm, the reach, the button, the cooldown, and the
// generic receivers.
#include <gtest/gtest.h>

#include "PlayerWorld.h"
#include "enemy/MurkelAI.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"
#include "player/AddForceInteract.h"
#include "player/DoorScript.h"
#include "player/InteractableObject.h"
#include "player/InteractionRaycaster.h"
#include "player/KeyScript.h"

namespace murkel::test {
namespace {

// A minimal receiver: it counts the interactions that reach its object, so tests can tell a use
// from a mere hit.
class UseCounter : public Component {
 public:
  int uses = 0;
  void Interaction() override { ++uses; }
};

constexpr int kInteractable = 10;

// An eye at (0, 1.7, 0) looking along +Z with its ray and a use button.
struct RayWorld {
  PlayerWorld w;
  GameObject* eye = nullptr;
  InteractionRaycaster* ray = nullptr;
  Button* button = nullptr;

  // The button starts hidden, so when shown() turns true it is the raycaster that did it.
  RayWorld() {
    w.Floor();
    GameObject& b = w.scene().CreateObject("Use button");
    button = b.AddComponent<Button>();
    b.SetActive(false);
    eye = &w.scene().CreateObject("Eye");
    eye->transform().SetPosition(Vec3(0, 1.7f, 0));
    ray = eye->AddComponent<InteractionRaycaster>();
    // A bit mask, not a layer number: layer 10 becomes 1 << 10 = 1024.
    ray->interactionLayer = 1 << kInteractable;
    ray->interactionButton = button;
  }
  // A usable box whose near face is `distance` ahead of the eye.
  GameObject& Usable(float distance, int layer = kInteractable, float x = 0) {
    // The box is 0.5 deep, so its centre lies 0.25 beyond the near face: a distance of 2 puts the
    // centre at 2.25.
    GameObject& go = w.Box("usable", Vec3(x, 1.7f, distance + 0.25f), Vec3(0.5f), layer);
    go.AddComponent<UseCounter>();
    return go;
  }
  bool shown() const { return button->gameObject().activeSelf(); }
  // Invokes onClick directly and skips the UI's own checks for hits and interactable, so only the
  // raycaster's rules decide what a press does.
  void Press() { button->onClick.Invoke(); }
};

TEST(InteractionRaycaster, ShowsTheButtonAtTheNextCastAndPressesTheLastHit) {
  RayWorld s;
  GameObject& thing = s.Usable(2);
  s.w.Frames(11);  // 0.183 s: no cast yet
  EXPECT_FALSE(s.shown());
  // 13 frames make about 0.217 s, just past the first cast at 0.2 s.
  s.w.Frames(2);
  ASSERT_TRUE(s.shown());

  // Looking away: the button stays until the next cast, and a press meanwhile uses the thing.
  s.eye->transform().SetRotation(math::Euler(Vec3(0, 90, 0)));
  s.w.Frame();
  ASSERT_TRUE(s.shown());
  // The press goes to the object remembered from the last cast. No new ray is sent, so the thing
  // is used although the eye has turned away.
  s.Press();
  EXPECT_EQ(thing.GetComponent<UseCounter>()->uses, 1);
  // Long enough to include the next cast, which finds nothing and hides the button.
  s.w.Run(0.2);
  EXPECT_FALSE(s.shown());
}

TEST(InteractionRaycaster, PressesWithinTheCooldownAreIgnored) {
  struct Case {
    double gap;
    int uses;
  };
  // The cooldown lies somewhere between the two gaps: a second press after 0.3 s is dropped, while
  // one after 0.5 s counts.
  for (const Case c : {Case{0.3, 1}, Case{0.5, 2}}) {
    RayWorld s;
    GameObject& thing = s.Usable(2);
    s.w.Run(0.25);
    ASSERT_TRUE(s.shown());
    s.Press();
    s.w.Run(c.gap);
    s.Press();
    EXPECT_EQ(thing.GetComponent<UseCounter>()->uses, c.uses) << "presses " << c.gap << " s apart";
  }
}

TEST(InteractionRaycaster, ReachesFiveUnitsOnItsLayersOnly) {
  struct Case {
    float distance;
    int layer;
    bool usable;
  };
  // The first two rows enclose the reach of 5 units. The third is close enough, but its layer 0 is
  // not in the ray's mask.
  for (const Case c : {Case{4.9f, kInteractable, true}, Case{5.1f, kInteractable, false}, Case{2, 0, false}}) {
    RayWorld s;
    s.Usable(c.distance, c.layer);
    s.w.Run(0.25);
    EXPECT_EQ(s.shown(), c.usable) << c.distance << " units away on layer " << c.layer;
  }
}

TEST(InteractionRaycaster, AnObjectWithoutReceiverIgnoresTheUse) {
  RayWorld s;
  s.w.Box("plain", Vec3(0, 1.7f, 2), Vec3(0.5f), kInteractable);
  s.w.Run(0.25);
  // The ray goes by layer alone, so the button appears even for an object that nothing listens on.
  // Pressing it then has no effect and logs nothing.
  ASSERT_TRUE(s.shown());
  ScopedLogCapture log;
  s.Press();
  EXPECT_TRUE(log->entries.empty());
}

TEST(InteractableObject, CalmsTheEnemySwitchesOnAndIsUsedOnce) {
  RayWorld s;
  MurkelAI* enemy = s.w.scene().CreateObject("Murkel").AddComponent<MurkelAI>();
  GameObject& lamp = s.w.scene().CreateObject("Lamp");
  lamp.SetActive(false);
  GameObject& sw = s.w.Box("Switch", Vec3(0, 1.7f, 2), Vec3(0.5f), kInteractable);
  auto* source = sw.AddComponent<AudioSource>();
  // Without this the source could already be playing, and isPlaying() would not prove that the use
  // started it.
  source->playOnAwake = false;
  auto* use = sw.AddComponent<InteractableObject>();
  use->angerLower = 10;
  use->playSound = true;
  use->audioSource = source;
  use->soundToPlay = Asset<AudioClip>(ToneClip("click"));
  use->activateObject = true;
  use->objectToActivate = &lamp;
  s.w.Frame();
  // Less than angerLower: 4 - 10 would be -6, but the anger must stop at 0.
  enemy->anger = 4;
  s.w.Run(0.25);
  ASSERT_TRUE(s.shown());
  s.Press();
  EXPECT_FLOAT_EQ(enemy->anger, 0);
  EXPECT_TRUE(lamp.activeSelf());
  EXPECT_TRUE(source->isPlaying());
  // Layer 0 is outside the ray's mask, which is why later casts miss the switch and the button
  // goes away.
  EXPECT_EQ(sw.layer, 0);
  EXPECT_FALSE(use->enabled());
  // The ray no longer finds it.
  s.w.Run(0.25);
  EXPECT_FALSE(s.shown());
}

TEST(AddForceInteract, PushesItsBodyOnceUsedOrSaysTheBodyIsMissing) {
  PlayerWorld w;
  w.Floor();
  GameObject& crate = w.Box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
  auto* body = crate.AddComponent<Rigidbody>();
  body->mass = 2;
  auto* push = crate.AddComponent<AddForceInteract>();
  push->forceAddx = -4;
  GameObject& bare = w.Box("Bare", Vec3(5, 0.5f, 0), Vec3(1));
  bare.AddComponent<AddForceInteract>();
  ScopedLogCapture log;
  w.Frames(3);
  // The missing body is reported during the first frames, before any use. Using the object later
  // must not repeat the message, as the last check confirms.
  EXPECT_EQ(log->Count("Rigidbody is missing from the object Bare"), 1);
  crate.SendInteraction();
  bare.SendInteraction();
  w.Frame();
  // The push acts as an impulse: -4 divided by a mass of 2 changes the speed by -2 at once. A
  // force spread over one frame would barely move the crate.
  EXPECT_NEAR(body->velocity().x, -2, 0.1f);
  w.Frames(10);
  EXPECT_EQ(log->Count("Rigidbody is missing"), 1);
}

TEST(KeyScript, OnlyThePlayerTakesTheKeyAndUnlocksTheDoor) {
  PlayerWorld w;
  w.Floor();
  GameObject& doorObject = w.scene().CreateObject("Door");
  auto* door = doorObject.AddComponent<DoorScript>();
  GameObject& key = w.Box("Key", Vec3(0, 1, 3), Vec3(1, 2, 0.5f), 12);
  // As a trigger the key does not stop bodies, so both the cat and the player can move into it.
  key.GetComponent<BoxCollider>()->isTrigger = true;
  key.AddComponent<KeyScript>()->Door = &doorObject;
  // A walker that is not the player passes through first.
  GameObject& cat = w.Box("Cat", Vec3(-3, 0.5f, 3), Vec3(0.4f), 0);
  auto* body = cat.AddComponent<Rigidbody>();
  body->useGravity = false;
  // At 3 units per second the cat crosses the key at x 0 after about 1 s and is past it after 2 s.
  // With gravity off it keeps its height.
  body->SetVelocity(Vec3(3, 0, 0));
  w.Run(2);
  EXPECT_EQ(w.scene().Find("Key"), &key);
  EXPECT_FALSE(door->keySystem.isUnlock);
  w.Player(Vec3(0, 0, 0));
  // Holding the axis walks the player along +Z from the origin towards the key at z 3. Touching it
  // must remove the key and unlock the door in one go.
  w.keys.SetAxis("Vertical", 1);
  w.Run(1.5);
  EXPECT_EQ(w.scene().Find("Key"), nullptr);
  EXPECT_TRUE(door->keySystem.isUnlock);
}

}  // namespace
}  // namespace murkel::test
