// Lighting a character from the lightmaps: what each side reads from the surfaces its rays meet,
// how bright samples spread, the floor under every colour, and the easing towards the targets.
#include <gtest/gtest.h>

#include "effects/SampleLightmapUnder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LightmapCoord.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

// A lightmapped floor under a character, in a world with physics, rendering and one lightmap.
struct LitFloor : ::testing::Test {
  // Must stay the first member: the physics and render worlds are constructed from it, and members
  // are destroyed in reverse order, so it also outlives them.
  Engine engine;
  PhysicsWorld physics{engine};
  RenderWorld render{engine};
  GameObject* floor = nullptr;
  // Float pixels keep baked values such as 0.05 free of 8-bit rounding, which the tolerance of
  // 1e-5 would not forgive.
  std::shared_ptr<Texture> lightmap = std::make_shared<Texture>(4, 4, Texture::Format::RGBAFloat);

  LitFloor() {
    // Connects a physics hit to the lightmap: the collider's object and the hit point give the
    // lightmap index and the position in it. The two integers of the hook are not needed for that.
    physics.lightmapCoordHook = [](const Collider& c, const Vec3& p, int, int& index, Vec2& uv) {
      return LightmapCoordAtObject(c.gameObject(), p, index, uv);
    };
    render.SetLightmaps({{lightmap, nullptr}});
    floor = &engine.scene().CreateObject("Floor");
    floor->isStatic = true;
    floor->transform().SetLocalScale({20, 0.2f, 20});
    // With a height of 0.2 and its centre at -0.1 the floor's top lies at y = 0, one unit below
    // the characters.
    floor->transform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<BoxCollider>();
    auto* r = floor->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Box));
    r->lightmapIndex = 0;
  }
  // Every pixel gets the same colour, so the expected reading does not depend on where a ray
  // lands. The render world shares this texture, so a later Fill changes what the next sample
  // reads.
  void Fill(const Color& c) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) lightmap->SetPixel(x, y, c);
  }
  // The renderer is added before the sampler, which stays idle without one. The object is inactive
  // meanwhile, so configure runs before the sampler starts.
  SampleLightmapUnder& Character(std::function<void(SampleLightmapUnder&)> configure = {}) {
    GameObject& go = engine.scene().CreateObject("Character");
    go.transform().SetPosition({0, 1, 0});
    go.AddComponent<SkinnedMeshRenderer>();
    go.SetActive(false);
    auto* s = go.AddComponent<SampleLightmapUnder>();
    if (configure) configure(*s);
    go.SetActive(true);
    return *s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
};

// Alpha is compared as well, because scaling and added shares change it too: pure white ends at
// 0.9 and a shared side at 1.2.
void ExpectColor(const Color& got, const Color& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST_F(LitFloor, BelowReadsTheFloorAndEverySideWithoutASurfaceIsFlooredBlack) {
  struct Case {
    const char* name;
    Color baked, below;
  } cases[] = {
      {"dim floor", {0.3f, 0.2f, 0.05f, 1}, {0.3f, 0.2f, 0.1f, 1}},
      {"bright floor: its shares go to sides sampled later", {0.8f, 0.7f, 0.6f, 1}, {0.8f, 0.7f, 0.6f, 1}},
      {"pure white is scaled down", {1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 0.9f}},
      {"pure black is lifted", {0, 0, 0, 0.5f}, {0.1f, 0.1f, 0.1f, 0.5f}},
  };
  for (const Case& c : cases) {
    Fill(c.baked);
    SampleLightmapUnder& s = Character();
    Frames(1);
    ExpectColor(s.targetLightColors()[0], c.below, c.name);
    // Index 0 is sampled first, so whatever the bright floor adds to the other five is replaced
    // when they take their own reading.
    for (int i = 1; i < 6; ++i) ExpectColor(s.targetLightColors()[static_cast<size_t>(i)], {0.1f, 0.1f, 0.1f, 1}, c.name);
    // The frame after Destroy lets the old character go before the next case makes its own in the
    // same place.
    engine.scene().Destroy(s.gameObject());
    Frames(1);
  }
}

TEST_F(LitFloor, ADynamicFloorGivesNoSample) {
  Fill({0.4f, 0.4f, 0.4f, 1});
  // Only the static flag changes; collider, renderer and lightmap stay, so the ray still meets a
  // surface but its 0.4 must not be used.
  floor->isStatic = false;
  SampleLightmapUnder& s = Character();
  Frames(1);
  ExpectColor(s.targetLightColors()[0], {0.1f, 0.1f, 0.1f, 1}, "below");
}

TEST_F(LitFloor, ABrightWallSpreadsIntoTheSidesSampledBeforeIt) {
  // A bright wall on the right (index 3): its shares to left, below and top stay (added to what
  // they read themselves); forward and back sample after it and take their own floored black.
  Fill({0.8f, 0.8f, 0.8f, 1});
  GameObject& wall = engine.scene().CreateObject("Wall");
  wall.isStatic = true;
  wall.transform().SetLocalScale({0.2f, 4, 4});
  // The wall's near face is at x = 1.9 and it reaches from y = -1 to 3, so the ray to the right
  // from y = 1 meets it.
  wall.transform().SetPosition({2, 1, 0});
  wall.AddComponent<BoxCollider>();
  auto* wr = wall.AddComponent<MeshRenderer>();
  wr->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Box));
  wr->lightmapIndex = 0;
  SampleLightmapUnder& s = Character([](SampleLightmapUnder& c) { c.brightnessThreshold = 0.5f; });
  Frames(1);
  const auto& t = s.targetLightColors();
  ExpectColor(t[3], {0.8f, 0.8f, 0.8f, 1}, "right");
  // The wall gives a fifth of its colour: 0.2 x 0.8 is 0.16, added to the floored 0.1 makes 0.26,
  // and alpha grows from 1 to 1.2. Below adds the same 0.16 to its own 0.8.
  ExpectColor(t[2], {0.26f, 0.26f, 0.26f, 1.2f}, "left: floored black and the opposite share");
  ExpectColor(t[0], {0.96f, 0.96f, 0.96f, 1.2f}, "below: its own reading and the wall's share");
  ExpectColor(t[1], {0.26f, 0.26f, 0.26f, 1.2f}, "top: floored black and the wall's share");
  ExpectColor(t[4], {0.1f, 0.1f, 0.1f, 1}, "front");
  ExpectColor(t[5], {0.1f, 0.1f, 0.1f, 1}, "back");
}

