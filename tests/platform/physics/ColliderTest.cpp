/*
 * Checks what colliders offer outside the simulation itself: world-space triangles, the
 * static-geometry flag, and materials and meshes read from files. Each shape case pairs a factory
 * with bounds worked out by hand, so one parameterised test covers box, capsule and mesh on the
 * same moved, unevenly scaled object. The file tests write small inputs to the temp directory and
 * require the error text to point at the cause. No frame is run here, so results must hold as soon
 * as the components are set up.
 */
#include <fstream>

#include "PhysicsTestScene.h"
#include "platform/core/Asset.h"

namespace murkel::test {
namespace {

struct ShapeCase {
  const char* name;
  std::function<Collider*(GameObject&)> make;
  // World space, after the test's position (10, 2, -3) and scale (2, 1, 1). The box of size (1, 2,
  // 3) gets half extents (1, 1, 1.5) around (10, 3, -3), hence (9, 2, -4.5) to (11, 4, -1.5).
  Bounds expected;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ColliderSurface : public ::testing::TestWithParam<ShapeCase> {};

// The navigation bake trusts these triangles: inside the bounds, covering them, wound outward.
TEST_P(ColliderSurface, TrianglesMatchBoundsAndFaceOutward) {
  PhysicsScene s;
  GameObject& go = s.engine.scene().CreateObject("shape");
  go.transform().SetPosition(Vec3(10, 2, -3));
  go.transform().SetLocalScale(Vec3(2, 1, 1));
  Collider* c = GetParam().make(go);
  std::vector<Vec3> v{Vec3(99)};  // appended after what is there
  std::vector<int> idx{0};
  c->AppendWorldTriangles(v, idx);
  ASSERT_GT(idx.size(), 1u);
  ASSERT_EQ((idx.size() - 1) % 3, 0u);
  Bounds b = c->worldBounds();
  const Bounds& e = GetParam().expected;
  EXPECT_LT(glm::length(b.min() - e.min()), 1e-3f);
  EXPECT_LT(glm::length(b.max() - e.max()), 1e-3f);
  Vec3 lo(1e9f), hi(-1e9f), centroid(0);
  for (size_t i = 1; i < v.size(); ++i) {
    lo = glm::min(lo, v[i]);
    hi = glm::max(hi, v[i]);
    centroid += v[i];
  }
  centroid /= float(v.size() - 1);
  EXPECT_LT(glm::length(lo - e.min()), 1e-3f);
  EXPECT_LT(glm::length(hi - e.max()), 1e-3f);
  for (size_t i = 1; i < idx.size(); i += 3) {
    // New indices must be offset by the one vertex already in the list; a 0 here would point at
    // the placeholder (99, 99, 99).
    ASSERT_GE(idx[i], 1);
    Vec3 a = v[size_t(idx[i])], bb = v[size_t(idx[i + 1])], cc = v[size_t(idx[i + 2])];
    Vec3 n = glm::cross(bb - a, cc - a);
    // The mean of the vertices lies inside a convex shape, so an outward normal has a positive dot
    // product with the step from it to the triangle's middle. A zero-area triangle gives 0 and
    // fails too; a concave shape could fail with correct winding.
    EXPECT_GT(glm::dot(n, (a + bb + cc) / 3.f - centroid), 0.f) << "triangle " << i / 3 << " faces inward";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderSurface,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& g) {
                    auto* b = g.AddComponent<BoxCollider>();
                    b->size = Vec3(1, 2, 3);
                    b->center = Vec3(0, 1, 0);
                    return b;
                  },
                  Bounds::FromMinMax(Vec3(9, 2, -4.5f), Vec3(11, 4, -1.5f))},
        ShapeCase{"Capsule",
                  [](GameObject& g) {
                    auto* c = g.AddComponent<CapsuleCollider>();
                    c->radius = 0.5f;
                    c->height = 3;
                    return c;
                  },
                  // Like the physics shape, the radius takes the wider horizontal scale.
                  Bounds::FromMinMax(Vec3(9, 0.5f, -4), Vec3(11, 3.5f, -2))},
        ShapeCase{"Mesh",
                  [](GameObject& g) {
                    auto* m = g.AddComponent<MeshCollider>();
                    m->SetTriangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3});
                    return m;
                  },
                  Bounds::FromMinMax(Vec3(10, 2, -3), Vec3(12, 3, -2))}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ColliderStaticGeometry, IsWhatTheNavigationBakeTakes) {
  PhysicsScene s;
  GameObject& wall = s.Box("wall", Vec3(0), Vec3(1));
  GameObject& volume = s.Box("volume", Vec3(0), Vec3(1));
  volume.GetComponent<BoxCollider>()->isTrigger = true;
  GameObject& crate = s.Box("crate", Vec3(0), Vec3(1));
  crate.AddComponent<Rigidbody>();
  CharacterController& player = s.Player(Vec3(0));
  EXPECT_TRUE(wall.GetComponent<BoxCollider>()->isStaticGeometry());
  EXPECT_FALSE(volume.GetComponent<BoxCollider>()->isStaticGeometry());
  EXPECT_FALSE(crate.GetComponent<BoxCollider>()->isStaticGeometry());
  EXPECT_FALSE(player.isStaticGeometry());
  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(wall.GetComponent<BoxCollider>()->isStaticGeometry());
}

