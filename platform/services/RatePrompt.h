#pragma once
// The rate-the-game question. The game only asks for it; the prompt decides by its own rule
// whether to show: not before the third time it is asked for, then at most every eighth time,
// at most three times in all, and never again once the player has rated the game or said
// "never ask again". What it knows is kept in its own small file in the data directory
// ("rate_prompt"), apart from the game's saved progress.
//
// Shown, it is a dialog of the platform's interface laid over the current scene: a question and
// three buttons (rate now, later, never ask again), in the player's language.
#include <functional>
#include <string>

#include "platform/core/GameObject.h"

namespace murkel {

class Engine;

class RatePrompt {
 public:
  static constexpr const char* kStateFile = "rate_prompt";
  static constexpr int kFirstRequest = 3;    // the first request that may show
  static constexpr int kRequestsBetween = 8;  // requests from one showing to the next
  static constexpr int kMostShowings = 3;

  enum class Answer { None, Rated, Never };

  // Reads what was remembered in `dataDir` (a missing or unreadable file starts afresh) and
  // remembers there from now on. Without a data directory nothing is remembered between runs.
  void UseDataDirectory(const std::string& dataDir);

  // The game asks; true when the rule lets the dialog show now (it is then shown in the
  // engine's scene). Every request is counted.
  bool Request(Engine& engine);
  // The rule alone, for the request about to be made.
  bool WouldShow() const;

  // The dialog's answers (its buttons call these).
  void RateNow();
  void Later();
  void NeverAskAgain();

  int requests() const { return requests_; }
  int showings() const { return showings_; }
  Answer answer() const { return answer_; }
  bool isShowing() const { return dialog_.Get() != nullptr; }
  GameObject* dialog() const { return dialog_.Get(); }
  // Where "rate now" would take the player (the store page on a phone); the desktop logs it.
  std::function<void()> openStorePage;

 private:
  void Load();
  void Save() const;
  void ShowDialog(Engine& engine);
  void CloseDialog();

  std::string dataDir_;
  int requests_ = 0;
  int showings_ = 0;
  int lastShownAt_ = 0;
  Answer answer_ = Answer::None;
  ObjectRef dialog_;
};

}  // namespace murkel
