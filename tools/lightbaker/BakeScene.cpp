// Reading the generated scene for the bake: transforms composed up the parent
// chain, meshes and materials loaded the way the game loads them.
#include "tools/lightbaker/BakeScene.h"

#include <cstdio>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Asset.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace murkel::lightbaker {
namespace {

using json = nlohmann::json;

// Turns the scene's JSON into flat lists of world-space surfaces and lights, and hashes those
// lists. ReadBakeScene goes over the objects twice: the first pass stores local transforms by id,
// the second composes world matrices, so a parent may be listed after its child. Static mesh
// renderers go through AddSurface and lights through AddLight, both of which append to the
// BakeScene. The first failure ends the read and leaves whatever was already appended. Meshes and
// materials are cached by path for the life of the process, without a lock.
struct SceneObject {
  // Points into the parsed document, which has to stay alive and unchanged while the map is in
  // use.
  const json *j = nullptr;
  std::string parent;
  bool isStatic = false;
  Mat4 local{1};
  // Mutable so that WorldOf can store its result through the const references it walks.
  mutable bool worldDone = false;
  mutable Mat4 world{1};
};

Vec3 ReadVec3(const json &v, Vec3 fallback) {
  if (!v.is_array() || v.size() != 3)
    return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Four numbers are a quaternion in x, y, z, w order, while the constructor takes w first, hence
// v[3] in front. Another array is read as Euler angles, and a value that is no array, such as null
// for a missing key, gives the identity.
Quat ReadRotation(const json &v) {
  if (!v.is_array())
    return Quat(1, 0, 0, 0);
  if (v.size() == 4)
    return glm::normalize(Quat(v[3].get<float>(), v[0].get<float>(),
                               v[1].get<float>(), v[2].get<float>()));
  return math::Euler(ReadVec3(v, Vec3(0)));
}

// Leaves c untouched when it returns false, so the caller's default survives. "#ff8000" becomes
// (1, 0.502, 0, 1); arrays are taken as they stand, without scaling or clamping.
bool ReadColor(const json &v, Color &c) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0;
    if (s.size() != 7 || s[0] != '#' ||
        std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
      return false;
    c = {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f,
         static_cast<float>(b) / 255.f, 1};
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    c = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
         v.size() == 4 ? v[3].get<float>() : 1.f};
    return true;
  }
  return false;
}

// Parent's world times own local, computed once per object. The recursion ends at an object whose
// parent id is not in the map, so parent links must not form a loop. A child at x = 1 under an
// unrotated, unscaled parent at x = 2 ends up at x = 3.
const Mat4 &WorldOf(const std::map<std::string, SceneObject> &objects,
                    const SceneObject &o) {
  if (!o.worldDone) {
    auto p = objects.find(o.parent);
    o.world =
        p == objects.end() ? o.local : WorldOf(objects, p->second) * o.local;
    o.worldDone = true;
  }
  return o.world;
}

std::shared_ptr<Mesh> LoadMesh(const std::string &path, std::string &error) {
  static std::map<std::string, std::shared_ptr<Mesh>> cache;
  if (auto it = cache.find(path); it != cache.end())
    return it->second;
  std::shared_ptr<Mesh> mesh;
  Mesh::Primitive shape;
  // The prefix is eight characters long, which is what substr cuts off. A builtin name that no
  // primitive answers to falls through to the file loader, which then supplies the error text.
  if (path.rfind("builtin/", 0) == 0 &&
      Mesh::PrimitiveByName(path.substr(8), shape))
    mesh = Mesh::CreatePrimitive(shape);
  else
    mesh = Mesh::LoadFile(ContentPath(path), error);
  // Only successes are cached, so a path that failed is tried again and fills in the error again.
  if (mesh)
    cache[path] = mesh;
  return mesh;
}

std::shared_ptr<Material> LoadMaterial(const std::string &path,
                                       std::string &error) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  if (auto it = cache.find(path); it != cache.end())
    return it->second;
  auto m = Material::LoadFile(ContentPath(path), error);
  if (m)
    cache[path] = m;
  return m;
}

