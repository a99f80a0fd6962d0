#pragma once
// The branching-dialogue runtime: runs one conversation of the dialogue database at a time.
//
// A conversation starts with its own start events, then tells its two participants (the actor and
// the conversant, scene objects) by calling the operation "OnConversationStart" with the other
// participant on every component of theirs that lists it, then shows its start line. Showing a
// line runs the line's start events; leaving it runs its end events. A line without choices is
// left by Continue, along the first of its links whose conditions hold (none: the conversation
// ends); a line with choices offers those whose conditions hold, and is left by Choose. The end,
// by the last line or by StopConversation from code, runs the conversation's end events and then
// calls "OnConversationEnd" on the participants.
//
// Events are calls of public operations bound by name (DialogueCall), on the scene object with
// the target's scene id; a target missing from the scene is skipped with a warning, as a scene
// event's is. The conversation screen listens to `lineShown` and `conversationEnded`.
//
// Game code reaches the runtime as a service: `engine().Get<DialogueRuntime>()`.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"
#include "platform/services/DialogueRuntimeDatabase.h"

namespace murkel {

class DialogueRuntime {
 public:
  explicit DialogueRuntime(Engine& engine) : engine_(&engine) {}
  DialogueRuntime(const DialogueRuntime&) = delete;
  DialogueRuntime& operator=(const DialogueRuntime&) = delete;

  DialogueDatabase& database() { return database_; }
  const DialogueDatabase& database() const { return database_; }
  // Reads content/dialogue (every file), checking text keys against `localizer`'s languages.
  bool Load(const std::string& directory, const Localizer* localizer, std::string& error);

  struct Choice {
    std::string term;
    size_t link = 0;  // in the line's links
  };
  // The line on screen.
  struct Shown {
    const DialogueConversation* conversation = nullptr;
    const DialogueLine* line = nullptr;
    const DialogueActor* speaker = nullptr;
    std::vector<Choice> choices;  // the offered ones, in order; empty on a line without choices
  };

  // Starts a conversation between `actor` and `conversant` (either may be null). False, with the
  // reason in the log, when the id is unknown or another conversation runs.
  bool StartConversation(std::string_view conversationId, GameObject* actor, GameObject* conversant);
  bool isActive() const { return running_ && sceneAtStart_ == engine_->scenesLoaded(); }
  const Shown& shown() const { return shown_; }
  const std::string& activeConversation() const { return activeId_; }
  GameObject* actor() const { return actor_.Get(); }
  GameObject* conversant() const { return conversant_.Get(); }

  // Leaves a line without choices. False when no such line is shown.
  bool Continue();
  // Takes the offered choice `index` (from 0). False when there is no such choice.
  bool Choose(size_t index);
  // Ends the running conversation now, with its end events and notifications.
  void StopConversation();

  // The screen's hooks: after a line is shown, after a conversation ended.
  SceneEvent lineShown;
  SceneEvent conversationEnded;

 private:
  void Run(const std::vector<DialogueCall>& calls);
  void Notify(const char* operation, GameObject* who, GameObject* other);
  void Follow(const DialogueLink* link);
  void Show(const DialogueLine& line);
  void End();
  // A conversation whose scene was replaced is dropped without its end: its objects are gone.
  void ForgetLeftBehind();

  Engine* engine_;
  DialogueDatabase database_;
  Shown shown_;
  std::string activeId_;
  ObjectRef actor_, conversant_;
  // Every start, line change and end counts here, so that an event that starts, stops or moves
  // the conversation is not undone by what its caller would have done next.
  uint64_t step_ = 0;
  bool running_ = false;
  int sceneAtStart_ = 0;
};

}  // namespace murkel
