/*
 * Walks a capsule player through small scenes made of boxes and checks where its feet end up and
 * what the controller reports about the ground, walls and ceilings. A test builds its geometry,
 * places the player, sets the walker's wish if it should move, and then advances frames of 1/60 s.
 * Positions are read from the transform, which sits at the capsule's feet. The walker gathers
 * airborne frames and collision flags over its whole life, so tests interested in a later stretch
 * clear them first. Simple walks are rows of a table; slopes, jumps, crouching and changes to the
 * scene have tests of their own.
 */
#include <functional>

#include "PhysicsTestScene.h"
#include "platform/core/Asset.h"

namespace murkel::test {
namespace {

// One walk: build the scene, start at a point, hold the same wish for a number of frames, then
// check. A null build leaves the bare floor.
struct WalkCase {
  const char* name;
  std::function<void(PhysicsScene&)> build;  // geometry besides the floor
  Vec3 start;
  Vec3 wish;
  int frames;
  std::function<void(const Vec3& feet, const TestWalker& w, const CharacterController& cc)> check;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class CharacterControllerWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CharacterControllerWalk, EndsWhereThePlayerWouldExpect) {
  const WalkCase& c = GetParam();
  PhysicsScene s;
  s.Floor();
  if (c.build) c.build(s);
  CharacterController& cc = s.Player(c.start);
  // The wish is a velocity in units per second and stays set for the whole run.
  PhysicsScene::Walker(cc).wish = c.wish;
  s.Frames(c.frames);
  c.check(cc.transform().position(), PhysicsScene::Walker(cc), cc);
}

// A wall across the path: its near face at z = 1.9.
void Wall(PhysicsScene& s) { s.Box("wall", Vec3(0, 1.5f, 2), Vec3(8, 3, 0.2f)); }

// The generator at the end turns each row's name into part of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterControllerWalk,
    ::testing::Values(
        WalkCase{"FlatGround", nullptr, Vec3(0), Vec3(0, 0, 3), 60,
                 [](const Vec3& p, const TestWalker& w, const CharacterController& cc) {
                   EXPECT_NEAR(p.z, 3.f, 0.1f);
                   EXPECT_NEAR(p.y, 0.f, 0.05f);
                   EXPECT_TRUE(cc.isGrounded());
                   // The player starts on the floor and must count as grounded from its first move
                   // on.
                   EXPECT_EQ(w.airborneFrames, 0);
                   EXPECT_NEAR(cc.velocity().z, 3.f, 0.05f);
                   // Touching the floor must not be reported as touching a side.
                   EXPECT_EQ(w.flagsSeen & CollidedSides, 0u);
                 }},
        WalkCase{"StopsAtWall", Wall, Vec3(0), Vec3(0, 0, 4), 90,
                 [](const Vec3& p, const TestWalker& w, const CharacterController& cc) {
                   EXPECT_NEAR(p.z, 1.9f - 0.5f, 0.06f);  // the capsule's radius short of the wall
                   EXPECT_NEAR(p.y, 0.f, 0.05f);
                   EXPECT_NE(w.flagsSeen & CollidedSides, 0u);
                   // The velocity is what the capsule achieved, not what was wished: the wish is
                   // still 4 here.
                   EXPECT_NEAR(cc.velocity().z, 0.f, 0.05f);
                 }},
        WalkCase{"SlidesAlongWall", Wall, Vec3(0), Vec3(2, 0, 4), 60,
                 [](const Vec3& p, const TestWalker&, const CharacterController&) {
                   // The wall takes the forward part, which would have reached z = 4, while 2
                   // units a second sideways for one second still give x = 2.
                   EXPECT_NEAR(p.z, 1.4f, 0.06f);
                   EXPECT_NEAR(p.x, 2.f, 0.1f);  // the sideways part of the wish survives
                 }},
        WalkCase{"ClimbsStepBelowStepOffset",
                 [](PhysicsScene& s) { s.Box("step", Vec3(0, 0.125f, 3), Vec3(4, 0.25f, 2)); }, Vec3(0),
                 Vec3(0, 0, 3), 60,
                 [](const Vec3& p, const TestWalker&, const CharacterController& cc) {
                   EXPECT_GT(p.z, 2.5f);
                   // The box is 0.25 high and centred at 0.125, so its top, and the feet on it,
                   // are at 0.25.
                   EXPECT_NEAR(p.y, 0.25f, 0.05f);
                   EXPECT_TRUE(cc.isGrounded());
                 }},
        WalkCase{"DoesNotClimbLedgeAboveStepOffset",
                 [](PhysicsScene& s) { s.Box("ledge", Vec3(0, 0.3f, 3), Vec3(4, 0.6f, 2)); }, Vec3(0),
                 Vec3(0, 0, 3), 60,
                 [](const Vec3& p, const TestWalker&, const CharacterController&) {
                   // The ledge's face is at z = 2 and its top at 0.6. Together with the case
                   // above, this places the step offset between 0.25 and 0.6.
                   EXPECT_NEAR(p.z, 2.f - 0.5f, 0.06f);
                   EXPECT_NEAR(p.y, 0.f, 0.05f);
                 }},
        WalkCase{"DoesNotTunnelAt800UnitsPerSecond",
                 [](PhysicsScene& s) { s.Box("thin wall", Vec3(0, 1.5f, 5), Vec3(8, 3, 0.1f)); }, Vec3(0),
                 Vec3(0, 0, 800), 18,
                 [](const Vec3& p, const TestWalker&, const CharacterController&) {
                   // At 800 units a second one frame covers over 13 units, far more than the
                   // wall's 0.1. Testing just the end position of a move would miss the wall
                   // altogether.
                   EXPECT_LT(p.z, 4.95f - 0.5f + 0.01f);
                   // The capsule must still come right up to the wall, not give up the whole move
                   // because something was in the way.
                   EXPECT_GT(p.z, 4.3f);
                   EXPECT_LT(p.y, 0.1f);
                 }},
        WalkCase{"DoesNotTunnelThroughWallCornerDiagonally",
                 [](PhysicsScene& s) {
                   // Two walls meeting at (5, 5), with inner faces at 4.95. Sliding along one must
                   // not carry the capsule through the other, so both coordinates stay below 4.95
                   // - 0.5 plus a small tolerance.
                   s.Box("wall a", Vec3(0, 1.5f, 5), Vec3(10, 3, 0.1f));
                   s.Box("wall b", Vec3(5, 1.5f, 0), Vec3(0.1f, 3, 10));
                 },
                 Vec3(0), Vec3(560, 0, 560), 18,
                 [](const Vec3& p, const TestWalker&, const CharacterController&) {
                   EXPECT_LT(p.z, 4.46f);
                   EXPECT_LT(p.x, 4.46f);
                 }}),
    [](const ::testing::TestParamInfo<WalkCase>& i) { return std::string(i.param.name); });

// The capsule falls onto a slope, then stands still (no wish) for a second.
struct SlopeCase {
  // Tilt about the X axis; a positive angle lowers the +Z end.
  float degrees;
  bool slides;
};
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.degrees << " degrees"; }
class CharacterControllerSlope : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(CharacterControllerSlope, SlidesOnlyDownSlopesSteeperThanTheLimit) {
  PhysicsScene s;
  // There is no floor in this scene, so the slope is all that can hold the capsule.
  s.Box("slope", Vec3(0, 0, 0), Vec3(6, 0.2f, 20), Vec3(GetParam().degrees, 0, 0));
  CharacterController& cc = s.Player(Vec3(0, 4, 0));
  // A second and a half to fall and settle. On a steep slope the capsule may already be sliding by
  // then, so the next second is measured from wherever it is.
  s.Frames(90);
  Vec3 landed = cc.transform().position();
  EXPECT_LT(landed.y, 1.f) << "the capsule should have reached the slope";
  s.Frames(60);
  float moved = glm::length(cc.transform().position() - landed);
  if (GetParam().slides) {
    EXPECT_GT(moved, 0.3f);
    // Sliding has to lead downhill; drifting across the slope would not count.
    EXPECT_LT(cc.transform().position().y, landed.y);
  } else {
    // Nearly no movement in a full second, so a slow creep under gravity fails as well.
    EXPECT_LT(moved, 0.02f);
    EXPECT_TRUE(cc.isGrounded());
  }
}

