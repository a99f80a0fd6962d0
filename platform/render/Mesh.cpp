/*
 * Loads meshes from JSON or by built-in shape name, checks them and works out what the file leaves
 * to be derived. LoadFile picks the source; FromJsonText reads the arrays, spreads sparse blend
 * shapes out to one delta per vertex, then validates, and only after that computes normals, bounds
 * and the moved-vertex lists. That order matters, since the later steps rely on matching array
 * sizes and valid indices. Failures return null with a text that names the place.
 */
#include "platform/render/Mesh.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace murkel {

// Must be called again after vertices or blend shapes change, since the result is stored. A mesh
// without vertices gets default bounds.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 mn = vertices[0], mx = vertices[0];
  for (const Vec3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  // Blend shapes can move vertices outside the rest pose: the bounds hold every shape at full weight.
  for (const BlendShape& s : blendShapes)
    for (size_t i = 0; i < s.deltaVertices.size() && i < vertices.size(); ++i) {
      // A vertex at y = 1 with a delta of 0.5 stretches the top to 1.5, while the rest pose stays
      // inside because it was folded in first.
      mn = glm::min(mn, vertices[i] + s.deltaVertices[i]);
      mx = glm::max(mx, vertices[i] + s.deltaVertices[i]);
    }
  bounds_ = Bounds::FromMinMax(mn, mx);
}

// Gives smooth normals: each triangle adds its normal to its three corners, and the sums are
// normalised at the end. Vertices that share a position but not an index are not smoothed
// together.
void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0));
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    // This can run on a mesh that was never validated, so triangles with an index out of range are
    // passed over.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalised on purpose of weighting: the cross product's length is twice the
    // triangle's area, so large triangles pull the shared normal harder than slivers.
    Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += n, normals[b] += n, normals[c] += n;
  }
  // Vertices without a triangle, or whose normals cancel out, have a zero sum that cannot be
  // normalised; they get straight up instead.
  for (Vec3& n : normals) n = glm::length2(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
}

// The first match wins when two shapes share a name; -1 means none.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
  for (size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == shapeName) return static_cast<int>(i);
  return -1;
}

// Checks sizes and index ranges only, and stops at the first problem. Blend shapes must already
// hold one delta per vertex, so sparse ones have to be spread out beforehand.
bool Mesh::Validate(std::string& error) const {
  size_t n = vertices.size();
  auto sized = [&](size_t got, const char* what) {
    // An empty attribute array is valid and means the mesh does not have that attribute.
    if (got == 0 || got == n) return true;
    error = std::string(what) + " has " + std::to_string(got) + " entries for " + std::to_string(n) + " vertices";
    return false;
  };
  if (!sized(normals.size(), "normals") || !sized(uv0.size(), "uv0") || !sized(uv1.size(), "uv1") ||
      !sized(colors.size(), "colors"))
    return false;
  if (indices.size() % 3 != 0) {
    error = "indices: " + std::to_string(indices.size()) + " is not a multiple of 3";
    return false;
  }
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= n) {
      error = "indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) + " is beyond the " +
              std::to_string(n) + " vertices";
      return false;
    }
  for (size_t s = 0; s < blendShapes.size(); ++s) {
    if (blendShapes[s].deltaVertices.size() != n) {
      error = "blendShapes[" + std::to_string(s) + "] (" + blendShapes[s].name + "): " +
              std::to_string(blendShapes[s].deltaVertices.size()) + " deltas for " + std::to_string(n) + " vertices";
      return false;
    }
    if (!blendShapes[s].deltaNormals.empty() && blendShapes[s].deltaNormals.size() != n) {
      error = "blendShapes[" + std::to_string(s) + "] (" + blendShapes[s].name + "): normal deltas do not match the vertices";
      return false;
    }
  }
  return true;
}

namespace {
using nlohmann::json;

// An absent key succeeds with an empty result unless it is required. Each entry must have exactly
// N numbers: for N = 3, [1, 2] is refused rather than padded. On failure the entries read so far
// stay in the output.
template <int N>
bool ReadVectors(const json& doc, const char* key, std::vector<glm::vec<N, float>>& out, bool required,
                 std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) {
    if (required) error = std::string("missing \"") + key + "\"";
    return !required;
  }
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" is not an array";
    return false;
  }
  out.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const json& e = (*it)[i];
    if (!e.is_array() || e.size() != N) {
      error = std::string(key) + "[" + std::to_string(i) + "] is not an array of " + std::to_string(N) + " numbers";
      return false;
    }
    glm::vec<N, float> v;
    for (int k = 0; k < N; ++k) {
      if (!e[static_cast<size_t>(k)].is_number()) {
        error = std::string(key) + "[" + std::to_string(i) + "][" + std::to_string(k) + "] is not a number";
        return false;
      }
      v[k] = e[static_cast<size_t>(k)].get<float>();
    }
    out.push_back(v);
  }
  return true;
}
}  // namespace

