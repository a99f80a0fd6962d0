/*
 * Keeps one mesh and two lists of raw component pointers, driven by engine callbacks: a loaded
 * scene is baked, an unloading one cleared, and each update steps obstacles and agents. Baking
 * goes through Build, which also puts the listed obstacles back onto the new mesh. The lists own
 * nothing, so a component must be removed before it is destroyed.
 */
#include "platform/nav/NavSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSettings.h"

namespace murkel {

NavSystem::NavSystem(Engine& engine) : engine_(&engine) {
  engine.AddSystem(this);
  engine.Provide<NavSystem>(this);
  engine.Provide<NavMesh>(&mesh_);
  // Components that woke before the system existed join it now.
  for (NavMeshAgent* a : engine.scene().FindObjectsOfType<NavMeshAgent>())
    if (a->isActiveAndEnabled()) Add(a);
  for (NavMeshObstacle* o : engine.scene().FindObjectsOfType<NavMeshObstacle>())
    if (o->isActiveAndEnabled()) Add(o);
}

NavSystem::~NavSystem() {
  engine_->RemoveSystem(this);
  // Each service is withdrawn only if it still points here; one provided by another system since
  // then stays.
  if (engine_->Get<NavSystem>() == this) engine_->Provide<NavSystem>(nullptr);
  if (engine_->Get<NavMesh>() == &mesh_) engine_->Provide<NavMesh>(nullptr);
}

void NavSystem::Add(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}
void NavSystem::Remove(NavMeshAgent* agent) { agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end()); }

void NavSystem::Add(NavMeshObstacle* obstacle) {
  if (std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end()) obstacles_.push_back(obstacle);
}
void NavSystem::Remove(NavMeshObstacle* obstacle) {
  auto it = std::find(obstacles_.begin(), obstacles_.end(), obstacle);
  // An obstacle not listed is left alone, so a second Remove does not uncarve again.
  if (it == obstacles_.end()) return;
  obstacles_.erase(it);
  obstacle->Uncarve(mesh_);  // the next step rebuilds the tiles
}

NavMeshBuildSettings NavSystem::SceneSettings() const {
  if (auto* s = engine_->scene().FindObjectOfType<NavMeshSettings>(true)) return s->values();
  return {};
}

bool NavSystem::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error) {
  // Carves made on the old mesh do not carry over; Sync has to start afresh on the new one.
  for (NavMeshObstacle* o : obstacles_) o->ForgetCarve();
  bool ok = mesh_.Build(geometry, settings, error);
  // Runs after a failed bake too, which is why the result is held in ok.
  UpdateObstacles();
  return ok;
}

bool NavSystem::BuildFromScene(std::string& error) {
  if (Build(GatherSceneGeometry(), SceneSettings(), error)) return true;
  Log::Error("Scene '" + engine_->scene().name() + "': " + error);
  return false;
}

void NavSystem::UpdateObstacles() {
  // All obstacles sync before the mesh updates, so one update covers all their changes.
  for (NavMeshObstacle* o : obstacles_) o->Sync(mesh_);
  mesh_.UpdateObstacles();
}

void NavSystem::Step(float deltaTime) {
  if (!mesh_.isBuilt()) return;
  UpdateObstacles();
  // An agent's move never adds or removes agents, so the list holds still during the walk.
  for (NavMeshAgent* a : agents_) a->Tick(*this, deltaTime);
}

void NavSystem::OnAfterUpdate(Engine& engine) { Step(engine.time.deltaTime); }

void NavSystem::OnSceneUnloading(Engine&) {
  for (NavMeshObstacle* o : obstacles_) o->ForgetCarve();
  mesh_.Clear();
}

void NavSystem::OnSceneLoaded(Engine&) {
  std::string error;
  // The error text can be dropped here because BuildFromScene has already logged it.
  BuildFromScene(error);
}

}  // namespace murkel
