// Play state (isPlaying, time) as game code sees it through the frame loop. The silent backend
// and the OpenAL loopback must agree, so that a game without a sound device plays the same.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestUtil.h"

namespace murkel {
namespace {

using namespace audiotest;

// Each parameterised test plays sine clips through one of two backends and moves time on by
// calling engine frames of 1/60 s, then compares play state, clip time and voice count with values
// worked out from clip length and pitch. The fixture creates the backend and attaches it to its
// engine before the test body starts, so both backends face the same expectations. The tests after
// the fixture build their own engine or system, to cover the default choice, an engine with no
// audio system, and a device that runs on its own clock.
constexpr double kFrame = 1.0 / 60;

enum class Backend { Silent, Loopback };
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in failure
// output.
void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Silent ? "silent" : "loopback"); }

class AudioPlayState : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Silent) {
      audio = AudioSystem::CreateSilent();
    } else {
      std::string error;
      audio = AudioSystem::CreateLoopback(error);
      // A fatal failure returns from SetUp, so the null pointer is not dereferenced below, and
      // GoogleTest then skips the test body.
      ASSERT_TRUE(audio) << error;
    }
    audio->Attach(engine);
  }
  // Builds a source that makes no sound until the test calls Play, because playOnAwake is switched
  // off before a clip is assigned. The object's name matters: the log text expected in the
  // deactivation test contains 'Speaker'.
  AudioSource& Speaker(const std::shared_ptr<AudioClip>& clip) {
    auto* source = engine.scene().CreateObject("Speaker").AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = Asset<AudioClip>(clip);
    return *source;
  }
  // Runs frames until `seconds` of real time have passed.
  void Run(double seconds) { engine.RunFrames(static_cast<int64_t>(std::lround(seconds / kFrame)), kFrame); }
  // Real time until the source stops (frames), or -1 within `limit` seconds.
  double TimeUntilSilent(const AudioSource& source, double limit = 5) {
    // The frame that stops the source is counted, so a source that ends in the first frame gives
    // 1/60 and not 0. The -1 for a timeout lies outside the tolerance of the callers' checks, so a
    // source that never stops fails them.
    for (double t = 0; t < limit; t += kFrame) {
      engine.Frame(kFrame);
      if (!source.isPlaying()) return t + kFrame;
    }
    return -1;
  }

  // Members are destroyed in reverse order, so the audio system goes before the engine it is
  // attached to.
  Engine engine;
  std::unique_ptr<AudioSystem> audio;
};

TEST_P(AudioPlayState, ClipPlaysForItsLengthOverPitchInRealTime) {
  struct Case {
    float length, pitch, timeScale;
  };
  // Pitch divides the duration: 0.5 s at pitch 2 lasts 0.25 s, and 0.6 s at pitch 0.5 lasts 1.2 s.
  // The last two cases change only the time scale and still expect 0.5 s, since sound follows real
  // time even when game time stands still.
  for (const Case& c : {Case{0.5f, 1, 1}, Case{0.5f, 2, 1}, Case{0.6f, 0.5f, 1}, Case{0.5f, 1, 0}, Case{0.5f, 1, 0.25f}}) {
    engine.time.timeScale = c.timeScale;
    AudioSource& source = Speaker(Sine(440, c.length));
    source.pitch = c.pitch;
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    const double expected = c.length / c.pitch;
    Run(expected * 0.5);
    EXPECT_TRUE(source.isPlaying());
    // time() is a position in the clip, not elapsed time. At pitch 0.5 the 0.6 s clip has run for
    // 0.6 real seconds here and stands at 0.3 s.
    EXPECT_NEAR(source.time(), c.length * 0.5f, 0.03f) << "pitch " << c.pitch << " time scale " << c.timeScale;
    const double rest = TimeUntilSilent(source);
    // The tolerance of 2.5 frames, about 0.042 s, absorbs the rounding of Run to whole frames and
    // the detection of the end only at a frame boundary.
    EXPECT_NEAR(expected * 0.5 + rest, expected, 2.5 * kFrame) << "pitch " << c.pitch << " time scale " << c.timeScale;
    EXPECT_EQ(source.time(), 0.f);
  }
}

