/*
 * Checks that renderers sharing one Material and one Mesh keep their changes to themselves, and
 * that materials read from JSON text either carry the right values or produce an error naming the
 * bad field. The fixture builds two skinned renderers over the same assets; its tests change one,
 * then read the other and the shared asset to see that nothing leaked. The material file tests
 * hand text straight to Material::FromJsonText and search the returned error. The last of them
 * also redirects the global content and generated roots, which is why it clears the asset cache
 * before and after.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/core/Asset.h"
#include "tests/support/TempDir.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

struct RenderInstances : ::testing::Test {
  Engine engine;
  std::shared_ptr<Material> shared = std::make_shared<Material>();
  std::shared_ptr<Mesh> face = std::make_shared<Mesh>();
  SkinnedMeshRenderer* a = nullptr;
  SkinnedMeshRenderer* b = nullptr;

  void SetUp() override {
    shared->SetColor("_Color", {1, 1, 1, 1});
    // Set although it is all zero, so that the property exists on the shared material. The copies
    // then report it through HasProperty, while _LightDirColorBelow, which is not set here, stays
    // absent.
    shared->SetColor("_LightDirColorTop", {0, 0, 0, 0});
    face->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    face->indices = {0, 1, 2};
    // Each shape holds one delta per vertex. "mouth" moves only vertex 2, by 2 along y, so weight
    // 50 lifts that vertex from y 1 to 1 + 2 * 0.5 = 2.
    face->blendShapes.push_back({"mouth", {{0, 0, 0}, {0, 0, 0}, {0, 2, 0}}, {}});
    face->blendShapes.push_back({"eyes", {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}});
    face->RecalculateBounds();
    a = Make("A");
    b = Make("B");
  }
  // Both renderers get the same mesh and material pointers, so any difference seen later between
  // them must come from per-instance state. The object's name matters too: the out-of-range test
  // looks for it in the log.
  SkinnedMeshRenderer* Make(const char* name) {
    auto* r = engine.scene().CreateObject(name).AddComponent<SkinnedMeshRenderer>();
    r->SetMesh(face);
    r->SetSharedMaterial(shared);
    return r;
  }
};

TEST_F(RenderInstances, MaterialColoursArePerInstance) {
  a->materials()[0]->SetColor("_LightDirColorTop", {0.5f, 0.4f, 0.3f, 1});
  EXPECT_EQ(a->material()->GetColor("_LightDirColorTop"), (Color{0.5f, 0.4f, 0.3f, 1}));
  EXPECT_EQ(b->material()->GetColor("_LightDirColorTop"), (Color{0, 0, 0, 0})) << "the other character keeps its own";
  EXPECT_EQ(shared->GetColor("_LightDirColorTop"), (Color{0, 0, 0, 0})) << "the shared asset is untouched";
  EXPECT_EQ(a->sharedMaterial(), shared.get());
  // The lists hold pointers, so equality means the very same copies came back. Were new ones made
  // per call, the colour set above would be lost to later readers.
  EXPECT_EQ(a->materials(), a->materials()) << "the copies are made once";
  // The copy starts from the shared values.
  EXPECT_EQ(b->material()->GetColor("_Color"), (Color{1, 1, 1, 1}));
  EXPECT_TRUE(b->material()->HasProperty("_LightDirColorTop"));
  EXPECT_FALSE(b->material()->HasProperty("_LightDirColorBelow"));
}

TEST_F(RenderInstances, RendererWithoutMaterialsGetsADefaultInstance) {
  auto* r = engine.scene().CreateObject("bare").AddComponent<MeshRenderer>();
  // A renderer that was given no material still offers one, so a property can be set through
  // material() straight away.
  ASSERT_EQ(r->materials().size(), 1u);
  r->material()->SetColor("_LightDirColorBelow", {0.1f, 0.1f, 0.1f, 1});
  EXPECT_TRUE(r->material()->HasProperty("_LightDirColorBelow"));
}

TEST_F(RenderInstances, BlendShapeWeightsArePerInstance) {
  a->SetBlendShapeWeight(0, 50);
  EXPECT_FLOAT_EQ(a->GetBlendShapeWeight(0), 50);
  EXPECT_FLOAT_EQ(b->GetBlendShapeWeight(0), 0);
  std::vector<Vec3> va, vb;
  a->BakeVertices(va);
  b->BakeVertices(vb);
  EXPECT_FLOAT_EQ(va[2].y, 2.f) << "half of the 2-unit delta at weight 50";
  EXPECT_FLOAT_EQ(vb[2].y, 1.f);
  EXPECT_EQ(face->vertices[2].y, 1.f) << "the shared mesh is not deformed";
}

TEST_F(RenderInstances, OutOfRangeBlendShapeIsReported) {
  ScopedLogCapture cap;
  // The mesh has two shapes, so 2 is the first index past the end and -1 the last before the
  // start. Each call logs one message, and reading a bad index gives 0.
  a->SetBlendShapeWeight(2, 100);
  a->SetBlendShapeWeight(-1, 100);
  EXPECT_EQ(cap->Count("blend shape index"), 2);
  EXPECT_TRUE(cap->Contains("SkinnedMeshRenderer on A"));
  EXPECT_FLOAT_EQ(a->GetBlendShapeWeight(2), 0);
}

TEST(RenderMaterialFile, ReadsPropertiesAndNamesBadFields) {
  std::string error;
  auto m = Material::FromJsonText(
      R"({"shader": "Character/SixSided", "colors": {"_Color": [1, 0.5, 0], "_Tint": "#ff000080"},
          "floats": {"_Glossiness": 0.25}})",
      "materials/skin.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->shader, "Character/SixSided");
  // A colour of three numbers gets alpha 1. In the hex form the last pair is the alpha: 80 is 128,
  // hence 128/255 below.
  EXPECT_EQ(m->GetColor("_Color"), (Color{1, 0.5f, 0, 1}));
  EXPECT_NEAR(m->GetColor("_Tint").a, 128.f / 255.f, 1e-6f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);

  struct Bad {
    const char* text;
    const char* mentions;
  } bad[] = {
      {R"({"colors": {"_Color": [1, "x", 0]}})", "colors._Color"},
      {R"({"colors": {"_Color": "#12"}})", "colors._Color"},
      {R"({"floats": {"_Cutoff": "half"}})", "floats._Cutoff"},
      {R"({"textures": {"_MainTex": "no/such/file.png"}})", "textures._MainTex"},
      {R"({"colors": 3})", "\"colors\""},
      {R"(not json)", "not a JSON object"},
  };
  for (auto& c : bad) {
    // The string outlives each round, so it is emptied to keep one case's message from satisfying
    // the search of the next.
    error.clear();
    EXPECT_FALSE(Material::FromJsonText(c.text, "materials/bad.json", error)) << c.text;
    EXPECT_NE(error.find("materials/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(RenderMaterialFile, TexturesComeFromContentThenTheGeneratedAssetsAndAMissingOneIsNamed) {
  const std::string savedContent = ContentRoot(), savedGenerated = GeneratedRoot();
  test::TempDir content("murkel-content"), generated("murkel-generated");
  SetContentRoot(content.path());
  SetGeneratedRoot(generated.path());
  AssetCache::Clear();
  // Writes a square RGBA image, creating the folder first because stbi_write_png does not. The
  // last argument is the row length in bytes, 16 for a width of 4.
  auto png = [](const std::string& path, int size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> px(static_cast<size_t>(size * size * 4), 128);
    return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
  };
  ASSERT_TRUE(png(generated / "textures/made.png", 4));
  // The same name exists under both roots in different sizes, so the width of the loaded texture,
  // 4 or 8, tells which root it came from.
  ASSERT_TRUE(png(generated / "textures/both.png", 4));
  ASSERT_TRUE(png(content / "textures/both.png", 8));
  std::string error;
  auto m = Material::FromJsonText(
      R"({"textures": {"_MainTex": "textures/made.png", "_BumpMap": "textures/both.png"}, "floats": {"_TexScale": 2}})",
      "levels/materials/wall.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->GetTexture("_MainTex")->width(), 4) << "found among the generated assets";
  EXPECT_EQ(m->GetTexture("_BumpMap")->width(), 8) << "content/ comes first";
  EXPECT_FLOAT_EQ(m->textureScale(), 2.f);

  struct Bad {
    const char* path;
    const char* mentions;
  } bad[] = {
      {"textures/gone.png", "nor in the generated assets"},
      {"../secret.png", "climbs out"},
      {"/etc/passwd", "is absolute"},
  };
  for (auto& c : bad) {
    error.clear();
    // The raw string stops just after the opening quote of the value; the path and the closing
    // quote and braces are appended to it.
    std::string text = R"({"textures": {"_MainTex": ")";
    text.append(c.path).append(R"("}})");
    EXPECT_FALSE(Material::FromJsonText(text, "levels/materials/wall.json", error)) << c.path;
    for (const std::string& part : {std::string("levels/materials/wall.json"), std::string("_MainTex"),
                                    std::string(c.path), std::string(c.mentions)})
      EXPECT_NE(error.find(part), std::string::npos) << error << " lacks " << part;
  }
  // Drops the textures loaded from the temporary folders, so that later tests do not meet them
  // under the same paths.
  AssetCache::Clear();
  SetContentRoot(savedContent);
  SetGeneratedRoot(savedGenerated);
}

}  // namespace
}  // namespace murkel
