// Agents walking the mesh: around walls, around doors that close, warping, stopping, turning.
#include "platform/core/Log.h"
#include "platform/nav/NavMeshObstacle.h"
#include "tests/platform/nav/NavTestLevel.h"

namespace murkel::navtest {
namespace {

// Puts agents on small baked floors, steps the engine at 60 frames a second and checks both where
// they end up and what they report about their path. Each test bakes its mesh before it places an
// agent, since destinations and starting points are looked up on that mesh. Distances are mostly
// measured with Flat, which ignores height. Where arrival is checked, the run lasts longer than
// the walk needs, so the agent has to come to rest and not just pass through.
class NavMeshAgentTest : public NavFixture {};

TEST_F(NavMeshAgentTest, ReachesATargetBehindAWallWithoutCrossingIt) {
  NavGeometry g = Floor();
  AddWallAlongX(g, 0, -10, 6);
  Bake(g);
  NavMeshAgent& agent = MakeAgent({-5, 0, -5});
  const Vec3 target{-5, 0, 5};
  ASSERT_TRUE(agent.SetDestination(target));
  EXPECT_TRUE(agent.hasPath());
  // The path is ready as soon as SetDestination returns, with no frame run in between.
  EXPECT_FALSE(agent.pathPending());
  // Each leg to the wall's end, about 11.5 m across and 4.5 m up, is some 12.3 m long, so a
  // shorter path would have to cut through the wall.
  EXPECT_GT(agent.remainingDistance(), 24.f);
  EXPECT_NEAR(agent.destination().z, 5.f, 0.05f);
  Vec3 last = agent.transform().position();
  RunWatching(12, [&] {
    Vec3 p = agent.transform().position();
    // Clear of the wall (x up to 6, |z| up to 0.2) by its radius, less a cell.
    const float clearance = glm::length(Vec2(std::max(0.f, p.x - 6.f), std::max(0.f, std::abs(p.z) - 0.2f)));
    EXPECT_GE(clearance, 0.4f) << "against the wall at " << p.x << ", " << p.z;
    // One frame covers at most 3.5 / 60, about 0.058 m, so a jump along the path fails here even
    // if it ends in a legal place.
    EXPECT_LE(Flat(p, last), 3.5f / 60.f + 1e-3f) << "faster than its speed";
    last = p;
  });
  EXPECT_LT(Flat(agent.transform().position(), target), 0.05f);
  EXPECT_FALSE(agent.hasPath());  // arrived on the end of its path
  EXPECT_EQ(agent.velocity(), Vec3(0));
}

// The corridor of the door tests: a wall with a doorway at x = 0 and the long way round at x = 9.
class NavAgentDoorTest : public NavMeshAgentTest {
 protected:
  void SetUp() override {
    NavGeometry g = Floor(20, 10);
    AddWallAlongX(g, 0, -10, -1);
    AddWallAlongX(g, 0, 1, 8);
    Bake(g);
    GameObject& o = engine.scene().CreateObject("Door");
    o.transform().SetPosition({0, 1, 0});
    door = o.AddComponent<NavMeshObstacle>();
    // Fills the doorway from x = -1 to 1. Carving is left unset here, and the test relies on the
    // way through being open until it turns carving on.
    door->size = {2, 2, 0.1f};
  }
  // The band of 0.3 m reaches just past the wall's faces at 0.2 m, so an agent walking through is
  // seen for several frames.
  static bool InDoorway(const Vec3& p) { return std::abs(p.z) < 0.3f && std::abs(p.x) < 1.f; }
  NavMeshObstacle* door = nullptr;
};

TEST_F(NavAgentDoorTest, AClosingDoorSendsTheAgentRoundAndOpeningItBringsItBack) {
  NavMeshAgent& agent = MakeAgent({0, 0, -3}, 2.f);
  const Vec3 target{0, 0, 3};
  ASSERT_TRUE(agent.SetDestination(target));
  EXPECT_LT(agent.remainingDistance(), 6.5f);
  // At 2 m/s this is at most 1 m, which leaves the agent near z = -2, still short of the doorway
  // when it shuts.
  Run(0.5f);

  door->carving = true;  // shut in its face
  // One frame must be enough both to carve the mesh and to give the agent a new path; the
  // destination is not set again.
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(agent.remainingDistance(), 15.f);
  RunWatching(2, [&] { EXPECT_FALSE(InDoorway(agent.transform().position())); });
  EXPECT_GT(agent.transform().position().x, 2.f);  // on its way east

  door->carving = false;
  engine.Frame(1.0 / 60.0);
  // The straight line to a point just before the doorway, plus the 3.5 m from z = -0.5 to the
  // target at z = 3. A path that still went round the east end would be far longer.
  const float viaDoor = Flat(agent.transform().position(), {0, 0, -0.5f}) + 3.5f;
  EXPECT_LT(agent.remainingDistance(), viaDoor + 0.5f);
  bool usedDoor = false;
  RunWatching(6, [&] { usedDoor = usedDoor || InDoorway(agent.transform().position()); });
  EXPECT_TRUE(usedDoor);
  EXPECT_LT(Flat(agent.transform().position(), target), 0.05f);
}

TEST_F(NavMeshAgentTest, WarpOffTheMeshSnapsToTheNearestPointOnIt) {
  NavGeometry g = Floor();
  AddWallAlongX(g, 0, -10, 6);
  Bake(g);
  NavMeshAgent& agent = MakeAgent({-5, 0, -5});
  ASSERT_TRUE(agent.SetDestination({-5, 0, 5}));

  // With the radius added, the mesh begins at z = 0.7 to the north and -0.7 to the south. From z =
  // 0.1 that is 0.6 m against 0.8 m, so north wins.
  ASSERT_TRUE(agent.Warp({-3, 0.5f, 0.1f}));  // inside the wall
  const Vec3 p = agent.transform().position();
  EXPECT_GE(p.z, 0.65f);  // out on the wall's north side, the nearer one
  EXPECT_NEAR(p.x, -3.f, 0.1f);
  NavMeshHit hit;
  EXPECT_TRUE(nav.mesh().SamplePosition(p, 0.05f, hit));
  EXPECT_FALSE(agent.hasPath());  // a warp drops the path
  // Nothing may pull the agent back toward its old destination, hence the exact comparison after
  // half a second.
  Run(0.5f);
  EXPECT_EQ(agent.transform().position(), p);

  // Capturing starts after the successful warp, so the message found below comes from the failed
  // one, which must also leave the position untouched.
  ScopedLogCapture log;
  EXPECT_FALSE(agent.Warp({0, 40, 0}));  // nowhere near the mesh
  EXPECT_EQ(agent.transform().position(), p);
  EXPECT_TRUE(log->Contains("no navigation mesh near"));
}

TEST_F(NavMeshAgentTest, StoppedAgentHoldsStillAndResumesItsPath) {
  Bake(Floor());
  NavMeshAgent& agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  Run(1);
  agent.isStopped = true;
  // The stop is given one frame to take effect before the resting position is recorded.
  engine.Frame(1.0 / 60.0);
  const Vec3 held = agent.transform().position();
  Run(1);
  EXPECT_EQ(agent.transform().position(), held);
  EXPECT_EQ(agent.velocity(), Vec3(0));
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  Run(5);
  EXPECT_LT(Flat(agent.transform().position(), {6, 0, 0}), 0.05f);
}

TEST_F(NavMeshAgentTest, ResetPathStopsTheAgentWhereItIs) {
  Bake(Floor());
  NavMeshAgent& agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  Run(1);
  agent.ResetPath();
  // Recorded without a frame in between, so even one frame of coasting after ResetPath would fail.
  // Unlike isStopped, this gives up the path, and the remaining distance becomes infinite.
  const Vec3 at = agent.transform().position();
  Run(1);
  EXPECT_EQ(agent.transform().position(), at);
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
}

TEST_F(NavMeshAgentTest, HaltsAtItsStoppingDistanceWithoutOvershooting) {
  Bake(Floor());
  for (float stoppingDistance : {0.f, 1.f, 2.5f}) {
    NavMeshAgent& agent = MakeAgent({-6, 0, 0});
    agent.stoppingDistance = stoppingDistance;
    const Vec3 target{6, 0, 0};
    ASSERT_TRUE(agent.SetDestination(target));
    // Larger than any distance on the 20 m floor, so the first frame replaces it.
    float closest = 100;
    RunWatching(6, [&] { closest = std::min(closest, Flat(agent.transform().position(), target)); });
    const float left = Flat(agent.transform().position(), target);
    EXPECT_NEAR(left, stoppingDistance, 0.05f) << stoppingDistance;
    // Catches an agent that runs too far and backs up, which the final distance alone would miss:
    // for 2.5 m it may not come nearer than 2.45 m.
    EXPECT_GE(closest, stoppingDistance - 0.05f) << stoppingDistance;
    EXPECT_EQ(agent.velocity(), Vec3(0));
    // An agent that halts short has not reached the end of its path, so it keeps the path and goes
    // on reporting the distance left.
    EXPECT_EQ(agent.hasPath(), stoppingDistance > 0);
    if (stoppingDistance > 0) {
      EXPECT_NEAR(agent.remainingDistance(), stoppingDistance, 0.05f);
    }
    // The runs share one scene, so each walker is switched off before the next one is made.
    agent.gameObject().SetActive(false);
  }
}

TEST_F(NavMeshAgentTest, SpeedsUpAtItsAccelerationAndTurnsAtItsAngularSpeed) {
  Bake(Floor());
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  agent.acceleration = 8;
  agent.angularSpeed = 120;
  ASSERT_TRUE(agent.SetDestination({8, 0, 0}));  // to its right; it faces +Z
  // A quarter of a second at 8 m/s² gives 2 m/s, and at 120 degrees a second a turn of 30 degrees.
  Run(0.25f);
  EXPECT_NEAR(glm::length(agent.velocity()), 2.f, 0.15f);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 30.f, 2.5f);
  // Full speed is reached after about 0.44 s and the quarter turn after 0.75 s. By now some 3.6 m
  // of the 8 are walked, so braking has not begun.
  Run(1);
  EXPECT_NEAR(glm::length(agent.velocity()), 3.5f, 0.01f);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 90.f, 0.5f);

