/*
 * Pins down when a renderer counts as visible. The RenderWorld attached to an engine works this
 * out as a frame runs, from the enabled cameras, their frustums and their culling masks. Between
 * frames, isVisible answers for the last render step, so moving a camera or an object shows only
 * after another Frame. Disabling a renderer is the exception and takes effect immediately. The
 * closing tests cover the choice of main camera and the viewport conversions.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"

namespace murkel {
namespace {

struct VisibilityFixture : ::testing::Test {
  Engine engine;
  // Declared after the engine it is built from, so it is also destroyed before it.
  RenderWorld world{engine};
  Camera* camera = nullptr;

  void SetUp() override {
    GameObject& go = engine.scene().CreateObject("Main Camera");
    go.tag = "MainCamera";
    camera = go.AddComponent<Camera>();
    camera->fieldOfView = 60;
    // A square view makes the horizontal angle equal to the vertical one, which the frustum cases
    // rely on.
    camera->aspect = 1;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100;
  }
  MeshRenderer* Box(const Vec3& at, const char* name = "box") {
    GameObject& go = engine.scene().CreateObject(name);
    go.transform().SetPosition(at);
    auto* r = go.AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::CreatePrimitive(Mesh::Primitive::Box));
    return r;
  }
  void Frame() { engine.Frame(1.0 / 60.0); }
};

TEST_F(VisibilityFixture, FollowsTheCameraFrustum) {
  // Camera at the origin looking down +Z, 60 degrees vertical and horizontal (aspect 1): the
  // half-angle's tangent is 0.577, so at 10 units ahead the view is 5.77 units wide each side.
  struct Case {
    const char* name;
    Vec3 position;
    bool visible;
  } cases[] = {
      {"in front", {0, 0, 10}, true},
      {"behind", {0, 0, -10}, false},
      {"right of the view", {8, 0, 10}, false},
      {"above the view", {0, 8, 10}, false},
      {"straddling the right edge", {6.0f, 0, 10}, true},
      {"beyond the far plane", {0, 0, 101}, false},
      {"straddling the far plane", {0, 0, 100.4f}, true},
      {"straddling the near plane", {0, 0, -0.15f}, true},
      {"wholly nearer than the near plane", {0, 0, -0.25f}, false},
  };
  // The boxes reach 0.5 units each way from their centre. At x = 6 the near side is at 5.5, inside
  // the 5.77 limit, while at x = 8 it is at 7.5 and outside. At z = 100.4 the front face is at
  // 99.9, short of the far plane at 100. At z = -0.15 the front face is at 0.35, past the near
  // plane at 0.3, but at -0.25 it only reaches 0.25.
  std::vector<MeshRenderer*> renderers;
  for (auto& c : cases) renderers.push_back(Box(c.position, c.name));
  for (MeshRenderer* r : renderers) EXPECT_FALSE(r->isVisible()) << "nothing is rendered before the first frame";
  Frame();
  for (size_t i = 0; i < renderers.size(); ++i) EXPECT_EQ(renderers[i]->isVisible(), cases[i].visible) << cases[i].name;
}

TEST_F(VisibilityFixture, ReadsWhatTheLastFrameSaw) {
  MeshRenderer* r = Box({0, 0, 10});
  Frame();
  ASSERT_TRUE(r->isVisible());

  // Turning away changes nothing until the next render step has run.
  camera->transform().SetEulerAngles({0, 180, 0});
  EXPECT_TRUE(r->isVisible());
  Frame();
  EXPECT_FALSE(r->isVisible());

  // A renderer that moves into view of the turned camera (cached world bounds must follow).
  r->transform().SetPosition({0, 0, -10});
  Frame();
  EXPECT_TRUE(r->isVisible());
}

TEST_F(VisibilityFixture, FirstAskAfterARenderStepReadsThatStep) {
  MeshRenderer* ahead = Box({0, 0, 10});
  Frame();
  // Nobody asked about it during the frame; the camera turns before the first ask.
  camera->transform().SetEulerAngles({0, 180, 0});
  EXPECT_TRUE(ahead->isVisible()) << "the last frame's camera still looked at it";
  // It stands where the turned camera looks, so only the lack of a render step keeps it from being
  // visible.
  MeshRenderer* late = Box({0, 0, -10});
  EXPECT_FALSE(late->isVisible()) << "made after the last frame: not drawn yet";
  Frame();
  EXPECT_FALSE(ahead->isVisible());
  EXPECT_TRUE(late->isVisible());
}

TEST_F(VisibilityFixture, NeedsAnEnabledCameraAndAnEnabledRenderer) {
  MeshRenderer* r = Box({0, 0, 10});
  Frame();
  ASSERT_TRUE(r->isVisible());

  camera->SetEnabled(false);
  Frame();
  EXPECT_FALSE(r->isVisible()) << "a disabled camera draws nothing";

  camera->SetEnabled(true);
  camera->gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(r->isVisible()) << "a camera on an inactive object draws nothing";

  camera->gameObject().SetActive(true);
  Frame();
  ASSERT_TRUE(r->isVisible());
  // No Frame follows: the renderer's own switch is read at the time of asking. Turning it back on
  // is checked only after a new frame.
  r->SetEnabled(false);
  EXPECT_FALSE(r->isVisible()) << "a disabled renderer is not drawn";
  r->SetEnabled(true);
  Frame();
  EXPECT_TRUE(r->isVisible());
}

TEST_F(VisibilityFixture, AnyCameraCountsAndCullingMasksApply) {
  MeshRenderer* ahead = Box({0, 0, 10});
  MeshRenderer* behind = Box({0, 0, -10});
  // This camera has no tag, which shows that visibility does not depend on being the main camera.
  GameObject& rear = engine.scene().CreateObject("Rear Camera");
  rear.transform().SetEulerAngles({0, 180, 0});
  Camera* rearCam = rear.AddComponent<Camera>();
  Frame();
  EXPECT_TRUE(ahead->isVisible());
  EXPECT_TRUE(behind->isVisible());

  behind->gameObject().layer = 5;
  // The mask has one bit per layer. Clearing bit 5 leaves the others set, and the first camera
  // still faces away from this box.
  rearCam->cullingMask = ~(1 << 5);
  Frame();
  EXPECT_FALSE(behind->isVisible()) << "the rear camera does not draw layer 5";
}

TEST_F(VisibilityFixture, RenderersMadeBeforeTheWorldJoinIt) {
  // Uses an engine of its own, because the fixture's world already exists before any renderer is
  // made.
  Engine other;
  GameObject& cam = other.scene().CreateObject("cam");
  cam.AddComponent<Camera>();
  GameObject& go = other.scene().CreateObject("probe");
  go.transform().SetPosition({0, 0, 5});
  auto* probe = go.AddComponent<MeshRenderer>();  // no mesh: a point probe at its pivot
  // Created last, so it has to pick up the camera and renderer already in the scene.
  RenderWorld late(other);
  other.Frame(1.0 / 60.0);
  EXPECT_TRUE(probe->isVisible());
  go.transform().SetPosition({0, 0, -5});
  other.Frame(1.0 / 60.0);
  EXPECT_FALSE(probe->isVisible());
}

TEST_F(VisibilityFixture, MainCameraPrefersTheTaggedOne) {
  GameObject& other = engine.scene().CreateObject("Other Camera");
  Camera* high = other.AddComponent<Camera>();
  high->depth = 10;
  // The tag wins even though the other camera has the greater depth. Once the tagged camera is
  // disabled it is passed over, and with both disabled the result is null.
  EXPECT_EQ(Camera::Main(engine), camera);
  EXPECT_EQ(Camera::Main(engine.scene()), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), high) << "without a tagged camera, the highest depth";
  high->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(VisibilityFixture, ViewportPointsRoundTrip) {
  camera->transform().SetPosition({1, 2, 3});
  camera->transform().SetEulerAngles({10, 30, 0});
  Vec3 origin, dir;
  camera->ViewportPointToRay({0.25f, 0.8f}, origin, dir);
  // Every point along the ray projects to the same viewport position, so the distance of 20 is
  // arbitrary and only x and y are compared.
  Vec3 vp = camera->WorldToViewportPoint(origin + dir * 20.f);
  EXPECT_NEAR(vp.x, 0.25f, 1e-4f);
  EXPECT_NEAR(vp.y, 0.8f, 1e-4f);
  // The centre of the view is straight ahead.
  Vec3 ahead = camera->WorldToViewportPoint(camera->transform().position() + camera->transform().forward() * 7.f);
  // The centre of the viewport is (0.5, 0.5), and z carries the distance ahead of the camera in
  // world units.
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.z, 7.f, 1e-4f);
}

}  // namespace
}  // namespace murkel
