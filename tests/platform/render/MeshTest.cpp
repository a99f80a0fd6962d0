/*
 * Checks that meshes read from JSON text come out complete or fail with an error naming file and
 * field, that the built-in primitives are well formed, and that a renderer's bounds follow its
 * transform. The reading tests pass text and a path to Mesh::FromJsonText, then look at the mesh
 * or search the error. One of them goes on to a SkinnedMeshRenderer, to show that a shape given
 * for a single vertex deforms the mesh correctly.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

TEST(RenderMeshFile, ReadsVerticesCoordinatesAndBlendShapes) {
  std::string error;
  auto m = Mesh::FromJsonText(R"({
      "vertices": [[0, 0, 0], [1, 0, 0], [0, 2, 0]],
      "uv1": [[0, 0], [1, 0], [0, 1]],
      "indices": [0, 1, 2],
      "blendShapes": [{"name": "open", "deltas": [[0, 0, 0], [0, 0, 0], [0, 0, -3]]}]})",
                              "meshes/tri.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->triangleCount(), 1);
  EXPECT_EQ(m->GetBlendShapeIndex("open"), 0);
  EXPECT_EQ(m->normals.size(), 3u) << "normals are computed when the file has none";
  // Bounds hold the blend shape at full weight too.
  EXPECT_FLOAT_EQ(m->bounds().min().z, -3.f);
  // The y maximum comes from the resting vertex 2, whereas the z minimum of -3 can only come from
  // the shape, as the resting vertices all lie at z 0.
  EXPECT_FLOAT_EQ(m->bounds().max().y, 2.f);
}

TEST(RenderMeshFile, ReadsVertexColoursAndShapesThatListTheirVertices) {
  std::string error;
  auto m = Mesh::FromJsonText(R"({
      "vertices": [[0, 0, 0], [1, 0, 0], [0, 2, 0]],
      "colors": [[1, 0, 0, 0], [0, 1, 0, 0], [1, 0.8, 0.2, 2]],
      "indices": [0, 1, 2],
      "blendShapes": [{"name": "tip", "vertices": [2], "deltas": [[0, 0, -3]]}]})",
                              "meshes/tri.json", error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->colors.size(), 3u);
  // The fourth number of a vertex colour is not clamped to 1: the 2 in the text is read back as 2.
  EXPECT_FLOAT_EQ(m->colors[2].w, 2.f) << "the glow";
  // The text gives one delta, for vertex 2. The reader spreads it over a full list with zeros
  // elsewhere, so deltas can be indexed by vertex whichever form the text used.
  ASSERT_EQ(m->blendShapes[0].deltaVertices.size(), 3u) << "one delta per vertex once read";
  EXPECT_EQ(m->blendShapes[0].deltaVertices[0], Vec3(0));
  EXPECT_EQ(m->blendShapes[0].deltaVertices[2], Vec3(0, 0, -3));
  // Deformed through the one vertex it moves.
  Engine engine;
  auto* r = engine.scene().CreateObject("face").AddComponent<SkinnedMeshRenderer>();
  // The weight refers to a shape of the mesh, so the mesh is set first.
  r->SetMesh(m);
  r->SetBlendShapeWeight(0, 50);
  std::vector<Vec3> baked;
  r->BakeVertices(baked);
  ASSERT_EQ(baked.size(), 3u);
  EXPECT_EQ(baked[1], Vec3(1, 0, 0));
  // Half of the -3 delta at weight 50; vertex 1, whose delta is zero, stays where it was.
  EXPECT_EQ(baked[2], Vec3(0, 2, -1.5f));
}

TEST(RenderMeshFile, NamesTheFileAndTheFaultyField) {
  // Each text breaks one rule: vertices are required and have three numbers, indices come in
  // threes and point at existing vertices, per-vertex lists are as long as the vertex list, and a
  // shape that lists its vertices has one per delta. With a single vertex, index 1 in the third
  // place is out of range and is reported as "indices[2] = 1".
  struct Bad {
    const char* text;
    const char* mentions;
  } bad[] = {
      {R"({"indices": [0]})", "missing \"vertices\""},
      {R"({"vertices": [[0, 0, 0]], "indices": [0, 0, 1]})", "indices[2] = 1"},
      {R"({"vertices": [[0, 0, 0]], "indices": [0, 0]})", "multiple of 3"},
      {R"({"vertices": [[0, 0]], "indices": []})", "vertices[0]"},
      {R"({"vertices": [[0, 0, 0]], "uv1": [[0, 0], [1, 1]], "indices": []})", "uv1 has 2 entries"},
      {R"({"vertices": [[0, 0, 0]], "indices": [0, 0, 0], "blendShapes": [{"name": "x", "deltas": []}]})",
       "blendShapes[0] (x)"},
      {R"({"vertices": [[0, 0, 0]], "indices": [-1, 0, 0]})", "indices[0]"},
      {R"({"vertices": [[0, 0, 0]], "colors": [[1, 1, 1]], "indices": []})", "colors[0]"},
      {R"({"vertices": [[0, 0, 0]], "colors": [[1, 1, 1, 0], [1, 1, 1, 0]], "indices": []})", "colors has 2 entries"},
      {R"({"vertices": [[0, 0, 0]], "indices": [], "blendShapes": [{"name": "x", "vertices": [1], "deltas": [[0, 1, 0]]}]})",
       "vertices[0] is not a vertex index"},
      {R"({"vertices": [[0, 0, 0]], "indices": [], "blendShapes": [{"name": "x", "vertices": [0, 0], "deltas": [[0, 1, 0]]}]})",
       "one vertex per delta"},
  };
  for (auto& c : bad) {
    // Declared inside the loop, so each case starts with an empty message.
    std::string error;
    EXPECT_FALSE(Mesh::FromJsonText(c.text, "meshes/bad.json", error)) << c.text;
    EXPECT_NE(error.find("meshes/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(RenderMeshPrimitives, AreWellFormedWithLightmapCoordinatesInTheUnitSquare) {
  using P = Mesh::Primitive;
  // size is the full extent along x, y and z. The quad is flat in z and the plane in y; the
  // cylinder and the capsule are 2 tall.
  struct Case {
    const char* name;
    P shape;
    Vec3 size;
  } cases[] = {{"box", P::Box, {1, 1, 1}},           {"quad", P::Quad, {1, 1, 0}},
               {"plane", P::Plane, {10, 0, 10}},     {"cylinder", P::Cylinder, {1, 2, 1}},
               {"capsule", P::Capsule, {1, 2, 1}},   {"sphere", P::Sphere, {1, 1, 1}}};
  for (auto& c : cases) {
    P byName;
    // An ASSERT, because byName has no value until the lookup succeeds.
    ASSERT_TRUE(Mesh::PrimitiveByName(c.name, byName));
    EXPECT_EQ(byName, c.shape);
    auto m = Mesh::CreatePrimitive(c.shape);
    std::string error;
    EXPECT_TRUE(m->Validate(error)) << c.name << ": " << error;
    EXPECT_GT(m->triangleCount(), 0) << c.name;
    // Compared before the range checks, since an empty uv1 would run through the loop below
    // without a single check.
    EXPECT_EQ(m->uv1.size(), m->vertices.size()) << c.name;
    for (Vec2 uv : m->uv1) {
      EXPECT_GE(uv.x, 0.f) << c.name;
      EXPECT_LE(uv.x, 1.f) << c.name;
      EXPECT_GE(uv.y, 0.f) << c.name;
      EXPECT_LE(uv.y, 1.f) << c.name;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m->bounds().size()[k], c.size[k], 1e-4f) << c.name << " axis " << k;
  }
  std::string error;
  // The last part of the path names no known primitive. Loading has to fail and repeat the name,
  // not fall back to another shape.
  EXPECT_FALSE(Mesh::LoadFile("/content/builtin/torus", error));
  EXPECT_NE(error.find("torus"), std::string::npos);
}

TEST(RendererBounds, FollowTheTransformAndScale) {
  Engine engine;
  GameObject& parent = engine.scene().CreateObject("shelf");
  GameObject& go = engine.scene().CreateObject("crate", &parent.transform());
  auto* r = go.AddComponent<MeshRenderer>();
  r->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Box));
  go.transform().SetLocalScale({2, 1, 1});
  go.transform().SetLocalEulerAngles({0, 90, 0});  // the long side now runs along Z
  parent.transform().SetPosition({10, 0, 0});
  Bounds b = r->bounds();
  // The unit box scaled to 2 x 1 x 1 has half sizes 1, 0.5 and 0.5. The 90 degree yaw swaps x and
  // z, which leaves 0.5 along x and 1 along z, and the parent's position moves the centre to x 10.
  EXPECT_NEAR(b.center.x, 10.f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 1.f, 1e-5f);
  parent.transform().SetPosition({0, 3, 0});  // a parent's move reaches the cached bounds
  // The bounds were already read once before this move, so a stale value would still give a centre
  // at y 0.
  EXPECT_NEAR(r->bounds().center.y, 3.f, 1e-5f);
}

}  // namespace
}  // namespace murkel
