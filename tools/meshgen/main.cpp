// murkel_meshgen: builds the meshes the level layout draws with, into the build tree: one mesh
// per room and material for the furniture blocks, one per grid cell and material for the plain
// boxes, one per place drawn with a piece.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "tools/levelgen/Furniture.h"
#include "tools/levelgen/LevelGen.h"
#include "tools/meshgen/MeshFile.h"

namespace {

using namespace murkel;

bool Write(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Unchanged files keep their time, so nothing that reads them is rebuilt for nothing.
  {
    std::ifstream in(path, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in && old == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) std::fprintf(stderr, "murkel_meshgen: %s: cannot be written\n", path.string().c_str());
  return static_cast<bool>(out);
}

Vec3 SizeOf(const levelgen::V3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the furniture meshes of content/levels/house.layout"};
  std::string layout = std::string(MURKEL_SOURCE_DIR) + "/content/levels/house.layout", out;
  app.add_option("--layout", layout, "the layout file");
  app.add_option("--out", out, "the generated content folder (meshes/ goes under it)")->required();
  CLI11_PARSE(app, argc, argv);
  levelgen::Level level;
  std::string error;
  if (!levelgen::LoadLayoutFile(layout, level, error)) {
    std::fprintf(stderr, "murkel_meshgen: %s\n", error.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  bool ok = true;
  int files = 0;
  long long triangles = 0;
  for (auto& area : level.areas) {
    std::vector<levelgen::FurnitureBatch> batches = levelgen::StructureBatches(area);
    for (auto& batch : levelgen::FurnitureBatches(area)) batches.push_back(batch);
    for (auto& batch : batches) {
      meshgen::MeshData mesh = levelgen::BatchMesh(batch);
      ok = Write(fs::path(out) / batch.meshPath, meshgen::MeshFileText(mesh)) && ok;
      ++files;
      triangles += mesh.triangleCount();
    }
    for (auto& p : area.places) {
      if (!p.visual || levelgen::FurniturePiece(p.visual->mesh).empty()) continue;
      // A place's model is a unit box scaled to its size: the piece is built at that size and
      // brought back to the unit box around its middle.
      Vec3 size = SizeOf(p.visual->size);
      meshgen::Piece piece;
      meshgen::BuildPiece(levelgen::FurniturePiece(p.visual->mesh), size, piece);
      meshgen::MeshData mesh;
      Mat4 unit = glm::scale(Mat4(1), 1.f / size) * meshgen::Translate({0, -size.y / 2, 0});
      mesh.Append(piece.main, unit);
      mesh.Append(piece.trim, unit);
      ok = Write(fs::path(out) / levelgen::PlaceMeshPath(p), meshgen::MeshFileText(mesh)) && ok;
      ++files;
      triangles += mesh.triangleCount();
    }
  }
  if (!ok) return 1;
  std::printf("murkel_meshgen: %d meshes, %lld triangles, in %s/meshes\n", files, triangles, out.c_str());
  return 0;
}
