// The enemy's body: a mesh made of boxes whose face and chest move through ten blend shapes, in
// the order the face routines use them (0 mouth, 4 chest heave, 5 chest teeth, 6 to 9 the eyes).
// The committed content/meshes/murkel.json is what MakeMurkelMesh writes; after changing the
// generator, run this test with MURKEL_WRITE_CONTENT=1 to rewrite the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "enemy/FaceAnimation.h"
#include "platform/render/Mesh.h"

namespace murkel::test {
namespace {

const std::string kMeshFile = std::string(MURKEL_CONTENT_DIR) + "/meshes/murkel.json";

struct Part {
  Vec3 center, size;
};

struct Shape {
  std::string name;
  // The displacement at full weight of a vertex of part `p` at offset `o` from the part's centre.
  std::function<Vec3(int p, Vec3 o)> delta;
};

// Parts, in vertex order: legs, torso, the mouth in the chest, arms, head, jaw, four eyes.
enum PartIndex { kLegL, kLegR, kTorso, kChestMouth, kArmL, kArmR, kHead, kJaw, kEye0, kEye1, kEye2, kEye3, kParts };

std::string MakeMurkelMesh() {
  const Part parts[kParts] = {
      {{-0.15f, 0.45f, 0}, {0.18f, 0.9f, 0.2f}},        {{0.15f, 0.45f, 0}, {0.18f, 0.9f, 0.2f}},
      {{0, 1.25f, 0}, {0.6f, 0.7f, 0.35f}},             {{0, 1.25f, 0.19f}, {0.3f, 0.2f, 0.04f}},
      {{-0.4f, 1.2f, 0.05f}, {0.12f, 0.95f, 0.12f}},    {{0.4f, 1.2f, 0.05f}, {0.12f, 0.95f, 0.12f}},
      {{0, 1.8f, 0}, {0.34f, 0.36f, 0.32f}},            {{0, 1.68f, 0.17f}, {0.24f, 0.08f, 0.04f}},
      {{-0.11f, 1.86f, 0.165f}, {0.05f, 0.05f, 0.02f}}, {{-0.04f, 1.88f, 0.165f}, {0.05f, 0.05f, 0.02f}},
      {{0.04f, 1.88f, 0.165f}, {0.05f, 0.05f, 0.02f}},  {{0.11f, 1.86f, 0.165f}, {0.05f, 0.05f, 0.02f}},
  };
  auto only = [](int part, Vec3 (*f)(Vec3)) {
    return [part, f](int p, Vec3 o) { return p == part ? f(o) : Vec3(0); };
  };
  auto eye = [](int part) {
    // An eye bulges out and widens.
    return [part](int p, Vec3 o) { return p == part ? Vec3(o.x * 0.8f, o.y * 1.2f, o.z > 0 ? 0.03f : 0.f) : Vec3(0); };
  };
  const Shape shapes[] = {
      {"mouth_open", only(kJaw, [](Vec3 o) { return Vec3(0, o.y < 0 ? -0.12f : 0.f, 0); })},
      {"brow_left", [](int p, Vec3 o) { return p == kHead && o.x < 0 && o.y > 0 && o.z > 0 ? Vec3(0, -0.03f, 0) : Vec3(0); }},
      {"brow_right", [](int p, Vec3 o) { return p == kHead && o.x > 0 && o.y > 0 && o.z > 0 ? Vec3(0, -0.03f, 0) : Vec3(0); }},
      {"snarl", only(kJaw, [](Vec3 o) { return Vec3(o.x > 0 ? 0.03f : 0.f, 0, 0); })},
      {"chest_heave", [](int p, Vec3 o) { return p == kTorso || p == kChestMouth ? Vec3(o.x * 0.15f, 0, o.z > 0 ? 0.06f : 0.f) : Vec3(0); }},
      {"chest_teeth", only(kChestMouth, [](Vec3 o) { return Vec3(0, o.y * 0.8f, o.z > 0 ? 0.05f : 0.f); })},
      {"eye_1", eye(kEye0)},
      {"eye_2", eye(kEye1)},
      {"eye_3", eye(kEye2)},
      {"eye_4", eye(kEye3)},
  };

  std::vector<Vec3> vertices;
  std::vector<std::vector<Vec3>> deltas(std::size(shapes));
  std::vector<int> indices;
  // A box's corners, and its six faces wound outward.
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int p = 0; p < kParts; ++p) {
    const int base = static_cast<int>(vertices.size());
    for (int c = 0; c < 8; ++c) {
      Vec3 o((c & 1 ? 0.5f : -0.5f) * parts[p].size.x, (c & 2 ? 0.5f : -0.5f) * parts[p].size.y,
             (c & 4 ? 0.5f : -0.5f) * parts[p].size.z);
      vertices.push_back(parts[p].center + o);
      for (size_t s = 0; s < std::size(shapes); ++s) deltas[s].push_back(shapes[s].delta(p, o));
    }
    for (auto& f : faces) {
      for (int i : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + i);
    }
  }