TEST(ColliderMaterial, LoadsOncePerFileAndNamesBadFields) {
  RegisterPhysicsComponents();
  std::string error;
  Asset<PhysicMaterial> a, b, c;
  ASSERT_TRUE(a.Load("physics/wood.json", error)) << error;
  ASSERT_TRUE(b.Load("physics/wood.json", error)) << error;
  ASSERT_TRUE(c.Load("physics/carpet.json", error)) << error;
  // Two loads of one path must share a single object, not hold equal copies.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(a->name, "wood");
  EXPECT_FLOAT_EQ(a->friction, 0.6f);
  EXPECT_FLOAT_EQ(a->bounciness, 0.1f);
  for (const char* m : {"tile", "concrete", "grass", "gravel", "rock"})
    EXPECT_TRUE(Asset<PhysicMaterial>().Load(std::string("physics/") + m + ".json", error)) << error;

  std::string path = ::testing::TempDir() + "/bad_material.json";
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the loader opens it.
  std::ofstream(path) << R"({"name": "ice", "friction": "slippery"})";
  error.clear();
  EXPECT_EQ(LoadPhysicMaterial(path, error), nullptr);
  EXPECT_NE(error.find("bad_material.json"), std::string::npos) << error;
  EXPECT_NE(error.find("friction"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(Asset<PhysicMaterial>().Load("physics/missing.json", error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(ColliderMesh, ReadsAnObjFileAndNamesBrokenLines) {
  std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/ramp.obj") << "# ramp\nv 0 0 0\nv 4 0 0\nv 4 1 4\nv 0 1 4\nf 1 2 3 4\n";
  // Index 7 is past this file's two vertices, and past six even if the ramp's four were counted as
  // well.
  std::ofstream(dir + "/broken.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 7\n";
  std::vector<Vec3> v;
  std::vector<int> idx;
  std::string error;
  ASSERT_TRUE(LoadObjTriangles(dir + "/ramp.obj", v, idx, error)) << error;
  EXPECT_EQ(v.size(), 4u);
  // The four-sided face becomes a fan from its first corner, and 1-based numbers become 0-based: 1
  // 2 3 4 gives (0, 1, 2) and (0, 2, 3).
  EXPECT_EQ(idx, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_FALSE(LoadObjTriangles(dir + "/broken.obj", v, idx, error));
  EXPECT_NE(error.find("broken.obj:3"), std::string::npos) << error;
}

}  // namespace
}  // namespace murkel::test
