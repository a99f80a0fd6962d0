#pragma once
// Lightmap coordinates for a generated mesh: its charts (MeshData::chart, sized in metres) packed
// into the unit square at one scale, so every chart gets the same texels per metre, with a
// gutter between charts that stays at least two texels wide in the baker's smallest chart.
#include <vector>

#include "tools/meshgen/MeshBuilder.h"

namespace murkel::meshgen {

// uv1 for every vertex of `mesh`, in [0, 1], charts apart from each other.
std::vector<Vec2> PackLightmapCharts(const MeshData& mesh);

}  // namespace murkel::meshgen
