// The GL renderer driven in process: what the render model asks for shows up in the pixels.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <memory>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EnvironmentZone.h"
#include "platform/render/Material.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene_io/SceneLoader.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

// Renders small scenes through a real GL context into an offscreen target and judges them by the
// pixels read back or by the renderer's counts. A test writes the files it needs to a temporary
// folder, adds objects to the room as JSON text, calls Start and then draws frames with Render.
// Project turns world points into pixels, so samples follow the objects instead of fixed
// coordinates. Start has to come first, because Render, Object and Project all work on the session
// it makes.
constexpr int kW = 320, kH = 180;

// The window is opened for the test by SetUp, but the session is left to the test body, because
// the room differs from test to test.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!GlAvailable(why)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << why;
    ASSERT_TRUE(InitVideo(true, why)) << why;
    ASSERT_TRUE(window.Open("test", kW, kH, SDL_WINDOW_HIDDEN, why)) << why;
  }
  void TearDown() override {
    // The session goes first, while the window and its GL context still exist for the renderer to
    // clean up in.
    session.reset();
    window.Close();
    SDL_Quit();
  }
  void Start(const RoomOptions& room) {
    session = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = WriteRoomScene(folder, room);
    o.dataDir = folder.path().string();
    o.headless = true;
    std::string error;
    bool bad = false;
    ASSERT_TRUE(session->Start(o, error, bad)) << error;
    ASSERT_TRUE(session->InitRenderer(error)) << error;
    target = session->renderer().CreateOffscreenTarget(kW, kH);
    // Zero is GL's name for the default framebuffer, so it cannot stand for an offscreen target.
    ASSERT_NE(target, 0u);
  }
  // Advances the game by a sixtieth of a second as well as drawing it, so two calls show two
  // successive moments. The rows are flipped to top first, which makes them agree with Project.
  Image Render() {
    session->Frame(1.0 / 60.0, target, kW, kH);
    std::vector<uint8_t> bottomUp;
    EXPECT_TRUE(session->renderer().ReadPixels(target, kW, kH, bottomUp));
    return ImageFromBottomUp(bottomUp, kW, kH);
  }
  GameObject& Object(const char* id) {
    GameObject* go = FindObjectById(session->engine().scene(), id);
    EXPECT_NE(go, nullptr) << id;
    return *go;
  }
  // Where a world point lands in the image (top-left origin).
  std::pair<int, int> Project(const Vec3& world) {
    // Uses the camera as it stands now, so a result goes stale once the camera moves. Viewport y
    // grows upwards and image y downwards, hence 1 - y: the viewport point (0.5, 0.75) becomes
    // pixel (160, 45).
    Camera* cam = session->world()->mainCamera();
    Vec3 v = cam->WorldToViewportPoint(world);
    return {static_cast<int>(v.x * kW), static_cast<int>((1 - v.y) * kH)};
  }

  TempFolder folder;
  GlWindow window;
  std::unique_ptr<DesktopSession> session;
  unsigned target = 0;
};

TEST_F(RendererTest, AnInstanceColourRecoloursThatRendererOnly) {
  RoomOptions room;
  // The text starts with a comma because it continues the room's own list of objects. Both crates
  // name the same material file, so a colour that leaked into the shared material would show on
  // the second one.
  room.extraObjects = R"(, { "id": "crate2", "position": [-1.2, 0.6, 1], "components": [
      { "type": "MeshRenderer", "mesh": "builtin/box", "materials": [")" +
                      folder.path().string() + R"(/red.json"] } ] })";
  Start(room);
  Renderer* first = Object("crate").GetComponent<Renderer>();
  ASSERT_NE(first, nullptr);
  first->material()->SetColor("_Color", Color{0.1f, 0.8f, 0.15f, 1});
  Image img = Render();
  auto [ax, ay] = Project(Object("crate").transform().position());
  auto [bx, by] = Project(Object("crate2").transform().position());
  const uint8_t* a = img.At(ax, ay);
  const uint8_t* b = img.At(bx, by);
  // Channels of one pixel are compared with each other, so the result does not hang on how
  // brightly the lamp lights the crate.
  EXPECT_GT(a[1], a[0] + 20) << "the recoloured crate reads green";
  EXPECT_GT(b[0], b[1] + 20) << "the other crate keeps the shared red";
}

