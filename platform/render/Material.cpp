/*
 * Keeps a material's named colours, floats and textures in three flat lists and builds materials
 * from JSON. Every setter goes through Put and then bumps version_, so a reader can compare
 * versions to notice a write. LoadFile reads the whole file and hands it to FromJsonText, which
 * fills a new material through those same setters and gives it up at the first bad entry, with the
 * reason in the error text.
 */
#include "platform/render/Material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Asset.h"
#include "platform/core/JsonFile.h"

namespace murkel {

namespace {
// A linear search by exact name. The pointer leads into the vector itself, so it holds only until
// the list next grows.
template <class V>
V* FindIn(std::vector<std::pair<std::string, V>>& list, const std::string& key) {
  for (auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<std::string, V>>& list, const std::string& key) {
  for (auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
// Overwrites in place when the name exists, so a name occurs once per list and keeps its position.
template <class V>
void Put(std::vector<std::pair<std::string, V>>& list, const std::string& key, V value) {
  if (V* v = FindIn(list, key))
    *v = std::move(value);
  else
    list.emplace_back(key, std::move(value));
}
}  // namespace

// The version rises even when the new value equals the old one.
void Material::SetColor(const std::string& property, const Color& c) {
  Put(colors_, property, c);
  ++version_;
}
Color Material::GetColor(const std::string& property) const {
  const Color* c = FindIn(colors_, property);
  return c ? *c : Color{0, 0, 0, 0};
}
void Material::SetFloat(const std::string& property, float v) {
  Put(floats_, property, v);
  ++version_;
}
float Material::GetFloat(const std::string& property) const {
  const float* v = FindIn(floats_, property);
  return v ? *v : 0.f;
}
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
  Put(textures_, property, std::move(texture));
  ++version_;
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto* t = FindIn(textures_, property);
  return t ? *t : nullptr;
}
// Tells a stored 0 or null texture from an absent property, which the getters cannot, as they
// return the same value for both.
bool Material::HasProperty(const std::string& property) const {
  return FindIn(colors_, property) || FindIn(floats_, property) || FindIn(textures_, property);
}

namespace {
using nlohmann::json;

// Takes #rrggbb or #rrggbbaa, in either letter case. "#ff8800" gives r = 255/255 = 1, g = 136/255,
// about 0.533, and b = 0. On failure the colour may be partly written, so callers must drop it.
bool ParseHex(const std::string& s, Color& c) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  auto byte = [&](size_t at, float& out) {
    unsigned v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      char ch = s[i];
      v *= 16;
      if (ch >= '0' && ch <= '9')
        v += static_cast<unsigned>(ch - '0');
      else if (ch >= 'a' && ch <= 'f')
        v += static_cast<unsigned>(ch - 'a' + 10);
      else if (ch >= 'A' && ch <= 'F')
        v += static_cast<unsigned>(ch - 'A' + 10);
      else
        return false;
    }
    out = static_cast<float>(v) / 255.f;
    return true;
  };
  // Set before the digits are read, so the seven-character form comes out opaque.
  c.a = 1;
  return byte(1, c.r) && byte(3, c.g) && byte(5, c.b) && (s.size() == 7 || byte(7, c.a));
}

// Array numbers are taken as they stand, neither scaled nor clamped: [255, 0, 0] gives a red of
// 255, not 1. A missing fourth number leaves alpha at 1.
bool ParseColor(const json& v, Color& c) {
  if (v.is_string()) return ParseHex(v.get<std::string>(), c);
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float f[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    f[i] = v[i].get<float>();
  }
  c = {f[0], f[1], f[2], f[3]};
  return true;
}
}  // namespace

std::shared_ptr<Material> Material::FromJsonText(const std::string& text, const std::string& where,
                                                 std::string& error) {
  // With exceptions turned off, bad text yields a discarded value, which the next line tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = where + ": not a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->name = where;
  if (auto s = doc.find("shader"); s != doc.end()) {
    if (!s->is_string()) {
      error = where + ": \"shader\" is not a text";
      return nullptr;
    }
    m->shader = s->get<std::string>();
  }
  // Null means the section is absent, which is allowed. A section of the wrong type still returns
  // a pointer, so that the caller enters its block and finds the error set. Callers must therefore
  // pass in an empty error text, or a well-formed section is refused.
  auto section = [&](const char* key) -> const json* {
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
      error = where + ": \"" + key + "\" is not an object";
      return &*it;
    }
    return &*it;
  };
  if (const json* colors = section("colors")) {
    if (!error.empty()) return nullptr;
    for (auto& [k, v] : colors->items()) {
      Color c;
      if (!ParseColor(v, c)) {
        error = where + ": colors." + k + " is not a colour ([r, g, b(, a)] or \"#rrggbb\")";
        return nullptr;
      }
      m->SetColor(k, c);
    }
  }
  if (const json* floats = section("floats")) {
    if (!error.empty()) return nullptr;
    for (auto& [k, v] : floats->items()) {
      if (!v.is_number()) {
        error = where + ": floats." + k + " is not a number";
        return nullptr;
      }
      m->SetFloat(k, v.get<float>());
    }
  }
  if (const json* textures = section("textures")) {
    if (!error.empty()) return nullptr;
    for (auto& [k, v] : textures->items()) {
      if (!v.is_string()) {
        error = where + ": textures." + k + " is not a path";
        return nullptr;
      }
      // The path check comes first, and a path it rejects is never loaded; the same text then
      // carries the reason into the error.
      std::string why = RelativePathProblem(v.get<std::string>());
      auto tex = why.empty() ? Texture::LoadShared(v.get<std::string>(), why) : nullptr;
      if (!tex) {
        error = where + ": textures." + k + ": " + why;
        return nullptr;
      }
      // A material's maps repeat over its surfaces and are seen from afar: wrapped and mip-mapped.
      tex->wrapMode = Texture::WrapMode::Repeat;
      tex->mipmaps = true;
      m->SetTexture(k, std::move(tex));
    }
  }
  return m;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& absolutePath, std::string& error) {
  std::ifstream in(absolutePath, std::ios::binary);
  if (!in) {
    error = absolutePath + ": cannot open material file";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return FromJsonText(ss.str(), absolutePath, error);
}

}  // namespace murkel