// The angles lie on both sides of the slope limit, between 35 and 55 degrees. Names are built from
// the angle cut to a whole number, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Slopes, CharacterControllerSlope,
                         ::testing::Values(SlopeCase{15, false}, SlopeCase{35, false}, SlopeCase{55, true},
                                           SlopeCase{70, true}),
                         [](const auto& i) { return std::to_string(int(i.param.degrees)) + "deg"; });

TEST(CharacterController, WalkingUpASteepSlopeGainsNoHeight) {
  PhysicsScene s;
  s.Floor();
  // Rising toward -Z at 60 degrees, starting at z = -2.
  s.Box("steep", Vec3(0, 0, -2 - 5 * std::cos(60 * math::kDeg2Rad)), Vec3(6, 0.2f, 10), Vec3(-60, 0, 0));
  CharacterController& cc = s.Player(Vec3(0, 0, 0));
  PhysicsScene::Walker(cc).wish = Vec3(0, 0, -3);
  // With nothing in its way, the capsule would get to z = -4.5 in these 90 frames.
  s.Frames(90);
  EXPECT_LT(cc.transform().position().y, 0.35f);
  EXPECT_GT(cc.transform().position().z, -3.f);
}

TEST(CharacterController, StaysGroundedWalkingDownARamp) {
  PhysicsScene s;
  // 35 degrees, falling toward +Z; at 6 units/s the ground drops faster than gravity pulls per frame.
  s.Box("ramp", Vec3(0, 0, 0), Vec3(6, 0.2f, 30), Vec3(35, 0, 0));
  // Starts a little above the ramp, whose surface is about 5.7 high at z = -8, and drops onto it.
  CharacterController& cc = s.Player(Vec3(0, 6, -8));
  s.Frames(60);
  ASSERT_TRUE(cc.isGrounded());
  TestWalker& w = PhysicsScene::Walker(cc);
  // The drop onto the ramp counted as airborne; from here on no such frame is allowed.
  w.airborneFrames = 0;
  w.wish = Vec3(0, 0, 6);
  float startY = cc.transform().position().y;
  s.Frames(90);
  EXPECT_EQ(w.airborneFrames, 0);
  // In 1.5 s the walk covers 9 units. Counted along the level that is a drop of about 6.3, counted
  // along the slope about 5.2, so either way it exceeds 5.
  EXPECT_LT(cc.transform().position().y, startY - 5.f);
}

