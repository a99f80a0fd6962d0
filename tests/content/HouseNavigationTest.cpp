// The enemy's ways: from where it starts the night it reaches every room of the house and every
// stalk point round it, and every stalk point carries the tag its area's stalk search looks for.
#include <gtest/gtest.h>

#include <map>

#include "platform/nav/NavMeshObstacle.h"
#include "world/DoorSystem_Tween.h"

#include "tests/content/LevelFixture.h"

namespace murkel {
namespace {

// The enemy's position when the gameplay scene loads (scenes/gameplay_night.json).
Vec3 EnemyStart() {
  const nlohmann::json night = nlohmann::json::parse(ReadFile(kContent + "/scenes/gameplay_night.json"));
  for (const auto& o : night["objects"])
    if (o.value("id", "") == "Murkel") {
      const auto& p = o["position"];
      return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
  ADD_FAILURE() << "gameplay_night.json has no object Murkel";
  return Vec3(0);
}

TEST_F(HouseScene, TheEnemyReachesEveryRoomAndStalkPointFromWhereItStarts) {
  ASSERT_TRUE(nav_.mesh().isBuilt());
  // The rooms behind the locked doors count once their keys have opened them.
  for (DoorSystem_Tween* door : scene().FindObjectsOfType<DoorSystem_Tween>(true))
    if (door->locked) door->gameObject().GetComponent<NavMeshObstacle>()->SetCarving(false);
  nav_.Step(0);
  NavMeshHit start;
  ASSERT_TRUE(nav_.mesh().SamplePosition(EnemyStart(), 1.0f, start)) << "the enemy starts off the mesh";
  auto reaches = [&](const Vec3& to, const std::string& what) {
    NavMeshHit goal;
    // Within 2 m: the middle of a room may hold furniture.
    ASSERT_TRUE(nav_.mesh().SamplePosition(to, 2.0f, goal)) << what << ": no mesh there";
    NavPath path;
    ASSERT_TRUE(nav_.mesh().CalculatePath(start.position, goal.position, path)) << what;
    EXPECT_EQ(path.status, NavPathStatus::Complete) << what;
    ASSERT_FALSE(path.corners.empty()) << what;
    EXPECT_LT(glm::distance(path.corners.back(), goal.position), 0.3f) << what;
  };
  int rooms = 0;
  for (const auto& area : level_.areas) {
    if (area.kind != "house") continue;
    for (const auto& z : area.zones) {
      reaches({area.origin.x + z.center.x, area.origin.y + z.center.y - z.size.y / 2, area.origin.z + z.center.z},
              "the middle of " + z.name + " (" + z.label + ")");
      ++rooms;
    }
  }
  EXPECT_GE(rooms, 10);
  for (GameObject* o : scene().FindGameObjectsWithTag("StalkPoint")) reaches(o->transform().position(), o->name);
}

TEST_F(HouseScene, EveryStalkPointCarriesTheTagOfItsArea) {
  const std::map<std::string, std::string> tags = {{"house", "StalkPoint"},           {"attic", "StalkPointAttic"},
                                                   {"cellar", "StalkPointUnderground"}, {"caves", "StalkPointCaves"},
                                                   {"gas", "StalkPointsGas"}};
  std::map<std::string, int> counted;
  for (const auto& area : level_.areas)
    for (const auto& p : area.places) {
      if (p.kind != "stalk") continue;
      auto tag = tags.find(area.id);
      ASSERT_NE(tag, tags.end()) << p.id << ": the enemy stalks nowhere in " << area.id;
      GameObject* o = Place(p.id);
      ASSERT_NE(o, nullptr) << p.id;
      EXPECT_EQ(o->tag, tag->second) << p.id << " in " << area.id;
      ++counted[area.id];
    }
  for (const auto& [area, tag] : tags) EXPECT_GE(counted[area], 4) << area << " (" << tag << ")";
}

}  // namespace
}  // namespace murkel
