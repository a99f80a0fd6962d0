// soundsynth: makes the game's sound effects from recipes and writes them, with their list, to
// content/sounds/. The output is the same on every run, so it is committed.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioFiles.h"
#include "tools/soundsynth/Sounds.h"

int main(int argc, char** argv) {
  CLI::App app{"Makes the game's sound effects into content/sounds/"};
  // The default has to be in place before the option is bound to this string, because parsing
  // overwrites it only when --out is given.
  std::string out = std::string(MURKEL_CONTENT_DIR) + "/sounds";
  app.add_option("--out", out, "folder to write the WAV files and README.md into");
  CLI11_PARSE(app, argc, argv);

  // An ofstream does not create missing folders, so this comes before the README is opened.
  std::filesystem::create_directories(out);
  const auto sounds = soundsynth::MakeAllSounds();
  std::ofstream readme(out + "/README.md");
  readme << "# Sounds\n\n"
            "Made by `tools/soundsynth` (run `soundsynth` from the build's `tools/soundsynth/` folder to\n"
            "remake them; the output is the same every time). Mono, 22050 Hz, 16-bit WAV.\n\n"
            "| file | seconds | loops | what |\n|---|---|---|---|\n";
  size_t bytes = 0;
  for (const auto& sound : sounds) {
    // The whole sound is checked before it is converted and written, so a bad recipe leaves no new
    // WAV of its own; files written for earlier sounds stay.
    for (float x : sound.samples)
      if (!std::isfinite(x)) {
        std::fprintf(stderr, "soundsynth: the recipe of %s made a sample that is not a number\n", sound.file.c_str());
        return 1;
      }
    auto clip = murkel::AudioClip::FromFloat(sound.file, 1, soundsynth::kRate, sound.samples);
    std::string error;
    if (!murkel::WriteWav(out + "/" + sound.file, *clip, murkel::WavEncoding::Pcm16, error)) {
      std::fprintf(stderr, "soundsynth: %s\n", error.c_str());
      return 1;
    }
    // Computed, not read back from disk: two bytes per 16-bit sample plus a 44-byte WAV header, so
    // 22050 samples count as 44144 bytes.
    bytes += sound.samples.size() * 2 + 44;
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.2f", clip->length());
    readme << "| `" << sound.file << "` | " << seconds << " | " << (sound.loops ? "yes" : "") << " | "
           << sound.description << " |\n";
  }
  // A stream error stays set, so one test after the loop is enough.
  if (!readme) {
    std::fprintf(stderr, "soundsynth: %s/README.md: write failed\n", out.c_str());
    return 1;
  }
  std::printf("soundsynth: %zu sounds, %.1f KB, in %s\n", sounds.size(), static_cast<double>(bytes) / 1024, out.c_str());
  return 0;
}
