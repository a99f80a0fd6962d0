// The player's body: speeds, crouch, jump, locks, look limits, head bob, ground selection and
// footsteps, the forced look.
#include <gtest/gtest.h>

#include <set>

#include "PlayerWorld.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace murkel::test {
namespace {

// Drives the player with scripted keys, axes and look input, then reads back position, capsule,
// camera, ground and log. A test builds a PlayerWorld, lays the floor, adds the player and usually
// lets a few frames pass so that it stands before input starts. Axes and held keys keep their
// value until set again, so a later phase of a test still walks unless it is stopped. The speed
// cases run as a table through one parameterised test, and the footstep tests share the floors and
// grounds that GroundFixture builds.
struct SpeedCase {
  const char* name;
  float vertical, horizontal;
  bool sprint, crouched;
  float expected;  // units per second
};
// GoogleTest finds this by argument type, so it must stay in the namespace of SpeedCase; failures
// then print the case's name instead of its raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class PlayerControllerSpeed : public ::testing::TestWithParam<SpeedCase> {};

// Measures the distance covered in one second, which equals the speed. Crouching comes first and
// gets a full second, so its transition is over before the measurement starts.
TEST_P(PlayerControllerSpeed, MovesAtTheSpeedOfItsGait) {
  const SpeedCase& c = GetParam();
  PlayerWorld w;
  w.Floor();
  w.Player();
  w.Frames(5);
  if (c.crouched) {
    w.keys.TapKey(KeyCode::LeftControl);
    w.Run(1);
    ASSERT_TRUE(w.player->isCrouching);
  }
  w.keys.SetAxis("Vertical", c.vertical);
  w.keys.SetAxis("Horizontal", c.horizontal);
  w.keys.SetKey(KeyCode::LeftShift, c.sprint);
  // Lets the new input take hold, so the measured second is at full speed.
  w.Frames(2);
  const Vec3 start = w.feet();
  w.Run(1);
  Vec3 moved = w.feet() - start;
  // Only travel along the floor counts; a change in height would lengthen the vector.
  moved.y = 0;
  EXPECT_NEAR(glm::length(moved), c.expected, 0.1f);
}

// Sprinting doubles 3 to 6 only when going forward; backward and sideways stay at 3, and a
// crouched player keeps 1.5 even with sprint held. The names become part of the test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Gaits, PlayerControllerSpeed,
    ::testing::Values(SpeedCase{"Walk", 1, 0, false, false, 3}, SpeedCase{"SprintForward", 1, 0, true, false, 6},
                      SpeedCase{"SprintBackward", -1, 0, true, false, 3},
                      SpeedCase{"SprintSideways", 0, 1, true, false, 3},
                      SpeedCase{"SprintCrouched", 1, 0, true, true, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerController, CrouchBlendsTheCapsuleAndIgnoresPressesInTransitionOrInTheAir) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& p = w.Player();
  auto* cc = p.gameObject().GetComponent<CharacterController>();
  w.Frames(5);
  w.keys.TapKey(KeyCode::LeftControl);
  w.Frames(7);  // halfway through the 0.25 s transition
  EXPECT_TRUE(p.duringCrouchAnimation);
  // Strictly between both heights, which shows a blend and not a jump to the end value.
  EXPECT_GT(cc->height, 0.6f);
  EXPECT_LT(cc->height, 2.f);
  w.keys.TapKey(KeyCode::LeftControl);  // ignored: the transition runs
  w.Run(0.5);
  // Had the second press counted, the player would be on the way up or standing by now.
  EXPECT_TRUE(p.isCrouching);
  EXPECT_FALSE(p.duringCrouchAnimation);
  EXPECT_FLOAT_EQ(cc->height, 0.6f);
  // The crouched capsule's bottom is 1.3 - 0.3 = 1.0 above the object's origin. Resting on the
  // floor it puts the origin at y = -1, and the eye at 1.7 - 1 = 0.7.
  EXPECT_EQ(cc->center, Vec3(0, 1.3f, 0));
  // The view went down with the body.
  EXPECT_NEAR(w.camera->transform().position().y, 0.7f, 0.05f);

  // Standing up again, then a press in mid-air does nothing.
  w.keys.TapKey(KeyCode::LeftControl);
  w.Run(0.6);
  ASSERT_FALSE(p.isCrouching);
  EXPECT_FLOAT_EQ(cc->height, 2.f);
  w.keys.TapKey(KeyCode::Space);
  w.Frames(6);
  // Makes sure the next press really falls in mid-air.
  ASSERT_FALSE(cc->isGrounded());
  w.keys.TapKey(KeyCode::LeftControl);
  w.Frames(2);
  EXPECT_FALSE(p.duringCrouchAnimation);
  w.Run(1);
  // Checked again after landing, so a press in the air is not saved up for the ground either.
  EXPECT_FALSE(p.isCrouching);
  EXPECT_NEAR(w.feet().y, 0, 0.05f);
}

TEST(PlayerController, WithoutCanWalkTheJumpLosesItsLiftButLookingGoesOn) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& p = w.Player();
  w.Frames(5);
  w.keys.TapKey(KeyCode::Space);
  w.Frames(4);
  const float risen = w.feet().y;
  ASSERT_GT(risen, 0.2f);
  // The player must still be rising here, otherwise losing the lift could not be seen.
  ASSERT_GT(p.moveDirection.y, 0);
  // Forward is held from here on, so the later checks that x and z stayed 0 show that walking is
  // blocked.
  p.canWalk = false;
  w.keys.SetAxis("Vertical", 1);
  w.Frame();
  // The upward speed is gone at once: from now on it only falls.
  EXPECT_LE(w.feet().y, risen + 1e-4f);
  w.keys.AddLook(0, 5);
  w.Frame();
  // An upward drag of 5 at look speed 2 gives 10 degrees, and up is negative.
  EXPECT_NEAR(p.rotationX, -10, 1e-3f);
  w.Run(1);
  EXPECT_NEAR(w.feet().x, 0, 1e-3f);
  EXPECT_NEAR(w.feet().z, 0, 1e-3f);
  EXPECT_NEAR(w.feet().y, 0, 0.05f);

