// The furniture: the mesh tool's pieces as solids the renderer and the baker can take (closed,
// facing out, lightmap charts apart inside the unit square), and the pieces the layout places
// leaving every doorway of the house open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

#include "tests/content/LevelFixture.h"
#include "tools/levelgen/Furniture.h"
#include "tools/meshgen/LightmapCharts.h"
#include "tools/meshgen/Pieces.h"

namespace murkel {
namespace {

using meshgen::MeshData;

// A typical size (width, height, depth) of every piece of the catalogue.
const std::map<std::string, Vec3> kSizes = {
    {"armchair", {0.8f, 0.9f, 0.8f}},     {"basin", {0.6f, 0.85f, 0.5f}},    {"bath", {1.7f, 0.55f, 0.75f}},
    {"bed", {1.0f, 0.5f, 2.0f}},          {"bench", {1.4f, 0.45f, 0.45f}},   {"bookshelf", {1.5f, 2.0f, 0.4f}},
    {"car", {1.8f, 1.5f, 4.2f}},          {"chair", {0.45f, 0.9f, 0.45f}},   {"chest", {1.0f, 0.6f, 0.6f}},
    {"clock", {0.5f, 2.0f, 0.4f}},        {"coffee_table", {1.2f, 0.45f, 0.6f}}, {"computer", {0.5f, 0.4f, 0.4f}},
    {"cupboard", {1.2f, 2.0f, 0.5f}},     {"desk", {1.6f, 0.75f, 0.7f}},     {"drawers", {0.6f, 1.3f, 0.5f}},
    {"fence", {12.f, 2.2f, 0.1f}},        {"fridge", {0.8f, 1.9f, 0.7f}},    {"hob", {0.6f, 0.03f, 0.5f}},
    {"kitchen_unit", {2.4f, 0.9f, 0.6f}}, {"mailbox", {0.3f, 1.1f, 0.3f}},   {"piano", {1.5f, 1.2f, 0.6f}},
    {"rocking_chair", {0.7f, 1.0f, 0.9f}}, {"shed", {4.f, 2.6f, 3.f}},       {"shelving", {2.0f, 1.8f, 0.5f}},
    {"sideboard", {1.8f, 0.6f, 0.5f}},    {"sofa", {2.2f, 0.8f, 0.9f}},      {"table", {1.6f, 0.75f, 1.0f}},
    {"television", {1.2f, 0.7f, 0.08f}},  {"toilet", {0.45f, 0.45f, 0.65f}}, {"tree", {0.6f, 5.f, 0.6f}},
    {"wardrobe", {1.6f, 2.0f, 0.8f}},     {"washing_machine", {0.6f, 0.9f, 0.6f}}, {"workbench", {1.8f, 0.9f, 0.7f}},
};

MeshData WholePiece(const std::string& name) {
  meshgen::Piece piece;
  EXPECT_TRUE(meshgen::BuildPiece(name, kSizes.at(name), piece)) << name;
  MeshData all;
  all.Append(piece.main, Mat4(1));
  all.Append(piece.trim, Mat4(1));
  return all;
}

// Vertices welded by position: the parts' faces do not share vertices where their normals differ.
std::vector<int> Weld(const MeshData& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> out;
  for (const Vec3& p : m.positions) {
    auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    out.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
  }
  return out;
}

struct SolidCheck {
  int openEdges = 0;     // edges met by the triangles more often one way than the other
  int inwardParts = 0;   // parts (triangles joined by edges) that enclose a negative volume
  int againstNormals = 0;  // triangles wound against their vertices' normals
};

SolidCheck CheckSolid(const MeshData& m) {
  SolidCheck out;
  std::vector<int> w = Weld(m);
  std::map<std::pair<int, int>, int> edges;
  for (size_t t = 0; t < m.indices.size(); t += 3)
    for (size_t k = 0; k < 3; ++k) ++edges[{w[m.indices[t + k]], w[m.indices[t + (k + 1) % 3]]}];
  for (auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    if (back == edges.end() || back->second != n) ++out.openEdges;
  }
  std::vector<int> parent(m.positions.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> root = [&](int x) {
    return parent[static_cast<size_t>(x)] == x ? x : parent[static_cast<size_t>(x)] = root(parent[static_cast<size_t>(x)]);
  };
  for (size_t t = 0; t < m.indices.size(); t += 3)
    for (size_t k = 1; k < 3; ++k) parent[static_cast<size_t>(root(w[m.indices[t]]))] = root(w[m.indices[t + k]]);
  std::map<int, double> volume;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    volume[root(w[m.indices[t]])] += glm::dot(a, glm::cross(b, c)) / 6.0;
    Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), n) <= 0) ++out.againstNormals;
  }
  for (auto& [part, v] : volume) out.inwardParts += v <= 0;
  return out;
}