TEST_F(RendererTest, CullsWithTheCameraFrustumAsTheVisibilityPassDoes) {
  RoomOptions room;
  room.extraObjects = R"(, { "id": "behind", "position": [0, 1.5, -8], "components": [
      { "type": "MeshRenderer", "mesh": "builtin/box", "materials": [")" +
                      folder.path().string() + R"(/red.json"] } ] })";
  Start(room);
  // The image is not needed; drawing the frame is what fills in the counts and the visibility
  // flags.
  Render();
  const RenderStats& s = session->renderer().stats();
  // The room's own five renderers and the added box make six; five drawn and one culled account
  // for them all.
  EXPECT_EQ(s.renderersConsidered, 6);
  EXPECT_EQ(s.renderersCulled, 1);
  EXPECT_EQ(s.renderersDrawn, 5);
  EXPECT_FALSE(Object("behind").GetComponent<Renderer>()->isVisible());
  EXPECT_TRUE(Object("crate").GetComponent<Renderer>()->isVisible());
}

TEST_F(RendererTest, BlendShapeWeightsDeformTheDrawnMesh) {
  // A quad facing the camera whose one blend shape lifts it by a metre.
  folder.Write("lift.json", R"({
    "vertices": [[-0.5, 0, 0], [-0.5, 0.5, 0], [0.5, 0.5, 0], [0.5, 0, 0]],
    "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1], [0, 0, -1]],
    "indices": [0, 1, 2, 2, 3, 0],
    "blendShapes": [ { "name": "lift", "deltas": [[0, 1, 0], [0, 1, 0], [0, 1, 0], [0, 1, 0]] } ] })");
  folder.Write("white.json", R"({ "shader": "Unlit/Color", "colors": { "_Color": [1, 1, 1, 1] }, "floats": { "_Cull": 0 } })");
  RoomOptions room;
  // With the lamp off the room stays dark, while the unlit white quad stays bright, so luma alone
  // tells whether the quad covers a point.
  room.lampIntensity = 0;
  room.extraObjects = R"(, { "id": "face", "position": [0, 0.6, 0], "components": [
      { "type": "SkinnedMeshRenderer", "mesh": ")" + folder.path().string() + R"(/lift.json",
        "materials": [")" + folder.path().string() + R"(/white.json"] } ] })";
  Start(room);
  auto* skin = Object("face").GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  // The quad spans 0.6 to 1.1 m at rest and 1.6 to 2.1 m when lifted. The two samples are the
  // middles of these spans, which do not overlap.
  auto [lx, ly] = Project(Vec3(0, 0.85, 0));  // the quad at rest
  auto [ux, uy] = Project(Vec3(0, 1.85, 0));  // where the shape lifts it
  Image rest = Render();
  // A weight of 100 applies the deltas in full, here the whole metre.
  skin->SetBlendShapeWeight(0, 100);
  Image lifted = Render();
  EXPECT_GT(rest.Luma(lx, ly), 200.f);
  EXPECT_LT(rest.Luma(ux, uy), 120.f);
  EXPECT_GT(lifted.Luma(ux, uy), 200.f);
  EXPECT_LT(lifted.Luma(lx, ly), 120.f);
}

