// The old computer over the chores' night scene: the password panel and the night clock, the
// password, the start-up sequence frame by frame, the throw-back and the conversation once per
// loaded scene.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "chores/ComputerManager.h"
#include "chores/ComputerTurnOnSequence.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Light.h"
#include "platform/services/DialogueRuntime.h"
#include "tests/chores/ChoresWorld.h"

using namespace murkel;
using namespace murkel::test;

namespace {

// Takes the computer in the chores' world from its password panel through the start-up to its one
// conversation. SetUp builds the night, a player and a computer whose manager is wired to a panel,
// a start-up sequence and a dialogue trigger. Interaction depends on the state: it opens the panel
// while the computer is off, is ignored early in the start-up, and starts the conversation once
// the computer is on. Tests step frames and read the objects' states, with times counted from the
// right password. The database holds the computer's conversation and a second one to get in its
// way.
constexpr const char* kDatabase = R"({
  "actors": [ { "id": "Computer", "name": "Actor_Computer" } ],
  "conversations": [
    { "id": "Computer", "start": "boot",
      "lines": [ { "id": "boot", "speaker": "Computer", "text": "Computer_Boot" } ] },
    { "id": "Other", "start": "only",
      "lines": [ { "id": "only", "speaker": "Computer", "text": "Computer_Entry" } ] }
  ] })";

class Computer : public ::testing::Test {
 protected:
  void SetUp() override {
    w.engine->Provide(&runtime);
    DialogueDatabase::Checks checks;
    std::string error;
    ASSERT_TRUE(runtime.database().AddText(kDatabase, "computer.json", checks, error)) << error;
    w.BuildChores();
    w.scene().BeginBatch();
    // A floor to stand on, and the player 3 m in front of the computer.
    GameObject& floor = w.Object("Floor", "Untagged", Vec3(5, -1.7f, 5));
    // The throw carries the player about 240 units, so the floor reaches 500 each way from its
    // centre. Its top is at -1.7 + 0.5 = -1.2.
    floor.AddComponent<BoxCollider>()->size = Vec3(1000, 1, 1000);
    w.player->transform().SetPosition(Vec3(5, 0, 5));
    camera = w.player->GetComponentInChildren<Camera>();
    Make();
    w.scene().EndBatch();
    w.Run(7);  // past the night's start: the clock runs
    // Taken once the night is running; the shake is measured as the distance from this position,
    // and the camera must end up back at it.
    cameraRest = camera->transform().localPosition();
  }
  // The physics world and the dialogue runtime are declared after the chores' world and so are
  // destroyed before it. Emptying the scene here lets its objects go while both still exist.
  void TearDown() override { w.scene().DestroyEverything(); }

