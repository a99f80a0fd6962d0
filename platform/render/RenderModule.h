#pragma once
// Registers the rendering components (cameras, renderers, lights, lightmaps, animators) with the
// scene files' component registry, and the loaders of meshes, materials and textures.
namespace murkel {
void RegisterRenderComponents();
}
