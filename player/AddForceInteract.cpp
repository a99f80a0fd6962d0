/*
 * Start looks up the object's Rigidbody once, and each Interaction gives it a single impulse made
 * from the three fields.
 */
#include "player/AddForceInteract.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace murkel {

void AddForceInteract::Start() {
  rb = gameObject().GetComponent<Rigidbody>();
  if (!rb) Log::Error("Rigidbody is missing from the object " + gameObject().name);
}

void AddForceInteract::Interaction() {
  // Does nothing when Start found no body.
  if (Rigidbody* body = rb.Get()) body->AddForce(Vec3(forceAddx, forceAddy, forceAddZ), ForceMode::Impulse);
}

void AddForceInteract::Fields(FieldVisitor& v) {
  v("forceAddx", forceAddx);
  v("forceAddy", forceAddy);
  v("forceAddZ", forceAddZ);
}

}  // namespace murkel