  // The computer with its panel, screen, sequence and conversation; `withSequence` false leaves
  // the sequence unset.
  void Make(bool withSequence = true) {
    // May be called again within a test: the fields then point at the new computer, while the
    // earlier one stays in the scene. Without a sequence, the sequence's own fields keep pointing
    // at the earlier parts.
    computerObject = &w.Object("Computer", "Untagged", Vec3(5, 0, 8));
    computerBox = computerObject->AddComponent<BoxCollider>();
    trigger = computerObject->AddComponent<DialogueTrigger>();
    trigger->conversation = "Computer";
    // The manager decides when the conversation starts, so the trigger must not start it by itself
    // on use.
    trigger->startWhenUsed = false;
    panel = &w.Object("Password panel");
    field = w.Object("Password field").AddComponent<InputField>();
    field->contentType = InputField::ContentType::Password;
    screenOn = &w.Object("Screen on");
    screenOn->SetActive(false);
    if (withSequence) {
      GameObject& s = w.Object("Start-up", "Untagged", Vec3(5, 0, 8));
      sequence = s.AddComponent<ComputerTurnOnSequence>();
      // Loops over the addresses of the three fields, so each new source is stored in the fixture
      // as well as handed to the sequence below.
      for (AudioSource** source : {&breaker, &staticBurst, &horn}) {
        *source = w.Object("Sound").AddComponent<AudioSource>();
        (*source)->playOnAwake = false;
      }
      sequence->breakerAudioSource = breaker;
      sequence->staticBurstAudioSource = staticBurst;
      sequence->massiveHornAudioSource = horn;
      sequence->breakerOnClip = Asset<AudioClip>(Clip("breaker", 0.5f));
      sequence->staticBurstClip = Asset<AudioClip>(Clip("static", 1));
      sequence->massiveHornClip = Asset<AudioClip>(Clip("horn", 0.5f));
      // There are four clips for three sources: the recovery plays on the breaker's source, which
      // the timetable test relies on near the end.
      sequence->playerRecoveryClip = Asset<AudioClip>(Clip("recovery", 2));
      lightObject = &w.Object("Screen light");
      light = lightObject->AddComponent<Light>();
      // The full brightness that the timetable test compares against while the light dies away.
      light->intensity = 3;
      sparks = &w.Object("Sparks");
      overlay = w.Object("Black-out").AddComponent<Image>();
      overlay->color = Color{0, 0, 0, 1};
      sequence->computerScreenLight = lightObject;
      sequence->sparkParticles = sparks;
      sequence->playerCamera = camera;
      sequence->fpController = w.controller;
      sequence->charController = w.player->GetComponent<CharacterController>();
      sequence->blackScreenOverlay = overlay;
    }
    computer = computerObject->AddComponent<ComputerManager>();
    computer->computerPassPanel = panel;
    computer->passwordInputField = field;
    computer->password = "830463";
    computer->computerOnObjects = {screenOn};
    computer->dialogueSystem = trigger;
    computer->player = w.controller;
    // With no sequence set, the manager shows the switched-on objects at once.
    computer->turnOnSequence = withSequence ? sequence : nullptr;
  }

  // Replaces the whole text and presses the panel's button, without going through typing or the
  // end of editing.
  void Enter(const std::string& typed) {
    field->SetText(typed);
    computer->OnEnterButton();
  }
  // Returns with the sequence just begun, or with the computer already on if it has no sequence.
  // No frame passes in here.
  void TurnOn() {
    computer->Interaction();
    Enter("830463");
  }
  Vec3 PlayerAt() const { return w.player->transform().position(); }

  // The physics world and the runtime are constructed from this world's engine, so it has to be
  // declared before them.
  ChoresWorld w;
  PhysicsWorld physics{*w.engine};
  DialogueRuntime runtime{*w.engine};
  Camera* camera = nullptr;
  Vec3 cameraRest{0};
  GameObject *computerObject = nullptr, *panel = nullptr, *screenOn = nullptr, *lightObject = nullptr, *sparks = nullptr;
  BoxCollider* computerBox = nullptr;
  DialogueTrigger* trigger = nullptr;
  InputField* field = nullptr;
  ComputerTurnOnSequence* sequence = nullptr;
  ComputerManager* computer = nullptr;
  AudioSource *breaker = nullptr, *staticBurst = nullptr, *horn = nullptr;
  Light* light = nullptr;
  Image* overlay = nullptr;
};

TEST_F(Computer, ThePasswordPanelStopsTheNightClockUntilItCloses) {
  EXPECT_FALSE(panel->activeSelf()) << "hidden when the computer is created";
  const float before = w.manager->elapsedNightTime;
  w.Run(1);
  // Shows first that the clock runs; otherwise a clock that had stood still all along would pass
  // the check with the panel open.
  ASSERT_GT(w.manager->elapsedNightTime, before + 0.9f);
  computer->Interaction();
  EXPECT_TRUE(panel->activeSelf());
  const float opened = w.manager->elapsedNightTime;
  w.Run(3);
  EXPECT_FLOAT_EQ(w.manager->elapsedNightTime, opened);
  computer->OnCloseButton();
  EXPECT_FALSE(panel->activeSelf());
  w.Run(1);
  EXPECT_GT(w.manager->elapsedNightTime, opened + 0.9f);
  EXPECT_FALSE(computer->isComputerOn());
}