bool AddSurface(const std::string &id, const json &renderer, const Mat4 &world,
                BakeScene &scene, const std::string &file, std::string &error) {
  if (!renderer.contains("mesh") || !renderer["mesh"].is_string())
    return true; // a probe: nothing drawn
  std::string meshPath = renderer["mesh"].get<std::string>();
  std::string why;
  auto mesh = LoadMesh(meshPath, why);
  if (!mesh) {
    error = file + ": object '" + id + "': mesh '" + meshPath + "': " + why;
    return false;
  }
  // Later steps index positions, normals and lightmap coordinates with the same vertex number, so
  // the counts have to agree.
  const auto &uvs = mesh->lightmapUVs();
  if (uvs.size() != mesh->vertices.size()) {
    error = file + ": object '" + id + "': mesh '" + meshPath +
            "' has no lightmap coordinates (uv1 or uv0)";
    return false;
  }
  BakeSurface s;
  s.objectId = id;
  // The first material stands for the whole surface. Without one the surface keeps its defaults:
  // white, lightmapped and blocking light.
  if (renderer.contains("materials") && renderer["materials"].is_array() &&
      !renderer["materials"].empty()) {
    std::string matPath = renderer["materials"][0].get<std::string>();
    auto m = LoadMaterial(matPath, why);
    if (!m) {
      error =
          file + ": object '" + id + "': material '" + matPath + "': " + why;
      return false;
    }
    if (m->HasProperty("_Color"))
      s.albedo = m->GetColor("_Color");
    if (m->HasProperty("_EmissionColor"))
      s.emission = m->GetColor("_EmissionColor");
    // Transparent surfaces get no chart and stop no rays. An opaque unlit one gets no chart
    // either, but still casts shadows.
    bool transparent = s.albedo.a < 0.999f ||
                       m->shader.find("Transparent") != std::string::npos;
    bool unlit = m->shader.find("Unlit") != std::string::npos;
    s.lightmapped = !transparent && !unlit;
    s.occludes = !transparent;
  }
  // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1, 1),
  // normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched edge (2, -1, 0);
  // the plain matrix would give (2, 1, 0), which is not.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
  s.positions.reserve(mesh->vertices.size());
  for (size_t i = 0; i < mesh->vertices.size(); ++i) {
    s.positions.push_back(Vec3(world * Vec4(mesh->vertices[i], 1)));
    Vec3 n = i < mesh->normals.size() ? normalMatrix * mesh->normals[i]
                                      : Vec3(0, 1, 0);
    float len = glm::length(n);
    s.normals.push_back(len > 0 ? n / len : Vec3(0, 1, 0));
  }
  s.lightmapUVs = uvs;
  s.indices = mesh->indices;
  scene.surfaces.push_back(std::move(s));
  return true;
}

bool AddLight(const std::string &id, const json &c, const Mat4 &world,
              BakeScene &scene, const std::string &file, std::string &error) {
  if (c.value("enabled", true) == false)
    return true;
  // Real-time-only lights are not baked; the others are (the scene's lamps and
  // the moon).
  if (c.value("lightmapBakeType", std::string("Realtime")) == "Realtime")
    return true;
  BakeLight l;
  l.objectId = id;
  std::string type = c.value("lightType", std::string("Point"));
  // An unknown or missing type counts as a point light.
  l.kind = type == "Directional" ? BakeLight::Kind::Directional
           : type == "Spot"      ? BakeLight::Kind::Spot
                                 : BakeLight::Kind::Point;
  l.position = Vec3(world[3]);
  // Local +z is the shining direction. The zero w leaves out the translation, and normalizing
  // takes out the parents' scale.
  l.forward = glm::normalize(Vec3(world * Vec4(0, 0, 1, 0)));
  if (c.contains("color") && !ReadColor(c["color"], l.color)) {
    error = file + ": object '" + id +
            "': Light field 'color': expected \"#rrggbb\" or [r, g, b(, a)]";
    return false;
  }
  l.intensity = c.value("intensity", 1.f);
  l.range = c.value("range", 10.f);
  l.spotAngle = c.value("spotAngle", 30.f);
  scene.lights.push_back(l);
  return true;
}

} // namespace