// All four texels of the map have the same colour, so the outcome does not depend on which part of
// it the box's faces sample.
TEST_F(RendererTest, LightmappedRenderersTakeTheirBakedLight) {
  // A blue lightmap on one of two grey boxes, in a room whose lamp is off.
  const uint8_t blue[4 * 4] = {20, 40, 255, 255, 20, 40, 255, 255, 20, 40, 255, 255, 20, 40, 255, 255};
  std::string map = (folder.path() / "lightmap.png").string();
  // The last argument is the row stride: 2 pixels of 4 bytes make 8.
  ASSERT_TRUE(stbi_write_png(map.c_str(), 2, 2, 4, blue, 8));
  const std::string dir = folder.path().string();
  RoomOptions room;
  room.lampIntensity = 0;
  room.extraObjects = R"(, { "id": "baked", "position": [-1.2, 0.6, 0], "components": [
      { "type": "MeshRenderer", "mesh": "builtin/box", "materials": [")" + dir + R"(/grey.json"], "lightmapIndex": 0 } ] },
    { "id": "unbaked", "position": [1.2, 0.6, 0], "components": [
      { "type": "MeshRenderer", "mesh": "builtin/box", "materials": [")" + dir + R"(/grey.json"] } ] },
    { "id": "lightmaps", "components": [ { "type": "LightmapSettings", "colorTextures": [")" + map + R"("] } ] })";
  Start(room);
  ASSERT_EQ(session->world()->lightmaps().size(), 1u);
  Image img = Render();
  // Half a unit towards the camera from the centre lies the box's front face, the surface that is
  // seen.
  auto [bx, by] = Project(Object("baked").transform().position() + Vec3(0, 0, -0.5f));
  auto [ux, uy] = Project(Object("unbaked").transform().position() + Vec3(0, 0, -0.5f));
  const uint8_t* baked = img.At(bx, by);
  const uint8_t* unbaked = img.At(ux, uy);
  EXPECT_GT(baked[2], baked[0] + 60) << "lit blue by its lightmap";
  EXPECT_LT(unbaked[2], 40) << "only the faint ambient without one";
}

TEST_F(RendererTest, QualityLevelsChangeTheViewResolutionAndLightBudget) {
  Start({});
  const auto& levels = GlesRenderer::QualityLevels();
  // Levels 0 and 2 are used below, so there must be at least three. Neighbouring levels may be
  // equal in the loop, but a higher one must not offer less.
  ASSERT_GE(levels.size(), 3u);
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].resolutionScale, levels[i - 1].resolutionScale);
    EXPECT_GE(levels[i].maxLightsPerObject, levels[i - 1].maxLightsPerObject);
  }
  // Low renders the 3D view at a lower resolution: its edges come out blurrier than on high.
  session->engine().qualityLevel = 0;
  Image low = Render();
  session->engine().qualityLevel = 2;
  Image high = Render();
  EXPECT_EQ(session->renderer().qualityLevel(), 2);
  // The compared area starts at row 60, clear of the label. It holds 320 x 120 = 38,400 pixels, so
  // more than 384 of them must differ by over 3 in some channel.
  EXPECT_GT(DifferingShare(low, high, {0, kH / 3, kW, kH}, 3), 0.01f);
}

