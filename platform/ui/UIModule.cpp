/*
 * Connects the user interface to asset loading and to the component registry. It sets the loader
 * hooks for fonts and textures, then adds each component type under a name.
 */
#include "platform/ui/UIModule.h"

#include "platform/core/Asset.h"
#include "platform/render/Texture.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/ui/ArrowGraphic.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace murkel {

void RegisterUIComponents() {
  // These are static hooks, one pair for each asset type; setting them loads no file.
  AssetLoader<Font>::name = "font";
  AssetLoader<Font>::load = &Font::LoadFile;
  AssetLoader<Texture>::name = "texture";
  AssetLoader<Texture>::load = &Texture::LoadFile;

  // Each string is the name its type is registered under, so renaming a class does not change it.
  auto& registry = ComponentRegistry::Global();
  registry.Add<RectTransform>("RectTransform");
  registry.Add<Canvas>("Canvas");
  registry.Add<CanvasGroup>("CanvasGroup");
  registry.Add<RectMask>("RectMask");
  registry.Add<Image>("Image");
  registry.Add<ArrowGraphic>("ArrowGraphic");
  registry.Add<Text>("Text");
  registry.Add<Button>("Button");
  registry.Add<Slider>("Slider");
  registry.Add<Dropdown>("Dropdown");
  registry.Add<InputField>("InputField");
}

}  // namespace murkel
