// Captions on screen: one line per sound heard, for as long as it plays, placed by the side of
// the view, fading with distance, three at most with the newest at the bottom, and only while the
// Captions option is on.
#include <gtest/gtest.h>

#include <cmath>

#include "captions/CaptionDisplay.h"
#include "core/OptionKeys.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Localizer.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace murkel {
namespace {

// Plays sounds through a silent audio system in a real engine and reads back the caption rows they
// produce. The fixture provides settings, shipped texts and a small caption table, then wires a
// display to three rows and activates it last. A test starts sounds with Speaker or Loop, steps
// frames, and compares the visible lines, arrows, fading and log. The listener stays at the origin
// with no rotation, so a speaker's position gives its side and distance directly.
constexpr double kFrame = 1.0 / 60;

// The samples are all zero, since captions depend on a clip's name and on how long it plays: 0.5 s
// at 22050 Hz is 11025 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
  return AudioClip::FromFloat(name, 1, 22050, std::vector<float>(static_cast<size_t>(seconds * 22050), 0.f));
}

class Captions : public ::testing::Test {
 protected:
  void SetUp() override {
    audio->Attach(engine);
    ASSERT_TRUE(store.Open(dir.path()).ok());
    engine.Provide<SettingsStore>(&store);
    std::string error;
    // The expected lines in the tests are the shipped English texts, so rewording one of these
    // captions in the content means changing them here too.
    ASSERT_TRUE(loc.Load(std::string(MURKEL_SOURCE_DIR) + "/content/i18n", error)) << error;
    engine.Provide<Localizer>(&loc);
    engine.scene().CreateObject("Ears").AddComponent<AudioListener>();

    auto t = std::make_shared<CaptionTable>();
    t->captions = {{"Caption_Knock", {"knock.wav"}},
                   {"Caption_CatMeow", {"meow.wav"}},
                   {"Caption_RadioStatic", {"radio.wav"}},
                   {"Caption_DoorOpen", {"door.wav"}}};
    // A name listed here is known but silent, unlike a name found in neither list, which the
    // display reports in the log.
    t->uncaptioned = {"step.wav"};
    // The table is filled in code rather than loaded from a file, so the index is built by hand,
    // after both lists are complete.
    t->Index();
    // Fields are set before the object comes alive, as a scene file sets them.
    GameObject& canvas = engine.scene().CreateObject("Captions");
    canvas.SetActive(false);
    display = canvas.AddComponent<CaptionDisplay>();
    display->table = Asset<CaptionTable>(t);
    // Each pass appends to rows, groups, texts and arrows together, so one index means the same
    // row in all four. Row 0 is the bottom line.
    for (int i = 0; i < 3; ++i) {
      GameObject& row = engine.scene().CreateObject("Row " + std::to_string(i));
      row.transform().SetParent(&canvas.transform());
      groups.push_back(row.AddComponent<CanvasGroup>());
      RectTransform::Of(row).sizeDelta = Vec2(800, 56);
      GameObject& text = engine.scene().CreateObject("Text");
      text.transform().SetParent(&row.transform());
      RectTransform& area = RectTransform::Of(text);
      area.anchorMin = Vec2(0, 0);
      area.anchorMax = Vec2(1, 1);
      area.sizeDelta = Vec2(-76, 0);  // room for the arrow
      texts.push_back(text.AddComponent<Text>());
      texts.back()->fontSize = 34;
      GameObject& arrow = engine.scene().CreateObject("Arrow");
      arrow.transform().SetParent(&row.transform());
      arrows.push_back(arrow.AddComponent<ArrowGraphic>());
      rows.push_back(&row);
      display->rows.push_back(Ref<GameObject>(&row));
    }
    canvas.SetActive(true);
  }
  // Runs before the members are destroyed, so the audio system lets go while the engine and its
  // scene still exist.
  void TearDown() override { audio->Detach(); }

