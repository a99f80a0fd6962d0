// Named views of the house and its grounds, drawn at the highest and the lowest quality level
// into the build tree (house_shots/<view>-high.png, -low.png) and checked to show something: a
// view that comes out black, blank or the same on both levels fails. tests/desktop/house_shots.sh
// runs them and copies the pictures into docs/screenshots.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/DesktopSession.h"
#include "app/desktop/GlWindow.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/scene_io/SceneLoader.h"
#include "tests/desktop/RenderFixture.h"

namespace murkel::testing {
namespace {

// Small enough that a picture with the film grain in it stays under 400 KB; the runner may ask for
// another size (MURKEL_HOUSE_SHOT_SIZE=WxH).
int kW = 768, kH = 432;

struct View {
  const char* name;
  Vec3 eye;
  float yaw, pitch;  // degrees; a yaw of 0 looks north (+z), 90 east; a positive pitch looks down
  bool enemyAtDoor = false;
};

std::filesystem::path ShotDirectory() {
  if (const char* dir = std::getenv("MURKEL_HOUSE_SHOT_DIR")) return dir;
  return MURKEL_HOUSE_SHOT_DIR;
}

class HouseShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const char* size = std::getenv("MURKEL_HOUSE_SHOT_SIZE")) {
      int w = 0, h = 0;
      if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 4096 && h <= 4096) {
        kW = w;
        kH = h;
      }
    }
    std::string why;
    if (!GlAvailable(why)) {
      skip_ = "no OpenGL ES 3.0 context can be made on this machine: " + why;
      return;
    }
    if (!InitVideo(true, why) || !window_.Open("house shots", kW, kH, SDL_WINDOW_HIDDEN, why)) {
      skip_ = why;
      return;
    }
    folder_ = std::make_unique<TempFolder>();
    session_ = std::make_unique<DesktopSession>();
    SessionOptions o;
    o.scene = "MurkelGameplay";
    o.dataDir = folder_->path().string();
    o.headless = true;
    bool bad = false;
    if (!session_->Start(o, why, bad) || !session_->InitRenderer(why)) {
      startError_ = why;
      session_.reset();
      return;
    }
    target_ = session_->renderer().CreateOffscreenTarget(kW, kH);
    // The night begun and its title gone; then the player and the enemy hold still where the
    // views put them.
    for (int i = 0; i < 3 * 60; ++i) session_->Frame(1.0 / 60.0, target_, kW, kH, false);
    for (const char* id : {"Player", "Murkel"})
      if (GameObject* o = FindObjectById(session_->engine().scene(), id))
        for (const auto& c : o->components()) c->SetEnabled(false);
  }
  static void TearDownTestSuite() {
    session_.reset();
    folder_.reset();
    window_.Close();
    SDL_Quit();
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    ASSERT_TRUE(session_) << startError_;
    ASSERT_NE(target_, 0u);
  }

  GameObject& Object(const char* id) {
    GameObject* go = FindObjectById(session_->engine().scene(), id);
    EXPECT_NE(go, nullptr) << id;
    return *go;
  }

  Image Shoot(const View& view, int quality) {
    Engine& engine = session_->engine();
    RenderWorld& world = *session_->world();
    Camera* camera = world.mainCamera();
    EXPECT_NE(camera, nullptr);
    if (!camera) return {};
    GameObject& enemy = Object("Murkel");
    GameObject& door = Object("FrontDoor");
    // Held in place every frame (the enemy's routines run on while its components are off); a
    // second of frames for what samples the light once a second (the enemy's body), then the
    // place's look at once rather than eased in from the last view.
    for (int i = 0; i < 70; ++i) {
      enemy.transform().SetPosition(view.enemyAtDoor ? Vec3(12, 0.3f, -0.9f) : Vec3(-10, 0, 3));
      enemy.transform().SetEulerAngles({0, 0, 0});
      door.transform().SetLocalEulerAngles({0, view.enemyAtDoor ? -105.f : 0.f, 0});
      camera->transform().SetPosition(view.eye);
      camera->transform().SetEulerAngles({view.pitch, view.yaw, 0});
      session_->Frame(1.0 / 60.0, target_, kW, kH, false);
    }
    world.environmentBlend().Snap(world.EnvironmentAt(view.eye));
    engine.qualityLevel = quality;
    session_->renderer().SetQualityLevel(quality);
    session_->renderer().RenderFrame(&world, nullptr, target_, kW, kH);
    std::vector<uint8_t> px;
    EXPECT_TRUE(session_->renderer().ReadPixels(target_, kW, kH, px));
    Image img = ImageFromBottomUp(px, kW, kH);
    const std::filesystem::path dir = ShotDirectory();
    std::filesystem::create_directories(dir);
    const std::string file = (dir / (std::string(view.name) + (quality == 0 ? "-low.png" : "-high.png"))).string();
    std::vector<uint8_t> rgb;
    rgb.reserve(img.rgba.size() / 4 * 3);
    for (size_t i = 0; i < img.rgba.size(); i += 4) rgb.insert(rgb.end(), {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]});
    stbi_write_png_compression_level = 9;
    EXPECT_TRUE(stbi_write_png(file.c_str(), kW, kH, 3, rgb.data(), kW * 3)) << file;
    return img;
  }

  // Drawn at both ends of the quality range: lit enough to see the place, not one flat colour,
  // and the two levels apart.
  void ShootBoth(const View& view) {
    const int top = static_cast<int>(GlesRenderer::QualityLevels().size()) - 1;
    Image high = Shoot(view, top), low = Shoot(view, 0);
    for (const Image* img : {&high, &low}) {
      ASSERT_EQ(img->width, kW) << view.name;
      std::vector<float> luma;
      for (int y = 0; y < kH; y += 3)
        for (int x = 0; x < kW; x += 3) luma.push_back(img->Luma(x, y));
      std::sort(luma.begin(), luma.end());
      const float median = luma[luma.size() / 2], bright = luma[luma.size() * 95 / 100];
      EXPECT_GT(bright, 40.f) << view.name << ": too dark to see the place";
      EXPECT_GT(bright - luma[luma.size() / 20], 25.f) << view.name << ": one flat colour";
      EXPECT_GT(median, 6.f) << view.name << ": mostly black";
    }
    EXPECT_GT(DifferingShare(high, low, {0, 0, kW, kH}, 3), 0.05f) << view.name;
  }

  static inline GlWindow window_;
  static inline std::unique_ptr<TempFolder> folder_;
  static inline std::unique_ptr<DesktopSession> session_;
  static inline unsigned target_ = 0;
  static inline std::string skip_, startError_;
};

TEST_F(HouseShots, LivingRoom) { ShootBoth({"living-room", {7.4f, 1.9f, 6.3f}, 232, 14}); }
TEST_F(HouseShots, Kitchen) { ShootBoth({"kitchen", {21.4f, 1.85f, 6.3f}, 215, 18}); }
TEST_F(HouseShots, Bathroom) { ShootBoth({"bathroom", {18.7f, 1.9f, 9.7f}, 38, 22}); }
TEST_F(HouseShots, Garage) { ShootBoth({"garage", {22.8f, 1.7f, 8.3f}, 140, 12}); }
TEST_F(HouseShots, YardNight) { ShootBoth({"yard-night", {21, 1.7f, -15}, -22, -4}); }
TEST_F(HouseShots, EnemyAtDoor) { ShootBoth({"enemy-at-door", {12, 1.9f, 3.8f}, 180, 6, true}); }

}  // namespace
}  // namespace murkel::testing
