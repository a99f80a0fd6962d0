// The list of sounds heard now, which captions and tools read: the same answer from the silent
// backend, the OpenAL loopback and the sound device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "tests/platform/audio/AudioTestUtil.h"

namespace murkel {
namespace {

using namespace audiotest;

constexpr double kFrame = 1.0 / 60;

enum class Backend { Silent, Loopback, Device };
// GoogleTest picks this up by argument-dependent lookup when it prints the test parameter, so it
// must stay in the same namespace as Backend.
void PrintTo(Backend b, std::ostream* os) {
  *os << (b == Backend::Silent ? "silent" : b == Backend::Loopback ? "loopback" : "device");
}

class PlayingSounds : public ::testing::TestWithParam<Backend> {
 protected:
  // Just the Device case may be skipped, since a machine can lack an output; a null system from
  // the other two fails the test. GTEST_SKIP and ASSERT_TRUE both return from here, and the test
  // body then does not run.
  void SetUp() override {
    std::string error;
    if (GetParam() == Backend::Silent) audio = AudioSystem::CreateSilent();
    if (GetParam() == Backend::Loopback) audio = AudioSystem::CreateLoopback(error);
    if (GetParam() == Backend::Device) {
      audio = AudioSystem::CreateDevice(error, /*acceptNullOutput=*/true);
      if (!audio) GTEST_SKIP() << "no OpenAL device at all: " << error;
    }
    ASSERT_TRUE(audio) << error;
    audio->Attach(engine);
    GameObject& ears = engine.scene().CreateObject("Ears");
    ears.AddComponent<AudioListener>();
  }
  void TearDown() override {
    // TearDown runs even after SetUp skipped or failed, and audio is then null. Otherwise the
    // detach happens while the engine still exists.
    if (audio) audio->Detach();
  }
  // A blend of 0 makes the sound 2D and 1 fully positional. The clip may be null for a source that
  // plays one-shots alone. With playOnAwake off, a voice starts just when the test asks for it.
  AudioSource& Speaker(const char* name, const std::shared_ptr<AudioClip>& clip, Vec3 at, float blend) {
    GameObject& o = engine.scene().CreateObject(name);
    o.transform().SetPosition(at);
    auto* source = o.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = Asset<AudioClip>(clip);
    source->spatialBlend = blend;
    return *source;
  }
  // Matches by the clip's address and returns the first hit, so each sound in a test needs its own
  // clip object. The result points into the list and dies when the list is reassigned.
  const PlayingSound* Find(const std::vector<PlayingSound>& list, const AudioClip& clip) {
    for (const PlayingSound& p : list)
      if (p.clip == &clip) return &p;
    return nullptr;
  }

