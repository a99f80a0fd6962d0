// Ogg Vorbis through stb_vorbis. Debian's libstb carries the decoder's implementation, so the
// header is included for its declarations only.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <fstream>
#include <vector>

#include "platform/audio/AudioFiles.h"

namespace murkel {

namespace {

const char* VorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses a Vorbis feature this decoder does not support (floor 0)";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_file_open_failure: return "cannot open the file";
    case VORBIS_unexpected_eof: return "the file ends unexpectedly (truncated?)";
    case VORBIS_invalid_setup: return "invalid Vorbis setup header";
    case VORBIS_invalid_stream: return "invalid Vorbis stream";
    case VORBIS_missing_capture_pattern: return "not an Ogg file (no 'OggS' page)";
    case VORBIS_invalid_stream_structure_version: return "unknown Ogg stream version";
    case VORBIS_continued_packet_flag_invalid: return "bad Ogg page (continued-packet flag)";
    case VORBIS_incorrect_stream_serial_number: return "Ogg pages of another stream";
    case VORBIS_invalid_first_page: return "the first Ogg page is not a Vorbis header";
    case VORBIS_bad_packet_type: return "bad Vorbis packet type";
    case VORBIS_cant_find_last_page: return "cannot find the last Ogg page";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    default: return "cannot decode the Ogg Vorbis stream";
  }
}

}  // namespace

std::shared_ptr<AudioClip> LoadOggClip(const std::string& path, std::string& error) {
  if (!std::ifstream(path, std::ios::binary)) {
    error = path + ": cannot open the file";
    return nullptr;
  }
  int code = 0;
  stb_vorbis* vorbis = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
  if (!vorbis) {
    error = path + ": " + VorbisErrorText(code);
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  if (info.channels != 1 && info.channels != 2) {
    stb_vorbis_close(vorbis);
    error = path + ": " + std::to_string(info.channels) + " channels (only mono and stereo are supported)";
    return nullptr;
  }
  std::vector<float> samples;
  const unsigned int expected = stb_vorbis_stream_length_in_samples(vorbis);
  samples.reserve(static_cast<size_t>(expected) * static_cast<size_t>(info.channels));
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, block.data(),
                                                                static_cast<int>(block.size()));
    if (frames <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + frames * info.channels);
  }
  const int late = stb_vorbis_get_error(vorbis);
  stb_vorbis_close(vorbis);
  if (late != VORBIS__no_error && late != VORBIS_need_more_data && samples.empty()) {
    error = path + ": " + VorbisErrorText(late);
    return nullptr;
  }
  if (samples.empty()) {
    error = path + ": the stream holds no samples";
    return nullptr;
  }
  const size_t slash = path.find_last_of('/');
  return AudioClip::FromFloat(slash == std::string::npos ? path : path.substr(slash + 1), info.channels,
                              static_cast<int>(info.sample_rate), std::move(samples));
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path, std::string& error) {
  const size_t dot = path.find_last_of('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return LoadWavClip(path, error);
  if (ext == ".ogg") return LoadOggClip(path, error);
  error = path + ": unknown sound file type '" + ext + "' (expected .wav or .ogg)";
  return nullptr;
}

}  // namespace murkel