  // Unlike canWalk, the lock also stops looking: this drag would otherwise add 40 degrees of yaw
  // and bring the pitch to -20.
  p.LockPlayer();
  w.keys.AddLook(20, 5);
  w.Frame();
  EXPECT_NEAR(p.rotationX, -10, 1e-3f);
  EXPECT_NEAR(p.transform().eulerAngles().y, 0, 1e-3f);
  p.UnlockPlayer();
  w.Run(0.5);
  // Forward is still held, so unlocking must have restored canWalk too; half a second at 3 units
  // per second gives about 1.5.
  EXPECT_GT(w.feet().z, 1.f);
}

TEST(PlayerController, LookStopsAtItsLimitsAndTurnsTheBody) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& p = w.Player();
  w.Frames(2);
  w.keys.AddLook(0, 100);  // drag up
  w.Frame();
  EXPECT_FLOAT_EQ(p.rotationX, -90);
  // The wider tolerance allows for angles read back from a rotation being imprecise when looking
  // straight up.
  EXPECT_NEAR(w.cameraPitch(), -90, 0.5f);
  w.keys.AddLook(0, -200);  // drag down
  w.Frame();
  // From -90 the drag of -200 would lead to 310, which is cut to 90.
  EXPECT_FLOAT_EQ(p.rotationX, 90);
  // This limit bounds the downward, positive side. A lowered limit takes effect with the next
  // look: 90 + 2 is cut to 30.
  p.upperLookLimit = 30;
  w.keys.AddLook(0, -1);
  w.Frame();
  EXPECT_FLOAT_EQ(p.rotationX, 30);
  w.keys.AddLook(45, 0);
  w.Frame();
  // Sideways drag turns the body, not the camera: 45 × 2 = 90 degrees.
  EXPECT_NEAR(p.transform().eulerAngles().y, 90, 1e-3f);
}

