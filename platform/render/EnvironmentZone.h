#pragma once
// A box of the world with a look of its own (fog, ambient, grade, sky, vignette, grain): the
// attic's warm dust, the caves' cold haze, a dream's violet. While the main camera is inside,
// the render world eases its environment towards the zone's. Where boxes overlap the higher
// priority wins, and between equals the smaller box (a room inside the yard's box).
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderEnvironment.h"

namespace murkel {

class RenderWorld;

class EnvironmentZone : public Component {
 public:
  Vec3 size{10, 4, 10};  // the box, centred on the object and along the world's axes
  int priority = 0;
  Color ambient{0.05f, 0.055f, 0.07f, 1};
  Color fogColor{0.015f, 0.018f, 0.025f, 1};
  float fogDensity = 0.11f;
  bool fog = true;
  float exposure = 1.f;
  Color tint{1, 1, 1, 1};
  bool sky = true;
  float vignette = 0.35f;
  float grain = 0.035f;

  // The look the zone gives; the clear colour is the fog's, so that the fog fades into it.
  RenderEnvironment look() const;
  bool Contains(const Vec3& point) const;
  float volume() const { return size.x * size.y * size.z; }

  // The zone that decides the look at `point`, or null when none holds it.
  static const EnvironmentZone* Pick(const std::vector<EnvironmentZone*>& zones, const Vec3& point);

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  ~EnvironmentZone() override;

 private:
  friend class RenderWorld;
  RenderWorld* world_ = nullptr;
};

}  // namespace murkel
