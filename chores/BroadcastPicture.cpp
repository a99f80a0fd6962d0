/*
 * Draws a short loop of small pictures from hashed noise and ellipses, and plays it on a renderer
 * while the component is enabled. The frames live in one static vector shared by the instances.
 * OnEnable restarts the loop, Update derives the frame from the elapsed time, and ShowFrame sets
 * the texture and the light together.
 */
#include "chores/BroadcastPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace murkel {

namespace {

// A repeatable noise value in [0, 1) for a pixel of a frame (the engine's generator is left
// alone: the broadcast must not change what the rest of a seeded night draws).
float Hash(uint32_t x, uint32_t y, uint32_t f) {
  uint32_t h = x * 374761393u + y * 668265263u + f * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below
  // 1.
  return static_cast<float>(h & 0xffffff) / 16777216.f;
}

// Gives 0 at the centre, 1 on the edge and more outside, so `< 1` tests for inside without a
// square root.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

std::shared_ptr<Texture> MakeFrame(int f, int count) {
  const int w = BroadcastPicture::kFrameWidth, h = BroadcastPicture::kFrameHeight;
  auto tex = std::make_shared<Texture>(w, h);
  // One full sine turn over `count` frames, so the last frame leads back smoothly into the first.
  const float sway = std::sin(static_cast<float>(f) / static_cast<float>(count) * 6.2831853f);
  // With 8 frames and 36 rows the bar starts at row 12 and moves down, wrapping round: frame 6
  // gives (27 + 12) % 36 = 3.
  const int bar = (f * h / count + h / 3) % h;
  for (int y = 0; y < h; ++y) {
    // Now and then a row tears sideways.
    const int tear = Hash(99, static_cast<uint32_t>(y), static_cast<uint32_t>(f)) > 0.86f ? 3 : 0;
    for (int x = 0; x < w; ++x) {
      const float px = static_cast<float>(x - tear), py = static_cast<float>(y);
      float v = 0.08f + 0.32f * Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(f));
      const float cx = 32 + sway * 1.5f, cy = 17;
      const float head = Ellipse(px, py, cx, cy, 9, 12);
      // Later shapes overwrite earlier ones: the eyes and mouth must follow the head, and the bar
      // and scan lines go over everything.
      if (head < 1) v = 0.55f + 0.4f * (1 - head) + 0.12f * (v - 0.2f);
      if (Ellipse(px, py, cx - 3.6f, cy - 3, 2.4f, 2.8f) < 1 || Ellipse(px, py, cx + 3.6f, cy - 3, 2.4f, 2.8f) < 1) v = 0.02f;
      if (Ellipse(px, py, cx, cy + 6.5f, 2.2f, 1.5f + static_cast<float>(f % 3)) < 1) v = 0.04f;
      const int d = std::abs(y - bar);
      if (d < 2) v = std::min(1.f, v + 0.35f - 0.15f * static_cast<float>(d));
      if (y % 2) v *= 0.8f;  // scan lines
      tex->SetPixel(x, h - 1 - y, Color{v * 0.85f, v, v * 0.9f, 1});
    }
  }
  return tex;
}

}  // namespace

// A different count rebuilds the shared vector, so don't hold references to its elements across
// calls.
const std::vector<std::shared_ptr<Texture>>& BroadcastPicture::Frames(int count) {
  static std::vector<std::shared_ptr<Texture>> frames;
  count = std::max(count, 1);
  if (static_cast<int>(frames.size()) != count) {
    frames.clear();
    for (int f = 0; f < count; ++f) frames.push_back(MakeFrame(f, count));
  }
  return frames;
}

void BroadcastPicture::Awake() {
  if (!screen) screen = gameObject().GetComponentInChildren<Renderer>(true);
  if (Renderer* r = screen.Get()) {
    // The picture gives its own light: it is not shaded by the room.
    Material* m = r->material();
    m->shader = "Unlit";
    m->SetMainColor(Color{1, 1, 1, 1});
  }
}

void BroadcastPicture::OnEnable() {
  elapsed_ = 0;
  frame_ = -1;
  // Read only once, while still negative: ShowFrame overwrites the light's intensity, and reading
  // it again at a later enabling would take a flickered value as the base.
  if (Light* l = flickerLight.Get(); l && baseIntensity_ < 0) baseIntensity_ = l->intensity;
  ShowFrame(0);
}

void BroadcastPicture::Update() {
  elapsed_ += engine().time.deltaTime;
  // At 12 frames per second and 8 frames, 1 s gives 12 % 8 = 4. The max avoids a modulo by zero
  // and agrees with the clamp in Frames.
  const int frame = static_cast<int>(elapsed_ * framesPerSecond) % std::max(frameCount, 1);
  if (frame != frame_) ShowFrame(frame);
}

void BroadcastPicture::ShowFrame(int frame) {
  frame_ = frame;
  const auto& frames = Frames(frameCount);
  if (Renderer* r = screen.Get()) r->material()->SetTexture("_MainTex", frames[static_cast<size_t>(frame)]);
  if (Light* l = flickerLight.Get()) {
    // The factor runs from 0.45 to just under 1. The time term changes three times a second, so
    // the light need not repeat with the picture loop.
    const float flicker = 0.45f + 0.55f * Hash(static_cast<uint32_t>(frame), 7, static_cast<uint32_t>(elapsed_ * 3));
    l->intensity = std::max(baseIntensity_, 0.f) * flicker;
  }
}

void BroadcastPicture::Fields(FieldVisitor& v) {
  v("screen", screen);
  v("flickerLight", flickerLight);
  v("framesPerSecond", framesPerSecond);
  v("frameCount", frameCount);
}

}  // namespace murkel