TEST(PlayerController, HeadBobsOnlyWhileWalking) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& p = w.Player();
  w.Frames(5);
  const float eye = p.defaultYPos;
  w.Run(1);
  // A second of standing leaves the camera exactly at its height, so the swing below comes from
  // walking.
  EXPECT_FLOAT_EQ(w.camera->transform().localPosition().y, eye);
  w.keys.SetAxis("Vertical", 1);
  float low = eye, high = eye;
  // The 1.5 s must hold a full swing, since both the highest and the lowest point are checked.
  for (int i = 0; i < 90; ++i) {
    w.Frame();
    const float y = w.camera->transform().localPosition().y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  EXPECT_NEAR(high, eye + p.walkBobAmount, 0.01f);
  EXPECT_NEAR(low, eye - p.walkBobAmount, 0.01f);
  // Stopping leaves the camera where the bob was.
  w.keys.SetAxis("Vertical", 0);
  w.Frames(2);
  const float stopped = w.camera->transform().localPosition().y;
  w.Run(0.5);
  EXPECT_FLOAT_EQ(w.camera->transform().localPosition().y, stopped);
}

// Two floors side by side: wood for z < 5, tiles beyond. Grounds: wood (fallback), tile with its
// own speeds.
struct GroundFixture {
  // Each material is shared between a floor's collider and, except for rock, the ground that lists
  // it.
  std::shared_ptr<PhysicMaterial> wood = std::make_shared<PhysicMaterial>(PhysicMaterial{"wood"});
  std::shared_ptr<PhysicMaterial> tile = std::make_shared<PhysicMaterial>(PhysicMaterial{"tile"});
  std::shared_ptr<PhysicMaterial> rock = std::make_shared<PhysicMaterial>(PhysicMaterial{"rock"});
  // Null until Build; the scene owns the components, so these are valid only while the world
  // lives.
  GroundType* woodGround = nullptr;
  GroundType* tileGround = nullptr;

  // Rock, which no ground lists, lies beyond z = 25.
  void Build(PlayerWorld& w, Vec3 start = Vec3(0)) {
    // Wood covers z = -35 to 5, tiles 5 to 25 and rock 25 to 45, with every top at y = 0.
    w.Floor(wood, Vec3(0, -0.5f, -15), Vec3(20, 1, 40));
    w.Floor(tile, Vec3(0, -0.5f, 15), Vec3(20, 1, 20));
    w.Floor(rock, Vec3(0, -0.5f, 35), Vec3(20, 1, 20));
    auto ground = [&](const std::string& name, std::shared_ptr<PhysicMaterial> mat, int clips) {
      GroundType* g = w.scene().CreateObject("Ground " + name).AddComponent<GroundType>();
      g->name = name;
      g->phyMat = Asset<PhysicMaterial>(std::move(mat));
      // Clip names begin with the ground's name, as in wood0, which lets a test tell from a clip
      // where it belongs.
      for (int i = 0; i < clips; ++i) g->footstepSounds.emplace_back(ToneClip(name + std::to_string(i)));
      return g;
    };
    woodGround = ground("wood", wood, 3);
    tileGround = ground("tile", tile, 4);
    tileGround->changeWalkSpped = true;
    tileGround->walkSpeed = 1.5f;
    tileGround->overrideVolume = true;
    tileGround->volume = 0.3f;
    // Set before the player wakes, so it starts with its grounds. Wood comes first in the list and
    // is thereby the fallback, and 0.9 is the volume that returns after the tiles.
    w.Player(start, [&](FirstPersonController& p) {
      p.GroundTypes = {woodGround, tileGround};
      p.volume = 0.9f;
      p.m_StepInterval = 3;
    });
  }
};