TEST_P(AudioPlayState, LoopingClipPlaysOnAndItsTimeWraps) {
  AudioSource& source = Speaker(Sine(440, 0.3f));
  source.loop = true;
  source.Play();
  Run(1.0);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 0.03f);  // 1.0 s into a 0.3 s loop
  // Switching looping off lets the current pass finish.
  source.loop = false;
  // The source stands about 0.1 s into the 0.3 s pass, so about 0.2 s is left.
  const double rest = TimeUntilSilent(source);
  EXPECT_NEAR(rest, 0.2, 2.5 * kFrame);
}

TEST_P(AudioPlayState, OneShotsKeepTheSourcePlayingAndAreFreedWhenDone) {
  AudioSource& source = Speaker(Sine(440, 0.2f));
  auto shot = Sine(660, 0.5f);
  source.Play();
  source.PlayOneShot(shot);
  source.PlayOneShot(shot, 0.5f);
  // One voice for the clip and one for each one-shot: one-shots add to what is playing and do not
  // replace it.
  EXPECT_EQ(audio->activeVoices(), 3);
  Run(0.3);
  EXPECT_TRUE(source.isPlaying());  // the clip ended, the one-shots have not
  // time() describes the clip alone, so it is back at 0 while the one-shots keep isPlaying true.
  EXPECT_EQ(source.time(), 0.f);
  EXPECT_EQ(audio->activeVoices(), 2);
  // This brings the total to 0.55 s, past the end of the 0.5 s one-shots.
  Run(0.25);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio->activeVoices(), 0);
}

TEST_P(AudioPlayState, PlayRestartsStopAndDeactivationEndEverything) {
  AudioSource& source = Speaker(Sine(440, 1));
  source.Play();
  Run(0.5);
  source.Play();  // from the start again
  EXPECT_NEAR(source.time(), 0.f, 0.02f);
  // Still one voice: a second Play replaces the running one and does not stack another on top.
  EXPECT_EQ(audio->activeVoices(), 1);
  source.PlayOneShot(Sine(660, 1));
  // Stop has to end the one-shot as well as the clip, hence the count of 0.
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio->activeVoices(), 0);

  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio->activeVoices(), 0);
  // The capture must be open before Play, which is refused on an inactive object and logs the
  // reason.
  ScopedLogCapture log;
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(log->Contains("cannot play the disabled AudioSource on 'Speaker'"));
}

TEST_P(AudioPlayState, PlayOnAwakePlaysWhenTheObjectComesAlive) {
  auto clip = Sine(440, 1);
  GameObject& go = engine.scene().CreateObject("Radio");
  // Deactivated before the component is added, so that the clip and playOnAwake can be set before
  // the source comes alive. On an active object Awake would already have run inside AddComponent.
  // The first source leaves playOnAwake at its default, which is on.
  go.SetActive(false);
  auto* source = go.AddComponent<AudioSource>();
  source->clip = Asset<AudioClip>(clip);
  EXPECT_FALSE(source->isPlaying());
  go.SetActive(true);
  EXPECT_TRUE(source->isPlaying());

  GameObject& quiet = engine.scene().CreateObject("Quiet");
  quiet.SetActive(false);
  auto* off = quiet.AddComponent<AudioSource>();
  off->clip = Asset<AudioClip>(clip);
  off->playOnAwake = false;
  quiet.SetActive(true);
  EXPECT_FALSE(off->isPlaying());
}

