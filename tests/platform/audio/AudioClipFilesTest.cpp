// Sound files: WAV in each sample encoding and Ogg Vorbis decode to the samples that went in;
// broken files are refused with a message that names the file and what is wrong; scenes reach
// clips by path through the registered loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Asset.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "tests/platform/audio/AudioTestUtil.h"

#ifdef MURKEL_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace murkel {
namespace {

using namespace audiotest;
namespace fs = std::filesystem;

// Gives the file tests a scratch folder of their own. The process id in its name keeps test
// programs running at the same time out of each other's files, and TearDown removes the folder
// with all its contents, so no test may rely on a file left by another.
class AudioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("murkel_audio_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // The stream is a temporary that closes at the end of its statement, so the bytes are flushed
  // before the path is handed to a loader.
  std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  fs::path dir;
};

// The two channels carry different signals, so swapped or merged channels would show up in the
// comparison. The 32000 Hz rate also differs from the 22050 Hz used elsewhere here, so a loader
// that assumed one rate would fail.
std::shared_ptr<AudioClip> StereoRamp(int frames) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    s.push_back(-0.9f + 1.8f * t);   // left rises
    s.push_back(0.5f * std::sin(20 * t));  // right wobbles
  }
  return AudioClip::FromFloat("ramp", 2, 32000, std::move(s));
}

// Writes a stereo and a mono clip in each encoding, loads them back and compares the properties
// and then the samples. The second clip reuses the file names of the first, so WriteWav has to
// replace an existing file completely.
TEST_F(AudioFiles, WavInEveryEncodingReadsBackTheSamples) {
  struct Case {
    WavEncoding encoding;
    const char* name;
    float tolerance;
    AudioClip::SampleFormat stored;
  };
  // The tolerances follow the step size of each encoding: 8 bits step by 1/128, just under the
  // 1/100 allowed; 16 bits by 1/32768, about half of 1/16000; 24 bits by about 1.2e-7. Float must
  // come back exactly. The last column expects 8 and 16-bit files to be held as Int16 and wider
  // ones as Float32.
  const Case cases[] = {{WavEncoding::Pcm8, "pcm8", 1.f / 100, AudioClip::SampleFormat::Int16},
                        {WavEncoding::Pcm16, "pcm16", 1.f / 16000, AudioClip::SampleFormat::Int16},
                        {WavEncoding::Pcm24, "pcm24", 1e-6f, AudioClip::SampleFormat::Float32},
                        {WavEncoding::Pcm32, "pcm32", 1e-6f, AudioClip::SampleFormat::Float32},
                        {WavEncoding::Float32, "float", 0, AudioClip::SampleFormat::Float32}};
  for (const auto& original : {StereoRamp(999), Sine(440, 0.1f, 0.7f)}) {
    for (const Case& c : cases) {
      const std::string path = Path(std::string(c.name) + ".wav");
      std::string error;
      ASSERT_TRUE(WriteWav(path, *original, c.encoding, error)) << error;
      auto clip = LoadAudioClip(path, error);
      ASSERT_TRUE(clip) << error;
      EXPECT_EQ(clip->name(), std::string(c.name) + ".wav");
      EXPECT_EQ(clip->channels(), original->channels()) << c.name;
      EXPECT_EQ(clip->frequency(), original->frequency()) << c.name;
      EXPECT_EQ(clip->samples(), original->samples()) << c.name;
      EXPECT_FLOAT_EQ(clip->length(), original->length()) << c.name;
      EXPECT_EQ(clip->format(), c.stored) << c.name;
      // Only the largest error over both channels is kept, so a bad file gives one failure instead
      // of one per sample.
      float worst = 0;
      for (int f = 0; f < clip->samples(); ++f)
        for (int ch = 0; ch < clip->channels(); ++ch)
          worst = std::max(worst, std::abs(clip->Sample(f, ch) - original->Sample(f, ch)));
      EXPECT_LE(worst, c.tolerance) << c.name << " " << original->channels() << " channels";
    }
  }
}

