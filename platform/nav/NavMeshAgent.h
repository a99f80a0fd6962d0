#pragma once
// Moves its object over the navigation mesh toward a destination: steers along the shortest path
// with a top speed and an acceleration, turns toward where it is heading, brakes to a halt at the
// stopping distance, and finds a new path when doors or other obstacles change the mesh.
// The navigation system moves agents after Update, by the scaled frame time.
#include <limits>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace murkel {

class NavSystem;

class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  ~NavMeshAgent() override;

  float speed = 3.5f;            // metres per second
  float angularSpeed = 120.f;    // degrees per second
  float acceleration = 8.f;      // metres per second squared
  float stoppingDistance = 0.f;  // halts this far (along the path) short of the destination
  bool autoBraking = true;       // slow down before the destination instead of overshooting
  bool updateRotation = true;    // turn the object toward the direction of travel
  bool isStopped = false;        // while set the agent stands still and keeps its path

  // Places the agent at once on the mesh point nearest to `point`. False (and no move) when no
  // mesh lies near it. Drops the current path.
  bool Warp(const Vec3& point);
  // Plans a path to the mesh point nearest to `target`; an unreachable target gives a path to the
  // closest reachable point. False when the agent or the target is off the mesh.
  bool SetDestination(const Vec3& target);
  void ResetPath();
  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

  bool hasPath() const;
  bool pathPending() const { return false; }  // paths are planned at once
  bool isOnNavMesh() const;
  // Along the path, from the agent to the end of its path; infinity without a path.
  float remainingDistance() const;
  Vec3 destination() const;  // the end of the path (on the mesh); the agent's position without one
  Vec3 velocity() const { return velocity_; }
  Vec3 nextPosition() const;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

  // Called by the navigation system once per frame.
  void Tick(NavSystem& system, float deltaTime);

  struct State;  // the Detour path corridor and bookkeeping

 private:
  bool Place(NavSystem& system, const Vec3& point, bool keepPath);
  bool Plan(NavSystem& system);
  NavSystem* system() const;

  std::unique_ptr<State> state_;
  Vec3 velocity_{0};
};

}  // namespace murkel
