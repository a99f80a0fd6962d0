// Sound files: the input is read as a WAV file, or as Ogg Vorbis with MURKEL_FUZZ_OGG.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFiles.h"
#include "platform/audio/AudioFiles.h"

using namespace murkel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
#ifdef MURKEL_FUZZ_OGG
  auto clip = LoadOggClip(fuzz::WriteScratch("clip.ogg", data, size), error);
#else
  auto clip = LoadWavClip(fuzz::WriteScratch("clip.wav", data, size), error);
#endif
  if (clip && clip->samples() > 0) clip->Sample(clip->samples() - 1, clip->channels() - 1);
  return 0;
}