// A valid 16-bit mono header, to be broken one field at a time.
std::vector<uint8_t> WavBytes(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes,
                              uint32_t declaredData) {
  // WAV numbers are little-endian, so u16 pushes the low byte first and u32 the low half first.
  // The bytes land at fixed places: RIFF header 0 to 11, LIST chunk 12 to 23, "fmt " from 24 with
  // its sample rate at 36, and "data" from 48 with its samples at 56. The tests below patch and
  // cut by these offsets, so a change to the layout must be carried over to them.
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  auto tag = [&](const char* t) {
    // Four characters are copied whatever the text, so for "abc" the fourth is the literal's
    // terminating zero, which serves as the padding byte.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("LIST");  // an unrelated chunk first, as many editors write
  u32(3);
  tag("abc");  // three bytes, and the padding byte that keeps chunks at even sizes
  tag("fmt ");
  u32(16);
  u16(format);
  u16(channels);
  u32(22050);
  u32(22050u * channels * bits / 8);
  u16(static_cast<uint32_t>(channels * bits / 8));
  u16(bits);
  tag("data");
  // The declared size is separate from the bytes really written, which lets a case claim 4000
  // bytes and supply 100.
  u32(declaredData);
  for (uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}

TEST_F(AudioFiles, BrokenWavFilesSayWhichFileAndWhatIsWrong) {
  std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::vector<uint8_t> aiff = {'F', 'O', 'R', 'M', 4, 0, 0, 0, 'A', 'I', 'F', 'F'};
  std::vector<uint8_t> riffAvi = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
  auto noData = WavBytes(1, 1, 16, 0, 0);
  // With no samples the buffer is 56 bytes long; cutting 8 leaves 48, which ends exactly after the
  // "fmt " chunk.
  noData.resize(noData.size() - 8);  // drop the data chunk header
  auto atRate = [](uint32_t rate) {
    auto b = WavBytes(1, 1, 16, 100, 100);
    for (int i = 0; i < 4; ++i) b[36 + static_cast<size_t>(i)] = static_cast<uint8_t>(rate >> (8 * i));  // after RIFF, LIST, "fmt "
    return b;
  };
  // The message is matched as a part of the error, while the file's path must stand at its very
  // start.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"aiff.wav", aiff, "not a WAV file (no RIFF header)"},
      {"avi.wav", riffAvi, "a RIFF file but not WAVE audio"},
      {"nofmt.wav", noFmt, "no 'fmt ' chunk"},
      {"nodata.wav", noData, "no 'data' chunk"},
      {"adpcm.wav", WavBytes(2, 1, 4, 16, 16), "unsupported sample format 2 (only PCM and 32-bit float)"},
      {"surround.wav", WavBytes(1, 6, 16, 24, 24), "6 channels (only mono and stereo are supported)"},
      {"twelve.wav", WavBytes(1, 1, 12, 16, 16), "12-bit PCM samples (only 8, 16, 24 or 32 bits)"},
      {"double.wav", WavBytes(3, 1, 64, 16, 16), "64-bit float samples (only 32-bit float)"},
      {"short.wav", WavBytes(1, 1, 16, 100, 4000), "'data' chunk is truncated: 4000 bytes declared, 100 present"},
      {"empty.wav", {}, "not a WAV file"},
      {"silent.wav", WavBytes(1, 1, 16, 0, 0), "the 'data' chunk holds no samples"},
      {"slow.wav", atRate(3), "implausible sample rate 3 Hz"},
      {"fast.wav", atRate(4000000000u), "implausible sample rate 4000000000 Hz"},
  };
  for (const Case& c : cases) {
    const std::string path = WriteBytes(c.name, c.bytes);
    std::string error;
    EXPECT_EQ(LoadAudioClip(path, error), nullptr) << c.name;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // error begins with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(LoadAudioClip(Path("missing.wav"), error), nullptr);
  EXPECT_EQ(error, Path("missing.wav") + ": cannot be read (No such file or directory)");
  // On Linux a directory can be opened for reading and fails only at the read, so this case needs
  // its own refusal.
  fs::create_directory(Path("folder.wav"));
  EXPECT_EQ(LoadAudioClip(Path("folder.wav"), error), nullptr) << "a directory is not a sound";
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // This file is never created, yet the error is about its type: the extension has to be judged
  // before the file is opened.
  EXPECT_EQ(LoadAudioClip(Path("song.mp3"), error), nullptr);
  EXPECT_EQ(error, Path("song.mp3") + ": unknown sound file type '.mp3' (expected .wav or .ogg)");
  // The good header itself loads: the failures above are the broken fields, not the fixture.
  auto good = LoadAudioClip(WriteBytes("good.wav", WavBytes(1, 1, 16, 100, 100)), error);
  ASSERT_TRUE(good) << error;
  // 100 bytes of 16-bit mono are 50 samples.
  EXPECT_EQ(good->samples(), 50);
}

#ifdef MURKEL_HAVE_VORBISENC
// Encodes a clip as Ogg Vorbis with the reference encoder, to check our decoding against it.
bool WriteOgg(const std::string& path, const AudioClip& clip) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // The last argument is the quality of the variable bit rate, on libvorbis's scale from -0.1 to
  // 1.
  if (vorbis_encode_init_vbr(&vi, clip.channels(), clip.frequency(), 0.5f) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::ofstream out(path, std::ios::binary);
  ogg_packet header, comments, code;
  // A Vorbis stream must start with these three packets, in this order; a decoder cannot read
  // audio without them.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  // Flushing forces out pages that are not yet full, so the audio packets begin on a fresh page,
  // as the Vorbis format requires.
  while (ogg_stream_flush(&os, &page)) {
    out.write(reinterpret_cast<char*>(page.header), page.header_len);
    out.write(reinterpret_cast<char*>(page.body), page.body_len);
  }
  int at = 0;
  bool eos = false;
  // Feeds the clip in chunks of up to 1024 frames. When none are left, n is 0 and the zero-length
  // write tells the encoder that the input has ended; it then marks its last packet, the page
  // holding that packet carries the end flag, and the loop stops.
  while (!eos) {
    const int n = std::min(1024, clip.samples() - at);
    if (n > 0) {
      // The encoder's buffer has one array per channel, so the samples are stored as
      // buffer[channel][frame].
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < clip.channels(); ++c) buffer[c][i] = clip.Sample(at + i, c);
      vorbis_analysis_wrote(&vd, n);
      at += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    // One chunk may complete no block or several, so every ready block is drained before more
    // input is given.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        // A page comes out only when enough data has gathered or the stream has ended, so many
        // packets yield no page at once.
        while (!eos && ogg_stream_pageout(&os, &page)) {
          out.write(reinterpret_cast<char*>(page.header), page.header_len);
          out.write(reinterpret_cast<char*>(page.body), page.body_len);
          eos = ogg_page_eos(&page);
        }
      }
    }
  }
  // Cleared in the reverse order of setup, because the block refers to the encoder state and that
  // state to the info.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return static_cast<bool>(out);
}
#endif

