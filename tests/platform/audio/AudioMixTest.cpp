// What the player hears: the OpenAL loopback device renders the real mix into memory, and the
// tests measure its level, pitch and direction.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "tests/platform/audio/AudioTestUtil.h"

namespace murkel {
namespace {

using namespace audiotest;

constexpr int kRate = 44100;
// OpenAL Soft fades a changed gain or direction in over its first mixing block; measurements
// skip it.
constexpr size_t kSettle = 4096;
const float kSineRms = 0.25f / std::sqrt(2.f);

class AudioMix : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    audio = AudioSystem::CreateLoopback(error, kRate, 2);
    ASSERT_TRUE(audio) << error;
    audio->Attach(engine);
    camera = &engine.scene().CreateObject("Camera");
    camera->AddComponent<AudioListener>();
  }
  AudioSource& Speaker(const std::shared_ptr<AudioClip>& clip, const Vec3& position = Vec3(0)) {
    GameObject& go = engine.scene().CreateObject("Speaker");
    go.transform().SetPosition(position);
    auto* source = go.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = Asset<AudioClip>(clip);
    return *source;
  }
  std::vector<float> Render(float seconds) { return audio->RenderMix(static_cast<int>(seconds * kRate)); }
  // Per-channel RMS after the fade-in of a change.
  std::pair<float, float> Level(float seconds = 0.25f) {
    const auto mix = Render(seconds);
    return {Rms(Channel(mix, 2, 0, kSettle)), Rms(Channel(mix, 2, 1, kSettle))};
  }

  Engine engine;
  std::unique_ptr<AudioSystem> audio;  // destroyed before the engine
  GameObject* camera = nullptr;
};

TEST_F(AudioMix, PlayedSoundIsHeardAtItsVolumeAndNothingElseIs) {
  AudioSource& source = Speaker(Sine(440, 3));
  const auto [silentL, silentR] = Level();
  EXPECT_EQ(silentL, 0.f);
  EXPECT_EQ(silentR, 0.f);

  source.Play();
  const auto [fullL, fullR] = Level();
  // A 2D sound is centred: equal in both ears, at a pan-law share of the clip's own level.
  EXPECT_NEAR(fullL, fullR, 1e-4f);
  EXPECT_GT(fullL, 0.5f * kSineRms);
  EXPECT_LT(fullL, 1.01f * kSineRms);
  std::printf("2D sine RMS %.4f per ear (clip %.4f)\n", fullL, kSineRms);

  struct Case {
    float volume;
    bool mute;
    float master;
    float expected;  // share of the full level
  };
  for (const Case& c : {Case{0.5f, false, 1, 0.5f}, Case{0.25f, false, 1, 0.25f}, Case{1, false, 0.5f, 0.5f},
                        Case{1, true, 1, 0}, Case{0, false, 1, 0}}) {
    source.volume = c.volume;
    source.mute = c.mute;
    audio->SetMasterVolume(c.master);
    const auto [l, r] = Level();
    EXPECT_NEAR(l / fullL, c.expected, 0.01f) << "volume " << c.volume << " mute " << c.mute << " master " << c.master;
    EXPECT_NEAR(r / fullR, c.expected, 0.01f);
  }
}

TEST_F(AudioMix, EffectsVolumeScalesTheEffectsAndLeavesTheLoopingBeds) {
  struct Case {
    bool loop, oneShot;
    float expected;  // share of the level at full effects volume
  };
  for (const Case& c : {Case{false, false, 0.5f}, Case{true, false, 1}, Case{true, true, 0.5f}}) {
    SCOPED_TRACE(std::string(c.loop ? "looping" : "plain") + (c.oneShot ? " one-shot" : ""));
    AudioSource& source = Speaker(Sine(440, 3));
    source.loop = c.loop;
    audio->SetEffectsVolume(1);
    if (c.oneShot)
      source.PlayOneShot(source.clip);
    else
      source.Play();
    audio->Sync();
    const float full = Level().first;
    ASSERT_GT(full, 0.f);
    audio->SetEffectsVolume(0.5f);
    audio->Sync();
    EXPECT_NEAR(Level().first / full, c.expected, 0.02f);
    source.Stop();
    engine.scene().Destroy(source.gameObject());
    engine.Frame(1.0 / 60.0);
  }
}

