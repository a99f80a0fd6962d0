// A small RIFF WAVE reader and writer. Chunks other than "fmt " and "data" are skipped; chunk
// sizes are checked against the file so that a truncated file says where it ends.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/AudioFiles.h"
#include "platform/audio/SoundFileLimits.h"
#include "platform/core/JsonFile.h"

namespace murkel {

namespace {

// Turns WAV files into clips and clips into WAV files. Loading reads the whole file, walks its
// chunks until the sample data, checks the format and only then converts: 8 and 16-bit PCM become
// 16-bit clips, the rest float clips. Writing builds the complete file in memory before it opens
// the target. Bytes are put together one by one in both directions, so the result does not depend
// on the machine's byte order.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Returns null so that a caller can report and leave in one statement.
std::shared_ptr<AudioClip> Fail(std::string& error, const std::string& path, const std::string& what) {
  error = path + ": " + what;
  return nullptr;
}

std::string ClipName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::shared_ptr<AudioClip> LoadWavClip(const std::string& path, std::string& error) {
  std::string file;
  if (!ReadRegularFile(path, kMaxSoundFileBytes, file, error)) return nullptr;
  const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(file.data());
  const size_t size = file.size();
  // Twelve bytes hold the RIFF tag, a size and the WAVE tag. That size is not looked at; the
  // limits come from the file's real length.
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0)
    return Fail(error, path, "not a WAV file (no RIFF header)");
  if (std::memcmp(bytes + 8, "WAVE", 4) != 0) return Fail(error, path, "a RIFF file but not WAVE audio");

