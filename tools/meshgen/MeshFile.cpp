/*
 * Turns a mesh into brace-and-bracket text: each attribute becomes a list of number tuples that
 * ends in a comma, so the index list, which has none, must stay last.
 */
#include "tools/meshgen/MeshFile.h"

#include <cmath>
#include <cstdio>

#include "tools/meshgen/LightmapCharts.h"

namespace murkel::meshgen {
namespace {
void Number(std::string& out, float v, const char* format) {
  char buf[32];
  double d = static_cast<double>(v);
  // 5e-6 is half of the last place of "%.5f", the finest format used here: -0.000004 becomes 0 and
  // prints as 0.00000 rather than -0.00000.
  if (std::fabs(d) < 5e-6) d = 0;  // no "-0"
  std::snprintf(buf, sizeof buf, format, d);
  out += buf;
}
template <class V>
void List(std::string& out, const char* key, const std::vector<V>& values, int n, const char* format) {
  out += "\"";
  out += key;
  out += "\": [";
  for (size_t i = 0; i < values.size(); ++i) {
    out += i ? ",[" : "[";
    for (int k = 0; k < n; ++k) {
      if (k) out += ",";
      Number(out, values[i][k], format);
    }
    out += "]";
  }
  out += "],\n";
}
}  // namespace

std::string MeshFileText(const MeshData& mesh) {
  std::string out = "{\n";
  List(out, "vertices", mesh.positions, 3, "%.4f");
  List(out, "normals", mesh.normals, 3, "%.3f");
  List(out, "uv0", mesh.uv0, 2, "%.3f");
  List(out, "uv1", PackLightmapCharts(mesh), 2, "%.5f");
  out += "\"indices\": [";
  for (size_t i = 0; i < mesh.indices.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(mesh.indices[i]);
  }
  out += "]\n}\n";
  return out;
}

}  // namespace murkel::meshgen
