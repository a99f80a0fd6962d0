#pragma once
// The furniture catalogue: every piece the level layout can place, built at the size the layout
// gives it. A piece stands on its origin (the middle of its footprint on the floor), its width
// along x, its depth along z, its front towards +z. It has a main part in the layout line's
// material, a trim part in its trim material (legs, handles, books, leaves) and the few boxes that
// collide where it is solid.
#include <string>
#include <vector>

#include "tools/meshgen/MeshBuilder.h"

namespace murkel::meshgen {

struct ColliderBox {
  Vec3 center;  // piece frame
  Vec3 size;
};

struct Piece {
  MeshData main;
  MeshData trim;
  std::vector<ColliderBox> colliders;
};

// Builds the piece `name` at width, height, depth `size`; false when there is no such piece.
bool BuildPiece(const std::string& name, Vec3 size, Piece& out);
// Every name BuildPiece knows, sorted.
const std::vector<std::string>& PieceNames();

}  // namespace murkel::meshgen