TEST_F(Computer, OnlyTheExactPasswordStartsTheComputerAndNothingLogsIt) {
  ScopedLogCapture log;
  computer->Interaction();
  // Nothing, one digit short, a space too many, one digit too many and a different number: the
  // entry is neither trimmed nor matched by its beginning.
  for (const char* wrong : {"", "83046", "830463 ", "8304630", "123456"}) {
    SCOPED_TRACE(wrong);
    Enter(wrong);
    EXPECT_FALSE(computer->isComputerOn());
    EXPECT_EQ(field->text(), "") << "a wrong password only empties the field";
    EXPECT_TRUE(panel->activeSelf());
  }
  // Return ends the editing; after a wrong password the field takes the next try at once.
  field->onEndEdit.AddListener([this] { computer->OnEnterButton(); });
  field->Type("111111");
  field->EndEdit();
  EXPECT_TRUE(field->isFocused()) << "no click needed to type again";
  field->Type("830463");
  field->EndEdit();
  EXPECT_TRUE(computer->isComputerOn());
  EXPECT_FALSE(panel->activeSelf());
  // The open panel holds the clock through this flag, so the right password has to clear it just
  // as the close button does.
  EXPECT_FALSE(w.manager->inNote) << "the clock runs again";
  EXPECT_FALSE(log->Contains("830463"));
  // Five wrong entries from the loop, the empty one included, and one typed with Return.
  EXPECT_EQ(log->Count("Computer password wrong"), 6);

  // A scene that sets no password has a computer that never starts, whatever is typed.
  Make();
  // An empty password equals the empty entry below, so comparing the two alone would start the
  // computer; an unset password has to be refused in its own right.
  computer->password.clear();
  computer->Interaction();
  Enter("");
  EXPECT_FALSE(computer->isComputerOn());
}

TEST_F(Computer, TheStartUpSequenceRunsToItsTimetable) {
  // Times from the right password; -1: not looked at (too near a change to be sure of the frame).
  struct Row {
    double at;
    int sparks, light, overlay, screenOn, turningOn;
    const char* what;
  };
  // In the columns 1 means shown or running and 0 means not. The times lie between the changes, so
  // that a frame more or less does not alter the result.
  const Row rows[] = {
      {0.5, 0, 0, 0, 0, 1, "the breaker"},
      {1.5, 1, 0, 0, 0, 1, "static, sparks"},
      {3.3, 1, 0, 0, 0, 1, "still the static"},
      {3.62, 0, 1, 0, 1, 1, "the horn: flash, the screen's objects"},
      {3.85, 0, -1, 1, 1, 1, "black-out"},
      {4.3, 0, 0, 1, 1, 1, "black, the flash over"},
      {4.85, 0, 1, 1, 1, 1, "the picture comes back, the light on"},
      {5.45, 0, 1, 0, 1, 1, "the light dying away"},
      {6.0, 0, 1, 0, 1, 1, "nearly over"},
      {6.4, 0, 0, 0, 1, 0, "over"},
  };
  TurnOn();
  const double start = w.engine->time.time;
  EXPECT_TRUE(breaker->isPlaying());
  bool shaken = false;
  for (const Row& r : rows) {
    // The small tolerance stops the loop on the intended frame when the added-up frame times fall
    // a hair short of the row's time.
    while (w.engine->time.time - start < r.at - 1e-9) {
      w.Frame();
      // Collected over all frames, since at the moment of a row the shaking camera may happen to
      // be near its rest position.
      shaken |= glm::length(camera->transform().localPosition() - cameraRest) > 0.05f;
    }
    SCOPED_TRACE(r.what);
    auto check = [](int want, bool got, const char* name) {
      if (want >= 0) {
        EXPECT_EQ(got, want == 1) << name;
      }
    };
    check(r.sparks, sparks->activeSelf(), "sparks");
    check(r.light, lightObject->activeSelf(), "screen light");
    check(r.overlay, overlay->gameObject().activeSelf(), "black overlay");
    check(r.screenOn, screenOn->activeSelf(), "switched-on objects");
    check(r.turningOn, sequence->isTurningOn(), "sequence running");
    // An exact comparison works because the value is the same literal as in the table; changing a
    // time there means changing it here too.
    if (r.at == 1.5) {
      EXPECT_TRUE(staticBurst->isPlaying());
      EXPECT_TRUE(shaken) << "the long shake";
    }
    if (r.at == 3.62) {
      EXPECT_TRUE(horn->isPlaying());
    }
    if (r.at == 4.3) {
      EXPECT_FLOAT_EQ(overlay->color.a, 1);
    }
    if (r.at == 5.45) {
      // The light object is still active in this row, so the fading shows in its intensity alone.
      EXPECT_LT(light->intensity, 3.f);
      EXPECT_TRUE(breaker->isPlaying()) << "the player's recovery";
    }
    if (r.at == 3.3) {
      EXPECT_TRUE(computer->isTurningOn()) << "uses are ignored while it starts";
    }
  }
  EXPECT_FALSE(computer->isTurningOn());
  EXPECT_LT(glm::length(camera->transform().localPosition() - cameraRest), 1e-4f) << "the camera is back";
  w.Run(1.2);
  EXPECT_FALSE(breaker->isPlaying()) << "what was left on the breaker faded out";
  // The fade works on the source's volume, which must be back at 1 afterwards or the next sound on
  // this source would be silent.
  EXPECT_FLOAT_EQ(breaker->volume, 1);
}

