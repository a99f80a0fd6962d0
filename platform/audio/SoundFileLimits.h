#pragma once
// What a sound file of the game may hold: clips are effects, voices and a few minutes of music.
#include <cstddef>
#include <string>

namespace murkel {

inline constexpr size_t kMaxSoundFileBytes = 64u << 20;
// Interleaved samples of one clip: six minutes of 48 kHz stereo, 138 MB as floats.
inline constexpr size_t kMaxClipSamples = size_t{48000} * 2 * 360;

// Empty when `rate` samples a second is a rate a sound could have been recorded at.
inline std::string SampleRateProblem(long rate) {
  if (rate >= 1000 && rate <= 384000) return "";
  return "implausible sample rate " + std::to_string(rate) + " Hz (1000 to 384000)";
}

}  // namespace murkel
