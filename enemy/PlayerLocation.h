#pragma once
// The area the player is in, which decides the points the enemy stalks from.

namespace murkel {

enum class PlayerLocation { Surface = 0, Underground = 1, Caves = 2, Gas = 3, Attic = 4 };

}  // namespace murkel
