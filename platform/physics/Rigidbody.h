#pragma once
// A body that physics moves (dynamic) or that follows its transform and pushes others (kinematic).
// Its colliders are those on its object and on children without a body of their own. May be added
// and removed while the game runs; the colliders become static again without it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace murkel {

class Rigidbody : public Component {
 public:
  float mass = 1.f;
  float drag = 0.f;          // linear damping per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  // Velocities in world space. Reading gives the body's current value; setting takes effect now.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddImpulse(const Vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddAngularImpulse(const Vec3& impulse) { AddTorque(impulse, ForceMode::Impulse); }
  void AddImpulseAtPosition(const Vec3& impulse, const Vec3& worldPoint) {
    AddForceAtPosition(impulse, worldPoint, ForceMode::Impulse);
  }
  // Moves a kinematic body over the next step (dynamic bodies are teleported).
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& r);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  friend class PhysicsWorld;
  void* backend_ = nullptr;
  // Velocity and forces set before the body reached the world are applied when it does.
  Vec3 pendingVelocity_{0}, pendingAngularVelocity_{0};
  Vec3 pendingForce_{0}, pendingTorque_{0};
  bool hasPendingVelocity_ = false, hasPendingAngularVelocity_ = false;
};

}  // namespace murkel
