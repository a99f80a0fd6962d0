// The looks of the places: every named place of an area lies in that area's own look, so that
// arriving anywhere (a transfer, a dream) shows the place as it is meant to look.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/render/EnvironmentZone.h"

#include "tests/content/LevelFixture.h"

namespace murkel {
namespace {

class HouseAtmosphere : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { HouseScene::SetUpTestSuite(); }
  void SetUp() override {
    level_ = LoadLevel();
    ProjectSettings project;
    std::string error;
    ASSERT_TRUE(LoadProject(kContent + "/project.json", project, error)) << error;
    source_ = std::make_unique<HouseSource>(project, level_, std::vector<std::string>{"scenes/gameplay_atmosphere.json"});
    engine_.SetSceneSource(source_.get());
    ASSERT_TRUE(engine_.LoadSceneNow(HouseSource::kHouse, error)) << error;
  }
  Level level_;
  Engine engine_;
  std::unique_ptr<FileSceneSource> source_;
};

TEST_F(HouseAtmosphere, EveryPlaceOfAnAreaLiesInThatAreasLook) {
  const std::map<std::string, std::set<std::string>> looks = {
      {"house", {"Atmosphere_House", "Atmosphere_Garage", "Atmosphere_Yard"}},
      {"attic", {"Atmosphere_Attic"}},
      {"cellar", {"Atmosphere_Cellar"}},
      {"caves", {"Atmosphere_Caves"}},
      {"gas", {"Atmosphere_GasStation"}},
      {"dream1", {"Atmosphere_Dream1"}},
      {"dream2", {"Atmosphere_Dream2"}},
  };
  std::vector<EnvironmentZone*> zones = engine_.scene().FindObjectsOfType<EnvironmentZone>(true);
  ASSERT_GE(zones.size(), looks.size());
  int arrivals = 0, stalks = 0;
  for (const auto& area : level_.areas) {
    auto want = looks.find(area.id);
    if (want == looks.end()) continue;
    for (const auto& p : area.places) {
      // A place's eye height too: what the player or the enemy sees from there.
      const Vec3 at(area.origin.x + p.pos.x, area.origin.y + p.pos.y, area.origin.z + p.pos.z);
      for (float eye : {0.f, 1.6f}) {
        const EnvironmentZone* z = EnvironmentZone::Pick(zones, at + Vec3(0, eye, 0));
        ASSERT_NE(z, nullptr) << p.id << " (" << area.id << ") lies in no look";
        bool own = false;
        for (const std::string& id : want->second) own = own || FindObjectById(engine_.scene(), id) == &z->gameObject();
        EXPECT_TRUE(own) << p.id << " (" << area.id << ") lies in '" << z->gameObject().name << "'";
      }
      arrivals += p.id.find("Arrival") != std::string::npos;
      stalks += p.kind == "stalk";
    }
  }
  EXPECT_GE(arrivals, 6);
  EXPECT_GE(stalks, 30);
}

TEST_F(HouseAtmosphere, TheSidePlacesAndTheDreamsLookApartFromTheHouse) {
  auto look = [&](const char* id) {
    GameObject* o = FindObjectById(engine_.scene(), id);
    EXPECT_NE(o, nullptr) << id;
    return o ? o->GetComponent<EnvironmentZone>()->look() : RenderEnvironment{};
  };
  const RenderEnvironment house = look("Atmosphere_House"), yard = look("Atmosphere_Yard");
  EXPECT_GT(yard.fogDensity, house.fogDensity) << "the fog is thicker outside";
  EXPECT_GT(yard.sky, 0.5f);
  // Lit dimly by their few lamps: brought up so that a player sees the way.
  for (const char* id : {"Atmosphere_Caves", "Atmosphere_GasStation"}) EXPECT_GT(look(id).exposure, 1.5f) << id;
  for (const char* id : {"Atmosphere_Attic", "Atmosphere_Cellar", "Atmosphere_Caves"})
    EXPECT_LT(look(id).sky, 0.5f) << id << " is under a roof";
  for (const char* id : {"Atmosphere_Dream1", "Atmosphere_Dream2"}) {
    const RenderEnvironment d = look(id);
    EXPECT_GT(d.vignette, house.vignette + 0.2f) << id;
    EXPECT_GT(d.grain, house.grain * 2) << id;
    // Hazed and tinted away from grey.
    const Color& f = d.fogColor;
    EXPECT_GT(std::max({f.r, f.g, f.b}) - std::min({f.r, f.g, f.b}), 0.1f) << id;
    EXPECT_FALSE(d.tint == house.tint) << id;
  }
}

}  // namespace
}  // namespace murkel
