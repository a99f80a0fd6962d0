// The glitch text: its own generator (and the engine's left alone), how often it builds a frame,
// where the slices and scratches may fall, and the faded scratch line's mesh.
#include <gtest/gtest.h>

#include "effects/GlitchEffectFadedLineGraphic.h"
#include "effects/GlitchEffectText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

// Checks the glitch effect through what it leaves behind: the state of its random generator, the
// helper objects it shows or hides, and the mesh of a scratch line. The generator is tested alone
// first. The GlitchStage tests then build a label with the effect on it through Make, and either
// run engine frames, where the effect decides when to build, or call Play, SetIntensity or
// ApplySettings, which build at once. A changed generator state serves as the sign that a frame
// was built. The last test measures the line graphic without the effect.
TEST(GlitchRandom, StepsAndSeedsAsTheEffectDefinesThem) {
  GlitchRandom r;
  r.state = 1;
  // From state 1 the shifts by 13, 17 and 5 give 8193, 8193 and then 270369; divided by 2^24 - 1
  // that is about 0.0161.
  EXPECT_FLOAT_EQ(r.Next01(), 270369.f / 16777215.f);
  EXPECT_EQ(r.state, 270369u);
  r.Next01();
  EXPECT_EQ(r.state, 67634689u);
  r.Next01();
  EXPECT_EQ(r.state, 2647435461u);

  struct Seed {
    int32_t id;
    uint32_t state;
  } seeds[] = {{static_cast<int32_t>(0x9e3779b9u), 1u}, {0, 3729788621u}};
  // The same id must give the same start state on every run. Id 0 is a valid seed too and must not
  // leave the state at 0, where xorshift would stay for good.
  for (auto& s : seeds) {
    r.Reset(s.id);
    EXPECT_EQ(r.state, s.state) << s.id;
  }
  // A state that xorshift would send to 0 or 1 goes to 1 instead, so the sequence never dies.
  for (uint32_t start : {0u, 1u}) {
    r.state = start;
    for (int i = 0; i < 1000; ++i) {
      float v = r.Next01();
      ASSERT_GE(v, 0.f);
      // Exactly 1 is allowed, because the divisor is the largest 24-bit value and not 2^24.
      ASSERT_LE(v, 1.f);
      ASSERT_NE(r.state, 0u);
    }
  }
}

struct GlitchStage : UIFixture {
  Text* label = nullptr;
  glitcheffectText* glitch = nullptr;

