#pragma once
// The surface a collider is made of: how it grips and bounces, and a name the game reads (footstep
// sounds pick their clips by comparing the material they stand on). Loaded once per file and
// shared, so two floors of "wood" hold the same object.
#include <memory>
#include <string>

namespace murkel {

struct PhysicMaterial {
  std::string name;
  float friction = 0.6f;    // 0 slides like ice, 1 grips
  float bounciness = 0.f;   // 0 stops dead, 1 keeps all speed
};

// Reads {"name": "wood", "friction": 0.6, "bounciness": 0.1}; nullptr with `error` naming the file
// and the field when the file is wrong.
std::shared_ptr<PhysicMaterial> LoadPhysicMaterial(const std::string& absolutePath, std::string& error);

}  // namespace murkel