  agent.updateRotation = false;
  // Straight toward -Z, which would turn the agent to 180 degrees if it still steered its
  // rotation.
  ASSERT_TRUE(agent.SetDestination({agent.transform().position().x, 0, -8}));
  Run(1);
  EXPECT_NEAR(agent.transform().eulerAngles().y, 90.f, 0.5f);
}

TEST_F(NavMeshAgentTest, SetDestinationFailsOffTheMeshAndHeadsForTheClosestReachablePoint) {
  NavGeometry g = Floor(10, 10);
  g.AddBox({0, -0.1f, 9}, {10, 0.2f, 6});  // an island beyond a 1 m gap
  Bake(g);
  NavMeshAgent& agent = MakeAgent({0, 0, 0});
  EXPECT_FALSE(agent.SetDestination({0, 30, 0}));
  EXPECT_FALSE(agent.hasPath());
  // Unlike the point high in the air, this target lies on the mesh but cannot be reached. The call
  // succeeds and the agent walks to the floor's edge, 5 m less its 0.5 m radius.
  ASSERT_TRUE(agent.SetDestination({0, 0, 9}));
  Run(3);
  EXPECT_NEAR(agent.transform().position().z, 4.5f, 0.2f);
}

TEST_F(NavMeshAgentTest, AnAgentMovedByOtherCodeWalksOnFromWhereItWasPut) {
  Bake(Floor());
  NavMeshAgent& agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  Run(0.5f);
  // Set on the transform directly, without Warp. The destination must survive, with the path
  // measured afresh from here: about 8.5 m.
  agent.transform().SetPosition({0, 0, 6});
  engine.Frame(1.0 / 60.0);
  EXPECT_LT(Flat(agent.transform().position(), {0, 0, 6}), 0.1f);
  EXPECT_NEAR(agent.remainingDistance(), Flat({0, 0, 6}, {6, 0, 0}), 0.2f);
  Run(4);
  EXPECT_LT(Flat(agent.transform().position(), {6, 0, 0}), 0.05f);
}

TEST_F(NavMeshAgentTest, AgentsStandStillWhileTimeIsFrozen) {
  Bake(Floor());
  NavMeshAgent& agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
  Run(0.2f);
  // Frames still run with 1/60 s each, but scaled time stands still.
  engine.time.timeScale = 0;
  const Vec3 at = agent.transform().position();
  Run(1);
  EXPECT_EQ(agent.transform().position(), at);
}

TEST_F(NavMeshAgentTest, AnAgentOffTheMeshSaysSoOnceAndStays) {
  Bake(Floor());
  // Opened before the agent exists, so a message from its very first frame is counted too.
  ScopedLogCapture log;
  NavMeshAgent& agent = MakeAgent({40, 0, 40});
  Run(0.5f);
  EXPECT_EQ(log->Count("is not on the navigation mesh"), 1);
  EXPECT_FALSE(agent.isOnNavMesh());
  // The target is on the mesh; the call fails because the agent's own position is not.
  EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
  EXPECT_EQ(agent.transform().position(), Vec3(40, 0, 40));
}

}  // namespace
}  // namespace murkel::navtest