  // Makes a new silent source on its own object. Nothing plays until the test asks for it; a
  // source that is not placed has a spatial blend of 0 and so gets no side, no arrow and no
  // fading.
  AudioSource& Speaker(Vec3 at, bool placed = true) {
    GameObject& o = engine.scene().CreateObject("Speaker");
    o.transform().SetPosition(at);
    auto* s = o.AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->spatialBlend = placed ? 1.f : 0.f;
    return *s;
  }
  // The clip lasts one second but repeats, so the caption stays until the test stops, pauses or
  // mutes the returned source.
  AudioSource& Loop(const std::string& clip, Vec3 at, bool placed = true) {
    AudioSource& s = Speaker(at, placed);
    s.clip = Asset<AudioClip>(Clip(clip, 1));
    s.loop = true;
    s.Play();
    return s;
  }
  // The texts on screen, from the bottom row up.
  std::vector<std::string> Lines() const {
    // A hidden row may still hold an old text, so a row counts by whether it is active in the
    // hierarchy, not by what its text says.
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->activeInHierarchy()) out.push_back(texts[i]->text);
    return out;
  }
  // Rounding keeps a division that lands just under a whole number from losing a frame: 0.4 s is
  // 24 frames and 0.15 s is 9.
  void Run(double seconds) { engine.RunFrames(static_cast<int64_t>(std::lround(seconds / kFrame)), kFrame); }

  // The UI system is constructed from the engine, so the engine has to be declared before it.
  Engine engine;
  UISystem ui{engine};
  std::unique_ptr<AudioSystem> audio = AudioSystem::CreateSilent();
  test::TempDir dir;
  SettingsStore store;
  Localizer loc;
  CaptionDisplay* display = nullptr;
  std::vector<GameObject*> rows;
  std::vector<CanvasGroup*> groups;
  std::vector<Text*> texts;
  std::vector<ArrowGraphic*> arrows;
};

TEST_F(Captions, ACaptionShowsForAsLongAsItsSoundPlaysWithItsSideAndIsLoggedOnce) {
  ScopedLogCapture log;
  AudioSource& door = Speaker(Vec3(-4, 0, 0));
  // The knock lasts 30 frames. The checks fall at frame 25, while it still sounds, and at frame
  // 34, after it has ended.
  door.PlayOneShot(Clip("knock.wav", 0.5f));
  engine.Frame(kFrame);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Knocking at the door (left)"}) << "shown in the frame the knock began";
  EXPECT_TRUE(arrows[0]->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(arrows[0]->angle, 180) << "the arrow points left";
  Run(0.4);
  EXPECT_EQ(Lines().size(), 1u) << "still knocking";
  Run(0.15);
  EXPECT_TRUE(Lines().empty()) << "gone with its sound";
  EXPECT_EQ(log->Count("caption: Knocking at the door (left, 4.0 m)"), 1);

  // A sound without a place: no arrow, no side, in the log or on screen.
  AudioSource& radio = Loop("radio.wav", Vec3(0), /*placed=*/false);
  // Three seconds take the one-second loop round several times, yet the log below must hold a
  // single entry for it.
  Run(3);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Radio static"}) << "a loop is captioned for as long as it loops";
  EXPECT_FALSE(arrows[0]->gameObject().activeSelf());
  EXPECT_EQ(log->Count("caption: Radio static"), 1);
  EXPECT_FALSE(log->Contains("caption: Radio static ("));
  // Paused is not heard; stopped is gone at once.
  radio.Pause();
  engine.Frame(kFrame);
  EXPECT_TRUE(Lines().empty());
  radio.UnPause();
  engine.Frame(kFrame);
  EXPECT_EQ(Lines().size(), 1u);
  radio.Stop();
  engine.Frame(kFrame);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Captions, ThreeLinesAtMostWithTheNewestAtTheBottom) {
  Loop("knock.wav", Vec3(0, 0, 5));
  // A frame between the sounds gives each caption its own age, which decides its row.
  engine.Frame(kFrame);
  Loop("meow.wav", Vec3(5, 0, 0));
  engine.Frame(kFrame);
  AudioSource& radio = Loop("radio.wav", Vec3(0, 0, -5));
  engine.Frame(kFrame);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Radio static (behind)", "A cat meows (right)", "Knocking at the door (ahead)"}));
  Loop("door.wav", Vec3(-5, 0, 0));
  // A second door of the same sound adds no line.
  Loop("door.wav", Vec3(-9, 0, 0));
  engine.Frame(kFrame);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A door creaks open (left)", "Radio static (behind)", "A cat meows (right)"}))
      << "the oldest line made room";
  // Shown() runs the other way round from Lines(): the door, newest of the three, is its last
  // entry. The two doors are 5 m and 9 m away, and the nearer one sets the distance.
  const auto shown = display->Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_LT(shown[0].order, shown[1].order);
  EXPECT_LT(shown[1].order, shown[2].order);
  EXPECT_NEAR(shown[2].bearing.distance, 5, 1e-3) << "a caption of two sounds is placed by the louder, nearer one";
  // When a line's sound ends, a sound still playing gets its line back, in its place by age.
  radio.Stop();
  engine.Frame(kFrame);
  // The knock returns to the top rather than the bottom, because it is still the oldest of the
  // sounds playing.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A door creaks open (left)", "A cat meows (right)", "Knocking at the door (ahead)"}));
}

TEST_F(Captions, ARowIsAsWideAsItsTextUpToTheWidthTheSceneGaveIt) {
  AudioSource& cat = Loop("meow.wav", Vec3(5, 0, 0));
  engine.Frame(kFrame);
  const float width = RectTransform::Of(*rows[0]).sizeDelta.x;
  EXPECT_NEAR(width, 76 + texts[0]->preferredWidth() + 24, 0.01f) << "the arrow's room, the text and a margin";
  EXPECT_LT(width, 800);
  cat.Stop();
  engine.Frame(kFrame);
  // The font grows while no line is shown. The arrow's room and the margin take 100 of the 800, so
  // a text wider than 700 reaches the limit.
  texts[0]->fontSize = 200;
  Loop("door.wav", Vec3(-5, 0, 0));
  engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(RectTransform::Of(*rows[0]).sizeDelta.x, 800) << "a text too long for its row is cut";
}

TEST_F(Captions, ACaptionFadesWithTheDistanceOfItsSound) {
  struct Case {
    float distance, alpha;
  };
  // Full up to 3 m, then down to 0.35 at 25 m and beyond.
  for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{14, 0.675f}, Case{25, 0.35f}, Case{80, 0.35f}}) {
    AudioSource& s = Loop("meow.wav", Vec3(0, 0, c.distance));
    // Raised beyond the farthest case, 80 m, so that the range of the source does not decide what
    // is heard.
    s.maxDistance = 100;
    engine.Frame(kFrame);
    ASSERT_EQ(Lines().size(), 1u) << c.distance << " m";
    // The fade is linear between the two distances: 14 m is (14 - 3) / (25 - 3) = 0.5 of the way,
    // so the alpha is 1 - 0.5 * 0.65 = 0.675.
    EXPECT_NEAR(groups[0]->alpha, c.alpha, 1e-3f) << c.distance << " m";
    s.Stop();
    // The frame after the stop empties the row, so the next case starts again in row 0 as the one
    // line.
    engine.Frame(kFrame);
  }
  // A sound beyond the end of a linear fall-off is not heard, so not captioned.
  AudioSource& far = Loop("meow.wav", Vec3(0, 0, 30));
  far.rolloffMode = AudioSource::RolloffMode::Linear;
  far.maxDistance = 20;
  engine.Frame(kFrame);
  EXPECT_TRUE(Lines().empty());
  // At 60 m a placed sound would be down to 0.35. The far loop still runs but is not heard, so
  // this one takes row 0.
  Loop("radio.wav", Vec3(0, 0, 60), /*placed=*/false);
  engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(groups[0]->alpha, 1) << "a sound without a place does not fade";
}

