#pragma once
// Writing a generated mesh in the game's mesh file format (platform/render/Mesh.h).
#include <string>

#include "tools/meshgen/MeshBuilder.h"

namespace murkel::meshgen {

// The file's text: the mesh with its normals, texture coordinates and lightmap coordinates
// packed from its charts.
std::string MeshFileText(const MeshData& mesh);

}  // namespace murkel::meshgen