TEST_F(Computer, ASecondStartDuringTheSequenceChangesNothing) {
  TurnOn();
  const double start = w.engine->time.time;
  w.Run(2);
  // Comes two seconds in, while the sparks are showing, so a restart would hide them or shift
  // every later step.
  sequence->StartEpicTurnOn();
  EXPECT_TRUE(sparks->activeSelf());
  w.RunUntil([&] { return !sequence->isTurningOn(); }, 8);
  // Counted from the first start. A run begun again at 2 s would end near 8.1 s instead.
  EXPECT_NEAR(w.engine->time.time - start, 6.1, 0.12) << "the first run ends on time; no second one follows";
  // A second run queued behind the first would be in its sparks by now, as the timetable shows
  // them from before 1.5 s until after 3.3 s.
  w.Run(3);
  EXPECT_FALSE(sparks->activeSelf());
  EXPECT_FALSE(lightObject->activeSelf());
}

TEST_F(Computer, TheSwitchedOnObjectsAppearAtOnceWithoutASequence) {
  Make(false);
  // No frame is stepped before the checks, so the objects have to appear within the call itself.
  TurnOn();
  EXPECT_TRUE(screenOn->activeSelf());
  EXPECT_FALSE(computer->isTurningOn());
}

TEST_F(Computer, TheHornThrowsThePlayerAwayFromTheComputerFor0Point3Seconds) {
  TurnOn();
  const double start = w.engine->time.time;
  std::optional<double> pushStart, pushEnd;
  Vec3 last = PlayerAt();
  while (w.engine->time.time - start < 4.5) {
    w.Frame();
    const Vec3 now = PlayerAt();
    // Only the horizontal part is measured, so that settling onto the floor does not count as
    // being thrown.
    const float step = glm::length(Vec2(now.x - last.x, now.z - last.z));
    const double t = w.engine->time.time - start;
    // The throw moves the player 800 / 60, about 13 units a frame, so a step above 1 tells it
    // clearly from standing still.
    if (step > 1 && !pushStart) pushStart = t;
    if (step > 1) {
      pushEnd = t;
      EXPECT_LT(now.z, last.z) << "away from the computer, which stands north of the player";
    }
    last = now;
  }
  ASSERT_TRUE(pushStart);
  EXPECT_NEAR(*pushStart, 3.5, 0.05);
  // Both times are taken at the end of a frame, so the first frame's own length is added: 18
  // frames span 17 / 60 s between first and last, and 18 / 60 = 0.3 s in all.
  EXPECT_NEAR(*pushEnd - *pushStart + 1.0 / 60, 0.3, 0.04);
  // The full throw of 800 * 0.3 = 240 units would end near z = -235; the limit of -195 leaves room
  // for a few frames less.
  EXPECT_LT(PlayerAt().z, 5 - 200) << "800 units a second for 0.3 s";
}

