/*
 * Serialises a figure to one JSON string in memory, then writes that string out in a single go.
 * Positions, normals, colours and blend-shape deltas all pass through the same array and number
 * writers, so they share one rounding to thousandths. A blend shape is stored sparsely, as a list
 * of vertex indices and a parallel list of deltas.
 */
#include "tools/figuregen/FigureFile.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace murkel::figures {

namespace {
// Millimetres for positions, three decimals for the rest: enough for a figure, and short.
void Num(std::string& out, float v, float scale) {
  long q = std::lround(static_cast<double>(v) * scale);
  char buf[32];
  // Since q is an integer, a tiny negative such as -0.0004 ends up here as "0" and not as "-0".
  if (q == 0) {
    out += '0';
    return;
  }
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(q) / scale);
  std::string s(buf);
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point ends the loop above before it can eat whole digits: 10 goes from "10.000" to "10."
  // to "10".
  if (!s.empty() && s.back() == '.') s.pop_back();
  out += s;
}

template <class V>
void Vectors(std::string& out, const char* key, const std::vector<V>& values, int n) {
  out += '"';
  out += key;
  out += "\":[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += '[';
    for (int k = 0; k < n; ++k) {
      if (k) out += ',';
      Num(out, values[i][k], 1000.f);
    }
    out += ']';
  }
  out += ']';
}
}  // namespace

std::string FigureJson(const Figure& f) {
  std::string out = "{";
  Vectors(out, "vertices", f.positions, 3);
  out += ',';
  Vectors(out, "normals", f.normals, 3);
  out += ',';
  Vectors(out, "colors", f.colors, 4);
  out += ",\"indices\":[";
  for (size_t i = 0; i < f.indices.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(f.indices[i]);
  }
  out += ']';
  if (!f.shapes.empty()) {
    out += ",\"blendShapes\":[";
    for (size_t s = 0; s < f.shapes.size(); ++s) {
      if (s) out += ',';
      std::vector<Vec3> deltas;
      out += "{\"name\":\"" + f.shapes[s].name + "\",\"vertices\":[";
      bool first = true;
      for (size_t i = 0; i < f.shapes[s].deltas.size(); ++i) {
        const Vec3& d = f.shapes[s].deltas[i];
        // Skips what would be written as [0,0,0].
        if (std::lround(d.x * 1000.f) == 0 && std::lround(d.y * 1000.f) == 0 && std::lround(d.z * 1000.f) == 0)
          continue;
        if (!first) out += ',';
        first = false;
        out += std::to_string(i);
        // Kept in step with the index just written: if only vertices 1 and 3 move, the lists are
        // [1,3] and two deltas.
        deltas.push_back(d);
      }
      out += "],";
      Vectors(out, "deltas", deltas, 3);
      out += '}';
    }
    out += ']';
  }
  out += "}\n";
  return out;
}

bool WriteFigure(const Figure& figure, const std::string& path, std::string& error) {
  std::ofstream file(path, std::ios::binary);
  file << FigureJson(figure);
  // A failed open leaves the stream in a failed state too, so this one test covers both.
  if (!file) {
    error = path + ": cannot write the figure";
    return false;
  }
  return true;
}

}  // namespace murkel::figures
