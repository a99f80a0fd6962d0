/*
 * Fills the global component registry with one text key for each physics component type, and gives
 * the asset loader for physical materials its name and load function.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/core/Asset.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LineOfSightSensor.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerRelay.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterPhysicsComponents() {
  // These are static members of the template, so one assignment holds for the whole program.
  AssetLoader<PhysicMaterial>::name = "physical material";
  AssetLoader<PhysicMaterial>::load = &LoadPhysicMaterial;
  auto& r = ComponentRegistry::Global();
  r.Add<BoxCollider>("BoxCollider");
  r.Add<SphereCollider>("SphereCollider");
  r.Add<CapsuleCollider>("CapsuleCollider");
  r.Add<MeshCollider>("MeshCollider");
  r.Add<Rigidbody>("Rigidbody");
  r.Add<CharacterController>("CharacterController");
  r.Add<TriggerRelay>("TriggerRelay");
  r.Add<LineOfSightSensor>("LineOfSightSensor");
}

}  // namespace murkel