TEST_F(AudioFiles, OggVorbisDecodesToTheToneThatWasEncoded) {
#ifndef MURKEL_HAVE_VORBISENC
  GTEST_SKIP() << "libvorbisenc is not installed, so no Ogg file can be made here";
#else
  const std::string path = Path("tone.ogg");
  ASSERT_TRUE(WriteOgg(path, *Sine(440, 0.75f, 0.5f)));
  std::string error;
  auto clip = LoadAudioClip(path, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "tone.ogg");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->length(), 0.75f, 0.01f);
  std::vector<float> samples(static_cast<size_t>(clip->samples()));
  for (int i = 0; i < clip->samples(); ++i) samples[static_cast<size_t>(i)] = clip->Sample(i, 0);
  // Drops 2000 samples, about 0.09 s, at each end so that the edges of the tone do not disturb the
  // measurements. The clip has about 16500 samples, so enough remain.
  const std::vector<float> middle(samples.begin() + 2000, samples.end() - 2000);
  EXPECT_NEAR(ToneHz(middle, 22050), 440, 2);
  // A sine's RMS is its peak divided by the square root of 2, here about 0.354.
  EXPECT_NEAR(Rms(middle), 0.5f / std::sqrt(2.f), 0.02f);

  // A cut file, and a file that is not Ogg at all, are refused by name.
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last page claims four thousand million samples: the clip holds what the stream decodes
  // to, and nothing is sized from the claim.
  std::vector<uint8_t> claims = bytes;
  const std::string all(claims.begin(), claims.end());
  // "OggS" opens every Ogg page, so its last occurrence is taken as the start of the final page.
  const size_t last = all.rfind("OggS");
  ASSERT_NE(last, std::string::npos);
  const uint64_t granule = 4'000'000'000u;
  // The page's sample position is a 64-bit little-endian number at byte 6 of its header. At 22050
  // Hz the claim would be about 50 hours of sound.
  for (int i = 0; i < 8; ++i) claims[last + 6 + static_cast<size_t>(i)] = static_cast<uint8_t>(granule >> (8 * i));
  ogg_page page;
  page.header = claims.data() + last;
  // The fixed header is 27 bytes, and its last byte, at 26, counts the entries of the segment
  // table that follows.
  page.header_len = 27 + claims[last + 26];
  page.body = page.header + page.header_len;
  page.body_len = static_cast<long>(claims.size() - last) - page.header_len;
  // The checksum covers the changed position, so without a new one the decoder would discard the
  // page and the claim would go untested.
  ogg_page_checksum_set(&page);
  auto claimed = LoadAudioClip(WriteBytes("claims.ogg", claims), error);
  ASSERT_TRUE(claimed) << error;
  EXPECT_LT(claimed->samples(), 22050 * 2) << "the claim is not believed";

  // The first page holds only the identification header, 27 + 1 + 30 = 58 bytes, so 60 bytes end
  // just inside the second page, before the codebooks needed for decoding.
  bytes.resize(60);
  const std::string cut = WriteBytes("cut.ogg", bytes);
  EXPECT_EQ(LoadAudioClip(cut, error), nullptr);
  EXPECT_EQ(error.rfind(cut + ": ", 0), 0u) << error;
