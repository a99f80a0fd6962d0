// Ogg Vorbis through libvorbisfile, the reference decoder. The file is read whole (a regular file
// under a size cap) and decoded from memory; the sample buffer grows as blocks are decoded, never
// from what a header claims, and stops at a cap.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/audio/AudioFiles.h"
#include "platform/audio/SoundFileLimits.h"
#include "platform/core/JsonFile.h"

namespace murkel {

namespace {

// Gives the reason only; callers put the path in front.
const char* VorbisErrorText(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unknown Vorbis version";
    case OV_EBADHEADER: return "invalid Vorbis header";
    case OV_EFAULT: return "the decoder failed (damaged stream?)";
    case OV_EBADLINK: return "a damaged link in the Ogg stream";
    case OV_ENOSEEK: return "the stream cannot be searched";
    default: return "cannot decode the Ogg Vorbis stream";
  }
}

// The whole file in memory, read by the decoder through callbacks.
struct Memory {
  // Borrowed, so the string must outlive the decoder that reads through it.
  const std::string* bytes;
  size_t at = 0;
};
// Follows fread: it returns whole items, not bytes, and 0 at the end. With 10 bytes left and a
// size of 4, it copies 2 items and leaves 2 bytes. SeekMemory keeps the position within the data,
// so the subtraction can't wrap.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  size_t n = std::min(count, (m->bytes->size() - m->at) / size);
  std::memcpy(out, m->bytes->data() + m->at, n * size);
  m->at += n * size;
  return n;
}
// Follows fseek. The exact end is a valid target, and a refused seek leaves the position
// unchanged.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                                                  : static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->at = static_cast<size_t>(to);
  return 0;
}
// Together with a seek to the end, this lets the decoder learn the stream's length.
long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

}  // namespace

std::shared_ptr<AudioClip> LoadOggClip(const std::string& path, std::string& error) {
  std::string bytes;
  if (!ReadRegularFile(path, kMaxSoundFileBytes, bytes, error)) return nullptr;
  Memory memory{&bytes};
  OggVorbis_File vf;
  // There is no close callback, because the bytes belong to this function.
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  if (int code = ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks); code != 0) {
    error = path + ": " + VorbisErrorText(code);
    return nullptr;
  }
  // Declared after the open succeeded, so ov_clear runs only on an opened stream, on each return
  // from here on. It is destroyed before vf, memory and bytes, which it still needs.
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  // -1 asks for the current link; its format becomes the format of the whole clip.
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    error = path + ": no Vorbis stream";
    return nullptr;
  }
  const int channels = info->channels;
  const long rate = info->rate;
  if (channels != 1 && channels != 2) {
    error = path + ": " + std::to_string(channels) + " channels (only mono and stereo are supported)";
    return nullptr;
  }
  if (std::string why = SampleRateProblem(rate); !why.empty()) {
    error = path + ": " + why;
    return nullptr;
  }
  std::vector<float> samples;
  for (int link = 0;;) {
    float** pcm = nullptr;
    // Returns up to 4096 frames, often fewer, and 0 at the end. The pcm arrays belong to the
    // decoder and hold only until the next read, so they are copied below.
    const long frames = ov_read_float(&vf, &pcm, 4096, &link);
    if (frames == 0) break;
    // OV_HOLE is negative too, so it must be tested before the general error check.
    if (frames == OV_HOLE) continue;  // a gap in the data: the decoder resynchronises
    if (frames < 0) {
      error = path + ": " + VorbisErrorText(static_cast<int>(frames));
      return nullptr;
    }
    // A chained file may change its format from one link to the next.
    const vorbis_info* now = ov_info(&vf, link);
    // A clip has one channel count and one rate, so a differing link can't be appended.
    if (!now || now->channels != channels || now->rate != rate) {
      error = path + ": a later part of the stream changes the channels or the sample rate";
      return nullptr;
    }
    // Checked before the block is added, so the vector never passes the cap. The cap counts
    // samples, so a stereo clip may last half as long as a mono one at the same rate.
    if (samples.size() + static_cast<size_t>(frames) * static_cast<size_t>(channels) > kMaxClipSamples) {
      error = path + ": longer than the " + std::to_string(kMaxClipSamples / static_cast<size_t>(channels) / static_cast<size_t>(rate)) +
              " seconds a clip may last";
      return nullptr;
    }
    // The decoder gives one array per channel; this interleaves them as left, right, left, right.
    for (long f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][f]);
  }
  if (samples.empty()) {
    error = path + ": the stream holds no samples";
    return nullptr;
  }
  // The clip is named after the file alone: sounds/door.ogg becomes door.ogg.
  const size_t slash = path.find_last_of('/');
  return AudioClip::FromFloat(slash == std::string::npos ? path : path.substr(slash + 1), channels,
                              static_cast<int>(rate), std::move(samples));
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string& error) {
  // Case is ignored, so Door.OGG loads as .ogg. A path without a dot has an empty extension and
  // ends in the error.
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return LoadWavClip(path, error);
  if (ext == ".ogg") return LoadOggClip(path, error);
  error = path + ": unknown sound file type '" + ext + "' (expected .wav or .ogg)";
  return nullptr;
}

}  // namespace murkel
