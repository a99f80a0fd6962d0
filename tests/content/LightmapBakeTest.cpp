// The baked lightmaps: the committed bake belongs to the committed level,
// charts never overlap, and the baker's light falls where it should (shade
// under a table, a pool under a lamp, sky only where the sky is seen), the same
// on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "tests/content/LevelFixture.h"
#include "tools/lightbaker/LightBaker.h"
#include "tools/lightbaker/LightmapFiles.h"

namespace murkel {
namespace {

using namespace lightbaker;

const std::string kStale = " is stale: bake again with murkel_lightbaker after "
                           "murkel_levelgen (docs/LEVEL.md)";

TEST(LightmapBake, CommittedLightmapsAreBakedFromTheCommittedLevel) {
  BakeScene scene;
  std::string error;
  ASSERT_TRUE(
      ReadBakeScene(kContent + "/" + levelgen::kSceneFile, scene, error))
      << error;
  std::string fingerprint;
  ChartSettings settings;
  int atlasCount = 0;
  ASSERT_TRUE(ReadBakeRecord(kContent + "/" + kBakeRecord, fingerprint,
                             settings, atlasCount, error))
      << error;
  EXPECT_EQ(fingerprint, BakeInputFingerprint(scene)) << kBakeRecord << kStale;
  ChartLayout layout;
  ASSERT_TRUE(LayOutCharts(scene, settings, layout, error)) << error;
  EXPECT_EQ(layout.atlasCount, atlasCount) << kBakeRecord << kStale;
  EXPECT_TRUE(ReadFile(kContent + "/" + kLightmapScene) ==
              LightmapSceneText(scene, layout))
      << kLightmapScene << kStale;
  for (int i = 0; i < atlasCount; ++i) {
    auto atlas = Texture::LoadFile(kContent + "/" + AtlasPath(i), error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->width(), settings.atlasSize) << AtlasPath(i);
    EXPECT_EQ(atlas->height(), settings.atlasSize) << AtlasPath(i);
  }
  // Every lit surface of the house is in the bake; glass is not (it keeps
  // real-time light).
  int glass = 0;
  for (const BakeSurface &s : scene.surfaces)
    glass += !s.lightmapped;
  EXPECT_EQ(layout.charts.size() + static_cast<size_t>(glass),
            scene.surfaces.size());
  EXPECT_GE(scene.lights.size(), 13u)
      << "the house's lamps, the porch lamp and the moon are baked";
}

TEST(LightmapBake, ChartsOfTheHouseNeitherOverlapNorTouchWithinTheirGutters) {
  BakeScene scene;
  std::string error;
  ASSERT_TRUE(
      ReadBakeScene(kContent + "/" + levelgen::kSceneFile, scene, error))
      << error;
  ChartSettings settings;
  ChartLayout layout;
  ASSERT_TRUE(LayOutCharts(scene, settings, layout, error)) << error;
  const int g = settings.gutter;
  for (size_t i = 0; i < layout.charts.size(); ++i) {
    const Chart &a = layout.charts[i];
    EXPECT_GE(a.x - g, 0);
    EXPECT_GE(a.y - g, 0);
    EXPECT_LE(a.x + a.width + g, layout.atlasSize);
    EXPECT_LE(a.y + a.height + g, layout.atlasSize);
    for (size_t j = i + 1; j < layout.charts.size(); ++j) {
      const Chart &b = layout.charts[j];
      if (a.atlas != b.atlas)
        continue;
      bool apart =
          a.x + a.width + 2 * g <= b.x || b.x + b.width + 2 * g <= a.x ||
          a.y + a.height + 2 * g <= b.y || b.y + b.height + 2 * g <= a.y;
      ASSERT_TRUE(apart)
          << scene.surfaces[static_cast<size_t>(a.surface)].objectId << " and "
          << scene.surfaces[static_cast<size_t>(b.surface)].objectId;
    }
  }
}

TEST(LightmapBake, ChartsGiveLongThinWallsTheirDensityAlongTheWall) {
  // A unit box maps its top as big as its sides; a 20 m wall must not get a 20
  // m square chart.
  BakeSurface wall;
  auto box = Mesh::CreatePrimitive(Mesh::Primitive::Box);
  for (const Vec3 &v : box->vertices)
    wall.positions.push_back(v * Vec3(0.2f, 2.5f, 20.f));
  wall.normals = box->normals;
  wall.lightmapUVs = box->uv1;
  wall.indices = box->indices;
  ChartSettings settings;
  settings.texelsPerMetre = 6;
  int w = 0, h = 0;
  float density = 0;
  ChartSize(wall, settings, w, h, density);
  EXPECT_GE(static_cast<float>(w) * (1.f / 3.f - 0.04f), 20.f * 6.f)
      << "along the wall";
  EXPECT_LE(h, 64) << "across it";
  EXPECT_FLOAT_EQ(density, 6.f);
  // A surface too big for one chart keeps its shape at a lower density.
  settings.maxChartSize = 256;
  ChartSize(wall, settings, w, h, density);
  EXPECT_EQ(w, 256);
  EXPECT_LT(density, 6.f);
}

// A small room to bake: a floor, a table, a lamp above the table's side, and a
// roof over half.
BakeSurface Box(const std::string &id, Vec3 centre, Vec3 size, Color albedo) {
  static auto unit = Mesh::CreatePrimitive(Mesh::Primitive::Box);
  BakeSurface s;
  s.objectId = id;
  for (const Vec3 &v : unit->vertices)
    s.positions.push_back(centre + v * size);
  s.normals = unit->normals;
  s.lightmapUVs = unit->uv1;
  s.indices = unit->indices;
  s.albedo = albedo;
  return s;
}

struct SmallBake {
  BakeScene scene;
  ChartLayout layout;
  std::vector<BakedAtlas> atlases;
  // The baked light on top of surface `id` at world (x, z).
  Vec3 OnTop(const std::string &id, float x, float z) const {
    for (const Chart &c : layout.charts) {
      const BakeSurface &s = scene.surfaces[static_cast<size_t>(c.surface)];
      if (s.objectId != id)
        continue;
      Vec3 lo = s.positions[0], hi = s.positions[0];
      for (const Vec3 &p : s.positions)
        lo = glm::min(lo, p), hi = glm::max(hi, p);
      // The top face (+Y) of the unit box sits in its lightmap cell (2, 0), u
      // along x, v along z.
      float u = (x - lo.x) / (hi.x - lo.x), v = (z - lo.z) / (hi.z - lo.z);
      Vec2 uv(2.f / 3.f + 0.02f + u * (1.f / 3.f - 0.04f),
              0.02f + v * (0.5f - 0.04f));
      Vec4 so = c.scaleOffset(layout.atlasSize);
      int tx = static_cast<int>((uv.x * so.x + so.z) *
                                static_cast<float>(layout.atlasSize));
      int ty = static_cast<int>((uv.y * so.y + so.w) *
                                static_cast<float>(layout.atlasSize));
      return atlases[static_cast<size_t>(c.atlas)]
          .light[static_cast<size_t>(ty * layout.atlasSize + tx)];
    }
    ADD_FAILURE() << "no chart for " << id;
    return Vec3(0);
  }
};

SmallBake BakeSmallRoom(int threads, bool lamp) {
  SmallBake b;
  const Color grey{0.6f, 0.6f, 0.6f, 1};
  b.scene.surfaces.push_back(Box("floor", {0, -0.1f, 0}, {10, 0.2f, 10}, grey));
  b.scene.surfaces.push_back(
      Box("table", {-2, 0.8f, 0}, {1.5f, 0.1f, 1.5f}, grey));
  b.scene.surfaces.push_back(
      Box("roof", {3, 3, 0}, {4, 0.2f, 10}, grey)); // over x in [1, 5]
  if (lamp) {
    BakeLight l;
    l.objectId = "lamp";
    l.position = {-2, 2.5f, 0};
    l.range = 6;
    b.scene.lights.push_back(l);
  }
  BakeSettings settings;
  settings.charts.texelsPerMetre = 6;
  settings.charts.atlasSize = 512;
  settings.gatherSamples = 32;
  settings.threads = threads;
  std::string error;
  EXPECT_TRUE(LayOutCharts(b.scene, settings.charts, b.layout, error)) << error;
  BakeStats stats;
  EXPECT_TRUE(Bake(b.scene, b.layout, settings, b.atlases, stats, error))
      << error;
  return b;
}

float Brightness(const Vec3 &v) { return v.x + v.y + v.z; }

TEST(LightBaker, ShadeUnderTheTableAPoolUnderTheLampAndSkyOnlyInTheOpen) {
  SmallBake lit = BakeSmallRoom(2, true);
  Vec3 open = lit.OnTop("floor", -2, 2.8f),
       underTable = lit.OnTop("floor", -2, 0),
       tableTop = lit.OnTop("table", -2, 0);
  Vec3 farOpen = lit.OnTop("floor", -4.5f, -4.5f);
  EXPECT_GT(Brightness(tableTop), Brightness(open))
      << "the table top is nearest the lamp";
  EXPECT_GT(Brightness(open), 3 * Brightness(underTable))
      << "the table shades the floor under it";
  EXPECT_GT(Brightness(open), 2 * Brightness(farOpen))
      << "the pool falls off away from the lamp";

  SmallBake dark = BakeSmallRoom(2, false);
  Vec3 sky = dark.OnTop("floor", -3, 3), underRoof = dark.OnTop("floor", 3, 0);
  EXPECT_GT(sky.z, 0.02f) << "the open floor sees the night sky";
  EXPECT_GT(sky.z, sky.x) << "and the sky is blue";
  EXPECT_LT(Brightness(underRoof), 0.5f * Brightness(sky))
      << "the roof keeps most of the sky off";
}

TEST(LightBaker, TheBakeIsTheSameOnOneThreadAndOnMany) {
  SmallBake one = BakeSmallRoom(1, true), many = BakeSmallRoom(5, true);
  ASSERT_EQ(one.atlases.size(), many.atlases.size());
  for (size_t a = 0; a < one.atlases.size(); ++a) {
    EXPECT_TRUE(one.atlases[a].light == many.atlases[a].light) << "atlas " << a;
    EXPECT_EQ(EncodeAtlasPng(one.atlases[a]), EncodeAtlasPng(many.atlases[a]));
  }
}

} // namespace
} // namespace murkel
