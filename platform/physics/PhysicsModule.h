#pragma once
// Registers the physics components (colliders, rigid bodies, the character controller, trigger
// relays) with the component registry, and the loader of physical materials.
namespace murkel {
void RegisterPhysicsComponents();
}