TEST_F(Computer, MissingPlayerReferencesAreNamedAndTheRestOfTheSequencePlays) {
  // One of the two references is enough to leave out the throw. The log names both fields, and the
  // other effects still have to play.
  sequence->fpController = nullptr;
  ScopedLogCapture log;
  const Vec3 before = PlayerAt();
  TurnOn();
  // Longer than the whole sequence of about 6.1 s, so its closing log entry is due.
  w.Run(6.5);
  EXPECT_TRUE(log->Contains("player references (fpController, charController) are missing"));
  EXPECT_LT(glm::length(Vec2(PlayerAt().x - before.x, PlayerAt().z - before.z)), 0.1f);
  EXPECT_TRUE(screenOn->activeSelf());
  EXPECT_FALSE(lightObject->activeSelf());
  EXPECT_TRUE(log->Contains("Computer start-up: done"));
}

TEST_F(Computer, OnceOnItTalksOncePerLoadedSceneAndHoldsThePlayerOnlyWhileItTalks) {
  TurnOn();
  computer->Interaction();
  EXPECT_FALSE(runtime.isActive()) << "no conversation while it starts up";
  // By now the screen's objects are on, and uses count again although the sequence itself runs on
  // until about 6.1 s.
  w.Run(3.6);
  ASSERT_TRUE(screenOn->activeSelf());

  // Another conversation is running: the computer's cannot start, and the player is not held.
  ASSERT_TRUE(runtime.StartConversation("Other", nullptr, nullptr));
  computer->Interaction();
  // The attempt must leave the running conversation alone and must not use up the computer's own,
  // which is started further down.
  EXPECT_EQ(runtime.activeConversation(), "Other");
  EXPECT_TRUE(w.controller->canWalk);
  EXPECT_TRUE(w.controller->canMoveCamera);
  runtime.StopConversation();

  computer->Interaction();
  ASSERT_TRUE(runtime.isActive());
  EXPECT_EQ(runtime.activeConversation(), "Computer");
  EXPECT_FALSE(w.controller->canWalk);
  EXPECT_FALSE(w.controller->canMoveCamera);
  EXPECT_TRUE(w.manager->inTalk);
  // The computer's collider is off while it talks and comes back when the conversation ends.
  EXPECT_FALSE(computerBox->enabled());
  const float clock = w.manager->elapsedNightTime;
  w.Run(2);
  EXPECT_FLOAT_EQ(w.manager->elapsedNightTime, clock);
  // The conversation has a single line, so continuing past it ends it, and that must give back
  // walking, the camera, the clock and the collider.
  runtime.Continue();
  EXPECT_FALSE(runtime.isActive());
  EXPECT_TRUE(w.controller->canWalk);
  EXPECT_TRUE(w.controller->canMoveCamera);
  EXPECT_FALSE(w.manager->inTalk);
  EXPECT_TRUE(computerBox->enabled());

  computer->Interaction();
  EXPECT_FALSE(runtime.isActive()) << "once per loaded scene";
  // A further use must not fall back to the password panel either, since the computer is already
  // on.
  EXPECT_FALSE(panel->activeSelf());

  // A loaded scene makes the computer afresh: off, and it talks again once started.
  Make(false);
  // Without a sequence the computer is on as soon as this returns, so it can be used in the same
  // frame. Having talked is remembered by each computer, not by the dialogue runtime.
  TurnOn();
  computer->Interaction();
  EXPECT_TRUE(runtime.isActive());
}

}  // namespace
