/*
 * Fills the static loader slots for meshes, materials and textures, then adds each component type
 * to the global registry under a text name. Assets of these types and scenes naming these
 * components depend on it having run.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/Asset.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/EnvironmentZone.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MergedMeshPart.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterRenderComponents() {
  AssetLoader<Mesh>::name = "mesh";
  AssetLoader<Mesh>::load = &Mesh::LoadFile;
  AssetLoader<Material>::name = "material";
  AssetLoader<Material>::load = &Material::LoadFile;
  AssetLoader<Texture>::name = "texture";
  AssetLoader<Texture>::load = &Texture::LoadFile;

  // These strings are the keys scene files are matched by, so renaming a C++ class should leave
  // its string alone, or existing scenes no longer find the component.
  auto& registry = ComponentRegistry::Global();
  registry.Add<Camera>("Camera");
  registry.Add<MeshRenderer>("MeshRenderer");
  registry.Add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.Add<Light>("Light");
  registry.Add<LightmapSettings>("LightmapSettings");
  registry.Add<MergedMeshPart>("MergedMeshPart");
  registry.Add<EnvironmentZone>("EnvironmentZone");
  registry.Add<Animator>("Animator");
  registry.Add<ParticleSystem>("ParticleSystem");
}

}  // namespace murkel