TEST(PlayerController, GroundUnderfootPicksTheClipsAndSpeedAndStepsNeverRepeat) {
  PlayerWorld w;
  GroundFixture g;
  g.Build(w);
  FirstPersonController& p = *w.player;
  AudioSource* steps = p.gameObject().GetComponent<AudioSource>();
  w.Frames(3);
  EXPECT_EQ(p.currentGround, "wood");
  EXPECT_FLOAT_EQ(p.walkSpeed, 3);

  w.keys.SetAxis("Vertical", 1);
  std::vector<std::pair<std::string, const AudioClip*>> heard;
  float lastNext = p.m_NextStep;
  // Six seconds reach wood and tiles but not rock: about 1.7 s to z = 5 at speed 3, then some 6.5
  // units at 1.5.
  for (int i = 0; i < 60 * 6; ++i) {
    w.Frame();
    // m_NextStep moves on with each step, so a change marks a frame in which a clip was chosen.
    if (p.m_NextStep != lastNext) {
      lastNext = p.m_NextStep;
      heard.emplace_back(p.currentGround, steps->clip.get());
    }
  }
  EXPECT_EQ(p.currentGround, "tile");
  EXPECT_FLOAT_EQ(p.walkSpeed, 1.5f);
  EXPECT_FLOAT_EQ(p.volume, 0.3f);
  ASSERT_GE(heard.size(), 6u);
  std::set<std::string> grounds;
  for (size_t i = 0; i < heard.size(); ++i) {
    grounds.insert(heard[i].first);
    // Must stop the test here, as the next check reads the clip's name.
    ASSERT_NE(heard[i].second, nullptr);
    // The clip belongs to the ground it was heard on.
    EXPECT_EQ(heard[i].second->name().substr(0, heard[i].first.size()), heard[i].first);
    // Compared only within one ground; when the ground changes, the clips come from different
    // lists anyway.
    if (i > 0 && heard[i].first == heard[i - 1].first) {
      EXPECT_NE(heard[i].second, heard[i - 1].second) << "step " << i;
    }
  }
  EXPECT_EQ(grounds.size(), 2u);

  // Back on wood the scene's own walk speed and volume return.
  w.keys.SetAxis("Vertical", -1);
  // About 4.3 s lead back over the tiles at 1.5, leaving the rest of the 5 s for wood.
  w.Run(5);
  EXPECT_EQ(p.currentGround, "wood");
  EXPECT_FLOAT_EQ(p.walkSpeed, 3);
  EXPECT_FLOAT_EQ(p.volume, 0.9f);
}

TEST(PlayerController, AnUnknownSurfaceFallsBackToTheFirstGround) {
  PlayerWorld w;
  GroundFixture g;
  g.Build(w, Vec3(0, 0, 23));
  FirstPersonController& p = *w.player;
  w.Frames(2);
  // Starting on tiles with their own speed matters: the fallback has to replace both name and
  // speed, not just leave the initial ones.
  ASSERT_EQ(p.currentGround, "tile");
  ASSERT_FLOAT_EQ(p.walkSpeed, 1.5f);
  w.keys.SetAxis("Vertical", 1);
  w.Run(3);
  ASSERT_GT(w.feet().z, 26);
  EXPECT_EQ(p.currentGround, "wood");
  EXPECT_FLOAT_EQ(p.walkSpeed, 3);
}

// Brushing along a wall of another ground flips the ground at every contact; the log names a
// ground only once it has held for a whole step.
TEST(PlayerController, GrazingAWallOfAnotherGroundNamesEachGroundOnce) {
  // Declared before the world, so it also catches what is logged while the player wakes.
  ScopedLogCapture log;
  PlayerWorld w;
  GroundFixture g;
  // The capsule's radius is 0.3, so a player at x = 0 touches this face from the start.
  w.Box("tiled wall", Vec3(0.8f, 1.5f, -5), Vec3(1, 3, 10), 0, g.tile);  // its face at x = 0.3, z -10..0
  g.Build(w, Vec3(0, 0, -9));
  FirstPersonController& p = *w.player;
  w.keys.SetAxis("Vertical", 1);
  w.keys.SetAxis("Horizontal", 1);  // into the wall
  // Even at 3 units per second straight ahead this covers 7.5, ending at z = -1.5, short of the
  // wall's end.
  w.Run(2.5);
  ASSERT_LT(w.feet().z, 0) << "still along the wall";
  w.keys.SetAxis("Horizontal", 0);
  w.Run(5);  // off the wall's end, over wood and onto the tiles
  ASSERT_EQ(p.currentGround, "tile");
  EXPECT_LE(log->Count("Footsteps on wood"), 1);
  EXPECT_EQ(log->Count("Footsteps on tile"), 1);
}