  // A "Night 3" label in the middle of the screen; the effect is added (and so enabled) last.
  void Make(std::function<void(glitcheffectText&)> configure = {}) {
    GameObject& go = Element("Title", nullptr, {500, 500}, {400, 120});
    label = go.AddComponent<Text>();
    label->text = "Night 3";
    label->fontSize = 60;
    label->alignment = Text::Alignment::Center;
    // The object is inactive while the effect is added, so that configure can set the fields
    // before the effect is enabled for the first time.
    go.SetActive(false);
    glitch = go.AddComponent<glitcheffectText>();
    if (configure) configure(*glitch);
    go.SetActive(true);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  // A slice is shown or hidden through its mask's object, so activeSelf is what counts; a slot
  // whose mask has not been made yet counts as hidden.
  int SlicesShown() const {
    int n = 0;
    for (auto& s : glitch->slices()) n += s.MaskRect && s.MaskRect->gameObject().activeSelf();
    return n;
  }
  // Unlike slices, scratch lines are switched by enabling the component, so their objects' active
  // state says nothing here.
  int LinesShown() const {
    int n = 0;
    for (auto* l : glitch->scratchLines()) n += l && l->enabled();
    return n;
  }
};

TEST_F(GlitchStage, MakesItsHelpersUnderTheLabelOnceAndNeverTouchesTheLabel) {
  Make();
  ASSERT_NE(glitch->redGhost(), nullptr);
  EXPECT_EQ(glitch->redGhost()->gameObject().name, "__glitch_red_ghost");
  EXPECT_EQ(glitch->cyanGhost()->gameObject().name, "__glitch_cyan_ghost");
  EXPECT_EQ(glitch->slices()[5].MaskRect->gameObject().name, "__glitch_slice_mask_5");
  EXPECT_EQ(glitch->slices()[5].CutImage->transform().parent(), &glitch->slices()[5].MaskRect->transform());
  EXPECT_EQ(glitch->scratchLines()[11]->gameObject().name, "__glitch_scratch_11");
  const int children = label->transform().childCount();
  // Two ghosts, six slice masks and twelve scratch lines. The cut images hang under their masks
  // and so do not add to the label's own children.
  EXPECT_EQ(children, 2 + 6 + 12);
  EXPECT_EQ(glitch->redGhost()->text, "Night 3");
  EXPECT_FALSE(glitch->redGhost()->maskable);
  EXPECT_TRUE(glitch->slices()[0].Text->maskable);
  Frames(30);
  glitch->gameObject().SetActive(false);
  glitch->gameObject().SetActive(true);
  EXPECT_EQ(label->transform().childCount(), children) << "enabling again reuses the helpers";
  EXPECT_EQ(label->text, "Night 3");
  label->SetText("Night 4");
  Frames(1);
  EXPECT_EQ(glitch->slices()[2].Text->text, "Night 4") << "a changed text is copied";
}

TEST_F(GlitchStage, DrawsOnlyFromItsOwnGeneratorAndLeavesTheEngineSequenceAlone) {
  // This engine never runs a frame. Its random sequence is therefore the untouched one, and any
  // number the effect drew from the stage's engine would shift the two apart in the comparison
  // below.
  Engine reference;
  Make();
  const uint32_t before = glitch->randomState();
  Frames(120);
  // Shows that the effect did build frames; without this the comparison would also pass for an
  // effect that did nothing.
  EXPECT_NE(glitch->randomState(), before);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(engine.random.NextU32(), reference.random.NextU32()) << i;
}

TEST_F(GlitchStage, BuildsAFrameAtMostUpdatesPerSecondInRealTimeAlsoWhilePaused) {
  struct Case {
    const char* name;
    bool unscaled;
    float timeScale;
    int built;  // frames built in one real second at 60 frames per second
  } cases[] = {{"real time", true, 1, 10}, {"real time, paused", true, 0, 10}, {"game time, paused", false, 0, 0}};
  for (const Case& c : cases) {
    // A fresh stage for each case, so that no waiting time, time scale or generator state carries
    // over from the one before.
    UIStage stage;
    GameObject& go = stage.Element("Title", nullptr, {500, 500}, {400, 120});
    go.AddComponent<Text>()->text = "Night 3";
    go.SetActive(false);
    auto* g = go.AddComponent<glitcheffectText>();
    g->useUnscaledTime = c.unscaled;
    g->glitchChance = 1;
    go.SetActive(true);
    stage.engine.Frame(1.0 / 60);  // the first frame builds at once (the wait starts at 0)
    stage.engine.time.timeScale = c.timeScale;
    int built = 0;
    // Taken after the first frame, so the build that happens there is not counted. At ten updates
    // a second the 60 frames that follow hold a build about every sixth frame.
    uint32_t last = g->randomState();
    for (int i = 0; i < 60; ++i) {
      stage.engine.Frame(1.0 / 60);
      if (g->randomState() != last) ++built, last = g->randomState();
    }
    EXPECT_NEAR(built, c.built, 1) << c.name;
  }
}

TEST_F(GlitchStage, SlicesAndScratchesStayWithinTheTextAndTheirCountsAreClamped) {
  Make([](glitcheffectText& g) { g.glitchChance = 1; });
  // The bounds come from the text's mesh, which has to be up to date before they are read.
  label->ForceMeshUpdate();
  const TextBounds b = label->textBounds();
  const float yMin = b.center.y - b.extents.y, yMax = b.center.y + b.extents.y;
  const float fullWidth = glitch->scratchExtraWidth + 2 * b.extents.x;
  for (int frame = 0; frame < 40; ++frame) {
    glitch->Play();
    ASSERT_EQ(SlicesShown(), glitch->sliceCount);
    for (auto& s : glitch->slices()) {
      if (!s.MaskRect->gameObject().activeSelf()) continue;
      Vec2 p = s.MaskRect->localPosition();
      float h = s.MaskRect->rect().height;
      EXPECT_GE(p.y, std::floor(yMin) - 0.5f);
      EXPECT_LE(p.y, std::ceil(yMax) + 0.5f);
      EXPECT_GE(h, glitch->minSliceHeight - 1e-3f);
      EXPECT_LE(h, glitch->maxSliceHeight + 1e-3f);
      EXPECT_FLOAT_EQ(p.y, std::nearbyint(p.y)) << "bands sit on whole units";
      // Inside the band the copy sits where the label's text is, shifted by at most the shift.
      Vec2 t = s.Text->rectTransform().localPosition();
      EXPECT_LE(std::fabs(t.x), glitch->horizontalShift + 1e-3f);
      EXPECT_GE(std::fabs(t.x), 0.35f * glitch->horizontalShift - 1e-3f);
      // The copy's position is relative to its band, so the two y values cancel out: a band at 12
      // holds its copy at -12, and what remains is the vertical shift alone.
      EXPECT_NEAR(t.y + p.y, 0, glitch->verticalShift + 1e-3f);
    }
    ASSERT_EQ(LinesShown(), glitch->scratchLineCount);
    for (auto* l : glitch->scratchLines()) {
      if (!l->enabled()) continue;
      EXPECT_LE(l->rectTransform().rect().width, fullWidth + 1e-3f);
      EXPECT_GE(l->rectTransform().rect().width, 0.55f * fullWidth - 1e-3f);
      EXPECT_FLOAT_EQ(l->EdgeFade(), glitch->scratchEdgeFade);
    }
  }
  struct Count {
    int set, slices;
  } counts[] = {{9, 6}, {0, 1}, {3, 3}};
  for (auto& c : counts) {
    glitch->sliceCount = c.set;
    // ApplySettings writes the clamped count back into the field and builds a frame at once: 9
    // becomes 6, the number of slots, and 0 becomes 1.
    glitch->ApplySettings();
    EXPECT_EQ(glitch->sliceCount, c.slices);
    EXPECT_EQ(SlicesShown(), c.slices) << "sliceCount " << c.set;
  }
  glitch->scratchLineCount = 20;
  glitch->ApplySettings();
  EXPECT_EQ(LinesShown(), 12);
}

TEST_F(GlitchStage, NoIntensityHidesEverythingAndNoChanceShowsOnlyForcedFrames) {
  Make();
  glitch->SetIntensity(0);
  Frames(2);
  EXPECT_EQ(SlicesShown() + LinesShown(), 0);
  EXPECT_FALSE(glitch->redGhost()->enabled());
  const uint32_t idle = glitch->randomState();
  Frames(30);
  // The state is compared, not just what is visible, since an effect that went on building hidden
  // frames would still draw numbers.
  EXPECT_EQ(glitch->randomState(), idle) << "nothing is built until the intensity rises";
  glitch->SetIntensity(1);
  EXPECT_GT(SlicesShown(), 0) << "a forced frame always glitches";

  glitch->glitchChance = 0;
  glitch->ApplySettings();
  EXPECT_GT(SlicesShown(), 0);
  for (int i = 0; i < 60; ++i) {
    engine.Frame(1.0 / 60);
    // The forced frame stays up until the next update is due, about six frames later at ten
    // updates a second. From the eighth frame on it must be gone, and with no chance nothing may
    // replace it.
    if (i > 6) {
      ASSERT_EQ(SlicesShown() + LinesShown(), 0) << "frame " << i;
    }
  }
  glitch->Play();
  EXPECT_GT(SlicesShown(), 0);
}

TEST_F(GlitchStage, AnEmptyLabelGlitchesOverItsRectangle) {
  Make([](glitcheffectText& g) { g.glitchChance = 1; });
  label->SetText("");
  for (int i = 0; i < 20; ++i) {
    glitch->Play();
    for (auto& s : glitch->slices())
      if (s.MaskRect->gameObject().activeSelf()) {
        float y = s.MaskRect->localPosition().y;
        // Without text there are no glyph bounds to place bands in, so the limits come from the
        // label's height of 120, half of it on each side of the centre.
        EXPECT_GE(y, -60.f);
        EXPECT_LE(y, 60.f);
      }
  }
}

TEST_F(UIFixture, FadedLineEndsFadeOverTheirShareOfTheWidth) {
  GameObject& go = Element("Line", nullptr, {500, 500}, {200, 2});
  auto* line = go.AddComponent<GlitchEffectFadedLineGraphic>();
  line->color = {1, 0, 0, 0.5f};
  struct Case {
    float set, stored;
    int quads;
  } cases[] = {{0.45f, 0.45f, 3}, {0.6f, 0.45f, 3}, {0.01f, 0.05f, 3}, {0.22f, 0.22f, 3}};
  for (auto& c : cases) {
    line->SetEdgeFade(c.set);
    EXPECT_FLOAT_EQ(line->EdgeFade(), c.stored);
    const VertexHelper& m = line->mesh();
    // Three quads of four vertices: fade in, solid middle, fade out. Even the largest fade, 0.45,
    // leaves a middle: of 200 units each end takes 90 and 20 stay solid.
    ASSERT_EQ(m.currentVertCount(), 4 * c.quads);
    // The first quad fades in over fade x width from the left edge: clear to solid.
    const auto& v = m.vertices();
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 200 * c.stored);
    EXPECT_EQ(v[0].color.a, 0);
    // Half opacity as a byte: 0.5 x 255 is 127.5, rounded up.
    EXPECT_EQ(v[2].color.a, 128);
    EXPECT_EQ(v[11].color.a, 0) << "the right end fades out";
  }
  line->SetEdgeFade(0.45f);
  // The mesh is rebuilt when it is asked for, so it is fetched before the counter is read;
  // otherwise the rebuild for the line above would be counted against the next one.
  int rebuilds = (line->mesh(), line->meshRebuilds());
  line->SetEdgeFade(0.45f * (1 + 1e-7f));
  line->mesh();
  EXPECT_EQ(line->meshRebuilds(), rebuilds) << "about the same fade changes nothing";
  go.GetComponent<RectTransform>()->sizeDelta = {0, 2};
  EXPECT_EQ(line->mesh().currentVertCount(), 0) << "no width, no line";
}

}  // namespace
}  // namespace murkel
