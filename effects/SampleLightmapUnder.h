#pragma once
// Lights a moving character from the baked light around it: now and then six rays go out along
// the world axes, the baked colour where each meets a lightmapped static surface becomes that
// side's target colour, and every frame the character's six colours ease towards their targets
// and go to its materials, whose shader lights each side of the model with its direction's colour.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace murkel {

class Material;
class Renderer;
class GameObject;

class SampleLightmapUnder : public Component {
 public:
  // Below, top, left, right, front, back: the order of the material properties.
  static constexpr int kDirections = 6;
  static const std::array<Vec3, kDirections> kRayDirections;
  static const std::array<const char*, kDirections> kColorProperties;
  static constexpr float kRayLength = 50;

  SampleLightmapUnder() {
    currentLightColors_.fill({0, 0, 0, 0});
    targetLightColors_.fill({0, 0, 0, 0});
  }

  float adjustmentFactor = 1;
  float updateInterval = 1;  // game seconds between samplings
  float smoothTime = 0.5f;
  float brightnessThreshold = 0.5f;
  float minColorValue = 0.1f;
  Ref<GameObject> raycastSource;  // the rays' origin; the object's own position when empty

  const std::array<Color, kDirections>& currentLightColors() const { return currentLightColors_; }
  const std::array<Color, kDirections>& targetLightColors() const { return targetLightColors_; }

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

  // One sampling pass: six rays, six targets (the routine runs it every updateInterval).
  void SampleOnce();
  // The baked colour a sample reads is scaled down from full white and lifted from black.
  static Color AdjustColor(Color c);

 private:
  Routine UpdateLightColors();
  void DistributeLight(int direction, const Color& bright);
  void EnsureMinColorValue(int direction);
  bool SampleAt(const RaycastHit& hit, Color& sample) const;

  bool onlyStart_ = false;  // sample once only (set per scene)
  std::array<Color, kDirections> currentLightColors_{};
  std::array<Color, kDirections> targetLightColors_{};
  RaycastHit hit_;
  Renderer* objectRenderer_ = nullptr;
  std::vector<Material*> materials_;
};

}  // namespace murkel