TEST(PlayerController, ForcedLookEndsAtTheTargetPitchAndFreeLookGoesOnFromThere) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& p = w.Player();
  w.Frames(2);
  // Above eye level (1.7), to the right: 45 degrees up, 90 degrees of yaw.
  GameObject& target = w.scene().CreateObject("look here");
  target.transform().SetPosition(Vec3(4, 5.7f, 0));
  p.PlayerForceLook(&target);
  EXPECT_FALSE(p.canWalk);
  EXPECT_FALSE(p.canMoveCamera);
  // Long enough for the turn to finish; the lock must still hold afterwards, until UnlockPlayer.
  w.Run(1.1);
  EXPECT_NEAR(p.rotationX, -45, 1.5f);
  EXPECT_NEAR(w.cameraPitch(), p.rotationX, 1e-3f);
  EXPECT_NEAR(p.transform().eulerAngles().y, 90, 2.f);
  EXPECT_FALSE(p.canWalk);
  p.UnlockPlayer();
  w.Frame();
  // If free look kept a pitch of its own, the camera would snap away from the target in this
  // frame.
  EXPECT_NEAR(w.cameraPitch(), p.rotationX, 1e-3f);
  w.keys.AddLook(0, -5);
  w.Frame();
  EXPECT_NEAR(w.cameraPitch(), p.rotationX, 1e-3f);
  // A downward drag of 5 adds 10 degrees, from -45 to -35.
  EXPECT_LT(std::abs(p.rotationX + 35), 1.5f);
}

TEST(PlayerController, ASecondControllerRemovesItself) {
  PlayerWorld w;
  w.Floor();
  FirstPersonController& first = w.Player();
  GameObject& other = w.scene().CreateObject("Other player");
  other.AddComponent<FirstPersonController>();
  w.Frame();
  EXPECT_EQ(FirstPersonController::instance, &first);
  // The whole object goes, not just the second component, and the first player stays the instance.
  EXPECT_EQ(w.scene().Find("Other player"), nullptr);
}

TEST(PlayerController, SensitivitySliderSetsTheLookSpeed) {
  PlayerWorld w;
  w.Floor();
  GameObject& go = w.scene().CreateObject("slider");
  Slider* slider = go.AddComponent<Slider>();
  FirstPersonController& p = w.Player(Vec3(0), [&](FirstPersonController& c) { c.sensitivitySlider = slider; });
  w.Frame();
  EXPECT_FLOAT_EQ(slider->minValue, 0.5f);
  EXPECT_FLOAT_EQ(slider->maxValue, 8);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  slider->SetValue(3.5f);
  // Checked without a frame in between: the slider's change reaches both axes at once.
  EXPECT_FLOAT_EQ(p.lookSpeedX, 3.5f);
  EXPECT_FLOAT_EQ(p.lookSpeedY, 3.5f);
}

// The chosen look speed outlives the scene: a restart builds a fresh player from the scene's
// value, whose slider keeps the scene's range and then moves to the stored choice.
TEST(PlayerController, ChosenLookSpeedSurvivesARestart) {
  TempDir dir{"murkel-look-speed"};
  // Lives outside the loops, so it outlasts each world that is given it.
  SettingsStore store;
  ASSERT_EQ(store.Open(dir.path()).status, SettingsOpenResult::Status::Ok);
  // One choice within the slider's range and one beyond it.
  for (float chosen : {3.5f, 20.f}) {
    SCOPED_TRACE(chosen);
    // Run 0 makes the choice; its world is then destroyed, and run 1 builds a new one that has
    // only the store to learn it from.
    for (int run = 0; run < 2; ++run) {
      PlayerWorld w;
      // Provided before the player is built, so the stored speed is there when it wakes.
      w.engine.Provide(&store);
      w.Floor();
      Slider* slider = w.scene().CreateObject("slider").AddComponent<Slider>();
      FirstPersonController& p = w.Player(Vec3(0), [&](FirstPersonController& c) { c.sensitivitySlider = slider; });
      w.Frame();
      EXPECT_FLOAT_EQ(slider->maxValue, 8) << "the range is the scene's, not the stored value's";
      if (run == 0) {
        slider->SetValue(chosen);
        continue;
      }
      // 3.5 stays as it is, 20 becomes 8.
      const float kept = std::min(chosen, 8.f);  // the slider clamps what it was given
      EXPECT_FLOAT_EQ(slider->value(), kept);
      EXPECT_FLOAT_EQ(p.lookSpeedX, kept);
      EXPECT_FLOAT_EQ(p.lookSpeedY, kept);
    }
  }
}

}  // namespace
}  // namespace murkel::test