TEST_F(AudioMix, PitchScalesTheToneAndThePlaybackRate) {
  for (float pitch : {0.5f, 1.f, 1.5f, 2.f}) {
    AudioSource& source = Speaker(Sine(440, 4));
    source.pitch = pitch;
    source.Play();
    const auto mix = Render(0.5f);
    const double hz = ToneHz(Channel(mix, 2, 0, kSettle), kRate);
    EXPECT_NEAR(hz, 440 * pitch, 440 * pitch * 0.01) << "pitch " << pitch;
    EXPECT_NEAR(source.time(), 0.5f * pitch, 0.03f) << "pitch " << pitch;
    std::printf("pitch %.2f: tone %.1f Hz, clip time %.3f s after 0.5 s\n", pitch, hz, source.time());
    source.Stop();
  }
}

TEST_F(AudioMix, LoopingClipKeepsSoundingPastItsLengthAndAPlainOneEnds) {
  AudioSource& looping = Speaker(Sine(440, 0.25f));
  looping.loop = true;
  looping.Play();
  const auto [loud, loudR] = Level(0.2f);
  (void)loudR;
  Render(1.0f);  // four times the clip's length
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_GE(looping.time(), 0.f);
  EXPECT_LT(looping.time(), 0.25f);
  const auto mix = Render(0.2f);
  EXPECT_NEAR(Rms(Channel(mix, 2, 0)), loud, loud * 0.05f);

  looping.Stop();
  AudioSource& plain = Speaker(Sine(440, 0.25f));
  plain.Play();
  Render(0.4f);
  EXPECT_FALSE(plain.isPlaying());
  EXPECT_EQ(plain.time(), 0.f);
  EXPECT_EQ(Peak(Render(0.2f)), 0.f);
}

TEST_F(AudioMix, OneShotOverlapsThePlayingClip) {
  AudioSource& source = Speaker(Sine(440, 3));
  source.Play();
  const auto alone = Render(0.25f);
  const auto chL = Channel(alone, 2, 0, kSettle);
  const double a440 = ToneAmplitude(chL, 440, kRate);
  EXPECT_LT(ToneAmplitude(chL, 660, kRate), a440 * 0.01);

  source.PlayOneShot(Sine(660, 1), 0.5f);
  const auto both = Channel(Render(0.25f), 2, 0, kSettle);
  // Both tones sound at once: the clip is not cut, the one-shot is at half its level.
  EXPECT_NEAR(ToneAmplitude(both, 440, kRate), a440, a440 * 0.02);
  EXPECT_NEAR(ToneAmplitude(both, 660, kRate), a440 * 0.5, a440 * 0.02);
  EXPECT_GT(Rms(both), Rms(chL) * 1.05f);
  std::printf("440 Hz alone %.4f; with one-shot: 440 Hz %.4f, 660 Hz %.4f\n", a440, ToneAmplitude(both, 440, kRate),
              ToneAmplitude(both, 660, kRate));

  // A second one-shot of the same clip overlaps the first instead of restarting it.
  source.Stop();
  auto shot = Sine(660, 1);
  source.PlayOneShot(shot);
  const auto one = Rms(Channel(Render(0.1f), 2, 0, kSettle));
  source.PlayOneShot(shot);
  const auto two = Rms(Channel(Render(0.1f), 2, 0, kSettle));
  EXPECT_GT(two, one * 1.2f);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioMix, StopSilencesTheClipAndItsOneShots) {
  AudioSource& source = Speaker(Sine(440, 3));
  source.loop = true;
  source.Play();
  source.PlayOneShot(Sine(660, 3));
  EXPECT_GT(Level().first, 0.05f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.f);
  const auto mix = Render(0.2f);
  EXPECT_LT(Peak(Channel(mix, 2, 0, kSettle)), 1e-6f);
  EXPECT_EQ(audio->activeVoices(), 0);
}

