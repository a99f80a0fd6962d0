/*
 * Reads a physical material from a JSON file, checks types and ranges, and keeps the struct's
 * defaults for keys that are absent. The first problem found ends the load with a message.
 */
#include "platform/physics/PhysicMaterial.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace murkel {

std::shared_ptr<PhysicMaterial> LoadPhysicMaterial(const std::string& absolutePath, std::string& error) {
  std::ifstream in(absolutePath);
  if (!in) {
    error = absolutePath + ": cannot open the physical material";
    return nullptr;
  }
  // With exceptions switched off, broken JSON comes back as a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = absolutePath + ": not a JSON object";
    return nullptr;
  }
  auto m = std::make_shared<PhysicMaterial>();
  // A missing key counts as success and leaves the default; limits are inclusive.
  auto number = [&](const char* key, float& out, float lo, float hi) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
      error = absolutePath + ": \"" + key + "\" must be a number";
      return false;
    }
    out = j[key].get<float>();
    if (out < lo || out > hi) {
      error = absolutePath + ": \"" + key + "\" is " + std::to_string(out) + ", outside " + std::to_string(lo) +
              " to " + std::to_string(hi);
      return false;
    }
    return true;
  };
  if (j.contains("name")) {
    if (!j["name"].is_string()) {
      error = absolutePath + ": \"name\" must be a text";
      return nullptr;
    }
    m->name = j["name"].get<std::string>();
  }
  if (!number("friction", m->friction, 0.f, 10.f) || !number("bounciness", m->bounciness, 0.f, 1.f)) return nullptr;
  if (m->name.empty()) {
    // Unnamed materials take the file's name, so the game can still tell them apart.
    auto slash = absolutePath.find_last_of('/');
    std::string file = absolutePath.substr(slash == std::string::npos ? 0 : slash + 1);
    // Cuts at the first dot: "floors/wood.old.json" gives "wood". An empty "name" in the file ends
    // up here too.
    m->name = file.substr(0, file.find('.'));
  }
  return m;
}

}  // namespace murkel