TEST_F(LitFloor, ColoursEaseTowardsTheirTargetsAndReachTheMaterials) {
  Fill({0.5f, 0.5f, 0.5f, 1});
  SampleLightmapUnder& s = Character();
  Frames(1);
  // With smoothTime 0.5 at 60 frames a second each frame closes a thirtieth of the gap.
  const Color before = s.currentLightColors()[0];
  const Color target = s.targetLightColors()[0];
  Frames(1);
  EXPECT_NEAR(s.currentLightColors()[0].r, before.r + (target.r - before.r) / 30.f, 1e-5f);
  // After 600 frames (29/30)^600 of the gap is left, around a billionth, so only the target itself
  // can pass the checks below.
  Frames(600);
  EXPECT_NEAR(s.currentLightColors()[0].r, 0.5f, 1e-3f);
  auto* r = s.gameObject().GetComponent<Renderer>();
  EXPECT_NEAR(r->material()->GetColor("_LightDirColorBelow").r, 0.5f, 1e-3f);
  EXPECT_NEAR(r->material()->GetColor("_LightDirColorTop").r, 0.1f, 1e-3f);
}

TEST_F(LitFloor, SamplesEveryIntervalUnlessOnlyAtStart) {
  Fill({0.3f, 0.3f, 0.3f, 1});
  SampleLightmapUnder& again = Character();
  // This one also samples repeatedly, every half second, and so must follow the new colour like
  // the first.
  SampleLightmapUnder& once = Character([](SampleLightmapUnder& c) { c.updateInterval = 0.5f; });
  // onlyStart is scene configuration: set it the way a scene does.
  struct OnlyStart : FieldVisitor {
    void Visit(std::string_view name, FieldSlot slot) override {
      // The slot holds an untyped pointer, so the cast is right only as long as the field of this
      // name is a bool.
      if (name == "onlyStart") *static_cast<bool*>(slot.ptr) = true;
    }
  } onlyStart;
  GameObject& go = engine.scene().CreateObject("Character once");
  go.transform().SetPosition({0, 1, 0});
  go.AddComponent<SkinnedMeshRenderer>();
  go.SetActive(false);
  auto* onlyOnce = go.AddComponent<SampleLightmapUnder>();
  onlyOnce->Fields(onlyStart);
  go.SetActive(true);
  // Lets all three characters take their first sample from the old colour before the floor
  // changes. They have no colliders, so standing in one place they do not block each other's rays.
  Frames(2);
  Fill({0.4f, 0.2f, 0.2f, 1});
  // 70 frames are about 1.17 seconds, long enough for both repeating characters to sample again.
  Frames(70);
  EXPECT_NEAR(again.targetLightColors()[0].r, 0.4f, 1e-5f);
  EXPECT_NEAR(once.targetLightColors()[0].r, 0.4f, 1e-5f);
  EXPECT_NEAR(onlyOnce->targetLightColors()[0].r, 0.3f, 1e-5f) << "sampled once, never again";
}

TEST(SampleLightmapUnder, WithoutARendererItLogsAndStaysIdle) {
  Engine engine;
  GameObject& go = engine.scene().CreateObject("Ghost");
  auto* s = go.AddComponent<SampleLightmapUnder>();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(s->runningRoutines(), 0u);
  // All zero, alpha included, means no easing took place: even a side that meets no surface would
  // have a target of 0.1 to move towards.
  ExpectColor(s->currentLightColors()[0], {0, 0, 0, 0}, "untouched");
}

}  // namespace
}  // namespace murkel
