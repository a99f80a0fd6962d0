#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"
#include "platform/render/RenderWorld.h"

namespace murkel {

Light::~Light() {
  if (world_) world_->Remove(this);
}

void Light::OnEnable() {
  if (!world_)
    if (RenderWorld* w = engine().Get<RenderWorld>()) w->Add(this);
}

void Light::OnDisable() {
  if (world_) world_->Remove(this);
}

void Light::Fields(FieldVisitor& v) {
  // "type" names the component in scene files, so the kind of light goes by "lightType".
  v.Enum("lightType", type, {"Spot", "Directional", "Point"});
  v("color", color);
  v("intensity", intensity);
  v("range", range);
  v("spotAngle", spotAngle);
  v.Enum("lightmapBakeType", lightmapBakeType, {"Realtime", "Mixed", "Baked"});
}

void Light::Operations(OperationBinder& b) {
  b("SetIntensity", [this](float i) { intensity = i; });
  b("SetEnabled", [this](bool on) { SetEnabled(on); });
}

}  // namespace murkel
