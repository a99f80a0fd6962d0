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
