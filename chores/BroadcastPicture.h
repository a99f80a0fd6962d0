#pragma once
// The television's disturbing broadcast: while its object is on, the screen shows a short loop of
// frames (a pale face swimming in static, with a rolling bar) and a light in front of the set
// flickers with the picture. The frames are made once, in code, and shared.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace murkel {

class BroadcastPicture : public Component {
 public:
  static constexpr int kFrameWidth = 64;
  static constexpr int kFrameHeight = 36;

  Ref<Renderer> screen;     // empty: the renderer on this object or below it
  Ref<Light> flickerLight;  // optional
  float framesPerSecond = 12;
  int frameCount = 8;

  // The loop's frames, made on first use.
  static const std::vector<std::shared_ptr<Texture>>& Frames(int count);
  int currentFrame() const { return frame_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  void ShowFrame(int frame);

  float elapsed_ = 0;
  int frame_ = -1;
  float baseIntensity_ = -1;
};

}  // namespace murkel
