/*
 * Shows this object's own message code on the shared feedback line, or logs an error when there is
 * none.
 */
#include "player/FeedbackMessageObject.h"

#include "platform/core/Log.h"
#include "player/InteractionFeedback.h"

namespace murkel {

void FeedbackMessageObject::Interaction() {
  if (InteractionFeedback* line = InteractionFeedback::Instance)
    line->ShowMessage(messageCode, duration);
  else
    Log::Error("InteractionFeedback instance is not initialized in the scene.");
}

}  // namespace murkel