TEST_F(RendererTest, NormalMapsShadeSurfacesOnTheHigherQualityLevelsOnly) {
  // The crate box-mapped with the generated tile maps, once with the normal map and once without,
  // under the room's real-time lamp.
  folder.Write("bumpy.json", R"({ "colors": { "_Color": [0.7, 0.7, 0.7, 1] }, "floats": { "_TexScale": 0.5 },
      "textures": { "_MainTex": "textures/smooth.png", "_BumpMap": "textures/tiles_normal.png" } })");
  folder.Write("flat.json", R"({ "colors": { "_Color": [0.7, 0.7, 0.7, 1] }, "floats": { "_TexScale": 0.5 },
      "textures": { "_MainTex": "textures/smooth.png" } })");
  // Indexed first by material, 0 flat and 1 bumpy, then by quality level.
  std::vector<Image> shots[2];
  PixelRect crate{};
  for (int bumpy = 0; bumpy < 2; ++bumpy) {
    RoomOptions room;
    room.crateMaterial = bumpy ? "bumpy.json" : "flat.json";
    // Start would build the new session before letting go of the old one; resetting first keeps
    // two from being alive together.
    session.reset();
    Start(room);
    // The corners are 0.4 from the centre of a face that reaches 0.5, which keeps the crate's
    // edges and the background out of the comparison.
    auto [x0, y0] = Project(Object("crate").transform().position() + Vec3(-0.4f, 0.4f, -0.5f));
    auto [x1, y1] = Project(Object("crate").transform().position() + Vec3(0.4f, -0.4f, -0.5f));
    crate = {x0, y0, x1, y1};
    // Both runs go through the levels in the same order from a fresh session, so the two shots
    // compared for a level are the same frame number of their runs.
    for (int q = 0; q < static_cast<int>(GlesRenderer::QualityLevels().size()); ++q) {
      session->engine().qualityLevel = q;
      shots[bumpy].push_back(Render());
    }
  }
  for (size_t q = 0; q < shots[0].size(); ++q) {
    const bool wanted = GlesRenderer::QualityLevels()[q].normalMaps;
    float share = DifferingShare(shots[0][q], shots[1][q], crate, 4);
    if (wanted)
      EXPECT_GT(share, 0.03f) << GlesRenderer::QualityLevels()[q].name << ": the grout should show in the light";
    else
      EXPECT_EQ(share, 0.f) << GlesRenderer::QualityLevels()[q].name << ": drawn flat";
  }
  // Makes sure the loop above met both cases, a level with normal maps and one without.
  EXPECT_FALSE(GlesRenderer::QualityLevels().front().normalMaps);
  EXPECT_TRUE(GlesRenderer::QualityLevels().back().normalMaps);
}

TEST_F(RendererTest, AMovingObjectCarriesItsTextureAndAStaticSurfaceKeepsTheWorlds) {
  // Unlit, so that the tiles show at full contrast wherever the crate stands.
  folder.Write("tiled.json", R"({ "shader": "Unlit", "colors": { "_Color": [0.5, 0.5, 0.5, 1] },
      "floats": { "_TexScale": 0.5 }, "textures": { "_MainTex": "textures/tiles.png" } })");
  RoomOptions room;
  room.crateMaterial = "tiled.json";
  Start(room);
  session->engine().qualityLevel = 0;  // no film grain: a frame repeats exactly
  GameObject& crate = Object("crate");
  Transform& eye = Object("camera").transform();
  auto [x0, y0] = Project(crate.transform().position() + Vec3(-0.35f, 0.35f, -0.5f));
  auto [x1, y1] = Project(crate.transform().position() + Vec3(0.35f, -0.35f, -0.5f));
  const PixelRect face{x0, y0, x1, y1};
  // Moves crate and camera by the same step, so the crate stays on the same pixels and a change
  // inside the face comes from the texture sliding over it. The steps add up: the second call
  // starts where the first one ended.
  auto movedWithTheEye = [&] {
    Image before = Render();
    crate.transform().Translate({0.37f, 0, 0});
    eye.Translate({0.37f, 0, 0});
    return DifferingShare(before, Render(), face, 3);
  };
  EXPECT_LT(movedWithTheEye(), 0.01f) << "the crate's tiles move with it";
  // The flag is changed while the scene runs and must take effect in the next frames, without a
  // reload.
  crate.isStatic = true;
  EXPECT_GT(movedWithTheEye(), 0.05f) << "a static surface shows the world's tiles wherever it stands";
}