TEST_F(AudioMix, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource& source = Speaker(Sine(440, 3));
  source.Play();
  Render(0.5f);
  source.Pause();
  const float held = source.time();
  EXPECT_FALSE(source.isPlaying());
  const auto paused = Render(0.3f);
  EXPECT_LT(Peak(Channel(paused, 2, 0, kSettle)), 1e-6f);
  EXPECT_NEAR(source.time(), held, 1e-3f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Render(0.25f);
  EXPECT_NEAR(source.time(), held + 0.25f, 0.03f);
}

TEST_F(AudioMix, DistanceFallsOffByTheRolloffAndTwoDSoundsIgnoreIt) {
  struct Case {
    AudioSource::RolloffMode mode;
    float spatialBlend;
    float distance;
    float expected;  // share of the level heard at minDistance
  };
  const Case cases[] = {
      {AudioSource::RolloffMode::Logarithmic, 1, 4, 0.25f},     // 1/d beyond minDistance 1
      {AudioSource::RolloffMode::Logarithmic, 1, 0.5f, 1.f},    // inside minDistance: full level
      {AudioSource::RolloffMode::Logarithmic, 1, 40, 0.05f},    // no fall-off beyond maxDistance 20
      {AudioSource::RolloffMode::Linear, 1, 10.5f, 0.5f},       // halfway between 1 and 20
      {AudioSource::RolloffMode::Linear, 1, 25, 0.f},           // silent beyond maxDistance
      {AudioSource::RolloffMode::Logarithmic, 0, 8, 1.f},       // 2D: distance does not matter
      {AudioSource::RolloffMode::Logarithmic, 0.5f, 4, 0.625f}, // half 3D: half-way to 1/4
  };
  for (const Case& c : cases) {
    AudioSource& near = Speaker(Sine(440, 2), Vec3(0, 0, 1));
    near.spatialBlend = c.spatialBlend;
    near.maxDistance = 20;
    near.rolloffMode = c.mode;
    near.Play();
    const float reference = Level().first;
    near.transform().SetPosition(Vec3(0, 0, c.distance));
    const auto [l, r] = Level();
    EXPECT_NEAR(l / reference, c.expected, 0.01f) << "blend " << c.spatialBlend << " distance " << c.distance;
    EXPECT_NEAR(l, r, 1e-4f) << "straight ahead is centred";
    near.Stop();
  }
}

TEST_F(AudioMix, DirectionFollowsTheListenersTurn) {
  AudioSource& source = Speaker(Sine(440, 3));
  source.spatialBlend = 1;
  source.loop = true;
  source.Play();
  struct Case {
    float listenerYaw;
    Vec3 sound;
    int louderEar;  // 0 left, 1 right
  };
  // +X is right and a positive yaw turns right: facing +X, a sound at -Z is on the right hand.
  for (const Case& c : {Case{0, Vec3(3, 0, 0), 1}, Case{0, Vec3(-3, 0, 0), 0}, Case{90, Vec3(0, 0, -3), 1},
                        Case{90, Vec3(0, 0, 3), 0}, Case{180, Vec3(3, 0, 0), 0}, Case{-90, Vec3(0, 0, -3), 0}}) {
    camera->transform().SetEulerAngles(Vec3(0, c.listenerYaw, 0));
    source.transform().SetPosition(c.sound);
    const auto [l, r] = Level();
    const float louder = c.louderEar ? r : l, quieter = c.louderEar ? l : r;
    EXPECT_GT(louder, 3 * quieter + 1e-3f) << "yaw " << c.listenerYaw << " sound at " << c.sound.x << "," << c.sound.z;
  }
  // A sound straight ahead of the turned listener is centred and keeps its distance gain.
  camera->transform().SetEulerAngles(Vec3(0, 90, 0));
  source.transform().SetPosition(Vec3(2, 0, 0));
  const auto [l, r] = Level();
  EXPECT_NEAR(l, r, 1e-4f);
}

TEST_F(AudioMix, SourceFollowsItsObjectAndTheListenerItsCamera) {
  AudioSource& source = Speaker(Sine(440, 3), Vec3(-2, 0, 0));
  source.spatialBlend = 1;
  source.Play();
  EXPECT_GT(Level().first, 3 * Level().second);  // on the left
  // Moving the object (not touching the source) moves the sound, on the next frame.
  source.transform().SetPosition(Vec3(2, 0, 0));
  engine.Frame(1.0 / 60);
  const auto [l, r] = Level();
  EXPECT_GT(r, 3 * l);
  // Moving the camera past it puts it on the other side.
  camera->transform().SetPosition(Vec3(4, 0, 0));
  const auto [l2, r2] = Level();
  EXPECT_GT(l2, 3 * r2);
}

TEST_F(AudioMix, FramesRenderTheMixInRealTimeEvenWhenTheGameIsPaused) {
  audio->SetCaptureMix(true);
  AudioSource& source = Speaker(Sine(440, 2));
  engine.time.timeScale = 0;
  source.Play();
  for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
  const auto mix = audio->TakeCapturedMix();
  EXPECT_EQ(mix.size(), static_cast<size_t>(kRate / 2) * 2);  // half a second of real time
  const auto left = Channel(mix, 2, 0, kSettle);
  EXPECT_GT(Rms(left), 0.5f * kSineRms);
  EXPECT_NEAR(ToneHz(left, kRate), 440, 4.4);  // a paused game does not bend the pitch
  EXPECT_NEAR(source.time(), 0.5f, 0.03f);
}

TEST_F(AudioMix, PointSoundIsHeardWhereItWasPlayedAndThenFreed) {
  audio->PlayClipAtPoint(Sine(440, 0.2f), Vec3(3, 0, 0));
  const auto [l, r] = Level(0.15f);
  EXPECT_GT(r, 3 * l);
  Render(0.2f);
  EXPECT_EQ(audio->activeVoices(), 0);
}

}  // namespace
}  // namespace murkel

