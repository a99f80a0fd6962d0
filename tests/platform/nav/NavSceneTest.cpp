// A scene file's static colliders become the navigation mesh when the scene loads, baked for the
// agent its NavMeshSettings describe; its obstacles carve the new mesh at once.
#include <gtest/gtest.h>

#include <map>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/scene_io/SceneLoader.h"

namespace murkel {
namespace {

// Scenes from text held in memory, read by the real scene-file reader.
class TextScenes : public SceneSource {
 public:
  std::shared_ptr<SceneDocument> Parse(const std::string& name, std::string& error) override {
    return files_.ParseText(texts[name], name + ".json", error);
  }
  bool Build(const SceneDocument& doc, Scene& scene, std::string& error) override {
    return files_.Build(doc, scene, error);
  }
  std::map<std::string, std::string> texts;

 private:
  FileSceneSource files_{ProjectSettings{}};
};

// A wall across a 20 m floor with a 1 m gap at x = 0, where three boxes stand that must not
// count as level geometry (a trigger, a box on an object that is not static, a disabled box),
// and a door obstacle.
std::string GapScene(float agentRadius, bool doorCarving) {
  return R"({ "objects": [
    { "id": "floor", "static": true, "position": [0, -0.1, 0],
      "components": [ { "type": "BoxCollider", "size": [20, 0.2, 20] } ] },
    { "id": "wallWest", "static": true, "position": [-5.25, 1, 0],
      "components": [ { "type": "BoxCollider", "size": [9.5, 2, 0.4] } ] },
    { "id": "wallEast", "static": true, "position": [5.25, 1, 0], "rotation": [0, 180, 0],
      "components": [ { "type": "BoxCollider", "size": [9.5, 2, 0.4] } ] },
    { "id": "gapTrigger", "static": true, "position": [0, 1, 0],
      "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [1, 2, 0.4] } ] },
    { "id": "gapMover", "static": false, "position": [0, 1, 0],
      "components": [ { "type": "BoxCollider", "size": [1, 2, 0.4] } ] },
    { "id": "gapDisabled", "static": true, "position": [0, 1, 0],
      "components": [ { "type": "BoxCollider", "enabled": false, "size": [1, 2, 0.4] } ] },
    { "id": "door", "position": [0, 1, 0],
      "components": [ { "type": "NavMeshObstacle", "size": [1, 2, 0.1], "carving": )" +
         std::string(doorCarving ? "true" : "false") + R"( } ] },
    { "id": "bake", "components": [ { "type": "NavMeshSettings", "agentRadius": )" + std::to_string(agentRadius) +
         R"(, "cellSize": 0.1, "tileSize": 48 } ] },
    { "id": "walker", "position": [0, 0, -3],
      "components": [ { "type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0 } ] }
  ] })";
}

TEST(NavScene, TheMeshIsBakedFromTheStaticSolidCollidersForTheScenesAgent) {
  RegisterPhysicsComponents();
  RegisterNavComponents();
  struct Case {
    const char* what;
    float radius;
    bool doorCarving;
    bool throughGap;
  };
  const Case cases[] = {{"a slim agent fits through the gap", 0.3f, false, true},
                        {"a wide one does not", 0.5f, false, false},
                        {"a door carving from the start closes it", 0.3f, true, false}};
  for (const Case& c : cases) {
    Engine engine;
    NavSystem nav(engine);
    TextScenes scenes;
    scenes.texts["Gap"] = GapScene(c.radius, c.doorCarving);
    engine.SetSceneSource(&scenes);
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("Gap", error)) << error;
    ASSERT_TRUE(nav.mesh().isBuilt()) << c.what;
    EXPECT_EQ(nav.GatherSceneGeometry().triangleCount(), 3u * 12u) << "the floor and the two walls only";
    EXPECT_FLOAT_EQ(nav.mesh().settings().agentRadius, c.radius);

    NavPath path;
    ASSERT_TRUE(nav.mesh().CalculatePath({0, 0, -3}, {0, 0, 3}, path)) << c.what;
    EXPECT_EQ(path.status == NavPathStatus::Complete, c.throughGap) << c.what;

    auto* walker = engine.scene().FindObjectOfType<NavMeshAgent>();
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(walker->SetDestination({0, 0, 3})) << c.what;
    engine.RunFrames(300, 1.0 / 60.0);
    const Vec3 p = walker->transform().position();
    if (c.throughGap) {
      EXPECT_NEAR(p.z, 3.f, 0.05f) << c.what;
    } else {
      EXPECT_LT(p.z, -0.2f) << c.what;  // stopped on its own side of the wall
    }
  }
}

}  // namespace
}  // namespace murkel
