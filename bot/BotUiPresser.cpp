#include "bot/BotUiPresser.h"

#include "platform/core/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace murkel {

namespace {
// A screen's buttons are pressed once it has been up this long, as a reader would.
constexpr double kReadSeconds = 1.0;
constexpr double kLineSeconds = 0.8;
// A revive whose advertisement never came: the night is started again instead.
constexpr double kReviveGiveUpSeconds = 20;
}  // namespace

void BotUiPresser::Reset() {
  lastPress_.clear();
  shownSince_.clear();
  revivePressed_ = -1;
}

GameObject* BotUiPresser::Find(const char* id) const { return engine_->scene().FindById(id); }

bool BotUiPresser::Shown(const char* id) const {
  GameObject* o = Find(id);
  return o && o->activeInHierarchy();
}

double BotUiPresser::ShownFor(const char* id, double now) {
  if (!Shown(id)) {
    shownSince_.erase(id);
    return 0;
  }
  auto it = shownSince_.try_emplace(id, now).first;
  return now - it->second;
}

bool BotUiPresser::Pressable(GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  auto* button = object->GetComponent<Button>();
  return button && button->IsInteractable();
}

bool BotUiPresser::Press(GameObject* object, const std::string& why, double now, double again) {
  if (!Pressable(object)) return false;
  auto it = lastPress_.find(object);
  if (it != lastPress_.end() && now - it->second < again) return false;
  lastPress_[object] = now;
  Log::Info("bot: pressing " + object->name + " (" + why + ")");
  return ui_->PressButton(*object);
}

bool BotUiPresser::Step(double now, std::mt19937& random) {
  // An advertisement covers everything; it is closed once its countdown is over, so that a
  // rewarded one earns its reward.
  if (ads_ && ads_->showing()) {
    if (ads_->secondsLeft() <= 0) Press(engine_->scene().Find("AdCloseButton"), "the advertisement is over", now);
    return true;
  }
  if (Death(now)) return true;
  if (ShownFor("RewardContinueButton", now) > kReadSeconds) {
    Press(Find("RewardContinueButton"), "the night's reward", now);
    return true;
  }
  if (Shown("RewardContinueButton")) return true;
  if (Shown("NoteCloseButton")) {
    if (ShownFor("NoteCloseButton", now) > kReadSeconds) Press(Find("NoteCloseButton"), "put the note down", now);
    return true;
  }
  // The safe's keypad and the computer's password panel: the bot knows no code; closed at once.
  if (Shown("KeypadCloseButton")) {
    Press(Find("KeypadCloseButton"), "close the safe's keypad", now);
    return true;
  }
  if (Shown("ComputerCloseButton")) {
    Press(Find("ComputerCloseButton"), "close the computer's password panel", now);
    return true;
  }
  if (Shown("BackpackCloseButton")) {
    Press(Find("BackpackCloseButton"), "close the backpack", now);
    return true;
  }
  if (Shown("OptionsBack")) {
    Press(Find("OptionsBack"), "leave the options", now);
    return true;
  }
  if (Shown("ResumeButton")) {
    Press(Find("ResumeButton"), "back to the night", now);
    return true;
  }
  if (Conversation(now, random)) return true;
  // The menu and the intro.
  for (const char* popup : {"FirstPopupClose", "SecondPopupClose"}) {
    if (Shown(popup)) {
      Press(Find(popup), "close the notice", now);
      return true;
    }
  }
  if (Shown("PlayButton")) {
    if (ShownFor("PlayButton", now) > kReadSeconds) Press(Find("PlayButton"), "play the night", now, 3.0);
    return true;
  }
  if (Shown("IntroSkipButton")) {
    if (ShownFor("IntroSkipButton", now) > kReadSeconds) Press(Find("IntroSkipButton"), "skip the intro", now, 3.0);
    return true;
  }
  return false;
}

bool BotUiPresser::Death(double now) {
  const bool revive = Shown("DeathReviveButton"), restart = Shown("DeathRestartButton");
  if (!revive && !restart) {
    revivePressed_ = -1;
    shownSince_.erase("DeathRestartButton");
    return false;
  }
  if (ShownFor("DeathRestartButton", now) < kReadSeconds && ShownFor("DeathReviveButton", now) < kReadSeconds)
    return true;
  // One revive a night through a rewarded advertisement; after that, or when no advertisement
  // comes, the night starts again.
  if (revivesThisNight_ == 0 && Pressable(Find("DeathReviveButton"))) {
    if (Press(Find("DeathReviveButton"), "watch an advertisement to live on", now, 5.0)) {
      ++revivesThisNight_;
      revivePressed_ = now;
    }
    return true;
  }
  if (revivePressed_ >= 0 && now - revivePressed_ < kReviveGiveUpSeconds) return true;
  Press(Find("DeathRestartButton"), "start the night again", now, 3.0);
  return true;
}

bool BotUiPresser::Conversation(double now, std::mt19937& random) {
  if (!Shown("ConversationPanel")) return false;
  // The offered choices; one is taken at random (seeded), after a moment to read them.
  GameObject* choices[3];
  int offered = 0;
  for (const char* id : {"ConversationChoice_0", "ConversationChoice_1", "ConversationChoice_2"})
    if (GameObject* c = Find(id); Pressable(c)) choices[offered++] = c;
  if (offered > 0) {
    if (ShownFor("ConversationChoice_0", now) > kReadSeconds) {
      const int pick = std::uniform_int_distribution<int>(0, offered - 1)(random);
      Press(choices[pick], "answer " + std::to_string(pick + 1) + " of " + std::to_string(offered), now, 1.5);
    }
    return true;
  }
  Press(Find("ConversationContinueArea"), "go on with the conversation", now, kLineSeconds);
  return true;
}

}  // namespace murkel