TEST(FurnitureMeshes, EveryPieceIsMadeOfClosedSolidsThatFaceOutward) {
  for (const std::string& name : meshgen::PieceNames()) {
    ASSERT_TRUE(kSizes.count(name)) << "give the new piece '" << name << "' a size here";
    MeshData m = WholePiece(name);
    ASSERT_GT(m.triangleCount(), 12) << name;
    SolidCheck c = CheckSolid(m);
    EXPECT_EQ(c.openEdges, 0) << name;
    EXPECT_EQ(c.inwardParts, 0) << name;
    EXPECT_EQ(c.againstNormals, 0) << name;
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-3f) << name;
  }
}

TEST(FurnitureMeshes, AHoleOrAnInsideOutPartIsCaught) {
  MeshData box = meshgen::BevelBox({0, 0, 0}, {1, 0.5f, 2}, 0.05f);
  EXPECT_EQ(CheckSolid(box).openEdges, 0);
  MeshData holed = box;
  holed.indices.resize(holed.indices.size() - 3);
  EXPECT_GT(CheckSolid(holed).openEdges, 0);
  MeshData inside = box;
  for (size_t t = 0; t < inside.indices.size(); t += 3) std::swap(inside.indices[t + 1], inside.indices[t + 2]);
  for (Vec3& n : inside.normals) n = -n;
  EXPECT_EQ(CheckSolid(inside).inwardParts, 1);
  EXPECT_EQ(CheckSolid(inside).againstNormals, 0);
}

// Every texel of a fine grid over the unit square lies inside at most one triangle's lightmap
// coordinates (triangles that share an edge meet on it and claim no centre twice).
int OverlappingTexels(const MeshData& m, const std::vector<Vec2>& uv, int size) {
  std::vector<uint8_t> hits(static_cast<size_t>(size * size), 0);
  int overlaps = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vec2 a = uv[m.indices[t]] * float(size), b = uv[m.indices[t + 1]] * float(size), c = uv[m.indices[t + 2]] * float(size);
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-9f) continue;
    if (area < 0) std::swap(b, c);
    int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))), x1 = std::min(size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))), y1 = std::min(size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
        if (edge(a, b, p) > 1e-4f && edge(b, c, p) > 1e-4f && edge(c, a, p) > 1e-4f) {
          uint8_t& h = hits[static_cast<size_t>(y * size + x)];
          if (h++) ++overlaps;
        }
      }
  }
  return overlaps;
}