  Engine engine;
  // Declared after the engine, so it is destroyed before it.
  std::unique_ptr<AudioSystem> audio;
};

TEST_P(PlayingSounds, ListEachVoiceWithItsPlaceLevelAndTimeLeft) {
  // The lengths place each ending: voice lasts 0.5 s at pitch 2, knock 0.6 s and bang 0.8 s, while
  // hum is looped.
  auto voice = Sine(300, 1.0f), knock = Sine(500, 0.6f), hum = Sine(700, 0.4f), bang = Sine(900, 0.8f);
  AudioSource& radio = Speaker("Radio", voice, Vec3(0), 0);
  radio.volume = 0.5f;
  radio.pitch = 2;
  radio.Play();
  AudioSource& door = Speaker("Door", nullptr, Vec3(10, 0, 0), 1);
  door.PlayOneShot(knock, 0.5f);
  AudioSource& fridge = Speaker("Fridge", hum, Vec3(0, 0, 2), 1);
  fridge.loop = true;
  fridge.Play();
  audio->PlayClipAtPoint(bang, Vec3(0, 0, -4), 0.8f);
  // The player's volume settings do not change what the sounds are.
  audio->SetMasterVolume(0);
  // Were either setting counted in, the volumes expected below would come out as zero or halved.
  audio->SetEffectsVolume(0.5f);

  std::vector<PlayingSound> now;
  audio->PlayingSounds(now);
  ASSERT_EQ(now.size(), 4u);
  const PlayingSound* r = Find(now, *voice);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->source, &radio.gameObject());
  EXPECT_FALSE(r->position) << "a 2D sound has no place";
  EXPECT_FLOAT_EQ(r->volume, 0.5f);
  EXPECT_NEAR(r->timeLeft, 0.5, 0.01) << "one second of clip at pitch 2";
  const PlayingSound* d = Find(now, *knock);
  ASSERT_TRUE(d);
  ASSERT_TRUE(d->position);
  EXPECT_NEAR(d->position->x, 10, 1e-4);
  EXPECT_NEAR(d->volume, 0.5f * 0.1f, 1e-4) << "the one-shot's scale, and 1/d at 10 m";
  EXPECT_NEAR(d->timeLeft, 0.6, 0.01);
  const PlayingSound* f = Find(now, *hum);
  ASSERT_TRUE(f);
  EXPECT_TRUE(std::isinf(f->timeLeft)) << "a loop does not end by itself";
  // The fridge is 2 m away at full volume, so 1/d gives 0.5.
  EXPECT_NEAR(f->volume, 0.5f, 1e-4);
  const PlayingSound* b = Find(now, *bang);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->source, nullptr);
  ASSERT_TRUE(b->position);
  EXPECT_NEAR(b->position->z, -4, 1e-4);
  // 0.8 at 4 m gives 0.8 / 4 = 0.2.
  EXPECT_NEAR(b->volume, 0.2f, 1e-4);

  // Time left counts down with the real time played; a listed voice keeps its id.
  const VoiceId knockVoice = d->voice;
  engine.RunFrames(18, kFrame);  // 0.3 s
  if (GetParam() == Backend::Device) return;  // a device plays by its own clock, not the frames
  // Replacing the list invalidates r, d, f and b, which is why the voice id was copied out
  // beforehand.
  now = audio->PlayingSounds();
  ASSERT_TRUE(Find(now, *knock));
  EXPECT_EQ(Find(now, *knock)->voice, knockVoice);
  EXPECT_NEAR(Find(now, *knock)->timeLeft, 0.3, 0.03);
  ASSERT_TRUE(Find(now, *voice));
  // 0.3 s at pitch 2 uses 0.6 s of the clip; the 0.4 s left over plays in 0.2 s.
  EXPECT_NEAR(Find(now, *voice)->timeLeft, 0.2, 0.03) << "at pitch 2 the clip's time runs twice as fast";
  // 42 frames make 0.7 s in all, past the radio's 0.5 s and the knock's 0.6 s.
  engine.RunFrames(24, kFrame);  // 0.4 s more
  now = audio->PlayingSounds();
  EXPECT_FALSE(Find(now, *voice)) << "ended sounds leave the list";
  EXPECT_FALSE(Find(now, *knock));
  EXPECT_TRUE(Find(now, *hum));
}

TEST_P(PlayingSounds, PausedAndMutedSoundsAreNotHeard) {
  auto tone = Sine(440, 2);
  AudioSource& a = Speaker("A", tone, Vec3(0), 0);
  a.Play();
  AudioSource& b = Speaker("B", Sine(550, 2), Vec3(0), 0);
  b.Play();
  a.Pause();
  b.mute = true;
  // No frame runs after the pause and the mute, so the list has to reflect both at once.
  auto now = audio->PlayingSounds();
  EXPECT_FALSE(Find(now, *tone)) << "a paused sound is not heard";
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].volume, 0.f) << "a muted sound plays on, unheard";
  a.UnPause();
  b.Stop();
  now = audio->PlayingSounds();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].clip, tone.get());
}

INSTANTIATE_TEST_SUITE_P(Backends, PlayingSounds, ::testing::Values(Backend::Silent, Backend::Loopback, Backend::Device),
                         [](const auto& info) {
                           // These become the test name suffixes, which must be unique and free of
                           // spaces and punctuation.
                           return std::string(info.param == Backend::Silent     ? "Silent"
                                              : info.param == Backend::Loopback ? "Loopback"
                                                                                : "Device");
                         });

}  // namespace
}  // namespace murkel
