#pragma once
// The level's test fixtures: the committed layout, and the gameplay scene loaded as the game loads
// it (project, scene file, every platform module's components, the navigation bake).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/nav/NavModule.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene_io/SceneLoader.h"
#include "tools/levelgen/LevelGen.h"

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

class HouseScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterNavComponents();
  }
  void SetUp() override {
    ProjectSettings project;
    std::string error;
    ASSERT_TRUE(LoadProject(kContent + "/project.json", project, error)) << error;
    source_ = std::make_unique<FileSceneSource>(project);
    engine_.SetSceneSource(source_.get());
    // The house layer alone: the gameplay scene includes it and adds the game's own objects,
    // whose components these tests do not register.
    ASSERT_TRUE(engine_.LoadSceneNow(levelgen::kSceneFile, error)) << error;
    level_ = LoadLevel();
  }
  Scene& scene() { return engine_.scene(); }
  GameObject* Place(const std::string& id) { return FindObjectById(scene(), id); }

  Engine engine_;
  NavSystem nav_{engine_};
  std::unique_ptr<FileSceneSource> source_;
  Level level_;
};

}  // namespace murkel
