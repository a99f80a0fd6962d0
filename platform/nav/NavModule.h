#pragma once
// Registers the navigation components (NavMeshSettings, NavMeshAgent, NavMeshObstacle) with the
// component registry. The navigation system itself is created by whoever owns the engine:
// `NavSystem nav(engine);`.
namespace murkel {
void RegisterNavComponents();
}