TEST_P(AudioPlayState, ChangingTheClipStopsTheOldOneAndSeekMovesTime) {
  AudioSource& source = Speaker(Sine(440, 2));
  source.Play();
  // Seeking to 1.5 s in a 2 s clip leaves 0.5 s, which the wait below confirms.
  source.SetTime(1.5f);
  EXPECT_NEAR(source.time(), 1.5f, 0.01f);
  const double rest = TimeUntilSilent(source);
  EXPECT_NEAR(rest, 0.5, 2.5 * kFrame);

  source.Play();
  source.clip = Asset<AudioClip>(Sine(220, 2));
  // The stop is checked after a frame has run with the new clip. The new clip does not start by
  // itself either.
  engine.Frame(kFrame);
  EXPECT_FALSE(source.isPlaying());
}

TEST_P(AudioPlayState, DestroyingTheSourceOrTheSystemFirstIsSafe) {
  AudioSource& source = Speaker(Sine(440, 2));
  source.Play();
  engine.scene().Destroy(source.gameObject());
  // Destroy is deferred to the end of a frame, so the voice count is checked only after one has
  // run.
  engine.Frame(kFrame);
  EXPECT_EQ(audio->activeVoices(), 0);

  AudioSource& other = Speaker(Sine(440, 2));
  other.Play();
  audio.reset();  // the system goes first: the source turns silent, not dangling
  EXPECT_EQ(engine.Get<AudioSystem>(), nullptr);
  EXPECT_FALSE(other.isPlaying());
  // The engine still holds the playing source, so this frame shows that the loop runs on after its
  // audio system is gone.
  engine.Frame(kFrame);
}

// Runs every AudioPlayState test once per backend. The lambda supplies the suffix of the test
// name, which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Backends, AudioPlayState, ::testing::Values(Backend::Silent, Backend::Loopback),
                         [](const auto& info) { return info.param == Backend::Silent ? "Silent" : "Loopback"; });

TEST(AudioSystemChoice, WithoutASoundDeviceTheDefaultIsSilentAndSaysSo) {
  // The test environment has OpenAL's "No Output" device at most, which plays to nowhere.
  ScopedLogCapture log;
  auto audio = AudioSystem::CreateDefault();
  ASSERT_TRUE(audio);
  // Which backend comes up depends on the machine, so either is accepted as long as the log names
  // the matching choice.
  if (audio->backendName() == "silent") {
    EXPECT_TRUE(log->Contains("audio: no sound device"));
    EXPECT_TRUE(log->Contains("using the silent backend"));
  } else {
    EXPECT_TRUE(log->Contains("audio: playing through the sound device"));
  }
}

TEST(AudioSystemChoice, SourceWithoutAnAudioSystemIsSilentAndSaysSoOnce) {
  Engine engine;
  auto* source = engine.scene().CreateObject("Lonely").AddComponent<AudioSource>();
  source->clip = Asset<AudioClip>(Sine(440, 1));
  ScopedLogCapture log;
  source->Play();
  // The second call must stay quiet in the log: the count below expects one message for two calls.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log->Count("no AudioSystem on this engine; the AudioSource on 'Lonely' is silent"), 1);
}

// The device path plays in wall-clock time; OpenAL's "No Output" device stands in for speakers.
TEST(AudioDevice, PlaysAndEndsOnTheDeviceClock) {
  std::string error;
  auto audio = AudioSystem::CreateDevice(error, /*acceptNullOutput=*/true);
  if (!audio) GTEST_SKIP() << "no OpenAL device at all: " << error;
  Engine engine;
  audio->Attach(engine);
  auto* source = engine.scene().CreateObject("Speaker").AddComponent<AudioSource>();
  source->clip = Asset<AudioClip>(Sine(440, 0.3f));
  source->pitch = 1.5f;
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  const auto start = std::chrono::steady_clock::now();
  // No engine frame runs in this loop, so the state has to change through the device's own
  // progress. The 5 s bound keeps a stalled device from hanging the test.
  while (source->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_GT(elapsed, 0.15);  // 0.2 s of sound at pitch 1.5; a device never ends it early
  // The engine is declared after the audio system and is therefore destroyed first. Detaching here
  // ends the link while both still exist.
  audio->Detach();
}

}  // namespace
}  // namespace murkel
