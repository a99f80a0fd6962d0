/*
 * Turns trigger callbacks into scene events; the tag is checked afresh on each one, so an object
 * retagged while inside can fire one event without the other.
 */
#include "platform/physics/TriggerRelay.h"

#include "platform/physics/Collider.h"

namespace murkel {

bool TriggerRelay::Accepts(const Collider& other) const {
  return tagFilter.empty() || other.gameObject().CompareTag(tagFilter);
}

void TriggerRelay::OnTriggerEnter(Collider& other) {
  if (Accepts(other)) onEnter.Invoke();
}

void TriggerRelay::OnTriggerExit(Collider& other) {
  if (Accepts(other)) onExit.Invoke();
}

void TriggerRelay::Fields(FieldVisitor& v) {
  v("tagFilter", tagFilter);
  v("onEnter", onEnter);
  v("onExit", onExit);
}

}  // namespace murkel