std::shared_ptr<Mesh> Mesh::FromJsonText(const std::string& text, const std::string& where, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = where + ": not a JSON object";
    return nullptr;
  }
  auto mesh = std::make_shared<Mesh>();
  std::string why;
  // The chain stops at the first failure, so the reason belongs to the array that failed.
  if (!ReadVectors<3>(doc, "vertices", mesh->vertices, true, why) ||
      !ReadVectors<3>(doc, "normals", mesh->normals, false, why) || !ReadVectors<2>(doc, "uv0", mesh->uv0, false, why) ||
      !ReadVectors<2>(doc, "uv1", mesh->uv1, false, why) || !ReadVectors<4>(doc, "colors", mesh->colors, false, why)) {
    error = where + ": " + why;
    return nullptr;
  }
  auto idx = doc.find("indices");
  if (idx == doc.end() || !idx->is_array()) {
    error = where + ": missing \"indices\" array";
    return nullptr;
  }
  for (size_t i = 0; i < idx->size(); ++i) {
    const json& e = (*idx)[i];
    if (!e.is_number_integer() || e.get<int64_t>() < 0) {
      error = where + ": indices[" + std::to_string(i) + "] is not a non-negative integer";
      return nullptr;
    }
    mesh->indices.push_back(static_cast<uint32_t>(e.get<int64_t>()));
  }
  if (auto bs = doc.find("blendShapes"); bs != doc.end()) {
    if (!bs->is_array()) {
      error = where + ": \"blendShapes\" is not an array";
      return nullptr;
    }
    for (size_t s = 0; s < bs->size(); ++s) {
      const json& e = (*bs)[s];
      std::string at = "blendShapes[" + std::to_string(s) + "]";
      if (!e.is_object()) {
        error = where + ": " + at + " is not an object";
        return nullptr;
      }
      BlendShape shape;
      shape.name = e.value("name", std::string());
      if (!ReadVectors<3>(e, "deltas", shape.deltaVertices, true, why) ||
          !ReadVectors<3>(e, "normalDeltas", shape.deltaNormals, false, why)) {
        error = where + ": " + at + ": " + why;
        return nullptr;
      }
      // With "vertices" [5, 2] and deltas [d0, d1], vertex 5 gets d0, vertex 2 gets d1 and the
      // others get zero. If a vertex is listed twice, its last delta stands.
      if (auto listed = e.find("vertices"); listed != e.end()) {
        // Sparse: one delta per listed vertex, spread out to one per vertex.
        if (!listed->is_array() || listed->size() != shape.deltaVertices.size() || !shape.deltaNormals.empty()) {
          error = where + ": " + at + ": \"vertices\" must list one vertex per delta (and no normal deltas)";
          return nullptr;
        }
        std::vector<Vec3> full(mesh->vertices.size(), Vec3(0));
        for (size_t i = 0; i < listed->size(); ++i) {
          const json& v = (*listed)[i];
          if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() >= static_cast<int64_t>(full.size())) {
            error = where + ": " + at + ": vertices[" + std::to_string(i) + "] is not a vertex index";
            return nullptr;
          }
          full[static_cast<size_t>(v.get<int64_t>())] = shape.deltaVertices[i];
        }
        shape.deltaVertices = std::move(full);
      }
      mesh->blendShapes.push_back(std::move(shape));
    }
  }
  // Nothing before this has compared the triangle indices with the vertex count.
  if (!mesh->Validate(why)) {
    error = where + ": " + why;
    return nullptr;
  }
  // Normals from the file are kept as they are.
  if (mesh->normals.empty()) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  for (BlendShape& shape : mesh->blendShapes) {
    for (size_t i = 0; i < shape.deltaVertices.size(); ++i)
      if (shape.deltaVertices[i] != Vec3(0)) shape.movedVertices.push_back(static_cast<uint32_t>(i));
    // The list is kept only while it covers at most half the vertices: of 100, 50 moved keeps it
    // and 51 clears it. An empty list can thus mean many moved vertices as well as none.
    if (shape.movedVertices.size() * 2 > shape.deltaVertices.size()) shape.movedVertices.clear();
  }
  return mesh;
}

std::shared_ptr<Mesh> Mesh::LoadFile(const std::string& absolutePath, std::string& error) {
  // Generated shapes are named by path, so scenes refer to them like any other mesh.
  const std::string builtin = "/builtin/";
  // Everything after the last "/builtin/" is the shape's name, so "content/builtin/box" gives
  // "box". Such a path never reaches the disk, even if a file exists there.
  if (auto at = absolutePath.rfind(builtin); at != std::string::npos) {
    std::string shapeName = absolutePath.substr(at + builtin.size());
    Primitive shape;
    if (!PrimitiveByName(shapeName, shape)) {
      error = absolutePath + ": no builtin mesh named \"" + shapeName +
              "\" (box, quad, plane, cylinder, capsule, sphere)";
      return nullptr;
    }
    return CreatePrimitive(shape);
  }
  std::ifstream in(absolutePath, std::ios::binary);
  if (!in) {
    error = absolutePath + ": cannot open mesh file";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto mesh = FromJsonText(ss.str(), absolutePath, error);
  // FromJsonText uses the path only in its error texts, so the name is set here.
  if (mesh) mesh->name = absolutePath;
  return mesh;
}

}  // namespace murkel