TEST_F(RendererTest, TheNightSkyShowsTheMoonWhereTheMoonlightComesFrom) {
  RoomOptions room;
  room.extraObjects = R"(, { "id": "moon", "position": [0, 50, 0], "rotation": [40, 0, 0], "components": [
      { "type": "Light", "lightType": "Directional", "color": [0.55, 0.6, 0.8, 1], "intensity": 0.2 } ] },
    { "id": "look", "position": [0, 0, 0], "components": [ { "type": "EnvironmentZone", "size": [100, 100, 100],
      "vignette": 0, "grain": 0 } ] })";
  Start(room);
  // Without easing, the zone's look applies in full from the first frame.
  session->world()->environmentBlend().easeSeconds = 0;
  // Looking up over the back wall, towards the south where the moon shines from.
  Object("camera").transform().SetEulerAngles({-35, 180, 0});
  // The point is put 400 units out, so that it stands for a direction more than a place. The clamp
  // keeps the pixel read inside the image even when the check before it has failed.
  auto lumaAt = [&](const Image& img, const Vec3& direction) {
    const Vec3 eye = Object("camera").transform().position();
    auto [x, y] = Project(eye + direction * 400.f);
    EXPECT_TRUE(x >= 2 && y >= 2 && x < kW - 2 && y < kH - 2) << x << ", " << y;
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(y, 0, kH - 1);
    return img.Luma(x, y);
  };
  // A light's forward is the way its rays travel, so the moon is seen the opposite way. Pitched by
  // 40 degrees, forward is about (0, -0.64, 0.77) and the moon lies towards (0, 0.64, -0.77), up
  // and to the south.
  const Vec3 toMoon = -Object("moon").transform().forward();
  // A sideways step of 0.25 on a unit vector turns it by about 14 degrees, enough to leave the
  // disc.
  const Vec3 beside = glm::normalize(toMoon + Vec3(0.25f, 0, 0));
  Image sky = Render();
  EXPECT_GT(lumaAt(sky, toMoon), 150.f) << "the moon's disc";
  EXPECT_LT(lumaAt(sky, beside), 40.f) << "the night beside it";
  // Turned to the west: the disc goes with the light.
  Object("moon").transform().SetEulerAngles({40, 90, 0});
  sky = Render();
  // The direction was worked out before the light turned, so this samples the spot the disc has
  // left.
  EXPECT_LT(lumaAt(sky, toMoon), 40.f);
  // A place under a roof shows no sky at all.
  Object("moon").transform().SetEulerAngles({40, 0, 0});
  // The light is back at its first angle, so the disc would show again at this spot if the sky
  // were still drawn.
  Object("look").GetComponent<EnvironmentZone>()->sky = false;
  sky = Render();
  EXPECT_LT(lumaAt(sky, toMoon), 10.f);
}

TEST_F(RendererTest, VignetteAndGrainOnlyOnTheLevelsThatHaveThemAndTheTintOnEvery) {
  RoomOptions room;
  room.extraObjects = R"(, { "id": "look", "position": [0, 0, 0], "components": [
      { "type": "EnvironmentZone", "size": [100, 100, 100] } ] })";
  Start(room);
  auto* zone = Object("look").GetComponent<EnvironmentZone>();
  ASSERT_NE(zone, nullptr);
  session->world()->environmentBlend().easeSeconds = 0;  // each frame shows the zone's look as set
  auto shoot = [&](int quality, float vignette, float grain, Color tint) {
    zone->vignette = vignette;
    zone->grain = grain;
    zone->tint = tint;
    session->engine().qualityLevel = quality;
    return Render();
  };
  const Color white{1, 1, 1, 1};
  // The corner is 40 x 30 pixels, where a vignette darkens most. Grain is looked for in the middle
  // third instead, where the vignette has least effect.
  const PixelRect corner{0, 0, kW / 8, kH / 6}, whole{0, 0, kW, kH};
  const auto& levels = GlesRenderer::QualityLevels();
  // The loop needs a level of each kind, or one of its two branches would go untested.
  ASSERT_FALSE(levels.front().filmEffects) << "the lowest level spares the phone the film effects";
  ASSERT_TRUE(levels.back().filmEffects);
  for (int q = 0; q < static_cast<int>(levels.size()); ++q) {
    const Image plain = shoot(q, 0, 0, white);
    const Image film = shoot(q, 1, 0.3f, white);
    if (levels[static_cast<size_t>(q)].filmEffects) {
      EXPECT_LT(MeanLuma(film, corner), MeanLuma(plain, corner) * 0.8f) << levels[static_cast<size_t>(q)].name;
      EXPECT_GT(DifferingShare(plain, film, {kW / 3, kH / 3, 2 * kW / 3, 2 * kH / 3}, 2), 0.02f)
          << levels[static_cast<size_t>(q)].name << ": no grain in the middle";
    } else {
      // A threshold of 0 and a share of 0 mean that no pixel may differ at all, although the two
      // shots are successive frames.
      EXPECT_EQ(DifferingShare(plain, film, whole, 0), 0.f) << levels[static_cast<size_t>(q)].name;
    }
    // The grade's tint on every level: green and blue taken out leave a red view (below the
    // label, which the grade leaves alone).
    const Image red = shoot(q, 0, 0, {1, 0, 0, 1});
    float green = 0, redSum = 0;
    for (int y = kH / 2; y < kH; y += 4)
      for (int x = 0; x < kW; x += 4) {
        green += red.At(x, y)[1];
        redSum += red.At(x, y)[0];
      }
    // Exactly zero, since a tint of 0 leaves nothing of the channel. The red sum guards against a
    // black frame, which would pass the green check too.
    EXPECT_EQ(green, 0.f) << levels[static_cast<size_t>(q)].name;
    EXPECT_GT(redSum, 0.f) << levels[static_cast<size_t>(q)].name;
  }
}

