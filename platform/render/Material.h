#pragma once
// A material: a shader name and its named properties (colours, floats, textures). Shared
// materials are assets; a renderer's own instances are copies made when first asked for, so that
// writing a character's colour never recolours another character.
//
// Material files (content/materials/*.json):
//   { "shader": "Character/SixSided",
//     "colors":   { "_Color": [1, 1, 1, 1], "_Tint": "#ff8800" },
//     "floats":   { "_Glossiness": 0.2 },
//     "textures": { "_MainTex": "textures/skin.png" } }
//
// Surface materials of the level name a colour map "_MainTex" and a normal map "_BumpMap" with a
// float "_TexScale": the metres one repeat of the maps covers. Such a material is box-mapped from
// the surface's position (no texture coordinates needed; patterns line up across walls), and its
// colour map is a detail map around mid-grey that the renderer doubles, so "_Color" stays the
// surface's mean colour.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace murkel {

class Material {
 public:
  std::string name;
  std::string shader = "Standard";

  void SetColor(const std::string& property, const Color& c);
  // The property's colour; (0, 0, 0, 0) when the material has no such colour.
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float v);
  float GetFloat(const std::string& property) const;  // 0 when absent
  void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  // Whether the material has a colour, float or texture of that name.
  bool HasProperty(const std::string& property) const;

  // Metres per repeat of a box-mapped surface texture; 0 when the material has none.
  float textureScale() const { return GetFloat("_TexScale"); }

  // The main colour, "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(const Color& c) { SetColor("_Color", c); }

  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, std::shared_ptr<Texture>>>& textures() const { return textures_; }
  // Bumped on every property write (lets a GPU backend skip unchanged uniforms).
  uint64_t version() const { return version_; }

  // Reads a material file (format above); nullptr with `error` naming the file and the field.
  static std::shared_ptr<Material> LoadFile(const std::string& absolutePath, std::string& error);
  static std::shared_ptr<Material> FromJsonText(const std::string& text, const std::string& where, std::string& error);

 private:
  // Few properties per material: flat lists beat maps for both lookups and copies.
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> textures_;
  uint64_t version_ = 0;
};

}  // namespace murkel
