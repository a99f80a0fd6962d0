// OpenAL Soft: a real sound device for the desktop game, or the loopback device whose mix tests
// render into memory. Every source is listener-relative: the system has already turned world
// positions into the listener's frame and worked out the distance gain, so OpenAL's own distance
// model is off (rolloff 0) and only its panning is used.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Log.h"

namespace murkel {

namespace {

// Mixes clips through OpenAL, one source per voice and one buffer per clip, with each buffer
// shared by the voices that play that clip. Play uploads the clip if its serial is new, sets up a
// source and hands out an id; the other voice calls look that id up and ignore it if unknown. A
// source stays taken after its sound ends, until Release or the destructor deletes it. Advance
// must be called regularly: it sweeps out unused buffers and, on a loopback device, is what moves
// the mix forward. The two factories at the end open the device and context, which the backend
// then owns.
class OpenALAudioBackend : public AudioBackend {
 public:
  OpenALAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback, int rate, int channels,
                     LPALCRENDERSAMPLESSOFT render)
      : device_(device), context_(context), loopback_(loopback), rate_(rate), channels_(channels), render_(render) {
    // The extension query on the next line asks the current context, so ours has to be bound
    // first.
    Bind();
    floatBuffers_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    deviceName_ = alcGetString(device_, ALC_DEVICE_SPECIFIER) ? alcGetString(device_, ALC_DEVICE_SPECIFIER) : "";
  }
  // Teardown order matters: OpenAL refuses to delete a buffer that a source still uses, so sources
  // go first. The context is then unbound before it is destroyed, and the device closes last
  // because the context lives on it.
  ~OpenALAudioBackend() override {
    Bind();
    for (auto& [id, v] : voices_) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
    for (auto& [serial, b] : buffers_) alDeleteBuffers(1, &b.id);
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::string_view name() const override { return loopback_ ? "OpenAL loopback" : "OpenAL device"; }
  const std::string& deviceName() const { return deviceName_; }

  // Returns 0 when nothing will sound: no clip, an empty clip, a refused upload or no source left.
  // Otherwise the voice is already playing when the id comes back.
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params, double start) override {
    if (!clip || clip->samples() == 0) return 0;
    Bind();
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    // OpenAL holds an error until it is read, so an old one is cleared here; the check below then
    // speaks only for alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      // Warned once per backend, since a busy scene could hit the limit on many sounds in a row.
      if (!warnedVoices_) Log::Warning("audio: OpenAL has no free voice; a sound is dropped");
      warnedVoices_ = true;
      return 0;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    // The default maximum gain is 1, which would cut off any louder VoiceParams gain; this leaves
    // room up to 8.
    alSourcef(source, AL_MAX_GAIN, 8.f);
    Apply(source, params);
    if (start > 0) {
      const double length = clip->length();
      // A looping clip wraps a late start: 2.5 s into a 1 s loop begins at 0.5 s.
      if (start >= length) start = params.loop && length > 0 ? std::fmod(start, length) : length;
      alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(start));
    }
    alSourcePlay(source);
    // Ids count up from 1 and are not handed out again after Release, so a stale id finds nothing
    // instead of somebody else's voice.
    const VoiceId id = next_++;
    voices_[id] = Voice{source, clip};
    return id;
  }
  void Update(VoiceId id, const VoiceParams& params) override {
    if (const Voice* v = Find(id)) {
      Bind();
      Apply(v->source, params);
    }
  }
  // Acts only on a real change of state. Calling alSourcePlay on a playing or finished source
  // would start it again from the beginning, so resuming is limited to paused ones.
  void SetPaused(VoiceId id, bool paused) override {
    const Voice* v = Find(id);
    if (!v) return;
    Bind();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
  }
  // Gives the source back to OpenAL and drops the voice's hold on its clip. From then on State
  // reports Stopped for this id, just as for one that never existed.
  void Release(VoiceId id) override {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    Bind();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
  }
  // A voice that ran out and an unknown id both read as Stopped, so callers can poll without
  // tracking releases themselves.
  VoiceState State(VoiceId id) const override {
    const Voice* v = Find(id);
    if (!v) return VoiceState::Stopped;
    Bind();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    return VoiceState::Stopped;
  }
  // Seconds into the clip, not seconds since Play: at pitch 2 it moves twice as fast as the clock.
  // Voices neither playing nor paused give 0.
  double Position(VoiceId id) const override {
    const Voice* v = Find(id);
    if (!v) return 0;
    Bind();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALfloat seconds = 0;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  void Seek(VoiceId id, double seconds) override {
    const Voice* v = Find(id);
    if (!v) return;
    Bind();
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, double(v->clip->length()))));
  }

  // A real device plays on its own clock, so there only the buffer sweep runs. On loopback the
  // elapsed time is turned into frames to render; without rendering, voices would neither move nor
  // end.
  void Advance(double seconds) override {
    CollectBuffers();
    if (!loopback_ || seconds <= 0) return;
    // The fraction of a frame is carried over so that rounding does not slow the mix. At 48000 Hz
    // a step of 1/144 s is 333.33 frames: 333 are rendered and 0.33 waits for the next step.
    pending_ += seconds * rate_;
    const int frames = static_cast<int>(pending_);
    pending_ -= frames;
    if (frames <= 0) return;
    // Captured audio is appended after what earlier steps left, so one take can span many calls.
    if (capture_) {
      const size_t at = captured_.size();
      captured_.resize(at + static_cast<size_t>(frames) * static_cast<size_t>(channels_));
      Render(captured_.data() + at, frames);
    } else {
      // Nobody wants these samples, but they must be rendered all the same to move the voices on.
      scratch_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels_));
      Render(scratch_.data(), frames);
    }
  }
  // `out` needs room for frames times channels_ interleaved floats. A direct call moves the same
  // mix forward as Advance does, but leaves pending_ alone. The loopback test also guards render_,
  // which is null on a real device.
  bool Render(float* out, int frames) override {
    if (!loopback_ || frames <= 0) return false;
    Bind();
    render_(device_, out, frames);
    return true;
  }
  int mixRate() const override { return rate_; }
  // Zero tells the caller that this backend has no mix to read back.
  int mixChannels() const override { return loopback_ ? channels_ : 0; }
  bool capturing() const override { return capture_; }
  // Stays off on a real device. Switching off discards samples not yet collected, so call
  // TakeCapture first.
  void SetCapture(bool on) override {
    capture_ = on && loopback_;
    if (!capture_) captured_.clear();
  }
  // Hands over the samples and leaves an empty buffer; capturing itself goes on.
  std::vector<float> TakeCapture() override { return std::exchange(captured_, {}); }

 private:
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<const AudioClip> clip;  // keeps the buffer's clip alive while it sounds
  };
  // The clip is held weakly so that this cache does not keep it in memory; once the pointer
  // expires, CollectBuffers may delete the buffer.
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };

  // Several systems (a device and a test's loopback) may live at once; OpenAL has one current
  // context per process, so every call makes ours current first.
  void Bind() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  // The pointer stays good until that voice is erased; adding other voices does not move it.
  const Voice* Find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
  }
  // Shared by Play and Update, so both apply the same limits. Gain below 0 is raised to 0 and
  // pitch kept within 0.01 to 10, as OpenAL rejects negative gains and pitches that are not
  // positive. A voice without a position sits on the listener, which favours no side.
  static void Apply(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::max(0.f, p.gain));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.01f, 10.f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Our frame is left-handed (+Z forward), OpenAL's right-handed (-Z forward): negate Z.
    if (p.positional)
      alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    else
      alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
  }
  // Returns the buffer for this clip, uploading it on first use, or 0 if OpenAL refuses it. A
  // refusal is not remembered, so the next Play of the clip tries again.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip->serial());
    if (it != buffers_.end()) return it->second.id;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const bool stereo = clip->channels() == 2;
    if (clip->format() == AudioClip::SampleFormat::Int16) {
      const auto& d = clip->int16Data();
      alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.data(),
                   static_cast<ALsizei>(d.size() * sizeof(int16_t)), clip->frequency());
    } else if (floatBuffers_) {
      const auto& d = clip->floatData();
      alBufferData(id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, d.data(),
                   static_cast<ALsizei>(d.size() * sizeof(float)), clip->frequency());
    } else {
      // Without float support the samples are rounded to 16 bits: 1 becomes 32767 and 0.5 becomes
      // 16384. The clamp keeps louder samples from wrapping round. The temporary vector may go
      // afterwards, since alBufferData copies.
      std::vector<int16_t> d(clip->floatData().size());
      for (size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<int16_t>(std::lround(std::clamp(clip->floatData()[i], -1.f, 1.f) * 32767.f));
      alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.data(),
                   static_cast<ALsizei>(d.size() * sizeof(int16_t)), clip->frequency());
    }
    // Covers a failed alGenBuffers too; the id is then still 0, which alDeleteBuffers ignores.
    if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
      Log::Error("audio: OpenAL refused the samples of '" + clip->name() + "' (error " + std::to_string(err) + ")");
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers_[clip->serial()] = Buffer{clip, id};
    return id;
  }
  // Buffers of clips nobody holds any more (a scene's sounds after it unloaded).
  void CollectBuffers() {
    // Sweeps on every 120th Advance, as walking all buffers each time would be wasted work.
    if (++collectTick_ % 120 != 0) return;
    Bind();
    for (auto it = buffers_.begin(); it != buffers_.end();) {
      // An expired clip also means that no voice uses the buffer, because each Voice holds its
      // clip strongly. The delete therefore cannot hit a source in use.
      if (it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.id);
        it = buffers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  int rate_;
  int channels_;
  // Null unless loopback_ is set.
  LPALCRENDERSAMPLESSOFT render_;
  bool floatBuffers_ = false;
  bool warnedVoices_ = false;
  std::string deviceName_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::unordered_map<uint64_t, Buffer> buffers_;
  VoiceId next_ = 1;
  double pending_ = 0;
  bool capture_ = false;
  // Both hold interleaved samples; scratch_ is kept between calls to spare an allocation per step.
  std::vector<float> captured_, scratch_;
  unsigned collectTick_ = 0;
};

}  // namespace

