// The baked mesh and its queries: paths around walls, nearest points, carving and its undoing.
#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshObstacle.h"
#include "tests/platform/nav/NavTestLevel.h"

namespace murkel::navtest {
namespace {

using ::testing::HasSubstr;

class NavMeshTest : public NavFixture {};

TEST_F(NavMeshTest, PathGoesAroundAWallOnTheFloor) {
  NavGeometry g = Floor();
  AddWallAlongX(g, 0, -10, 6);  // the only way through is the 4 m gap at the east end
  Bake(g);
  NavPath path;
  ASSERT_TRUE(nav.mesh().CalculatePath({-5, 0, -5}, {-5, 0, 5}, path));
  EXPECT_EQ(path.status, NavPathStatus::Complete);
  // Around the wall's end (kept 0.5 m off it): about 2 × 12.3 m plus the 1.4 m through the gap.
  EXPECT_GT(path.Length(), 24.f);
  EXPECT_LT(path.Length(), 28.f);
  bool passesEnd = false;
  for (const Vec3& c : path.corners) {
    EXPECT_NEAR(c.y, 0.f, 0.15f);
    passesEnd = passesEnd || c.x > 6.2f;
  }
  EXPECT_TRUE(passesEnd);
}

TEST_F(NavMeshTest, FloorsAreWalkableWhicheverWayTheirTrianglesAreWound) {
  for (bool flip : {false, true}) {
    NavGeometry g = Floor();
    if (flip)
      for (size_t t = 0; t < g.indices.size(); t += 3) std::swap(g.indices[t + 1], g.indices[t + 2]);
    Bake(g);
    NavMeshHit hit;
    ASSERT_TRUE(nav.mesh().SamplePosition({3, 0.5f, 3}, 1, hit)) << "flipped " << flip;
    EXPECT_NEAR(hit.position.y, 0.f, 0.15f);
    EXPECT_GT(nav.mesh().polygonCount(), 0);
  }
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestMeshPointWithinReach) {
  NavGeometry g = Floor();
  AddWallAlongX(g, 0, -10, 6);
  Bake(g);
  struct Case {
    Vec3 point;
    float maxDistance;
    bool hit;
    float distanceAtLeast, distanceAtMost;
  };
  const Case cases[] = {
      {{2, 0.3f, 3}, 1, true, 0.1f, 0.4f},      // above the floor
      {{-5, 0, 0}, 2, true, 0.65f, 0.9f},      // inside the wall: out to the edge, radius included
      {{-5, 0, 0}, 0.3f, false, 0, 0},          // ... but not within 0.3 m
      {{30, 0, 30}, 2, false, 0, 0},            // far outside the level
      {{2, 8, 3}, 2, false, 0, 0},              // far above it
  };
  for (const Case& c : cases) {
    NavMeshHit hit;
    EXPECT_EQ(nav.mesh().SamplePosition(c.point, c.maxDistance, hit), c.hit) << c.point.x << "," << c.point.z;
    EXPECT_EQ(hit.hit, c.hit);
    if (!c.hit) continue;
    EXPECT_GE(hit.distance, c.distanceAtLeast);
    EXPECT_LE(hit.distance, c.distanceAtMost);
    EXPECT_NEAR(glm::distance(hit.position, c.point), hit.distance, 1e-4f);
  }
}

TEST_F(NavMeshTest, UnreachableTargetGivesAPartialPathToTheClosestPoint) {
  NavGeometry g = Floor(10, 10);
  g.AddBox({0, -0.1f, 9}, {10, 0.2f, 6});  // an island 1 m beyond the floor's north edge
  Bake(g);
  NavPath path;
  ASSERT_TRUE(nav.mesh().CalculatePath({0, 0, 0}, {0, 0, 9}, path));
  EXPECT_EQ(path.status, NavPathStatus::Partial);
  EXPECT_NEAR(path.corners.back().z, 4.5f, 0.2f);  // the floor's edge, less the agent's radius

  EXPECT_FALSE(nav.mesh().CalculatePath({0, 0, 0}, {0, 30, 0}, path));  // nothing near the target
  EXPECT_EQ(path.status, NavPathStatus::Invalid);
  EXPECT_TRUE(path.corners.empty());
}

// A corridor split by a wall with a doorway at x = 0 and a long way round at the east end.
class NavDoorwayTest : public NavMeshTest {
 protected:
  void SetUp() override {
    NavGeometry g = Floor(20, 10);
    AddWallAlongX(g, 0, -10, -1);
    AddWallAlongX(g, 0, 1, 8);
    Bake(g);
  }
  NavMeshObstacle& MakeDoor(const Vec3& size, bool carving) {
    GameObject& o = engine.scene().CreateObject("Door");
    o.transform().SetPosition({0, 1, 0});
    auto* obstacle = o.AddComponent<NavMeshObstacle>();
    obstacle->size = size;
    obstacle->carving = carving;
    return *obstacle;
  }
  float PathLength() {
    NavPath path;
    EXPECT_TRUE(nav.mesh().CalculatePath({0, 0, -3}, {0, 0, 3}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    return path.Length();
  }
};

TEST_F(NavDoorwayTest, CarvingTheDoorSendsPathsTheLongWayAndUncarvingRestoresTheShortOne) {
  EXPECT_LT(PathLength(), 6.5f);
  NavMeshObstacle& door = MakeDoor({2, 2, 0.1f}, true);
  engine.Frame(1.0 / 60.0);
  EXPECT_TRUE(door.isCarved());
  EXPECT_GT(PathLength(), 17.f);  // via the gap at x = 8..10

  door.carving = false;
  engine.Frame(1.0 / 60.0);
  EXPECT_LT(PathLength(), 6.5f);

  // Disabling the component, or deactivating its object, lifts the hole as well.
  door.carving = true;
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(PathLength(), 17.f);
  door.SetEnabled(false);
  engine.Frame(1.0 / 60.0);
  EXPECT_LT(PathLength(), 6.5f);
  door.SetEnabled(true);
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(PathLength(), 17.f);
  door.gameObject().SetActive(false);
  engine.Frame(1.0 / 60.0);
  EXPECT_LT(PathLength(), 6.5f);
}

TEST_F(NavDoorwayTest, APostNarrowerThanTheDoorwayBlocksItBecauseAgentsKeepTheirRadius) {
  // 0.6 m in a doorway whose walkable middle is 1 m wide: only the agent's radius closes it.
  MakeDoor({0.6f, 2, 0.1f}, true);
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(PathLength(), 17.f);
}

TEST_F(NavDoorwayTest, ADoorHangingAboveTheFloorStillBlocks) {
  NavMeshObstacle& door = MakeDoor({2, 1.6f, 0.1f}, true);
  door.transform().SetPosition({0, 1.3f, 0});  // its bottom edge is 0.5 m above the floor
  engine.Frame(1.0 / 60.0);
  EXPECT_GT(PathLength(), 17.f);
}

TEST_F(NavDoorwayTest, ObstaclesAddedBeforeARebuildCarveTheNewMesh) {
  MakeDoor({2, 2, 0.1f}, true);
  engine.Frame(1.0 / 60.0);
  NavGeometry g = Floor(20, 10);
  AddWallAlongX(g, 0, -10, -1);
  AddWallAlongX(g, 0, 1, 8);
  Bake(g);
  EXPECT_GT(PathLength(), 17.f);
}

TEST_F(NavMeshTest, CarvingFollowsTheObstaclesTurnAboutTheVertical) {
  Bake(Floor());
  GameObject& o = engine.scene().CreateObject("Leaf");
  o.transform().SetPosition({0, 1, 0});
  auto* leaf = o.AddComponent<NavMeshObstacle>();
  leaf->size = {6, 2, 0.2f};
  leaf->carving = true;
  // Turning right by 45° lays the leaf's +X side toward (1, 0, -1).
  struct Case {
    float yaw;
    Vec3 carved, free;
  };
  const Case cases[] = {{45, {1.5f, 0, -1.5f}, {1.5f, 0, 1.5f}},
                        {-45, {1.5f, 0, 1.5f}, {1.5f, 0, -1.5f}},
                        {90, {0, 0, -2.f}, {2.f, 0, 0}}};
  for (const Case& c : cases) {
    o.transform().SetEulerAngles({0, c.yaw, 0});
    engine.Frame(1.0 / 60.0);
    NavMeshHit hit;
    EXPECT_FALSE(nav.mesh().SamplePosition(c.carved, 0.3f, hit)) << "yaw " << c.yaw;
    EXPECT_TRUE(nav.mesh().SamplePosition(c.free, 0.3f, hit)) << "yaw " << c.yaw;
  }
}

TEST_F(NavMeshTest, InsideACarvedHoleTheNearestPointIsOnItsRim) {
  Bake(Floor());
  GameObject& o = engine.scene().CreateObject("Crate");
  o.transform().SetPosition({0, 0.5f, 0});
  auto* crate = o.AddComponent<NavMeshObstacle>();
  crate->carving = true;
  engine.Frame(1.0 / 60.0);
  NavMeshHit hit;
  ASSERT_TRUE(nav.mesh().SamplePosition({0.1f, 0, 0}, 3, hit));
  // 0.5 m half size plus 0.5 m radius.
  EXPECT_GE(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 0.9f);
  EXPECT_GE(hit.distance, 0.8f);
}

TEST(NavMeshBuild, BadInputIsRefusedWithAMessageNamingIt) {
  struct Case {
    const char* what;
    NavMeshBuildSettings settings;
    bool badIndex;
    const char* message;
  };
  NavMeshBuildSettings zeroCell, hugeTile, steep, ok;
  zeroCell.cellSize = 0;
  hugeTile.tileSize = 500;
  steep.agentMaxSlope = 95;
  const Case cases[] = {{"cell size", zeroCell, false, "cellSize"},
                        {"tile size", hugeTile, false, "tileSize"},
                        {"slope", steep, false, "agentMaxSlope"},
                        {"index", ok, true, "triangle 12 refers to vertex 99"}};
  for (const Case& c : cases) {
    NavGeometry g = Floor();
    if (c.badIndex) g.indices.insert(g.indices.end(), {0, 1, 99});
    NavMesh mesh;
    std::string error;
    EXPECT_FALSE(mesh.Build(g, c.settings, error)) << c.what;
    EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
    EXPECT_FALSE(mesh.isBuilt());
  }
}

TEST(NavMeshBuild, AnEmptyLevelGivesAnEmptyMeshThatAnswersEveryQuery) {
  NavMesh mesh;
  std::string error;
  ASSERT_TRUE(mesh.Build(NavGeometry{}, NavMeshBuildSettings{}, error)) << error;
  EXPECT_EQ(mesh.polygonCount(), 0);
  NavPath path;
  NavMeshHit hit;
  EXPECT_FALSE(mesh.CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 5, hit));
}

}  // namespace
}  // namespace murkel::navtest
