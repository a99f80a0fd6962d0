// The character figures the build writes (tools/figuregen): closed, sane surfaces with colours,
// made the same way every time, and standing where the gameplay scene puts them, lit from the
// lightmaps like every character.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/GameRuntime.h"
#include "effects/SampleLightmapUnder.h"
#include "platform/core/Asset.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "tests/support/TempDir.h"
#include "tools/figuregen/FigureFile.h"
#include "tools/figuregen/Figures.h"

namespace murkel {
namespace {

std::shared_ptr<Mesh> LoadFigure(const std::string& name, std::string& error) {
  return Mesh::LoadFile(ContentPath("meshes/figures/" + name + ".json"), error);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Figures, EveryFigureIsAClosedSaneSurfaceWithColours) {
  for (const figures::Figure& made : figures::AllFigures()) {
    SCOPED_TRACE(made.name);
    std::string error;
    auto mesh = LoadFigure(made.name, error);
    ASSERT_NE(mesh, nullptr) << error;
    ASSERT_EQ(mesh->vertices.size(), made.positions.size()) << "the build's file is the generator's figure";
    ASSERT_EQ(mesh->colors.size(), mesh->vertices.size());
    ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      ASSERT_TRUE(Finite(mesh->vertices[i]) && Finite(mesh->normals[i])) << "vertex " << i;
      ASSERT_NEAR(glm::length(mesh->normals[i]), 1.f, 3e-3f) << "normal " << i;
      const Vec4& c = mesh->colors[i];
      ASSERT_TRUE(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1 && c.w >= 0) << "colour " << i;
    }
    // Closed and consistently wound: every edge is met once in each direction, by two triangles.
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (size_t t = 0; t < mesh->indices.size(); t += 3)
      for (int k = 0; k < 3; ++k) ++edges[{mesh->indices[t + k], mesh->indices[t + (k + 1) % 3]}];
    for (const auto& [edge, count] : edges) {
      ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " is used twice the same way";
      ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
    }
    // Outward: the enclosed volume is positive, and a figure stands on its origin.
    double volume = 0;
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const Vec3 a = mesh->vertices[mesh->indices[t]], b = mesh->vertices[mesh->indices[t + 1]],
                 c = mesh->vertices[mesh->indices[t + 2]];
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    EXPECT_GT(volume, 0) << "the surface faces inward";
  }
}

TEST(Figures, TheSameFigureEveryTime) {
  const auto a = figures::AllFigures(), b = figures::AllFigures();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(figures::FigureJson(a[i]), figures::FigureJson(b[i])) << a[i].name;
}

// The enemy's walk: its two strides come after the face's ten shapes, which still move only their
// own parts, and each swings the legs and arms whole about their joints (nothing stretches or
// tears, nothing sinks into the floor, nothing above the shoulders moves): the stride's leg
// ahead, the other behind, the arms against the legs.
TEST(Figures, TheEnemyStridesWithItsLimbsAndLeavesItsFaceAlone) {
  const figures::Figure made = figures::Enemy();
  std::string error;
  auto mesh = LoadFigure("murkel", error);
  ASSERT_NE(mesh, nullptr) << error;
  ASSERT_EQ(mesh->vertices.size(), made.positions.size());
  const auto& face = figures::EnemyShapeRegions();
  ASSERT_EQ(mesh->blendShapeCount(), static_cast<int>(face.size()) + 2);
  auto region = [&](size_t v) -> const std::string& { return made.regionNames[static_cast<size_t>(made.regions[v])]; };
  auto moves = [&](const BlendShape& shape, size_t v) { return glm::length(shape.deltaVertices[v]) > 1e-6f; };
  for (size_t s = 0; s < face.size(); ++s) {
    const BlendShape& shape = mesh->blendShapes[s];
    EXPECT_EQ(shape.name, face[s].shape);
    for (size_t v = 0; v < mesh->vertices.size(); ++v)
      if (moves(shape, v)) {
        ASSERT_EQ(region(v), face[s].region) << shape.name << " moves vertex " << v;
      }
  }

  auto limb = [](const std::string& r) {
    for (const char* part : {"thigh_", "shin_", "arm_", "forearm_"})
      if (r.rfind(part, 0) == 0) return true;
    return false;
  };
  struct Stride {
    const char* shape;
    const char* ahead;   // the leg that goes forward
    const char* behind;  // the other
  };
  for (const Stride& c : {Stride{"stride_left", "left", "right"}, Stride{"stride_right", "right", "left"}}) {
    SCOPED_TRACE(c.shape);
    const int index = mesh->GetBlendShapeIndex(c.shape);
    ASSERT_GE(index, static_cast<int>(face.size()));
    const BlendShape& shape = mesh->blendShapes[static_cast<size_t>(index)];
    std::vector<Vec3> posed = mesh->vertices;
    for (size_t v = 0; v < posed.size(); ++v) posed[v] += shape.deltaVertices[v];
    // Every vertex of a limb moves with it, and no other.
    std::map<std::string, Vec3> sum;
    std::map<std::string, int> count;
    for (size_t v = 0; v < posed.size(); ++v) {
      ASSERT_EQ(moves(shape, v), limb(region(v))) << "vertex " << v << " of " << region(v);
      if (moves(shape, v)) {
        ASSERT_LT(mesh->vertices[v].y, 1.72f) << "vertex " << v << " is above the shoulders";
      }
      ASSERT_GT(posed[v].y, -0.01f) << "vertex " << v << " of " << region(v) << " is under the floor";
      sum[region(v)] += posed[v];
      ++count[region(v)];
    }
    // Each part turns whole: no edge of it grows or shrinks (a millimetre's rounding either way).
    for (size_t t = 0; t < mesh->indices.size(); t += 3)
      for (int k = 0; k < 3; ++k) {
        const uint32_t a = mesh->indices[t + k], b = mesh->indices[t + (k + 1) % 3];
        const float rest = glm::length(mesh->vertices[a] - mesh->vertices[b]), now = glm::length(posed[a] - posed[b]);
        ASSERT_NEAR(now, rest, 3e-3f) << "the edge " << a << "-" << b << " of " << region(a) << " stretches";
      }
    auto z = [&](const std::string& r) { return sum[r].z / static_cast<float>(count[r]); };
    const std::string ahead = c.ahead, behind = c.behind;
    EXPECT_GT(z("shin_" + ahead) - z("shin_" + behind), 0.6f) << "the feet are not a stride apart";
    EXPECT_GT(z("forearm_" + behind) - z("forearm_" + ahead), 0.3f) << "the hands do not swing against the legs";
  }
}

// Each figure object of the gameplay scene: its mesh, and where its feet are against its owner's.
struct Placed {
  const char* id;
  const char* figure;
  float minHeight, maxHeight;
};

TEST(Figures, StandInTheGameplaySceneAndTakeTheirLightFromTheLightmaps) {
  test::TempDir dir("murkel-figures");
  RuntimeOptions options;
  options.dataDir = dir.path();
  GameRuntime game(options);
  std::string error;
  ASSERT_TRUE(game.Start(error)) << error;
  ASSERT_TRUE(game.LoadFirstScene("MurkelGameplay", error)) << error;
  Scene& scene = game.engine().scene();
  const Placed placed[] = {
      {"MurkelBody", "murkel", 2.0f, 2.2f},
      {"JumpScareMurkel", "murkel", 2.0f, 2.2f},
      {"Visitor_Milk_Body", "visitor_mother", 1.5f, 1.8f},
      {"Visitor_Lettuce_Body", "visitor_boy", 1.2f, 1.45f},
      {"Visitor_Meat_Body", "visitor_hungry", 1.6f, 1.9f},
      {"Visitor_MeatAgain_Body", "visitor_hungry", 1.6f, 1.9f},
      {"Visitor_Code_Body", "visitor_postman", 1.6f, 1.9f},
      {"Visitor_Hamburger_Body", "visitor_delivery", 1.6f, 1.9f},
      {"Visitor_Last_Body", "visitor_neighbours", 1.6f, 1.9f},
      {"IdleVisitor_Body", "visitor_stranger", 1.8f, 2.0f},
      {"Cashier_1_Body", "cashier_1", 1.5f, 1.9f},
      {"Cashier_2_Body", "cashier_2", 1.5f, 1.9f},
      {"Cashier_3_Body", "cashier_3", 1.5f, 1.9f},
      {"Cat_model", "cat", 0.25f, 0.35f},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.id);
    GameObject* go = scene.FindById(p.id);
    ASSERT_NE(go, nullptr);
    auto* r = go->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh) << "no mesh loaded";
    EXPECT_EQ(r->mesh.path(), std::string("meshes/figures/") + p.figure + ".json");
    EXPECT_FALSE(r->mesh->colors.empty());
    // Upright where its owner stands (the cat lies on its place's surface).
    const Bounds b = r->bounds();
    const float ground = go->transform().parent()->position().y;
    EXPECT_NEAR(b.min().y, ground, 0.02f);
    EXPECT_GE(b.size().y, p.minHeight);
    EXPECT_LE(b.size().y, p.maxHeight);
    if (std::string(p.id) != "JumpScareMurkel") {
      EXPECT_NE(go->GetComponent<SampleLightmapUnder>(), nullptr) << "not lit from the lightmaps";
    }
  }
  // A second of play: the enemy's and the cat's own materials carry the six sampled colours.
  for (int i = 0; i < 60; ++i) game.engine().Frame(1.0 / 60);
  for (const char* id : {"MurkelBody", "Cat_model"}) {
    Renderer* r = scene.FindById(id)->GetComponent<Renderer>();
    ASSERT_TRUE(r->hasInstancedMaterials()) << id;
    const Color below = r->material()->GetColor("_LightDirColorBelow");
    EXPECT_GT(std::min({below.r, below.g, below.b}), 0.05f) << id << ": the sampled light has not reached it";
  }
  // The enemy's body strides as it is carried along: a second at a walk takes it through both strides.
  auto* body = scene.FindById("MurkelBody")->GetComponent<SkinnedMeshRenderer>();
  Transform& enemy = scene.FindById("Murkel")->transform();
  const int left = body->mesh->GetBlendShapeIndex("stride_left");
  const int right = body->mesh->GetBlendShapeIndex("stride_right");
  float most[2] = {0, 0};
  for (int i = 0; i < 60; ++i) {
    enemy.SetPosition(enemy.position() + Vec3(1.5f / 60, 0, 0));
    game.engine().Frame(1.0 / 60);
    most[0] = std::max(most[0], body->GetBlendShapeWeight(left));
    most[1] = std::max(most[1], body->GetBlendShapeWeight(right));
  }
  EXPECT_GT(most[0], 90) << "the left stride";
  EXPECT_GT(most[1], 90) << "the right stride";
}

}  // namespace
}  // namespace murkel
