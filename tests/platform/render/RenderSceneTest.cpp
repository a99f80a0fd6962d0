/*
 * Builds a small scene from JSON and follows it as far as one rendered frame. The component types
 * are registered first, the content root is pointed at a temporary folder that holds a lightmap
 * image, and the text is then parsed and built into the engine's scene. The checks read the
 * results through the camera lookup, the renderer and the RenderWorld.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene_io/SceneLoader.h"

namespace murkel {
namespace {

TEST(RenderScene, SceneFilesConfigureRenderersCamerasLightsAndLightmaps) {
  // The file refers to components by type name, and an unregistered name is an error.
  RegisterRenderComponents();
  auto root = std::filesystem::temp_directory_path() / "murkel_render_scene";
  std::filesystem::create_directories(root / "lightmaps");
  const unsigned char grey[] = {128, 128, 128, 255};
  ASSERT_TRUE(stbi_write_png((root / "lightmaps/lm0.png").c_str(), 1, 1, 4, grey, 4));
  std::string previousRoot = ContentRoot();
  SetContentRoot(root.string());

  Engine engine;
  RenderWorld world(engine);
  FileSceneSource source({});
  std::string error;
  auto doc = source.ParseText(R"({ "objects": [
      { "id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, 0],
        "components": [ { "type": "Camera", "fieldOfView": 70, "farClipPlane": 50 } ] },
      { "id": "floor", "name": "Floor", "static": true, "position": [0, 0, 5],
        "components": [ { "type": "MeshRenderer", "mesh": "builtin/plane", "lightmapIndex": 0,
                          "lightmapScaleOffset": [0.5, 0.5, 0, 0.5] } ] },
      { "id": "lamp", "name": "Lamp",
        "components": [ { "type": "Light", "lightType": "Spot", "intensity": 2 } ] },
      { "id": "lm", "name": "Lightmaps",
        "components": [ { "type": "LightmapSettings", "colorTextures": ["lightmaps/lm0.png"] } ] } ] })",
                              "scenes/test.json", error);
  // The old root is put back before the assertion because a failed ASSERT returns from the test at
  // once, and the root is global to later tests.
  SetContentRoot(previousRoot);
  ASSERT_TRUE(doc) << error;
  SetContentRoot(root.string());
  bool built = source.Build(*doc, engine.scene(), error);
  SetContentRoot(previousRoot);
  ASSERT_TRUE(built) << error;

  Camera* cam = Camera::Main(engine);
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
  auto* floor = FindObjectById(engine.scene(), "floor")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(floor && floor->mesh);
  EXPECT_TRUE(floor->isStatic());
  EXPECT_EQ(floor->lightmapIndex, 0);
  ASSERT_EQ(world.lightmaps().size(), 1u);
  ASSERT_TRUE(world.lightmaps()[0].lightmapColor);
  // The image is a single texel, so any coordinate reads the same grey.
  EXPECT_NEAR(world.lightmaps()[0].lightmapColor->GetPixelBilinear(0.3f, 0.3f).r, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(world.lights().size(), 1u);
  // Visibility is set by a render step, so a frame has to run first. The plane is 10 units wide
  // and centred at z = 5, with the camera 1 unit above it looking along +Z.
  engine.Frame(1.0 / 60.0);
  EXPECT_TRUE(floor->isVisible());
}

}  // namespace
}  // namespace murkel