  auto num = [](float v) {
    std::ostringstream s;
    float r = std::round(v * 1000.f) / 1000.f;
    s << (r == 0 ? 0.f : r);
    return s.str();
  };
  // Appended in place: GCC 12 at -O3 misreads "[" + std::string as overlapping copies.
  auto vec = [&](Vec3 v) {
    std::string s = "[";
    s += num(v.x);
    s += ", ";
    s += num(v.y);
    s += ", ";
    s += num(v.z);
    s += "]";
    return s;
  };
  std::ostringstream out;
  out << "{\n  \"vertices\": [\n";
  for (size_t i = 0; i < vertices.size(); ++i) out << "    " << vec(vertices[i]) << (i + 1 < vertices.size() ? ",\n" : "\n");
  out << "  ],\n  \"indices\": [";
  for (size_t i = 0; i < indices.size(); ++i) out << (i ? (i % 24 ? ", " : ",\n    ") : "\n    ") << indices[i];
  out << "\n  ],\n  \"blendShapes\": [\n";
  for (size_t s = 0; s < std::size(shapes); ++s) {
    out << "    { \"name\": \"" << shapes[s].name << "\", \"deltas\": [";
    for (size_t i = 0; i < deltas[s].size(); ++i) out << (i ? ", " : "") << vec(deltas[s][i]);
    out << "] }" << (s + 1 < std::size(shapes) ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
  return out.str();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MurkelMesh, CommittedMeshIsWhatTheGeneratorMakes) {
  const std::string made = MakeMurkelMesh();
  if (const char* w = std::getenv("MURKEL_WRITE_CONTENT"); w && std::string(w) == "1") {
    std::ofstream(kMeshFile, std::ios::binary) << made;
  }
  EXPECT_EQ(ReadFile(kMeshFile), made) << kMeshFile << " is out of date: run with MURKEL_WRITE_CONTENT=1";
}

TEST(MurkelMesh, LoadsWithTheShapesTheFaceMoves) {
  std::string error;
  auto mesh = Mesh::LoadFile(kMeshFile, error);
  ASSERT_NE(mesh, nullptr) << error;
  ASSERT_EQ(mesh->blendShapeCount(), 10);
  EXPECT_EQ(mesh->GetBlendShapeIndex("mouth_open"), face::kMouthShape);
  EXPECT_EQ(mesh->GetBlendShapeIndex("chest_heave"), face::kChestShape);
  EXPECT_EQ(mesh->GetBlendShapeIndex("chest_teeth"), face::kChestTeethShape);
  for (int i = 0; i < face::kEyeShapes; ++i)
    EXPECT_EQ(mesh->GetBlendShapeIndex("eye_" + std::to_string(i + 1)), face::kFirstEyeShape + i);
  // Every shape the face drives moves something.
  for (int s : {0, 4, 5, 6, 7, 8, 9}) {
    float moved = 0;
    for (const Vec3& d : mesh->blendShapes[static_cast<size_t>(s)].deltaVertices) moved += glm::length(d);
    EXPECT_GT(moved, 0) << mesh->blendShapes[static_cast<size_t>(s)].name;
  }
  // About the size of the sight body the player's eyes look for.
  EXPECT_NEAR(mesh->bounds().size().y, 1.98, 0.05);
}

}  // namespace
}  // namespace murkel::test
