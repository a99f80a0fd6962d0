#pragma once
// The bot's finger on the screen: the screens that stand between the player and the night (the
// menu, the intro, advertisements, the death screen, the reward screen, a note, the backpack, the
// safe's keypad, the computer's password panel, the pause menu, a conversation) are answered by pressing their buttons as a player taps them,
// through the UI's own press. While such a screen is up the bot does not walk.
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace murkel {

class LocalAdNetwork;
class UISystem;

class BotUiPresser {
 public:
  BotUiPresser(Engine& engine, UISystem& ui, LocalAdNetwork* ads) : engine_(&engine), ui_(&ui), ads_(ads) {}

  // Answers what is on screen now (`now`: real seconds). True while a screen holds the player.
  bool Step(double now, std::mt19937& random);
  // Presses the button on `object` when a player could (shown, interactable), at most once in
  // `again` seconds; logs why. True when the press acted.
  bool Press(GameObject* object, const std::string& why, double now, double again = 0.7);
  // A button the player could press now.
  static bool Pressable(GameObject* object);
  // A scene load forgets the screens' timings.
  void Reset();
  // A night started: the death screen may revive again.
  void NewNight() { revivesThisNight_ = 0; }

 private:
  GameObject* Find(const char* id) const;
  bool Shown(const char* id) const;
  // How long the object has been shown without a break (0 when it is not shown).
  double ShownFor(const char* id, double now);
  bool Death(double now);
  bool Conversation(double now, std::mt19937& random);

  Engine* engine_;
  UISystem* ui_;
  LocalAdNetwork* ads_;
  std::unordered_map<const GameObject*, double> lastPress_;
  std::unordered_map<std::string, double> shownSince_;
  int revivesThisNight_ = 0;
  double revivePressed_ = -1;
};

}  // namespace murkel