// Opens the system's default device. Null comes with `error` set, and whatever was opened by then
// is closed again.
std::unique_ptr<AudioBackend> CreateOpenALDeviceBackend(std::string& error, bool acceptNullOutput) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  const std::string deviceName = name ? name : "";
  // OpenAL Soft can fall back to an output that discards everything; opening it succeeds, so only
  // the name gives it away.
  if (!acceptNullOutput && deviceName == "No Output") {
    alcCloseDevice(device);
    error = "the only sound device is OpenAL's \"No Output\"";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    alcCloseDevice(device);
    error = "sound device '" + deviceName + "' refused a context";
    return nullptr;
  }
  alcMakeContextCurrent(context);
  // Stays at 44100 if the query writes nothing.
  ALCint rate = 44100;
  alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
  return std::make_unique<OpenALAudioBackend>(device, context, false, rate, 2, nullptr);
}

std::unique_ptr<AudioBackend> CreateOpenALLoopbackBackend(int sampleRate, int channels, std::string& error) {
  // Asked of a null device because the extension must be known before there is a device to open.
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Extension functions are fetched at run time, and all three must be present before any is
  // called.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto isSupported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !isSupported || !render) {
    error = "OpenAL's loopback functions are missing";
    return nullptr;
  }
  ALCdevice* device = openLoopback(nullptr);
  if (!device) {
    error = "OpenAL could not open a loopback device";
    return nullptr;
  }
  ALCenum layout = 0;
  // The layout is chosen after opening because the format check below needs both it and the
  // device; each early return from here on must close the device.
  switch (channels) {
    case 1: layout = ALC_MONO_SOFT; break;
    case 2: layout = ALC_STEREO_SOFT; break;
    case 4: layout = ALC_QUAD_SOFT; break;
    case 6: layout = ALC_5POINT1_SOFT; break;
    default:
      alcCloseDevice(device);
      error = "the loopback device renders 1, 2, 4 or 6 channels, not " + std::to_string(channels);
      return nullptr;
  }
  // Float output: 16-bit output is dithered, so silence would not read as zero.
  if (!isSupported(device, sampleRate, layout, ALC_FLOAT_SOFT)) {
    alcCloseDevice(device);
    error = "OpenAL's loopback device cannot render " + std::to_string(channels) + " channels of " +
            std::to_string(sampleRate) + " Hz float output";
    return nullptr;
  }
  // Key and value pairs, ended by the 0. They must name the same format as was just checked, since
  // Render writes floats in this layout.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, sampleRate, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  if (!context) {
    alcCloseDevice(device);
    error = "OpenAL's loopback device refused a context";
    return nullptr;
  }
  alcMakeContextCurrent(context);
  return std::make_unique<OpenALAudioBackend>(device, context, true, sampleRate, channels, render);
}

}  // namespace murkel
