#pragma once
// A light source. Headless runs only keep its settings; the GPU renderer lights with them.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace murkel {

class RenderWorld;

class Light : public Component {
 public:
  enum class Type { Spot, Directional, Point };
  Type type = Type::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // full cone angle, degrees
  // Realtime: lights everything as it goes. Mixed: baked into the lightmaps, and lights in real
  // time only renderers without baked light (characters, doors, carried things). Baked: only in
  // the lightmaps.
  enum class LightmapBakeType { Realtime, Mixed, Baked };
  LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
  // Whether this light shines in real time on a renderer with or without baked light.
  bool LightsInRealTime(bool lightmapped) const {
    return lightmapBakeType == LightmapBakeType::Realtime || (!lightmapped && lightmapBakeType == LightmapBakeType::Mixed);
  }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
  ~Light() override;

 private:
  friend class RenderWorld;
  RenderWorld* world_ = nullptr;
};

}  // namespace murkel
