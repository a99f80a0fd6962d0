#pragma once
// A marker that guides the player to a chore's device or to the front door. While active it is
// seen in the world (its look spins above the device) and, when the device is off screen or
// behind a wall, an arrow at the screen's edge points the way. Its device retires it with
// `taskCompleted` once its step of the chore is done; the device's night-end reset clears it.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/ArrowGraphic.h"
#include "platform/ui/RectTransform.h"

namespace murkel {

class WaypointObject : public Component {
 public:
  bool taskCompleted = false;
  // Presentation, set in the scene.
  Ref<ArrowGraphic> screenArrow;  // on a full-screen canvas; placed by its anchors
  float spinSpeed = 90;           // degrees per second about the vertical
  float edgeInset = 0.05f;        // how far inside the screen's edge the arrow sits (viewport units)
  int occluderLayers = 1 << 11;   // what hides the device from the camera (the walls)

  void ResetWaypoint() { taskCompleted = false; }
  // Sets the completed flag of the marker object's waypoint, when it has one.
  static void SetCompleted(const ObjectRef& marker, bool completed);
  // A device's step is done: the marker hides and is not shown again until its reset.
  static void Retire(const ObjectRef& marker);
  // Where the arrow goes for a device at viewport point `v` (z: depth along the view), and
  // whether it is needed at all. `hidden` says a wall stands between the camera and the device.
  struct ArrowPlacement {
    bool shown = false;
    Vec2 anchor{0.5f};
    float angle = -90;
  };
  static ArrowPlacement PlaceArrow(const Vec3& v, bool hidden, float aspect, float inset);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void ShowArrow(bool shown);
};

}  // namespace murkel
