// A figure's walk: the strides alternate as the figure covers ground, settle when it stands, are
// not spun by a jump, and a figure without stride shapes is left alone.
#include <gtest/gtest.h>

#include "effects/FigureGait.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

constexpr double kFrame = 1.0 / 60;

// A one-triangle mesh with the named shapes, in that order.
std::shared_ptr<Mesh> MeshWith(const std::vector<std::string>& shapes) {
  auto m = std::make_shared<Mesh>();
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m->indices = {0, 1, 2};
  for (const std::string& name : shapes)
    m->blendShapes.push_back({name, std::vector<Vec3>(3, Vec3(0, 0, 0.1f)), {}, {}});
  m->RecalculateBounds();
  return m;
}

// A figure whose body (a child, as in the scenes) carries the mesh: a face shape first, then the
// two strides, so that they are found by name and not by place.
struct StridingFigure : ::testing::Test {
  Engine engine;
  GameObject* figure = nullptr;
  SkinnedMeshRenderer* body = nullptr;
  FigureGait* gait = nullptr;

  void SetUp() override {
    figure = &engine.scene().CreateObject("Figure");
    GameObject& child = engine.scene().CreateObject("Body");
    child.transform().SetParent(&figure->transform());
    body = child.AddComponent<SkinnedMeshRenderer>();
    body->SetMesh(MeshWith({"mouth_open", FigureGait::kLeftShape, FigureGait::kRightShape}));
    gait = figure->AddComponent<FigureGait>();
    gait->strideLength = 0.8f;
    engine.Frame(kFrame);
  }
  float Left() const { return body->GetBlendShapeWeight(1); }
  float Right() const { return body->GetBlendShapeWeight(2); }
  // Frames of walking along +x at `speed` metres a second.
  void Walk(float speed, int frames, const std::function<void()>& each = {}) {
    for (int i = 0; i < frames; ++i) {
      figure->transform().SetPosition(figure->transform().position() + Vec3(speed * kFrame, 0, 0));
      engine.Frame(kFrame);
      if (each) each();
    }
  }
  void Stand(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }
};

TEST_F(StridingFigure, TheStridesAlternateOncePerStrideLength) {
  // Where each stride peaks, as the distance walked: left, right, left... one stride apart.
  std::vector<std::pair<char, float>> peaks;
  float lastLeft = 0, lastRight = 0, walked = 0;
  bool rising[2] = {false, false};
  Walk(1.4f, 60 * 6, [&] {
    walked = figure->transform().position().x;
    EXPECT_FALSE(Left() > 0 && Right() > 0) << "both legs forward at " << walked;
    EXPECT_EQ(body->GetBlendShapeWeight(0), 0) << "the face moved";
    for (int k = 0; k < 2; ++k) {
      const float now = k == 0 ? Left() : Right(), before = k == 0 ? lastLeft : lastRight;
      if (now < before && rising[k] && before > 95) peaks.emplace_back(k == 0 ? 'L' : 'R', walked);
      rising[k] = now > before;
    }
    lastLeft = Left();
    lastRight = Right();
  });
  ASSERT_GE(peaks.size(), 8u) << "8.4 m at 0.8 m a stride";
  // Once the walk is in: every peak full, alternating, a stride length apart.
  for (size_t i = 2; i < peaks.size(); ++i) {
    EXPECT_NE(peaks[i].first, peaks[i - 1].first) << "peak " << i;
    EXPECT_NEAR(peaks[i].second - peaks[i - 1].second, 0.8f, 1.4f / 60 + 1e-3f) << "peak " << i;
  }
}

TEST_F(StridingFigure, StandingSettlesTheStrideWithinAFractionOfASecond) {
  Walk(1.4f, 51);  // a stride and a half: the right leg forward
  ASSERT_GT(Right(), 95);
  const float phase = gait->phase();
  Stand(6);
  EXPECT_GT(Right(), 50) << "the stride snapped back";
  Stand(18);  // 0.4 s in all
  EXPECT_EQ(Left(), 0);
  EXPECT_EQ(Right(), 0);
  EXPECT_EQ(gait->phase(), phase) << "standing does not walk";
  // Walking again picks the stride up where it stood.
  Walk(1.4f, 30);
  EXPECT_GT(std::max(Left(), Right()), 50);
}

TEST_F(StridingFigure, AJumpDoesNotSpinTheStride) {
  Walk(1.4f, 40);
  const float phase = gait->phase(), left = Left(), right = Right();
  figure->transform().SetPosition(figure->transform().position() + Vec3(12, 0, 0.5f));
  engine.Frame(kFrame);
  EXPECT_EQ(gait->phase(), phase);
  EXPECT_EQ(Left(), left);
  EXPECT_EQ(Right(), right);
  // From the new place it walks on as before, a frame's worth of stride further.
  Walk(1.4f, 1);
  EXPECT_NEAR(gait->phase(), phase + 1.4f / 60 / 0.8f, 1e-4f);
}

// The hips come down with the stride, as far as `bobDepth` at a full one, and stand back up at
// rest; the figure's own object (what the agent moves) is never touched.
TEST_F(StridingFigure, TheBodySinksWithTheStrideAndRisesAtRest) {
  gait->bobDepth = 0.12f;
  Transform& hips = body->transform();
  hips.SetLocalPosition(Vec3(0, 0.05f, 0));
  float lowest = 1;
  Walk(1.4f, 120, [&] {
    const float stride = std::max(Left(), Right()) / 100.f;
    EXPECT_NEAR(hips.localPosition().y, 0.05f - 0.12f * stride, 1e-5f);
    EXPECT_EQ(figure->transform().position().y, 0);
    lowest = std::min(lowest, hips.localPosition().y);
  });
  EXPECT_LT(lowest, 0.05f - 0.11f) << "a full stride sinks the whole depth";
  Stand(60);
  EXPECT_FLOAT_EQ(hips.localPosition().y, 0.05f);
}

TEST(FigureGaitWithoutStrides, LeavesTheFigureAlone) {
  auto log = std::make_shared<CaptureSink>();
  Log::AddSink(log);
  struct Case {
    const char* what;
    std::shared_ptr<Mesh> mesh;
    bool renderer;
  };
  const Case cases[] = {
      {"a mesh without the strides", MeshWith({"mouth_open", "stride_left"}), true},
      {"a renderer without a mesh", nullptr, true},
      {"no renderer", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    GameObject& figure = engine.scene().CreateObject("Figure");
    SkinnedMeshRenderer* body = c.renderer ? figure.AddComponent<SkinnedMeshRenderer>() : nullptr;
    if (body && c.mesh) {
      body->SetMesh(c.mesh);
      body->SetBlendShapeWeight(1, 40);
    }
    figure.AddComponent<FigureGait>();
    for (int i = 0; i < 60; ++i) {
      figure.transform().SetPosition(Vec3(0.03f * static_cast<float>(i), 0, 0));
      engine.Frame(kFrame);
    }
    if (body && c.mesh) {
      EXPECT_EQ(body->GetBlendShapeWeight(0), 0);
      EXPECT_EQ(body->GetBlendShapeWeight(1), 40);
    }
  }
  Log::RemoveSink(log);
  for (const LogEntry& e : log->entries) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace murkel