  bool haveFormat = false;
  uint16_t formatTag = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  // Needs a full 8-byte chunk header, so a shorter tail ends the walk quietly.
  while (at + 8 <= size) {
    const uint8_t* chunk = bytes + at;
    const uint32_t chunkSize = U32(chunk + 4);
    const std::string id(reinterpret_cast<const char*>(chunk), 4);
    if (at + 8 + chunkSize > size) {
      // An overlong 'data' chunk passes here because its own branch below reports it.
      if (id != "data")
        return Fail(error, path,
                    "chunk '" + id + "' at byte " + std::to_string(at) + " runs past the end of the file (" +
                        std::to_string(chunkSize) + " bytes declared, " + std::to_string(size - at - 8) +
                        " present)");
    }
    if (id == "fmt ") {
      if (chunkSize < 16) return Fail(error, path, "'fmt ' chunk is too short (" + std::to_string(chunkSize) + " bytes)");
      // The chunk's content starts at offset 8, after id and size, so offset 10 is byte 2 of the
      // format.
      formatTag = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      blockAlign = U16(chunk + 20);
      bits = U16(chunk + 22);
      // WAVE_FORMAT_EXTENSIBLE keeps the real format in the first two bytes of its sub-format.
      if (formatTag == 0xFFFE) {
        // The sub-format starts at byte 24 of the content, which is offset 32 from the chunk, and
        // fills the 40 bytes to the end.
        if (chunkSize < 40) return Fail(error, path, "extensible 'fmt ' chunk is too short");
        formatTag = U16(chunk + 32);
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(error, path, "'data' chunk comes before the 'fmt ' chunk");
      data = chunk + 8;
      dataSize = std::min<size_t>(chunkSize, size - at - 8);
      if (dataSize < chunkSize)
        return Fail(error, path,
                    "'data' chunk is truncated: " + std::to_string(chunkSize) + " bytes declared, " +
                        std::to_string(dataSize) + " present");
      // The first 'data' chunk ends the walk, so whatever follows it is not read.
      break;
    }
    // The padding byte is not part of the declared size: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
    at += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) return Fail(error, path, "no 'fmt ' chunk");
  if (!data) return Fail(error, path, "no 'data' chunk");
  if (formatTag != 1 && formatTag != 3)
    return Fail(error, path,
                "unsupported sample format " + std::to_string(formatTag) + " (only PCM and 32-bit float)");
  if (channels != 1 && channels != 2)
    return Fail(error, path, std::to_string(channels) + " channels (only mono and stereo are supported)");
  if (std::string why = SampleRateProblem(rate); !why.empty()) return Fail(error, path, why);
  if (formatTag == 3 && bits != 32)
    return Fail(error, path, std::to_string(bits) + "-bit float samples (only 32-bit float)");
  if (formatTag == 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, path, std::to_string(bits) + "-bit PCM samples (only 8, 16, 24 or 32 bits)");
  // The checks above leave only 8, 16, 24 or 32 bits, so this is 1 to 4 and can be divided by
  // below.
  const size_t bytesPerSample = bits / 8u;
  if (blockAlign != bytesPerSample * channels)
    return Fail(error, path,
                "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                    " channels of " + std::to_string(bits) + " bits");

  // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
  // Both channels therefore have equal length.
  const size_t count = dataSize / bytesPerSample / channels * channels;
  if (count == 0) return Fail(error, path, "the 'data' chunk holds no samples");
  // Checked before the vectors are allocated.
  if (count > kMaxClipSamples) return Fail(error, path, "longer than a clip may last");
  const std::string name = ClipName(path);
  if (formatTag == 1 && bits == 16) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(U16(data + 2 * i));
    return AudioClip::FromInt16(name, channels, static_cast<int>(rate), std::move(samples));
  }
  if (formatTag == 1 && bits == 8) {  // 8-bit WAV is unsigned, centred on 128
    std::vector<int16_t> samples(count);
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    return AudioClip::FromInt16(name, channels, static_cast<int>(rate), std::move(samples));
  }
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * bytesPerSample;
    if (formatTag == 3) {
      float f;
      const uint32_t u = U32(p);
      std::memcpy(&f, &u, 4);
      // One NaN or infinity could spread through everything it is mixed with, so the whole file is
      // refused.
      if (!std::isfinite(f)) return Fail(error, path, "sample " + std::to_string(i) + " is not a finite number");
      samples[i] = f;
    } else if (bits == 24) {
      // The three bytes go to the top of the word so that their sign bit lands in the int32's.
      // 0x400000 becomes 0x40000000, which the division turns into 0.5.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24);
      samples[i] = static_cast<float>(v) / 2147483648.f;
    } else {
      samples[i] = static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.f;
    }
  }
  return AudioClip::FromFloat(name, channels, static_cast<int>(rate), std::move(samples));
}

// False comes with `error` set. The clip's samples() counts frames here, each taking blockAlign
// bytes.
bool WriteWav(const std::string& path, const AudioClip& clip, WavEncoding encoding, std::string& error) {
  const int bits = encoding == WavEncoding::Pcm8 ? 8 : encoding == WavEncoding::Pcm16 ? 16 : encoding == WavEncoding::Pcm24 ? 24 : 32;
  const uint16_t formatTag = encoding == WavEncoding::Float32 ? 3 : 1;
  const uint32_t channels = static_cast<uint32_t>(clip.channels());
  const uint32_t blockAlign = channels * static_cast<uint32_t>(bits / 8);
  const uint32_t dataSize = static_cast<uint32_t>(clip.samples()) * blockAlign;
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize + 1);
  // Low byte first, as WAV demands.
  auto put16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  // Counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the data
  // header, then the samples and their padding. Three 8-bit mono frames give 36 + 3 + 1 = 40, in a
  // file of 48 bytes.
  put32(36 + dataSize + (dataSize & 1));
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(formatTag);
  put16(channels);
  put32(static_cast<uint32_t>(clip.frequency()));
  put32(static_cast<uint32_t>(clip.frequency()) * blockAlign);
  put16(blockAlign);
  put16(static_cast<uint32_t>(bits));
  tag("data");
  put32(dataSize);
  for (int f = 0; f < clip.samples(); ++f) {
    for (int c = 0; c < clip.channels(); ++c) {
      // Keeps the integer conversions below in range; Float32 output is limited to -1 to 1 as
      // well.
      const float s = std::clamp(clip.Sample(f, c), -1.f, 1.f);
      switch (encoding) {
        case WavEncoding::Pcm8:
          // Shifts the centre to 128: -1 gives 0, and 1 would give 256, so it is held at 255.
          out.push_back(static_cast<uint8_t>(std::clamp(std::lround(s * 128.f) + 128, 0L, 255L)));
          break;
        case WavEncoding::Pcm16:
          // A 16-bit clip is copied as it is, so a trip through float cannot alter its samples.
          if (clip.format() == AudioClip::SampleFormat::Int16)
            put16(static_cast<uint16_t>(clip.int16Data()[static_cast<size_t>(f * clip.channels() + c)]));
          else
            put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.f))));
          break;
        case WavEncoding::Pcm24: {
          // The low three bytes of the two's complement value are the 24-bit sample, negative ones
          // included.
          const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(std::lround(s * 8388607.f)));
          out.push_back(static_cast<uint8_t>(v));
          out.push_back(static_cast<uint8_t>(v >> 8));
          out.push_back(static_cast<uint8_t>(v >> 16));
          break;
        }
        case WavEncoding::Pcm32:
          // Done in double because float cannot hold 2147483647; it would round up to 2147483648
          // and overflow the int32.
          put32(static_cast<uint32_t>(static_cast<int32_t>(std::llround(static_cast<double>(s) * 2147483647.0))));
          break;
        case WavEncoding::Float32: {
          uint32_t u;
          std::memcpy(&u, &s, 4);
          put32(u);
          break;
        }
      }
    }
  }
  // The padding byte is counted in the RIFF size but not in the data chunk's own.
  if (dataSize & 1) out.push_back(0);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = path + ": cannot open the file for writing";
    return false;
  }
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    error = path + ": write failed";
    return false;
  }
  return true;
}

}  // namespace murkel
