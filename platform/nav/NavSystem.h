#pragma once
// The navigation system: bakes the scene's navigation mesh when a scene has loaded, keeps carving
// obstacles in step with their objects, and moves the agents after Update. Creating one plugs it
// into the engine and provides it (and its mesh) as services; destroying it unplugs it.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

namespace murkel {

class NavMeshAgent;
class NavMeshObstacle;

class NavSystem : public EngineSystem {
 public:
  explicit NavSystem(Engine& engine);
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  NavMesh& mesh() { return mesh_; }
  Engine& engine() { return *engine_; }

  // Bakes from the static, enabled, solid colliders of the current scene with the settings of
  // its NavMeshSettings (defaults without one). Logs and returns false on failure.
  bool BuildFromScene(std::string& error);
  // Bakes from geometry given directly (tests, tools); obstacles carve the new mesh again.
  bool Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error);
  // The geometry BuildFromScene would bake, and the settings it would use.
  NavGeometry GatherSceneGeometry() const;
  NavMeshBuildSettings SceneSettings() const;

  // Obstacles first (so that agents see this frame's carving), then agents, by `deltaTime`.
  void Step(float deltaTime);

  void OnAfterUpdate(Engine& engine) override;
  void OnSceneUnloading(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;

  // Components register while they are enabled.
  void Add(NavMeshAgent* agent);
  void Remove(NavMeshAgent* agent);
  void Add(NavMeshObstacle* obstacle);
  void Remove(NavMeshObstacle* obstacle);
  size_t agentCount() const { return agents_.size(); }

 private:
  void UpdateObstacles();
  Engine* engine_;
  NavMesh mesh_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
};

}  // namespace murkel
