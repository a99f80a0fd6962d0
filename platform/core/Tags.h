#pragma once
// Named tags and layers, project-wide. Layers are indices 0..31; a LayerMask has one bit per layer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace murkel {

struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask Everything() { return {0xFFFFFFFFu}; }
  static LayerMask Nothing() { return {0}; }
  static LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
  // The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  bool operator==(const LayerMask&) const = default;
};

class Layers {
 public:
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // Names layer `index`; false when the index is out of range.
  static bool Define(int index, std::string name);
  static void ResetToDefaults();
};

class Tags {
 public:
  static bool Exists(std::string_view tag);
  static void Define(std::string tag);
  static const std::vector<std::string>& All();
  static void ResetToDefaults();
};

}  // namespace murkel
