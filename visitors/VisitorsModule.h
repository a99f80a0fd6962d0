#pragma once
// Registers the visitors' components with the scene files' component registry.
namespace murkel {
void RegisterVisitorComponents();
}
