#pragma once
// A usable thing that only explains itself: using it shows its feedback message.
#include <string>

#include "platform/core/Component.h"

namespace murkel {

class FeedbackMessageObject : public Component {
 public:
  std::string messageCode;
  float duration = 0;

  void Interaction() override;
  void Fields(FieldVisitor& v) override {
    v("messageCode", messageCode);
    v("duration", duration);
  }
};

}  // namespace murkel
