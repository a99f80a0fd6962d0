#pragma once
// The level's test fixtures: the committed layout, and the gameplay scene loaded as the game loads
// it (project, scene file, every platform module's components and the game's that the layout
// hangs on places, the navigation bake).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "enemy/EnemyModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene_io/SceneLoader.h"
#include "player/PlayerModule.h"
#include "tools/levelgen/LevelGen.h"
#include "world/WorldModule.h"

namespace murkel {

using levelgen::Level;

inline const std::string kContent = MURKEL_CONTENT_DIR;
inline const std::string kRoot = MURKEL_SOURCE_DIR;
inline const std::string kLayout = kContent + "/levels/house.layout";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline Level LoadLevel() {
  Level level;
  std::string error;
  EXPECT_TRUE(levelgen::LoadLayoutFile(kLayout, level, error)) << error;
  return level;
}

inline const char* const kRooms[] = {"Kitchen", "Garage",       "Living Room", "Main Room",  "Toy Rooms",
                                     "Office",  "Laundry Room", "Toilet",      "Study Room", "Outside"};

// The house layer with the one object of the game's own that its room volumes call: the
// safe-room manager, which the gameplay scene has in another file.
class HouseSource : public FileSceneSource {
 public:
  static constexpr const char* kHouse = "house with its room listener";
  // `alsoInclude`: further scene files loaded with the house (its baked lightmaps).
  HouseSource(ProjectSettings project, const Level& level, std::vector<std::string> alsoInclude = {})
      : FileSceneSource(std::move(project)), level_(level), alsoInclude_(std::move(alsoInclude)) {}
  std::shared_ptr<SceneDocument> Parse(const std::string& name, std::string& error) override {
    if (name != kHouse) return FileSceneSource::Parse(name, error);
    nlohmann::json scene{{"include", {levelgen::kSceneFile}}, {"objects", nlohmann::json::array()}};
    for (const std::string& file : alsoInclude_) scene["include"].push_back(file);
    if (level_.roomListener)
      scene["objects"].push_back({{"id", level_.roomListener->target},
                                  {"name", "Room listener"},
                                  {"components", {{{"type", "SafeZoneManager"}}}}});
    return ParseText(scene.dump(), name, error);
  }

 private:
  const Level& level_;
  std::vector<std::string> alsoInclude_;
};

class HouseScene : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    RegisterPhysicsComponents();
    RegisterAudioComponents();
    RegisterRenderComponents();
    RegisterNavComponents();
    RegisterEnemyComponents();
    RegisterPlayerComponents();
    RegisterWorldComponents();
  }

 protected:
  void SetUp() override {
    level_ = LoadLevel();
    ProjectSettings project;
    std::string error;
    ASSERT_TRUE(LoadProject(kContent + "/project.json", project, error)) << error;
    source_ = std::make_unique<HouseSource>(project, level_);
    engine_.SetSceneSource(source_.get());
    // The house layer, not the whole gameplay scene: the game's other objects are not loaded.
    ASSERT_TRUE(engine_.LoadSceneNow(HouseSource::kHouse, error)) << error;
  }
  Scene& scene() { return engine_.scene(); }
  GameObject* Place(const std::string& id) { return FindObjectById(scene(), id); }

  Level level_;
  Engine engine_;
  NavSystem nav_{engine_};
  std::unique_ptr<FileSceneSource> source_;
};

}  // namespace murkel
