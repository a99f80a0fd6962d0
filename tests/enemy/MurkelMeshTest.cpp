// The enemy's figure as the build writes it: the ten blend shapes the face routines drive, by
// name and in their order, each moving its own part of the face or chest and nothing else (the
// walk's stride shapes after them are checked with the figures).
#include <gtest/gtest.h>

#include <set>

#include "enemy/FaceAnimation.h"
#include "platform/core/Asset.h"
#include "platform/render/Mesh.h"

namespace murkel::test {
namespace {

std::shared_ptr<Mesh> LoadEnemy() {
  std::string error;
  auto mesh = Mesh::LoadFile(ContentPath("meshes/figures/murkel.json"), error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

// The vertices a shape moves.
std::set<size_t> Moved(const BlendShape& s) {
  std::set<size_t> out;
  for (size_t i = 0; i < s.deltaVertices.size(); ++i)
    if (glm::length(s.deltaVertices[i]) > 1e-6f) out.insert(i);
  return out;
}

TEST(MurkelMesh, CarriesTheShapesTheFaceDrivesByNameInTheirOrder) {
  auto mesh = LoadEnemy();
  ASSERT_NE(mesh, nullptr);
  const std::vector<std::string> names = {"mouth_open",  "brow_left",   "brow_right", "snarl", "chest_heave",
                                          "chest_teeth", "eye_1",       "eye_2",      "eye_3", "eye_4"};
  ASSERT_GE(mesh->blendShapeCount(), static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(mesh->blendShapes[i].name, names[i]) << "shape " << i;
  EXPECT_EQ(mesh->GetBlendShapeIndex("mouth_open"), face::kMouthShape);
  EXPECT_EQ(mesh->GetBlendShapeIndex("chest_heave"), face::kChestShape);
  EXPECT_EQ(mesh->GetBlendShapeIndex("chest_teeth"), face::kChestTeethShape);
  EXPECT_EQ(mesh->GetBlendShapeIndex("eye_1"), face::kFirstEyeShape);
  for (const BlendShape& s : mesh->blendShapes) EXPECT_FALSE(Moved(s).empty()) << s.name << " moves nothing";
  // A tall figure: about 2.1 m from its feet, which stand on its origin.
  EXPECT_NEAR(mesh->bounds().min().y, 0, 0.01);
  EXPECT_NEAR(mesh->bounds().max().y, 2.1, 0.06);
}

TEST(MurkelMesh, EachShapeMovesOnlyItsOwnPart) {
  auto mesh = LoadEnemy();
  ASSERT_NE(mesh, nullptr);
  constexpr int kFaceShapes = 10;
  ASSERT_GE(mesh->blendShapeCount(), kFaceShapes);
  // No vertex answers to two of the face's shapes.
  std::vector<int> owner(mesh->vertices.size(), -1);
  for (int s = 0; s < kFaceShapes; ++s)
    for (size_t v : Moved(mesh->blendShapes[static_cast<size_t>(s)])) {
      EXPECT_EQ(owner[v], -1) << "vertex " << v << " is moved by " << mesh->blendShapes[static_cast<size_t>(owner[v])].name
                              << " and by " << mesh->blendShapes[static_cast<size_t>(s)].name;
      owner[v] = s;
    }
  // Where each shape's vertices lie on the body (rest pose): the face above the shoulders, the
  // chest below them, brows and eyes on their sides and the four eyes from left to right.
  struct Where {
    const char* shape;
    float minY, maxY, minX, maxX;
  };
  const Where cases[] = {
      {"mouth_open", 1.75f, 1.9f, -0.1f, 0.1f},  {"brow_left", 1.95f, 2.05f, -0.12f, 0.f},
      {"brow_right", 1.95f, 2.05f, 0.f, 0.12f},  {"snarl", 1.84f, 1.9f, -0.08f, 0.08f},
      {"chest_heave", 1.15f, 1.72f, -0.3f, 0.3f}, {"chest_teeth", 1.33f, 1.5f, -0.11f, 0.11f},
      {"eye_1", 1.92f, 1.99f, -0.1f, -0.05f},    {"eye_2", 1.95f, 2.01f, -0.055f, -0.005f},
      {"eye_3", 1.95f, 2.01f, 0.005f, 0.055f},   {"eye_4", 1.92f, 1.99f, 0.05f, 0.1f},
  };
  for (const Where& c : cases) {
    const int s = mesh->GetBlendShapeIndex(c.shape);
    ASSERT_GE(s, 0) << c.shape;
    for (size_t v : Moved(mesh->blendShapes[static_cast<size_t>(s)])) {
      const Vec3& p = mesh->vertices[v];
      EXPECT_TRUE(p.y >= c.minY && p.y <= c.maxY && p.x >= c.minX && p.x <= c.maxX)
          << c.shape << " moves vertex " << v << " at " << p.x << ", " << p.y << ", " << p.z;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace murkel::test
