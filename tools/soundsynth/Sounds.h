#pragma once
// The game's sound effects, each made from a recipe and its own seed, so that one file can be
// changed without changing any other.
#include <string>
#include <vector>

#include "tools/soundsynth/Dsp.h"

namespace soundsynth {

struct Sound {
  std::string file;         // under content/sounds/
  std::string description;  // what it is and where the game uses it
  bool loops = false;       // made to be played with looping on
  Buffer samples;
};

std::vector<Sound> MakeAllSounds();

}  // namespace soundsynth