TEST_F(RendererTest, EachVisibleParticleSystemIsOneDrawAndCulledOnesAreNone) {
  // Two glowing emitters in front of the camera and one behind it.
  auto emitter = [](const char* id, const char* pos) {
    return std::string(R"(, { "id": ")") + id + R"(", "position": )" + pos + R"(, "components": [
      { "type": "ParticleSystem", "rateOverTime": 0, "burstTimes": [0], "burstCounts": [40], "looping": false,
        "duration": 5, "startLifetime": [4, 4], "startSpeed": [0.2, 0.4], "coneAngle": 180,
        "startSize": [0.25, 0.25], "startColor": [1, 0.8, 0.2, 1], "endColor": [1, 0.8, 0.2, 1], "randomSeed": 3 } ] })";
  };
  RoomOptions room;
  room.extraObjects = emitter("sparksA", "[-0.8, 1.4, 0]") + emitter("sparksB", "[0.8, 1.4, 0]") +
                      emitter("behind", "[0, 1.6, -8]");
  Start(room);
  Render();
  // Taken as a copy, because the frames drawn later change the renderer's counts.
  const RenderStats withParticles = session->renderer().stats();
  EXPECT_EQ(withParticles.particleSystemsDrawn, 2);
  EXPECT_EQ(withParticles.particleSystemsCulled, 1) << "the emitter behind the camera is culled by its bounds";
  // Two visible systems of 40 particles each; the culled one adds nothing.
  EXPECT_EQ(withParticles.particlesDrawn, 80);
  const Image lit = Render();

  for (const char* id : {"sparksA", "sparksB", "behind"}) Object(id).SetActive(false);
  const Image dark = Render();
  const RenderStats without = session->renderer().stats();
  // Subtracting the two frames cancels the draw calls of the room itself, so the test need not
  // know their number.
  EXPECT_EQ(withParticles.drawCalls - without.drawCalls, 2) << "one draw call per visible system";
  auto [x, y] = Project(Vec3(-0.8f, 1.4f, 0));
  // A square of 12 x 12 pixels around the first emitter. At no more than 0.4 units a second the
  // sparks have hardly left it after two frames.
  const PixelRect around{x - 6, y - 6, x + 6, y + 6};
  EXPECT_GT(MeanLuma(lit, around), MeanLuma(dark, around) + 20) << "the additive sparks brighten the wall behind";
}

}  // namespace
}  // namespace murkel::testing
