// Characters lit from the house's real baked lightmaps: one in the dark far corner of the attic
// reads dark on every side, one beside the kitchen lamp reads lit, brightest from above.
#include <gtest/gtest.h>

#include "effects/SampleLightmapUnder.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LightmapCoord.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "tests/content/LevelFixture.h"
#include "tools/lightbaker/LightmapFiles.h"

namespace murkel {
namespace {

class LitHouse : public HouseScene {
 protected:
  static void SetUpTestSuite() {
    HouseScene::SetUpTestSuite();
    AssetLoader<Texture>::load = &Texture::LoadFile;
  }
  void SetUp() override {
    level_ = LoadLevel();
    ProjectSettings project;
    std::string error;
    ASSERT_TRUE(LoadProject(kContent + "/project.json", project, error)) << error;
    source_ = std::make_unique<HouseSource>(project, level_, std::vector<std::string>{lightbaker::kLightmapScene});
    engine_.SetSceneSource(source_.get());
    // As the game sets it up: ray hits report the lightmap coordinate of the surface they meet.
    physics_.lightmapCoordHook = [](const Collider& c, const Vec3& p, int, int& index, Vec2& uv) {
      return LightmapCoordAtObject(c.gameObject(), p, index, uv);
    };
    ASSERT_TRUE(engine_.LoadSceneNow(HouseSource::kHouse, error)) << error;
    ASSERT_EQ(render_.lightmaps().size(), 1u) << "the baked atlas is loaded";
  }
  // A character standing at world (x, y, z) (its feet), sampling from the middle of its body.
  SampleLightmapUnder& Character(const char* name, Vec3 feet) {
    GameObject& go = engine_.scene().CreateObject(name);
    go.transform().SetPosition(feet);
    go.AddComponent<SkinnedMeshRenderer>();
    GameObject& probe = engine_.scene().CreateObject(std::string(name) + " probe", &go.transform());
    probe.transform().SetLocalPosition({0, 1, 0});
    go.SetActive(false);
    auto* s = go.AddComponent<SampleLightmapUnder>();
    s->raycastSource = &probe;
    go.SetActive(true);
    return *s;
  }
  static float Brightness(const Color& c) { return c.r + c.g + c.b; }

  PhysicsWorld physics_{engine_};
  RenderWorld render_{engine_};
};

TEST_F(LitHouse, ACharacterInTheDarkReadsDarkAndBesideALampReadsLit) {
  // The attic's far corner, away from its two dim bulbs; the kitchen floor under its lamp.
  SampleLightmapUnder& dark = Character("in the attic corner", {150 + 11.4f, 0, -40 + 0.6f});
  SampleLightmapUnder& lit = Character("under the kitchen lamp", {19.6f, 0.3f, 3.5f});
  for (int i = 0; i < 600; ++i) engine_.Frame(1.0 / 60);
  float darkTotal = 0, litTotal = 0;
  for (int i = 0; i < 6; ++i) {
    const Color d = dark.currentLightColors()[static_cast<size_t>(i)];
    const Color l = lit.currentLightColors()[static_cast<size_t>(i)];
    EXPECT_LT(Brightness(d), 0.5f) << "side " << i << " of the character in the dark";
    EXPECT_GE(std::min({d.r, d.g, d.b}), 0.1f - 1e-4f) << "never below the floor";
    darkTotal += Brightness(d);
    litTotal += Brightness(l);
  }
  EXPECT_GT(litTotal, 3 * darkTotal);
  // The lamp pool lies on the floor and the lamp lights the ceiling above it.
  EXPECT_GT(Brightness(lit.currentLightColors()[0]), 1.5f) << "below";
  EXPECT_GT(Brightness(lit.currentLightColors()[1]), 1.5f) << "top";
}

}  // namespace
}  // namespace murkel
