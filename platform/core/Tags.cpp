/*
 * Keeps two project-wide tables in function-local statics: 32 layer names, where a layer's index
 * is its bit in a LayerMask, and a growing list of tags. Lookups search the tables linearly. The
 * tables are shared without a lock, so definitions must not run alongside lookups on another
 * thread.
 */
#include "platform/core/Tags.h"

#include <algorithm>
#include <array>

namespace murkel {

namespace {
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
std::vector<std::string>& TagList() {
  static std::vector<std::string> tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player",
                                          "GameController", "GameManager"};
  return tags;
}
}  // namespace

// Names become bits through NameToLayer: with the defaults, "Default" and "UI" are layers 0 and 5,
// so their mask is 1 + 32 = 33.
LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m{0};
  for (auto n : names) {
    int l = Layers::NameToLayer(n);
    if (l >= 0) m.bits |= 1u << l;
  }
  return m;
}

int Layers::NameToLayer(std::string_view name) {
  auto& n = LayerNames();
  // The lowest index wins when two layers share a name; unnamed slots are passed over.
  for (int i = 0; i < 32; ++i)
    if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return LayerNames()[static_cast<size_t>(layer)];
}
bool Layers::Define(int index, std::string name) {
  if (index < 0 || index >= 32) return false;
  LayerNames()[static_cast<size_t>(index)] = std::move(name);
  return true;
}
void Layers::ResetToDefaults() {
  auto& n = LayerNames();
  n = {};
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

bool Tags::Exists(std::string_view tag) {
  auto& t = TagList();
  return std::find(t.begin(), t.end(), tag) != t.end();
}
void Tags::Define(std::string tag) {
  if (!Exists(tag)) TagList().push_back(std::move(tag));
}
// This is the live list, so a later Define may reallocate it and leave iterators dangling.
const std::vector<std::string>& Tags::All() { return TagList(); }
void Tags::ResetToDefaults() {
  TagList() = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController", "GameManager"};
}

}  // namespace murkel
