#pragma once
// Registers the enemy's components with the component registry, for scene files.
namespace murkel {
void RegisterEnemyComponents();
}
