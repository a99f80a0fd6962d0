#pragma once
// A hash of the world's state for replay checks: every object's world pose and active flag, the
// random generator's state, and the state of the physics bodies, characters and navigation
// agents. Two runs of one scene, seed, step and script give the same hash frame after frame; a
// difference shows the first frame where they part.
#include <cstdint>
#include <string>
#include <string_view>

namespace murkel {

class Engine;

uint64_t HashWorldState(Engine& engine);
// FNV-1a of bytes (the script's text for the log header).
uint64_t HashBytes(std::string_view bytes, uint64_t seed = 0xcbf29ce484222325ull);
// 16 hex digits.
std::string HashText(uint64_t hash);

}  // namespace murkel
