/*
 * Forwards a component's velocity, force and sleep calls to its Bullet body. Calls that change the
 * body go through Live, which syncs the world with the scene first, while the getters read the
 * Bullet body as it stands. Enabling and disabling register and unregister the component with the
 * engine's PhysicsWorld, and without a world or a body the calls do nothing or return zero or
 * false.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace murkel {

namespace {
// The Bullet body, brought up to date with the scene first (a body added this frame, a mass just
// set), or nullptr when there is no world or nothing to simulate.
btRigidBody* Live(Rigidbody& b, void* backend) {
  auto* w = b.engine().Get<PhysicsWorld>();
  if (!w || !backend) return nullptr;
  // The sync comes before the read of rec->rigid because it may create or rebuild the Bullet body.
  w->impl().SyncIfStale();
  auto* rec = static_cast<BodyRec*>(backend);
  return rec->rigid.get();
}
}  // namespace

void Rigidbody::OnEnable() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Register(*this);
}
void Rigidbody::OnDisable() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Unregister(*this);
}
void Rigidbody::OnDestroy() {
  if (auto* w = engine().Get<PhysicsWorld>()) w->Unregister(*this);
}

// Does not sync, so fields or poses changed since the last sync are not reflected yet; zero
// without a Bullet body.
Vec3 Rigidbody::velocity() const {
  auto* rec = static_cast<const BodyRec*>(backend_);
  return rec && rec->rigid ? FromBt(rec->rigid->getLinearVelocity()) : Vec3(0);
}
Vec3 Rigidbody::angularVelocity() const {
  auto* rec = static_cast<const BodyRec*>(backend_);
  return rec && rec->rigid ? FromBt(rec->rigid->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (btRigidBody* r = Live(*this, backend_); r && !isKinematic) {
    r->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a Bullet body, and a sleeping one would not move.
    r->activate(true);
  }
}
void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (btRigidBody* r = Live(*this, backend_); r && !isKinematic) {
    r->setAngularVelocity(ToBt(w));
    r->activate(true);
  }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  btRigidBody* r = Live(*this, backend_);
  if (!r || isKinematic) return;
  r->activate(true);
  switch (mode) {
    case ForceMode::Force: r->applyCentralForce(ToBt(force)); break;
    // Dividing by the inverse mass multiplies by the mass: at mass 2 the inverse is 0.5, so an
    // acceleration of 3 becomes a force of 6.
    case ForceMode::Acceleration: r->applyCentralForce(ToBt(force) / r->getInvMass()); break;
    case ForceMode::Impulse: r->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + ToBt(force)); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  btRigidBody* r = Live(*this, backend_);
  if (!r || isKinematic) return;
  r->activate(true);
  switch (mode) {
    case ForceMode::Force: r->applyTorque(ToBt(torque)); break;
    // Inverting the inverse world inertia tensor gives the inertia, the rotational counterpart of
    // mass.
    case ForceMode::Acceleration: r->applyTorque(r->getInvInertiaTensorWorld().inverse() * ToBt(torque)); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::VelocityChange: r->setAngularVelocity(r->getAngularVelocity() + ToBt(torque)); break;
  }
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  btRigidBody* r = Live(*this, backend_);
  if (!r || isKinematic) return;
  r->activate(true);
  // Bullet wants the offset from the centre of mass, in world axes. With the centre at (1,0,0),
  // the point (1,2,0) gives (0,2,0), and a force (3,0,0) there adds the torque (0,0,-6).
  btVector3 rel = ToBt(worldPoint) - r->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: r->applyForce(ToBt(force), rel); break;
    case ForceMode::Acceleration: r->applyForce(ToBt(force) / r->getInvMass(), rel); break;
    case ForceMode::Impulse: r->applyImpulse(ToBt(force), rel); break;
    case ForceMode::VelocityChange: r->applyImpulse(ToBt(force) / r->getInvMass(), rel); break;
  }
}

// Writes only the transform; the Bullet body follows at a later sync.
void Rigidbody::MovePosition(const Vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const Quat& q) { transform().SetRotation(q); }

bool Rigidbody::IsSleeping() const {
  auto* rec = static_cast<const BodyRec*>(backend_);
  // A body that is merely about to fall asleep still counts as awake.
  return rec && rec->rigid && !rec->rigid->isActive();
}
void Rigidbody::WakeUp() {
  if (btRigidBody* r = Live(*this, backend_)) r->activate(true);
}
void Rigidbody::Sleep() {
  if (btRigidBody* r = Live(*this, backend_); r && !isKinematic) {
    r->setLinearVelocity({0, 0, 0});
    r->setAngularVelocity({0, 0, 0});
    // Forced, because plain setActivationState is ignored on bodies whose deactivation is
    // disabled.
    r->forceActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::Fields(FieldVisitor& v) {
  v("mass", mass);
  v("drag", drag);
  v("angularDrag", angularDrag);
  v("useGravity", useGravity);
  v("isKinematic", isKinematic);
  v("freezeRotation", freezeRotation);
}

void Rigidbody::Operations(OperationBinder& b) {
  // Sets just the field; the Bullet body is not touched here.
  b("SetKinematic", [this](bool k) { isKinematic = k; });
  b("SetUseGravity", [this](bool g) { useGravity = g; });
  b("WakeUp", [this] { WakeUp(); });
}

}  // namespace murkel
