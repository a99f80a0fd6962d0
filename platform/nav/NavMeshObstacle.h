#pragma once
// A box that cuts a hole in the navigation mesh while `carving` is set, widened by the agents'
// radius; it follows its object (doors swing) and the hole closes again when carving is turned
// off, the component is disabled or the object is deactivated. Without carving it changes nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace murkel {

class NavMeshObstacle : public Component {
 public:
  Vec3 center{0};  // local to the object
  Vec3 size{1};    // full size, local (the object's scale applies)
  bool carving = false;
  float carvingMoveThreshold = 0.1f;  // metres (or tenths of a radian) of movement before re-carving

  void SetCarving(bool on) { carving = on; }
  // Whether a hole is cut (or being cut) in the mesh now.
  bool isCarved() const { return carvedId_ != 0; }

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

  // Called by the navigation system: adds, moves or removes the hole as needed. True when the
  // mesh was asked to change.
  bool Sync(NavMesh& mesh);
  // The mesh was rebuilt: the hole must be cut again.
  void ForgetCarve() {
    carvedId_ = 0;
    carveFailed_ = false;
  }
  void Uncarve(NavMesh& mesh);

 private:
  struct Shape {
    Vec3 center{0}, halfExtents{0};
    float yaw = 0;
  };
  Shape WorldShape() const;
  NavObstacleId carvedId_ = 0;
  bool carveFailed_ = false;
  Shape carvedShape_;
  uint64_t carvedVersion_ = 0;  // the transform's version when carved
  Vec3 carvedLocalCenter_{0}, carvedLocalSize_{0};
};

}  // namespace murkel
