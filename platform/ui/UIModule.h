#pragma once
// Registers the user-interface components with the scene files' component registry, and the
// loaders of fonts and sprites.
namespace murkel {
void RegisterUIComponents();
}
