#pragma once
// Reading sound files into clips, and writing clips as WAV (the sound tool, tests). Errors name
// the file and say what is wrong with it; nothing throws.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace murkel {

// By the file's extension: .wav or .ogg (Ogg Vorbis).
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string& error);
// RIFF WAVE with PCM samples of 8, 16, 24 or 32 bits, or 32-bit float; mono or stereo.
std::shared_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error);
std::shared_ptr<AudioClip> LoadOggClip(const std::string& path, std::string& error);

enum class WavEncoding { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };
// Writes the clip's samples (clamped to [-1, 1]) in the given encoding.
bool WriteWav(const std::string& path, const AudioClip& clip, WavEncoding encoding, std::string& error);

}  // namespace murkel