bool ReadBakeScene(const std::string &scenePath, BakeScene &scene,
                   std::string &error) {
  std::ifstream in(scenePath, std::ios::binary);
  if (!in) {
    error = scenePath + ": cannot be read";
    return false;
  }
  json doc;
  try {
    doc = json::parse(in);
  } catch (const json::exception &e) {
    error = scenePath + ": not valid JSON (" + e.what() + ")";
    return false;
  }
  if (!doc.contains("objects") || !doc["objects"].is_array()) {
    error = scenePath + ": no 'objects' list";
    return false;
  }
  // The map serves parent lookups; the separate list keeps file order, which fixes the surface
  // indices, the chart order and the fingerprint. Ids have to be unique, since the map holds one
  // entry per id.
  std::map<std::string, SceneObject> objects;
  std::vector<std::string> order;
  for (const json &o : doc["objects"]) {
    std::string id = o.value("id", std::string());
    SceneObject so;
    so.j = &o;
    so.parent = o.value("parent", std::string());
    so.isStatic = o.value("static", false);
    Vec3 p = ReadVec3(o.value("position", json()), Vec3(0));
    Vec3 s = ReadVec3(o.value("scale", json()), Vec3(1));
    Quat r = ReadRotation(o.value("rotation", json()));
    // Applied right to left: scale, then rotation, then translation.
    so.local =
        glm::translate(Mat4(1), p) * glm::mat4_cast(r) * glm::scale(Mat4(1), s);
    objects[id] = so;
    order.push_back(id);
  }
  for (const std::string &id : order) {
    const SceneObject &o = objects[id];
    if (!o.j->contains("components"))
      continue;
    for (const json &c : (*o.j)["components"]) {
      std::string type = c.value("type", std::string());
      // Only renderers have to be static; a light is considered whatever its object's flag says.
      if (type == "MeshRenderer" && o.isStatic) {
        if (!AddSurface(id, c, WorldOf(objects, o), scene, scenePath, error))
          return false;
      } else if (type == "Light") {
        if (!AddLight(id, c, WorldOf(objects, o), scene, scenePath, error))
          return false;
      }
    }
  }
  return true;
}

std::string BakeInputFingerprint(const BakeScene &scene) {
  // FNV-1a over the values as printed to six digits: stable across machines,
  // blind to noise below what the scene file itself can hold.
  uint64_t h = 1469598103934665603ull;
  auto text = [&](const std::string &s) {
    for (unsigned char ch : s)
      h = (h ^ ch) * 1099511628211ull;
    // An end mark after each string, so that "ab", "c" and "a", "bc" do not hash alike.
    h = (h ^ 0xffu) * 1099511628211ull;
  };
  auto num = [&](float v) {
    char buf[32];
    // Negative zero would print as "-0" and change the hash, so both zeros go in as 0. A value
    // such as 0.1234567 is hashed as "0.123457".
    std::snprintf(buf, sizeof buf, "%.6g",
                  static_cast<double>(v) == 0.0 ? 0.0 : static_cast<double>(v));
    text(buf);
  };
  auto vec = [&](const Vec3 &v) { num(v.x), num(v.y), num(v.z); };
  auto col = [&](const Color &c) { num(c.r), num(c.g), num(c.b), num(c.a); };
  // The order of surfaces and lights is part of the hash: reordering the same objects gives
  // another fingerprint.
  for (const BakeSurface &s : scene.surfaces) {
    text(s.objectId);
    for (const Vec3 &p : s.positions)
      vec(p);
    for (const Vec2 &uv : s.lightmapUVs)
      num(uv.x), num(uv.y);
    for (uint32_t i : s.indices)
      text(std::to_string(i));
    col(s.albedo);
    col(s.emission);
    text(s.lightmapped ? "lm" : "rt");
  }
  for (const BakeLight &l : scene.lights) {
    text(l.objectId);
    text(std::to_string(static_cast<int>(l.kind)));
    vec(l.position);
    vec(l.forward);
    col(l.color);
    num(l.intensity), num(l.range), num(l.spotAngle);
  }
  // Sixteen hex digits and the terminator.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

} // namespace murkel::lightbaker
