/*
 * Covers the path from a point on a surface to a lightmap colour, in two halves. The sampling
 * tests pin down how a Texture blends, wraps, rounds and orders its rows. The coordinate tests
 * place a mesh in the world, ask for the lightmap coordinate nearest a world point, and expect the
 * renderer's scale and offset to be applied to the mesh's uv1. Both halves put v = 0 at the
 * bottom, so a change of row order in one of them breaks the pairing.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/render/LightmapCoord.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace murkel {
namespace {

void ExpectColor(const Color& got, const Color& want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << where;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << where;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << where;
  EXPECT_NEAR(got.a, want.a, 1e-5f) << where;
}

// 2 x 2 texels: bottom row red, green; top row blue, white.
Texture Checker(Texture::Format format) {
  Texture t(2, 2, format);
  t.SetPixel(0, 0, {1, 0, 0, 1});
  t.SetPixel(1, 0, {0, 1, 0, 1});
  t.SetPixel(0, 1, {0, 0, 1, 1});
  t.SetPixel(1, 1, {1, 1, 1, 0});
  return t;
}

TEST(LightmapSampling, BilinearAtAndBetweenTexelCentres) {
  // The texel channels are all 0 or 1, which 8 bits hold exactly, so one table of results serves
  // both formats.
  for (auto format : {Texture::Format::RGBA8, Texture::Format::RGBAFloat}) {
    Texture t = Checker(format);
    struct Case {
      const char* name;
      Vec2 uv;
      Color want;
    } cases[] = {
        {"centre of texel (0, 0)", {0.25f, 0.25f}, {1, 0, 0, 1}},
        {"centre of texel (1, 0)", {0.75f, 0.25f}, {0, 1, 0, 1}},
        {"centre of texel (0, 1)", {0.25f, 0.75f}, {0, 0, 1, 1}},
        {"between the bottom two", {0.5f, 0.25f}, {0.5f, 0.5f, 0, 1}},
        {"a quarter of the way along the bottom", {0.375f, 0.25f}, {0.75f, 0.25f, 0, 1}},
        {"between the left two", {0.25f, 0.5f}, {0.5f, 0, 0.5f, 1}},
        {"the middle of all four", {0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.75f}},
        {"the bottom-left corner clamps to texel (0, 0)", {0, 0}, {1, 0, 0, 1}},
        {"beyond the top-right clamps to texel (1, 1)", {1.3f, 1.2f}, {1, 1, 1, 0}},
    };
    // Texel centres lie at (i + 0.5) / 2, that is 0.25 and 0.75. For u = 0.375 the position is
    // 0.375 * 2 - 0.5 = 0.25 texels past the first centre, giving 0.75 red and 0.25 green.
    for (auto& c : cases) ExpectColor(t.GetPixelBilinear(c.uv.x, c.uv.y), c.want, c.name);
  }
}

TEST(LightmapSampling, RepeatWrapsAroundTheEdges) {
  Texture t = Checker(Texture::Format::RGBAFloat);
  t.wrapMode = Texture::WrapMode::Repeat;
  // u = 0 lies halfway between the last column's centre and the first's.
  ExpectColor(t.GetPixelBilinear(0.f, 0.25f), {0.5f, 0.5f, 0, 1}, "wrapped");
}

TEST(LightmapSampling, EightBitTexelsHoldEightBits) {
  Texture t(1, 1, Texture::Format::RGBA8);
  // Red gives 0.3 * 255 = 76.5, which rounds to 77, and alpha gives 127.5, which rounds to 128.
  // Green and blue lie outside [0, 1] and are clamped to its ends.
  t.SetPixel(0, 0, {0.3f, 1.5f, -1, 0.5f});
  Color c = t.GetPixel(0, 0);
  EXPECT_FLOAT_EQ(c.r, 77.f / 255.f);
  EXPECT_FLOAT_EQ(c.g, 1.f);
  EXPECT_FLOAT_EQ(c.b, 0.f);
  EXPECT_FLOAT_EQ(c.a, 128.f / 255.f);
}

TEST(LightmapSampling, PngLoadsWithTheBottomRowFirst) {
  auto dir = std::filesystem::temp_directory_path() / "murkel_lightmap_test";
  std::filesystem::create_directories(dir);
  std::string file = (dir / "lm.png").string();
  // Image rows top first: top row blue, bottom row red.
  const unsigned char pixels[] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  // The last argument is the row stride: 2 pixels of 4 bytes.
  ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, pixels, 8));
  std::string error;
  auto t = Texture::LoadFile(file, error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->width(), 2);
  ExpectColor(t->GetPixelBilinear(0.5f, 0.25f), {1, 0, 0, 1}, "v near 0 reads the image's bottom row");
  ExpectColor(t->GetPixelBilinear(0.5f, 0.75f), {0, 0, 1, 1}, "v near 1 reads the top row");

  EXPECT_FALSE(Texture::LoadFile((dir / "missing.png").string(), error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST(LightmapCoord, PointOnAQuadReadsItsLightmapCoordinate) {
  Engine engine;
  GameObject& go = engine.scene().CreateObject("wall");
  go.transform().SetPosition({2, 1, 5});
  go.transform().SetEulerAngles({0, 90, 0});
  go.transform().SetLocalScale({4, 2, 1});
  auto* r = go.AddComponent<MeshRenderer>();
  r->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Quad));  // uv1 spans [0, 1] over the quad
  // The first two numbers scale uv1 and the last two shift it: the quad's centre (0.5, 0.5) lands
  // at (0.5 * 0.5 + 0.1, 0.5 * 0.25 + 0.7) = (0.35, 0.825).
  r->lightmapScaleOffset = {0.5f, 0.25f, 0.1f, 0.7f};

  struct Case {
    const char* name;
    Vec3 local;  // on the unscaled quad, in [-0.5, 0.5]
    Vec2 uv1;
  } cases[] = {
      {"centre", {0, 0, 0}, {0.5f, 0.5f}},
      {"bottom-left corner", {-0.5f, -0.5f, 0}, {0, 0}},
      {"three quarters right, a quarter up", {0.25f, -0.25f, 0}, {0.75f, 0.25f}},
      {"off the surface: the nearest point counts", {0.25f, -0.25f, 0.3f}, {0.75f, 0.25f}},
      {"beside the quad: its nearest edge", {0.9f, 0, 0}, {1.f, 0.5f}},
  };
  for (auto& c : cases) {
    Vec2 uv;
    // The point goes in as a world position, so the lookup has to undo the move, turn and uneven
    // scale set above. A local x of 0.9 lies past the edge at 0.5 and so reads uv1.x = 1.
    ASSERT_TRUE(LightmapCoordAt(*r, go.transform().TransformPoint(c.local), uv)) << c.name;
    EXPECT_NEAR(uv.x, c.uv1.x * 0.5f + 0.1f, 1e-5f) << c.name;
    EXPECT_NEAR(uv.y, c.uv1.y * 0.25f + 0.7f, 1e-5f) << c.name;
  }

  Vec2 viaObject;
  // Starts at a value the renderer does not have, so reading 3 later proves that the call wrote
  // it.
  int index = -1;
  r->lightmapIndex = 3;
  ASSERT_TRUE(LightmapCoordAtObject(go, go.transform().position(), index, viaObject));
  EXPECT_NEAR(viaObject.x, 0.35f, 1e-5f);
  EXPECT_EQ(index, 3);

  // Fails first for want of a renderer, then for a renderer that has no mesh.
  GameObject& bare = engine.scene().CreateObject("no mesh");
  EXPECT_FALSE(LightmapCoordAtObject(bare, {0, 0, 0}, index, viaObject));
  Vec2 uv;
  EXPECT_FALSE(LightmapCoordAt(*bare.AddComponent<MeshRenderer>(), {0, 0, 0}, uv));
}

TEST(LightmapCoord, BoxFacesHaveSeparateLightmapCells) {
  Engine engine;
  GameObject& go = engine.scene().CreateObject("crate");
  auto* r = go.AddComponent<MeshRenderer>();
  r->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Box));
  Vec2 top, side;
  ASSERT_TRUE(LightmapCoordAt(*r, {0, 0.5f, 0}, top));
  ASSERT_TRUE(LightmapCoordAt(*r, {0.5f, 0, 0}, side));
  EXPECT_GT(glm::distance(top, side), 0.2f) << "two faces must not share lightmap texels";
  // The bounds are strict: a face centre on the border of the unit square would fail.
  for (Vec2 uv : {top, side}) {
    EXPECT_GT(uv.x, 0.f);
    EXPECT_LT(uv.x, 1.f);
    EXPECT_GT(uv.y, 0.f);
    EXPECT_LT(uv.y, 1.f);
  }
}

}  // namespace
}  // namespace murkel
