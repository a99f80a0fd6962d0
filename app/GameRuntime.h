#pragma once
// One running game: the engine, its systems and services, the project's scenes. The headless
// runner, the screenshot command and the desktop window all start the game through this.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene_io/SceneLoader.h"

namespace murkel {

struct RuntimeOptions {
  uint64_t seed = 1;
  std::string dataDir;     // empty: the user's data directory
  std::string contentDir;  // empty: the built-in content folder
  bool headless = true;
};

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeOptions options);
  ~GameRuntime();
  // Reads the project, opens the services. False with `error` set when the game cannot start.
  bool Start(std::string& error);
  bool LoadFirstScene(const std::string& name, std::string& error);
  bool LoadScript(const std::string& path, std::string& error);
  // Flushes what must survive (the settings store).
  void Shutdown();
  Engine& engine() { return *engine_; }

 private:
  struct Services;
  RuntimeOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<FileSceneSource> scenes_;
  std::unique_ptr<Services> services_;
  bool shutDown_ = false;
};

}  // namespace murkel