TEST(CharacterController, LandsAfterAJump) {
  PhysicsScene s;
  s.Floor();
  CharacterController& cc = s.Player(Vec3(0));
  // Lets the controller find the ground before the jump, which the assertion below depends on.
  s.Frames(5);
  ASSERT_TRUE(cc.isGrounded());
  TestWalker& w = PhysicsScene::Walker(cc);
  w.Jump(5);
  s.Frames(10);
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_GT(cc.transform().position().y, 0.5f);
  s.Frames(60);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.transform().position().y, 0.f, 0.05f);
}

TEST(CharacterController, JumpingIntoACeilingReportsAbove) {
  PhysicsScene s;
  s.Floor();
  s.Box("ceiling", Vec3(0, 2.6f, 0), Vec3(4, 0.2f, 4));
  CharacterController& cc = s.Player(Vec3(0));
  s.Frames(5);
  TestWalker& w = PhysicsScene::Walker(cc);
  // Forgets what was touched while settling. The flags then add up over the jump, so a brief touch
  // of the ceiling is still seen after the capsule has dropped away from it.
  w.flagsSeen = 0;
  w.Jump(6);
  s.Frames(20);
  EXPECT_NE(w.flagsSeen & CollidedAbove, 0u);
  EXPECT_LT(cc.transform().position().y, 0.5f + 0.01f);  // head (2 units) under the ceiling at 2.5
}

