#pragma once
// Eyes for the game: a cone of sight that reports the objects it currently sees. An object counts
// when one of its colliders on `detectionLayers` lies within `range`, its centre is inside the cone
// of `viewAngle` degrees around the object's forward direction, and the line from the sensor to
// that centre is not cut by a collider on `blockingLayers` (the walls). The list is refreshed every
// frame, or every `pulseInterval` seconds of game time when that is set.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class LineOfSightSensor : public Component {
 public:
  float range = 15;                // scene units
  float viewAngle = 90;            // full opening of the cone, degrees
  int detectionLayers = 0;         // layer bits of what the sensor looks for
  int blockingLayers = 0;          // layer bits of what hides a target from it
  bool detectTriggers = true;      // trigger volumes count as bodies (enemies often carry one)
  float pulseInterval = 0;         // 0: every frame

  // The objects seen at the last refresh (still alive), in the order the physics world listed them.
  std::vector<GameObject*> GetDetected() const;
  int detectedCount() const { return static_cast<int>(GetDetected().size()); }
  bool IsDetected(const GameObject& object) const;
  // Looks again now.
  void Pulse();

  void Update() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  std::vector<ObjectRef> detected_;
  double nextPulse_ = 0;
};

}  // namespace murkel
