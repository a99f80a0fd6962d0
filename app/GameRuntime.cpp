#include "app/GameRuntime.h"

#include "app/Modules.h"
#include "platform/core/Log.h"

namespace murkel {

struct GameRuntime::Services {};

GameRuntime::GameRuntime(RuntimeOptions options) : options_(std::move(options)) {
  if (!options_.contentDir.empty()) SetContentRoot(options_.contentDir);
  EngineConfig config;
  config.seed = options_.seed;
  engine_ = std::make_unique<Engine>(config);
  services_ = std::make_unique<Services>();
}

GameRuntime::~GameRuntime() {
  Shutdown();
  engine_.reset();
}

bool GameRuntime::Start(std::string& error) {
  RegisterAllComponents();
  ProjectSettings project;
  if (!LoadProject(ContentPath("project.json"), project, error)) return false;
  scenes_ = std::make_unique<FileSceneSource>(std::move(project));
  engine_->SetSceneSource(scenes_.get());
  return true;
}

bool GameRuntime::LoadFirstScene(const std::string& name, std::string& error) {
  return engine_->LoadSceneNow(name, error);
}

bool GameRuntime::LoadScript(const std::string& path, std::string& error) {
  error = "scripted play is not available in this build (" + path + ")";
  return false;
}

void GameRuntime::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
}

}  // namespace murkel