namespace murkel {
namespace {

// Stereo cannot tell front from back; a 5.1 mix can, which checks the turn from our left-handed
// frame into OpenAL's right-handed one.
TEST(AudioSurroundMix, SoundAheadComesFromTheFrontSpeakersAndBehindFromTheRear) {
  Engine engine;
  std::string error;
  auto audio = AudioSystem::CreateLoopback(error, kRate, 6);
  ASSERT_TRUE(audio) << error;
  audio->Attach(engine);
  GameObject& camera = engine.scene().CreateObject("Camera");
  camera.AddComponent<AudioListener>();
  camera.transform().SetEulerAngles(Vec3(0, 90, 0));  // facing +X
  GameObject& speaker = engine.scene().CreateObject("Speaker");
  auto* source = speaker.AddComponent<AudioSource>();
  source->clip = Asset<AudioClip>(Sine(440, 3));
  source->spatialBlend = 1;
  source->loop = true;
  source->Play();
  auto frontAndRear = [&](const Vec3& at) {
    speaker.transform().SetPosition(at);
    const auto mix = audio->RenderMix(kRate / 4);
    const float front = Rms(Channel(mix, 6, 0, kSettle)) + Rms(Channel(mix, 6, 1, kSettle)) + Rms(Channel(mix, 6, 2, kSettle));
    const float rear = Rms(Channel(mix, 6, 4, kSettle)) + Rms(Channel(mix, 6, 5, kSettle));
    return std::pair{front, rear};
  };
  const auto [aheadFront, aheadRear] = frontAndRear(Vec3(3, 0, 0));
  EXPECT_GT(aheadFront, 2 * aheadRear);
  const auto [behindFront, behindRear] = frontAndRear(Vec3(-3, 0, 0));
  EXPECT_GT(behindRear, 2 * behindFront);
}

}  // namespace
}  // namespace murkel
