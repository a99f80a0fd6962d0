#pragma once
// Furniture in the level: the blocks that name a piece of the mesh tool's catalogue. Each room's
// pieces are drawn as one mesh per material (the batch), so a furnished room costs a few draw
// calls; each piece keeps its own colliders on its own object.
#include <string>
#include <vector>

#include "tools/levelgen/Level.h"
#include "tools/meshgen/Pieces.h"

namespace murkel::levelgen {

// A layout's furniture mesh is written "furniture/<piece>".
inline const char* const kFurniturePrefix = "furniture/";

struct FurnitureMember {
  const Box* box;
  bool trim;  // its trim part (else its main part)
};

struct FurnitureBatch {
  std::string id;        // scene id of the object that draws it
  std::string name;      // "Furniture (Living Room, fabric)"
  std::string material;  // render material
  std::string meshPath;  // under the generated content folder
  std::vector<FurnitureMember> members;
};

// The piece a "furniture/<piece>" name means, or "" when it is not one of the catalogue's.
std::string FurniturePiece(const std::string& mesh);
// The catalogue's names, for error messages: "armchair, basin, ...".
std::string FurniturePieceList();

// Every batch of an area, in layout order of their first piece.
std::vector<FurnitureBatch> FurnitureBatches(const Area& area);

// The plain boxes of an area (walls, floors, ceilings, steps, blocks without a piece) drawn
// together per material and per cell of a grid over the area, so that a house seen whole from the
// yard costs a few dozen draw calls and a view of one room still leaves the far cells culled.
// Boxes larger than a cell (the yard, the fence) keep their own renderer. Members are boxes only
// (trim is false).
inline constexpr double kStructureCell = 8.0;
std::vector<FurnitureBatch> StructureBatches(const Area& area);
bool InStructureBatch(const Box& box);

// The mesh of a batch of either kind, in area coordinates; with `firstTriangles`, where each
// member's triangles start in it (one entry per member, and the total at the end).
meshgen::MeshData BatchMesh(const FurnitureBatch& batch, std::vector<int>* firstTriangles = nullptr);

// Where the model of a place drawn with a furniture mesh is written.
std::string PlaceMeshPath(const Place& place);

// The piece frame of a block: its footprint's middle on its base, turned by its yaw.
Mat4 PieceFrame(const Box& box);

}  // namespace murkel::levelgen
