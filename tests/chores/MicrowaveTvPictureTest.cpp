// The television's broadcast picture: while it is on, the screen steps through its frames and the
// light in front of it flickers; the frames are pictures, not blank.
#include <gtest/gtest.h>

#include <set>

#include "chores/BroadcastPicture.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace murkel {
namespace {

TEST(BroadcastPicture, TheScreenLoopsItsFramesAndTheLightFlickersWhileItIsOn) {
  Engine engine;
  GameObject& broadcast = engine.scene().CreateObject("Broadcast");
  broadcast.SetActive(false);
  GameObject& screenObject = engine.scene().CreateObject("Screen", &broadcast.transform());
  auto* screen = screenObject.AddComponent<MeshRenderer>();
  GameObject& glow = engine.scene().CreateObject("Glow", &broadcast.transform());
  auto* light = glow.AddComponent<Light>();
  light->intensity = 2;
  auto* picture = broadcast.AddComponent<BroadcastPicture>();
  picture->flickerLight = light;
  broadcast.SetActive(true);

  std::set<const Texture*> shown;
  std::set<float> intensities;
  for (int frame = 0; frame < 120; ++frame) {
    engine.Frame(1.0 / 60.0);
    shown.insert(screen->material()->GetTexture("_MainTex").get());
    intensities.insert(light->intensity);
    EXPECT_LE(light->intensity, 2.f);
  }
  EXPECT_EQ(shown.size(), 8u) << "two seconds at 12 frames a second show the whole loop";
  EXPECT_GT(intensities.size(), 4u) << "the light flickers";
  EXPECT_NE(screen->material()->shader.find("Unlit"), std::string::npos) << "the picture gives its own light";

  // A frame is a picture: bright face, dark eyes, static around.
  const Texture& first = *BroadcastPicture::Frames(8)[0];
  float lo = 1, hi = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) {
      lo = std::min(lo, first.GetPixel(x, y).g);
      hi = std::max(hi, first.GetPixel(x, y).g);
    }
  EXPECT_LT(lo, 0.1f);
  EXPECT_GT(hi, 0.7f);
  EXPECT_NE(BroadcastPicture::Frames(8)[0]->bytes(), BroadcastPicture::Frames(8)[1]->bytes());

  // Switched off and on again, it starts from its first frame.
  broadcast.SetActive(false);
  broadcast.SetActive(true);
  EXPECT_EQ(picture->currentFrame(), 0);
}

}  // namespace
}  // namespace murkel