TEST_F(Captions, NothingShowsWhileCaptionsAreOffAndTurningThemOffHidesThem) {
  ScopedLogCapture log;
  store.SetInt(OptionKeys::Captions, 0);
  Loop("knock.wav", Vec3(3, 0, 0));
  Run(0.5);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(log->Contains("caption:"));
  // The option is read while the display runs: the loop began while captions were off, and is
  // captioned and logged from the next frame.
  store.SetInt(OptionKeys::Captions, 1);
  engine.Frame(kFrame);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Knocking at the door (right)"}) << "a sound already playing is captioned";
  EXPECT_EQ(log->Count("caption: Knocking at the door (right, 3.0 m)"), 1);
  store.SetInt(OptionKeys::Captions, 0);
  engine.Frame(kFrame);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Captions, UncaptionedUnknownAndMutedSoundsShowNothing) {
  ScopedLogCapture log;
  AudioSource& s = Speaker(Vec3(1, 0, 0));
  s.PlayOneShot(Clip("step.wav", 1));
  auto mystery = Clip("mystery.wav", 1);
  s.PlayOneShot(mystery);
  // Played twice and then watched over 12 frames, so the single log entry holds across sources of
  // repetition: a second playing and later frames.
  s.PlayOneShot(mystery);
  AudioSource& muted = Loop("knock.wav", Vec3(2, 0, 0));
  muted.mute = true;
  Run(0.2);
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(log->Contains("'step.wav'"));
  EXPECT_EQ(log->Count("captions: the sound 'mystery.wav' is not in the caption table"), 1) << "said once";
}

}  // namespace
}  // namespace murkel