#endif
}

TEST_F(AudioFiles, NotOggIsRefusedByName) {
  // These are WAV bytes under an .ogg name: the extension picks the decoder, and the content is
  // not tried as another type.
  const std::string path = WriteBytes("fake.ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 1, 2, 3, 4});
  std::string error;
  EXPECT_EQ(LoadAudioClip(path, error), nullptr);
  EXPECT_EQ(error, path + ": not an Ogg Vorbis file");
  EXPECT_EQ(LoadAudioClip(Path("gone.ogg"), error), nullptr);
  EXPECT_EQ(error, Path("gone.ogg") + ": cannot be read (No such file or directory)");
}

TEST(AudioModule, ScenesReachClipsByPathAndKnowTheAudioComponents) {
  RegisterAudioComponents();
  Asset<AudioClip> a, b, missing;
  std::string error;
  ASSERT_TRUE(a.Load("sounds/ui_click.wav", error)) << error;
  ASSERT_TRUE(b.Load("sounds/ui_click.wav", error)) << error;
  EXPECT_EQ(a.get(), b.get());  // one file, one clip
  EXPECT_GT(a->length(), 0.f);
  EXPECT_FALSE(missing.Load("sounds/no_such_sound.wav", error));
  // Searched for anywhere in the message, so a folder may stand in front of the scene's path.
  EXPECT_NE(error.find("sounds/no_such_sound.wav: cannot be read"), std::string::npos) << error;

  const ComponentSchema* source = ComponentRegistry::Global().Find("AudioSource");
  ASSERT_NE(source, nullptr);
  for (const char* field : {"clip", "loop", "volume", "pitch", "spatialBlend", "minDistance", "maxDistance",
                            "rolloffMode", "playOnAwake", "mute"})
    EXPECT_NE(source->Find(field), nullptr) << field;
  EXPECT_EQ(source->Find("clip")->assetType, "audio clip");
  EXPECT_NE(ComponentRegistry::Global().Find("AudioListener"), nullptr);
}

// The game's own sounds: every file the sound list names loads as a short mono 16-bit clip, and
// every file in the folder is on the list.
TEST(SoundContent, EveryListedSoundLoadsAndNothingIsUnlisted) {
  const fs::path folder = fs::path(ContentPath("sounds"));
  std::ifstream readme(folder / "README.md");
  ASSERT_TRUE(readme) << "no " << (folder / "README.md");
  std::set<std::string> listed;
  for (std::string line; std::getline(readme, line);) {
    const size_t open = line.find("| `"), close = line.find(".wav`");
    // The name starts after the three characters of the opening mark and keeps its ".wav". For "|
    // `ui_click.wav` |" open is 0 and close is 11, so 12 characters are taken from position 3. One
    // name is read per line.
    if (open != std::string::npos && close != std::string::npos) listed.insert(line.substr(open + 3, close + 4 - open - 3));
  }
  // If the table's format changed and no names were found, the loop below would pass without
  // checking anything; this minimum prevents that.
  EXPECT_GE(listed.size(), 40u);
  for (const std::string& name : listed) {
    std::string error;
    auto clip = LoadAudioClip((folder / name).string(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_EQ(clip->frequency(), 22050) << name;
    EXPECT_EQ(clip->format(), AudioClip::SampleFormat::Int16) << name;
    EXPECT_GT(clip->length(), 0.02f) << name;
    EXPECT_LE(clip->length(), 12.f) << name;
    std::vector<float> s(static_cast<size_t>(clip->samples()));
    for (int i = 0; i < clip->samples(); ++i) s[static_cast<size_t>(i)] = clip->Sample(i, 0);
    EXPECT_GT(Peak(s), 0.05f) << name << " is (nearly) silent";
  }
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".wav") {
      EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path().filename() << " is not in README.md";
    }
}

// Footsteps must sound like their ground: softer floors are darker. Brightness here is the RMS
// frequency (from the energy of the first difference), averaged over a surface's variations, which
// must also differ from each other.
TEST(SoundContent, FootstepsOfEachGroundHaveTheirOwnSpectrum) {
  // For a sine, the RMS of the sample-to-sample difference over the RMS of the signal is 2
  // sin(w/2), close to w, the angle advanced per sample. Multiplying by rate / 2π turns it into
  // Hz: 440 Hz at 22050 gives about 439.7. High tones read low, but the order is kept.
  auto brightness = [](const std::string& surface) {
    double sum = 0;
    std::vector<std::vector<float>> variations;
    for (int v = 1; v <= 3; ++v) {
      std::string error;
      auto clip = LoadAudioClip(ContentPath("sounds/footstep_" + surface + "_" + std::to_string(v) + ".wav"), error);
      EXPECT_TRUE(clip) << error;
      // ASSERT_TRUE returns without a value, which a lambda returning double cannot do, so a
      // missing clip is reported and left by hand.
      if (!clip) return 0.0;
      std::vector<float> s(static_cast<size_t>(clip->samples()));
      for (int i = 0; i < clip->samples(); ++i) s[static_cast<size_t>(i)] = clip->Sample(i, 0);
      double energy = 0, slope = 0;
      // Starts at 1 because each difference needs the sample before it.
      for (size_t i = 1; i < s.size(); ++i) {
        energy += static_cast<double>(s[i]) * s[i];
        slope += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
      }
      sum += std::sqrt(slope / energy) * clip->frequency() / (2 * M_PI);
      for (const auto& other : variations) EXPECT_NE(other, s) << surface << " variation " << v << " repeats another";
      variations.push_back(std::move(s));
    }
    return sum / 3;
  };
  // Each ground must be at least 1.3 times as bright as the one before it, so adding one means
  // placing it where both neighbours keep that gap.
  const char* darkToBright[] = {"carpet", "wood", "concrete", "tile", "grass"};
  for (size_t i = 1; i < std::size(darkToBright); ++i)
    EXPECT_LT(1.3 * brightness(darkToBright[i - 1]), brightness(darkToBright[i]))
        << darkToBright[i - 1] << " should be darker than " << darkToBright[i];
  // Gravel and rock are compared with a single softer ground each and have no set order between
  // themselves.
  EXPECT_GT(brightness("gravel"), 1.5 * brightness("concrete"));
  EXPECT_GT(brightness("rock"), 1.5 * brightness("wood"));
}

}  // namespace
}  // namespace murkel
