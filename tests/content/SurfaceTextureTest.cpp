// The level's surface textures: the tool's maps repeat without a seam and come out the same from
// the same seed, and every material of the level is textured with maps the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/render/Material.h"
#include "tests/content/LevelFixture.h"
#include "tools/texturegen/TextureSynth.h"

namespace murkel {
namespace {

using texturegen::Synthesize;
using texturegen::TextureKinds;
using texturegen::TextureMaps;

// How much a map jumps where it wraps, against its jumps between neighbours: the mean difference
// across the wrap (last column to first, or last row to first), divided by the largest between
// any two other neighbouring columns (rows). A map that tiles wraps like one of its own steps
// (a groove or grout line may straddle the wrap, so the largest is the fair measure).
float SeamRatio(const std::vector<uint8_t>& rgba, int w, int h, bool acrossColumns) {
  auto step = [&](int a, int b) {  // mean difference between column (row) a and b
    double sum = 0;
    int n = acrossColumns ? h : w;
    for (int k = 0; k < n; ++k) {
      size_t pa = acrossColumns ? (static_cast<size_t>(k) * w + a) * 4 : (static_cast<size_t>(a) * w + k) * 4;
      size_t pb = acrossColumns ? (static_cast<size_t>(k) * w + b) * 4 : (static_cast<size_t>(b) * w + k) * 4;
      for (int c = 0; c < 3; ++c) sum += std::abs(int(rgba[pa + c]) - int(rgba[pb + c]));
    }
    return sum / (n * 3.0);
  };
  int n = acrossColumns ? w : h;
  std::vector<double> inner;
  for (int i = 0; i + 1 < n; ++i) inner.push_back(step(i, i + 1));
  double most = *std::max_element(inner.begin(), inner.end());
  return static_cast<float>(step(n - 1, 0) / (most + 1.0));  // +1: a flat map has no seam either
}

TEST(SurfaceTextures, EveryKindsPatternRepeatsExactlyAWholeTileAway) {
  // The noise lives on a torus: a texel one tile over (either way, in u and in v) is the same.
  for (const std::string& kind : TextureKinds()) {
    uint32_t seed = texturegen::DefaultSeed(kind), rng = 12345;
    auto next = [&] { return static_cast<float>((rng = rng * 1664525u + 1013904223u) >> 8) / 16777216.f; };
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
      float u = next(), v = next();
      texturegen::SurfaceSample here = texturegen::SampleSurface(kind, seed, u, v);
      for (auto [du, dv] : {std::pair{1.f, 0.f}, std::pair{-1.f, 0.f}, std::pair{0.f, 1.f}, std::pair{0.f, -1.f},
                            std::pair{2.f, 1.f}}) {
        texturegen::SurfaceSample s = texturegen::SampleSurface(kind, seed, u + du, v + dv);
        worst = std::max({worst, std::abs(s.r - here.r), std::abs(s.g - here.g), std::abs(s.b - here.b),
                          std::abs(s.h - here.h)});
      }
    }
    EXPECT_LT(worst, 0.01f) << kind;
  }
}

TEST(SurfaceTextures, EveryKindTilesWithoutASeamInColourAndNormals) {
  for (const std::string& kind : TextureKinds()) {
    TextureMaps maps = Synthesize(kind, texturegen::DefaultSeed(kind), 256);
    ASSERT_EQ(maps.size, 256) << kind;
    for (auto [name, pixels] : {std::pair{"colour", &maps.color}, std::pair{"normal", &maps.normal}})
      for (bool columns : {true, false})
        EXPECT_LT(SeamRatio(*pixels, 256, 256, columns), 1.05f)
            << kind << " " << name << " map: a seam where its " << (columns ? "columns" : "rows") << " wrap";
  }
  // The check sees a seam in real texture content: the planks cut to 200 columns no longer wrap.
  TextureMaps planks = Synthesize("planks", 7, 256);
  std::vector<uint8_t> cut;
  for (int y = 0; y < 256; ++y)
    cut.insert(cut.end(), planks.color.begin() + y * 256 * 4, planks.color.begin() + (y * 256 + 200) * 4);
  EXPECT_GT(SeamRatio(cut, 200, 256, true), 1.05f);
}

TEST(SurfaceTextures, AreTheSameForASeedDifferForAnotherAndKeepTheMaterialsMeanColour) {
  for (const std::string& kind : TextureKinds()) {
    TextureMaps a = Synthesize(kind, 11, 64), b = Synthesize(kind, 11, 64), c = Synthesize(kind, 12, 64);
    EXPECT_TRUE(a.color == b.color && a.normal == b.normal) << kind << ": the same seed gave other maps";
    EXPECT_NE(a.color, c.color) << kind << ": another seed gave the same colour map";
    // The renderer doubles the colour map over the material's colour: its mean must be mid-grey.
    for (int ch = 0; ch < 3; ++ch) {
      double sum = 0;
      for (size_t i = static_cast<size_t>(ch); i < a.color.size(); i += 4) sum += a.color[i];
      EXPECT_NEAR(sum / (64.0 * 64.0) / 255.0, 0.5, 0.03) << kind << " channel " << ch;
    }
  }
  EXPECT_EQ(Synthesize("planks", 1, 512).size, 512);
  for (int bad : {8, 100, 1024}) EXPECT_EQ(Synthesize("planks", 1, bad).size, 0) << bad;
  EXPECT_EQ(Synthesize("no such kind", 1, 256).size, 0);
}

TEST(SurfaceTextures, EveryLevelMaterialIsTexturedWithMapsTheBuildMade) {
  Level level = LoadLevel();
  ASSERT_FALSE(level.materials.empty());
  for (auto& [name, def] : level.materials) {
    EXPECT_TRUE(texturegen::IsTextureKind(def.texture)) << "material " << name << " names no texture the tool makes";
    std::string error;
    auto m = Material::LoadFile(kContent + "/levels/materials/" + name + ".json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_NEAR(m->textureScale(), def.textureScale, 1e-6) << name;
    for (const char* map : {"_MainTex", "_BumpMap"}) {
      auto tex = m->GetTexture(map);
      ASSERT_TRUE(tex) << name << " " << map;
      EXPECT_EQ(tex->width(), 256) << tex->path();
      EXPECT_EQ(tex->path().rfind(GeneratedRoot(), 0), 0u) << tex->path() << ": found outside the generated assets";
      EXPECT_TRUE(tex->wrapMode == Texture::WrapMode::Repeat && tex->mipmaps) << tex->path();
    }
  }
}

}  // namespace
}  // namespace murkel
