#pragma once
// The one on-screen line that explains a use: callers name a message by its code and a duration,
// and the line shows the code's text in the player's language, replacing whatever it showed.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace murkel {

class InteractionFeedback : public Component {
 public:
  static InteractionFeedback* Instance;
  static constexpr const char* kUnknownCode = "Unknown message code!";

  Ref<Text> messageText;

  // The term key of a message code, or empty for an unknown code (codes are case-sensitive).
  static std::string_view TermFor(std::string_view code);
  // The text shown for a code in the current language.
  std::string Resolve(std::string_view code) const;
  void ShowMessage(const std::string& code, float duration);
  bool isShowing() const { return display_.IsRunning(); }

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 private:
  Routine DisplayRoutine(std::string text, float duration);
  RoutineHandle display_;
};

}  // namespace murkel