TEST(CharacterController, CrouchingPassesUnderALowBeam) {
  for (bool crouch : {false, true}) {
    PhysicsScene s;
    s.Floor();
    s.Box("beam", Vec3(0, 1.5f, 2), Vec3(4, 0.6f, 0.4f));  // underside at 1.2
    CharacterController& cc = s.Player(Vec3(0));
    if (crouch) {
      cc.height = 1.f;
      // Half the new height, which keeps the bottom of the capsule at the feet. With the centre
      // left at 1, a capsule 1 unit high would span 0.5 to 1.5 and hit the beam.
      cc.center = Vec3(0, 0.5f, 0);
    }
    PhysicsScene::Walker(cc).wish = Vec3(0, 0, 3);
    s.Frames(90);
    // Crouched, the walk could reach z = 4.5, well beyond the beam. Standing, it ends a radius
    // short of the beam's face at 1.8, at about 1.3.
    if (crouch)
      EXPECT_GT(cc.transform().position().z, 3.f);
    else
      EXPECT_LT(cc.transform().position().z, 1.8f - 0.5f + 0.06f);
  }
}

TEST(CharacterController, PushedOutOfABoxThatAppearsAroundIt) {
  PhysicsScene s;
  s.Floor();
  CharacterController& cc = s.Player(Vec3(0));
  s.Frames(5);
  // A crate dropped half into the capsule from the side.
  s.Box("crate", Vec3(0.6f, 0.5f, 0), Vec3(0.6f, 1, 2));
  // No wish is set, so any movement comes from resolving the overlap. The crate's near side is at
  // x = 0.3 and the capsule reaches 0.5, so the shortest way out is 0.2 toward -X.
  s.Frames(2);
  Vec3 p = cc.transform().position();
  EXPECT_LT(p.x, 0.3f - 0.5f + 0.01f);
  EXPECT_NEAR(p.y, 0.f, 0.05f);  // out sideways, not into the floor
}

// Keeps a copy of each hit reported to the controller's object, in order, until a test clears the
// list.
class HitRecorder : public Component {
 public:
  std::vector<ControllerColliderHit> hits;
  void OnControllerColliderHit(const ControllerColliderHit& h) override { hits.push_back(h); }
};

TEST(CharacterController, ReportsTheWallItTouchesWithItsMaterial) {
  RegisterPhysicsComponents();
  PhysicsScene s;
  s.Floor();
  GameObject& wall = s.Box("wall", Vec3(0, 1.5f, 2), Vec3(8, 3, 0.2f));
  std::string error;
  ASSERT_TRUE(wall.GetComponent<BoxCollider>()->material.Load("physics/wood.json", error)) << error;
  CharacterController& cc = s.Player(Vec3(0));
  auto* rec = cc.gameObject().AddComponent<HitRecorder>();
  PhysicsScene::Walker(cc).wish = Vec3(0, 0, 4);
  s.Frames(60);
  // Loading the same path again must yield the very object the wall's collider holds, since the
  // hit's material is compared by pointer.
  Asset<PhysicMaterial> wood;
  ASSERT_TRUE(wood.Load("physics/wood.json", error));
  bool sawWall = false;
  // The list also holds hits on the floor underfoot, so the wall's are picked out by collider.
  for (const auto& h : rec->hits)
    if (h.collider == wall.GetComponent<BoxCollider>()) {
      sawWall = true;
      EXPECT_EQ(h.material, wood.get());
      EXPECT_EQ(h.gameObject, &wall);
      // The normal points from the wall back at the player, against the +Z walk.
      EXPECT_NEAR(h.normal.z, -1.f, 0.05f);
      EXPECT_NEAR(h.point.z, 1.9f, 0.05f);
      EXPECT_NEAR(h.moveDirection.z, 1.f, 0.2f);
    }
  // Without this, a run that never reported the wall would pass, because the checks in the loop
  // would not be reached.
  EXPECT_TRUE(sawWall);
}

