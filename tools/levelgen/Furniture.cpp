/*
 * Groups an area's boxes into batches that can each be drawn as one mesh, and builds those meshes.
 * Boxes that name a piece are grouped by room and material, plain ones by grid cell and material,
 * so no box lands in both kinds. Both groupings keep a map from key to index in the result, which
 * leaves the batches in the order their first member appears. Members point into the area's own
 * box list, so the area must stay alive and its boxes unmoved until BatchMesh has run.
 */
#include "tools/levelgen/Furniture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace murkel::levelgen {
namespace {
std::string Slug(const std::string& s) {
  std::string out;
  for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  return out;
}
}  // namespace

std::string FurniturePiece(const std::string& mesh) {
  const std::string prefix = kFurniturePrefix;
  if (mesh.rfind(prefix, 0) != 0) return "";
  std::string piece = mesh.substr(prefix.size());
  // The search is binary, so the catalogue's names must be in ascending order or existing pieces
  // would be missed.
  const auto& names = meshgen::PieceNames();
  return std::binary_search(names.begin(), names.end(), piece) ? piece : "";
}

std::string FurniturePieceList() {
  std::string out;
  for (auto& n : meshgen::PieceNames()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

std::vector<FurnitureBatch> FurnitureBatches(const Area& area) {
  std::vector<FurnitureBatch> batches;
  std::map<std::string, size_t> byKey;
  auto roomOf = [&](const Box& b) -> std::string {
    // The first zone that holds the box's centre wins, so zone order matters where zones overlap.
    // The margins (0.1 sideways, 0.5 below) catch pieces standing at a wall or slightly under the
    // floor.
    for (auto& z : area.zones)
      if (std::abs(b.center.x - z.center.x) <= z.size.x / 2 + 0.1 && std::abs(b.center.z - z.center.z) <= z.size.z / 2 + 0.1 &&
          b.center.y >= z.center.y - z.size.y / 2 - 0.5 && b.center.y <= z.center.y + z.size.y / 2)
        return z.label;
    return "Grounds";
  };
  for (auto& b : area.boxes) {
    if (b.mesh.empty()) continue;
    std::string room = roomOf(b);
    meshgen::Piece piece;
    meshgen::BuildPiece(FurniturePiece(b.mesh), {static_cast<float>(b.size.x), static_cast<float>(b.size.y), static_cast<float>(b.size.z)}, piece);
    for (bool trim : {false, true}) {
      if ((trim ? piece.trim : piece.main).indices.empty()) continue;
      std::string material = trim ? b.trim : b.material;
      std::string key = Slug(room) + "_" + material;
      auto it = byKey.find(key);
      if (it == byKey.end()) {
        FurnitureBatch batch;
        batch.id = area.id + "_furniture_" + key;
        batch.name = "Furniture (" + room + ", " + material + ")";
        batch.material = material;
        batch.meshPath = "meshes/furniture/" + batch.id + ".json";
        // The map stores the index the batch is about to get, so this must come before the
        // push_back. An index stays right when the vector grows, a pointer would not.
        it = byKey.emplace(key, batches.size()).first;
        batches.push_back(batch);
      }
      batches[it->second].members.push_back({&b, trim});
    }
  }
  return batches;
}

bool InStructureBatch(const Box& b) {
  // The limit is 8 * 1.5 = 12 m on the longer horizontal side; height does not count.
  return b.mesh.empty() && b.render && std::max(b.size.x, b.size.z) <= kStructureCell * 1.5;
}

std::vector<FurnitureBatch> StructureBatches(const Area& area) {
  std::vector<FurnitureBatch> batches;
  std::map<std::string, size_t> byKey;
  for (auto& b : area.boxes) {
    if (!InStructureBatch(b)) continue;
    // Rounding down keeps negative coordinates in their own cells: x = -3 gives -3 / 8 = -0.375,
    // so cell -1, written "m1" in the id.
    int cx = static_cast<int>(std::floor(b.center.x / kStructureCell)), cz = static_cast<int>(std::floor(b.center.z / kStructureCell));
    std::string cell = std::to_string(cx) + "_" + std::to_string(cz);
    for (auto& c : cell)
      if (c == '-') c = 'm';
    std::string key = cell + "_" + b.material;
    auto it = byKey.find(key);
    if (it == byKey.end()) {
      FurnitureBatch batch;
      batch.id = area.id + "_structure_" + key;
      batch.name = "Structure (" + b.material + ", cell " + cell + ")";
      batch.material = b.material;
      batch.meshPath = "meshes/structure/" + batch.id + ".json";
      it = byKey.emplace(key, batches.size()).first;
      batches.push_back(batch);
    }
    batches[it->second].members.push_back({&b, false});
  }
  return batches;
}

meshgen::MeshData BatchMesh(const FurnitureBatch& batch, std::vector<int>* firstTriangles) {
  meshgen::MeshData mesh;
  for (auto& m : batch.members) {
    // Entries are appended to whatever the caller's list holds. Member i covers the triangles from
    // entry i up to entry i + 1.
    if (firstTriangles) firstTriangles->push_back(mesh.triangleCount());
    const Box& b = *m.box;
    Vec3 size(static_cast<float>(b.size.x), static_cast<float>(b.size.y), static_cast<float>(b.size.z));
    if (b.mesh.empty()) {
      Vec3 c(static_cast<float>(b.center.x), static_cast<float>(b.center.y), static_cast<float>(b.center.z));
      // A plain box is built around its own middle and moved to its centre, while a piece below is
      // placed by the middle of its base.
      mesh.Append(meshgen::BevelBox(-size * 0.5f, size * 0.5f, 0),
                  meshgen::Translate(c) * meshgen::RotateY(static_cast<float>(b.yaw)));
      continue;
    }
    meshgen::Piece piece;
    meshgen::BuildPiece(FurniturePiece(b.mesh), size, piece);
    mesh.Append(m.trim ? piece.trim : piece.main, PieceFrame(b));
  }
  if (firstTriangles) firstTriangles->push_back(mesh.triangleCount());
  return mesh;
}

std::string PlaceMeshPath(const Place& place) { return "meshes/furniture/" + place.id + ".json"; }

Mat4 PieceFrame(const Box& b) {
  Vec3 origin(static_cast<float>(b.center.x), static_cast<float>(b.center.y - b.size.y / 2), static_cast<float>(b.center.z));
  return meshgen::Translate(origin) * meshgen::RotateY(static_cast<float>(b.yaw));
}

}  // namespace murkel::levelgen