TEST(FurnitureMeshes, LightmapChartsLieInTheUnitSquareApartFromEachOther) {
  std::vector<std::pair<std::string, MeshData>> meshes;
  for (const std::string& name : meshgen::PieceNames()) meshes.emplace_back(name, WholePiece(name));
  // A room's batch too: many pieces' charts packed together.
  Level level = LoadLevel();
  for (auto& batch : levelgen::FurnitureBatches(level.areas[0]))
    if (batch.name.find("Living Room") != std::string::npos) meshes.emplace_back(batch.name, levelgen::BatchMesh(batch));
  auto structure = levelgen::StructureBatches(level.areas[0]);
  ASSERT_FALSE(structure.empty());
  meshes.emplace_back(structure[0].name, levelgen::BatchMesh(structure[0]));
  ASSERT_GT(meshes.size(), meshgen::PieceNames().size());
  for (auto& [name, m] : meshes) {
    std::vector<Vec2> uv = meshgen::PackLightmapCharts(m);
    ASSERT_EQ(uv.size(), m.positions.size());
    for (const Vec2& p : uv) {
      ASSERT_GE(std::min(p.x, p.y), 0.f) << name;
      ASSERT_LE(std::max(p.x, p.y), 1.f) << name;
    }
    EXPECT_EQ(OverlappingTexels(m, uv, 1024), 0) << name;
  }
}

TEST(FurnitureMeshes, OverlappingChartsAreCaught) {
  // One face's chart laid onto another's: what the check above exists to catch.
  MeshData m = meshgen::BevelBox({0, 0, 0}, {1, 1, 1}, 0);
  std::vector<Vec2> uv = meshgen::PackLightmapCharts(m);
  EXPECT_EQ(OverlappingTexels(m, uv, 256), 0);
  Vec2 lo[2] = {Vec2(2), Vec2(2)};
  for (size_t v = 0; v < uv.size(); ++v)
    if (m.chart[v] < 2) lo[m.chart[v]] = glm::min(lo[m.chart[v]], uv[v]);
  for (size_t v = 0; v < uv.size(); ++v)
    if (m.chart[v] == 1) uv[v] += lo[0] - lo[1];
  EXPECT_GT(OverlappingTexels(m, uv, 256), 0);
}

// The doorways of the house with the room a player or the enemy needs on both sides of them.
struct Lane {
  double x0, z0, x1, z1;
};

TEST(HouseFurniture, NoPieceStandsInADoorwayOrTheRoomJustInsideIt) {
  Level level = LoadLevel();
  const levelgen::Area& house = level.areas[0];
  ASSERT_EQ(house.kind, "house");
  std::vector<Lane> lanes;
  for (auto& o : house.openings) {
    if (o.kind == "window") continue;
    // The gap itself and 0.7 m in front of it on both sides: a 0.3 m agent turning through.
    bool alongX = std::abs(o.z0 - o.z1) < 1e-6;
    if (alongX) lanes.push_back({std::min(o.x0, o.x1), o.z0 - 0.7, std::max(o.x0, o.x1), o.z0 + 0.7});
    else lanes.push_back({o.x0 - 0.7, std::min(o.z0, o.z1), o.x0 + 0.7, std::max(o.z0, o.z1)});
  }
  ASSERT_GE(lanes.size(), 14u);
  int pieces = 0;
  for (auto& b : house.boxes) {
    if (b.mesh.empty() || !b.collider || b.name == "Fence") continue;
    ++pieces;
    meshgen::Piece piece;
    meshgen::BuildPiece(levelgen::FurniturePiece(b.mesh), {float(b.size.x), float(b.size.y), float(b.size.z)}, piece);
    EXPECT_FALSE(piece.colliders.empty()) << b.name;
    Mat4 frame = levelgen::PieceFrame(b);
    for (auto& c : piece.colliders) {
      Vec3 lo(1e9f), hi(-1e9f);
      for (int k = 0; k < 8; ++k) {
        Vec3 corner = c.center + c.size * 0.5f * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
        Vec3 w(frame * Vec4(corner, 1));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
      }
      for (auto& l : lanes)
        EXPECT_FALSE(lo.x < l.x1 - 0.01 && hi.x > l.x0 + 0.01 && lo.z < l.z1 - 0.01 && hi.z > l.z0 + 0.01)
            << b.name << " (layout line " << b.line << ") stands in the doorway lane " << l.x0 << " " << l.z0 << " - "
            << l.x1 << " " << l.z1;
    }
  }
  EXPECT_GE(pieces, 20);
}

}  // namespace
}  // namespace murkel