// A player standing still is answered from its last move until something around it changes.
TEST(CharacterController, StandingStillNoticesTheGroundChanging) {
  // Each change removes or moves the support in a different way, and the first case confirms that
  // without a change the player stays put.
  struct Case {
    const char* name;
    std::function<void(GameObject& ledge)> change;
    float feetAfter;  // the ledge's top was at 0, the floor's is at -5
  } cases[] = {
      {"nothing happens", [](GameObject&) {}, 0.f},
      {"the ledge is switched off", [](GameObject& l) { l.GetComponent<BoxCollider>()->SetEnabled(false); }, -5.f},
      {"the ledge slides away", [](GameObject& l) { l.transform().Translate(Vec3(10, 0, 0)); }, -5.f},
      {"the ledge is lowered", [](GameObject& l) { l.transform().Translate(Vec3(0, -1, 0)); }, -1.f},
  };
  for (const Case& c : cases) {
    PhysicsScene s;
    // Top at -5, wide enough to catch the player once the ledge is gone.
    s.Box("floor", Vec3(0, -5.5f, 0), Vec3(40, 1, 40));
    GameObject& ledge = s.Box("ledge", Vec3(0, -0.5f, 0), Vec3(2, 1, 2));
    CharacterController& cc = s.Player(Vec3(0, 0.1f, 0));
    auto* rec = cc.gameObject().AddComponent<HitRecorder>();
    s.Frames(30);
    // Drops the hits from landing, so the count below covers exactly the 30 frames of standing
    // still.
    rec->hits.clear();
    s.Frames(30);
    EXPECT_EQ(rec->hits.size(), 30u) << c.name << ": the ledge underfoot is reported every frame";
    EXPECT_TRUE(cc.isGrounded()) << c.name;
    c.change(ledge);
    // Long enough for the deepest drop, 5 units, to finish.
    s.Frames(90);
    // The feet rest one skin width above the surface: with the ledge lowered by 1, at -1 plus the
    // skin width.
    EXPECT_NEAR(cc.transform().position().y, c.feetAfter + cc.skinWidth, 0.05f) << c.name;
    EXPECT_TRUE(cc.isGrounded()) << c.name;
  }
}

TEST(CharacterController, DisabledControllerLetsItsTransformMoveAndTakesPartInNothing) {
  PhysicsScene s;
  s.Floor();
  CharacterController& cc = s.Player(Vec3(0, 0, 5));
  s.Frames(2);
  RaycastHit hit;
  // While enabled, the controller is itself a collider that rays can hit.
  ASSERT_TRUE(s.world.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), hit, 20));
  EXPECT_EQ(hit.collider, &cc);
  cc.SetEnabled(false);
  cc.transform().SetPosition(Vec3(0, 3, 9));  // a teleport, as a cutscene does
  s.Frames(10);
  // Compared exactly: in mid-air for ten frames, it must neither fall nor be put back where the
  // controller last stood.
  EXPECT_EQ(cc.transform().position(), Vec3(0, 3, 9));
  // At height 4 the ray runs through the middle of the capsule's new place, so a hit would mean
  // the disabled controller is still in the world.
  EXPECT_FALSE(s.world.Raycast(Vec3(0, 4, 0), Vec3(0, 0, 1), hit, 20));
  cc.SetEnabled(true);
  // Enabled again, the controller must go on from the new place: it falls the 3 units and lands at
  // z = 9, not at its old z of 5.
  s.Frames(60);
  EXPECT_NEAR(cc.transform().position().y, 0.f, 0.05f);
  EXPECT_NEAR(cc.transform().position().z, 9.f, 1e-4f);
}

}  // namespace
}  // namespace murkel::test
