/*
 * Turns a short message code into text and shows it on one label for a given time. ShowMessage
 * resolves the code, then replaces the running display routine with a new one. Awake keeps a
 * single Instance for callers and hides the label until the first message.
 */
#include "player/InteractionFeedback.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/Localizer.h"

namespace murkel {

InteractionFeedback* InteractionFeedback::Instance = nullptr;

std::string_view InteractionFeedback::TermFor(std::string_view code) {
  static constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
      {"carkey", Term("carkeyText")},      {"gotkey", Term("gotkey")},         {"hole", Term("hole")},
      {"atticDenied", Term("atticDenied")}, {"cellardoor", Term("cellardoor")}, {"santa", Term("santa")},
      {"xmass", Term("xmass")},            {"Computer", Term("Computer")},
  };
  // Matches the exact code, case included; an unknown one gives an empty term, which Resolve turns
  // into kUnknownCode.
  for (const auto& [c, term] : kCodes)
    if (c == code) return term;
  return {};
}

std::string InteractionFeedback::Resolve(std::string_view code) const {
  std::string_view term = TermFor(code);
  if (term.empty()) return kUnknownCode;
  // Without a Localizer the term itself is shown.
  if (Localizer* loc = engine().Get<Localizer>()) return loc->Translate(term);
  return std::string(term);
}

void InteractionFeedback::Awake() {
  if (Instance && Instance != this) {
    scene().Destroy(gameObject());
    return;
  }
  Instance = this;
  if (Text* label = messageText.Get()) label->gameObject().SetActive(false);
}

void InteractionFeedback::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void InteractionFeedback::ShowMessage(const std::string& code, float duration) {
  std::string text = Resolve(code);
  // Otherwise the earlier routine would hide the newer text: a 5 s message would blank one begun
  // at second 4 after only 1 s.
  display_.Stop();
  display_ = StartRoutine(DisplayRoutine(std::move(text), duration));
}

Routine InteractionFeedback::DisplayRoutine(std::string text, float duration) {
  if (Text* label = messageText.Get()) {
    label->SetText(text);
    label->gameObject().SetActive(true);
  }
  co_await WaitForSeconds(duration);
  // Looked up again, since the label may be gone after the wait.
  if (Text* label = messageText.Get()) label->gameObject().SetActive(false);
  display_ = {};
}

void InteractionFeedback::Fields(FieldVisitor& v) { v("messageText", messageText); }

}  // namespace murkel
