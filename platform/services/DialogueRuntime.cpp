/*
 * Plays one database conversation at a time as a small state machine: starting shows a first line,
 * Continue or Choose leaves it by a link, and a missing or ending link closes the conversation.
 * Events attached to conversations and lines call operations on scene objects, and those may call
 * back into this class. Starting, showing, leaving and ending therefore each raise step_, and code
 * that has just run events compares it with its own copy, returning if the conversation has moved
 * on meanwhile.
 */
#include "platform/services/DialogueRuntime.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace murkel {

bool DialogueRuntime::Load(const std::string& directory, const Localizer* localizer, std::string& error) {
  DialogueDatabase::Checks checks;
  checks.localizer = localizer;
  return database_.LoadDirectory(directory, checks, error);
}

// Compares the engine's scene count with the one saved at the start. A conversation from a
// replaced scene is dropped without its end events, OnConversationEnd or conversationEnded.
void DialogueRuntime::ForgetLeftBehind() {
  if (!running_ || sceneAtStart_ == engine_->scenesLoaded()) return;
  Log::Info("Conversation " + activeId_ + " dropped: its scene was replaced");
  running_ = false;
  shown_ = Shown{};
}

bool DialogueRuntime::StartConversation(std::string_view conversationId, GameObject* actor, GameObject* conversant) {
  ForgetLeftBehind();
  if (running_) {
    Log::Warning("Conversation \"" + std::string(conversationId) + "\" not started: \"" + activeId_ +
                 "\" is still running");
    return false;
  }
  const DialogueConversation* conversation = database_.Find(conversationId);
  if (!conversation) {
    Log::Error("Conversation \"" + std::string(conversationId) + "\" not started: the dialogue database has no such conversation");
    return false;
  }
  running_ = true;
  sceneAtStart_ = engine_->scenesLoaded();
  // With no line set yet, Continue and Choose return false while the start events run.
  shown_ = Shown{};
  shown_.conversation = conversation;
  activeId_ = conversation->id;
  actor_ = actor;
  conversant_ = conversant;
  const uint64_t step = ++step_;
  Log::Info("Conversation started: " + activeId_);
  Run(conversation->onStart);
  // True means the conversation began; a start event may already have stopped it.
  if (step_ != step) return true;
  Notify("OnConversationStart", actor, conversant);
  // An object that is both actor and conversant is notified once.
  if (conversant != actor) Notify("OnConversationStart", conversant, actor);
  if (step_ != step) return true;
  Show(*conversation->FindLine(conversation->start));
  return true;
}

void DialogueRuntime::Show(const DialogueLine& line) {
  const uint64_t step = ++step_;
  shown_.line = &line;
  shown_.speaker = database_.FindActor(line.speaker);
  shown_.choices.clear();
  if (line.hasChoices()) {
    SettingsStore* store = engine_->Get<SettingsStore>();
    for (size_t i = 0; i < line.links.size(); ++i) {
      bool offered = true;
      for (const DialogueCondition& c : line.links[i].conditions) offered = offered && c.Holds(store);
      // Keeps the link's own index, since ruled-out links leave gaps: with three links and the
      // second ruled out, the choices hold links 0 and 2, so Choose(1) follows link 2.
      if (offered) shown_.choices.push_back({line.links[i].choiceTerm, i});
    }
  }
  Log::Info("Conversation " + activeId_ + " line " + line.id +
            (line.hasChoices() ? " (" + std::to_string(shown_.choices.size()) + " choices)" : std::string()));
  Run(line.onStart);
  if (step_ != step) return;
  lineShown.Invoke();
}

// Returns false while offered choices await Choose. On a line without choices the first link whose
// conditions all hold wins, so link order matters; if none holds, next stays null and Follow ends
// the conversation.
bool DialogueRuntime::Continue() {
  ForgetLeftBehind();
  if (!running_ || !shown_.line) return false;
  // A line whose choices are all ruled out ends the conversation like a last line.
  if (shown_.line->hasChoices() && !shown_.choices.empty()) return false;
  const DialogueLink* next = nullptr;
  if (!shown_.line->hasChoices()) {
    SettingsStore* store = engine_->Get<SettingsStore>();
    for (const DialogueLink& link : shown_.line->links) {
      bool holds = true;
      for (const DialogueCondition& c : link.conditions) holds = holds && c.Holds(store);
      if (holds) {
        next = &link;
        break;
      }
    }
  }
  Follow(next);
  return true;
}

bool DialogueRuntime::Choose(size_t index) {
  ForgetLeftBehind();
  if (!running_ || !shown_.line || index >= shown_.choices.size()) return false;
  Log::Info("Conversation " + activeId_ + " choice " + std::to_string(index + 1) + ": " + shown_.choices[index].term);
  Follow(&shown_.line->links[shown_.choices[index].link]);
  return true;
}

void DialogueRuntime::Follow(const DialogueLink* link) {
  const DialogueLine* from = shown_.line;
  const uint64_t step = ++step_;
  Run(from->onEnd);
  if (step_ != step) return;
  if (!link || link->ends())
    End();
  else
    Show(*shown_.conversation->FindLine(link->to));
}

void DialogueRuntime::StopConversation() {
  ForgetLeftBehind();
  if (!running_) return;
  Log::Info("Conversation stopped from code: " + activeId_);
  End();
}

// Takes what it needs from shown_, then clears the state before running the end events, so that
// one of them can start another conversation without being refused as still running.
void DialogueRuntime::End() {
  ++step_;
  const DialogueConversation* conversation = shown_.conversation;
  GameObject* actor = actor_.Get();
  GameObject* conversant = conversant_.Get();
  running_ = false;
  shown_ = Shown{};
  Log::Info("Conversation ended: " + conversation->id);
  Run(conversation->onEnd);
  Notify("OnConversationEnd", actor, conversant);
  if (conversant != actor) Notify("OnConversationEnd", conversant, actor);
  // An end event may have started the next conversation; its screen stays up.
  if (!running_) conversationEnded.Invoke();
}

// A call that cannot be made is logged and skipped, and the rest still run. The target is looked
// up just before each call, so it reflects what earlier calls did.
void DialogueRuntime::Run(const std::vector<DialogueCall>& calls) {
  for (const DialogueCall& call : calls) {
    GameObject* target = engine_->scene().FindById(call.target);
    const std::string name = call.target + "." + call.component + "." + call.operation;
    if (!target) {
      Log::Warning("Conversation " + activeId_ + ": event " + name + " skipped: no object \"" + call.target + "\" in the scene");
      continue;
    }
    std::string error;
    if (!InvokeOperation(*target, call.component, call.operation, call.arg, &error))
      Log::Warning("Conversation " + activeId_ + ": event " + name + " skipped: " + error);
  }
}

void DialogueRuntime::Notify(const char* operation, GameObject* who, GameObject* other) {
  if (!who) return;
  const EventArg arg = ObjectRef(other);
  // Iterates over a copy of the pointers, because an operation may add components to the object's
  // list.
  std::vector<Component*> components;
  for (auto& c : who->components()) components.push_back(c.get());
  for (Component* c : components) {
    OperationBinder call(operation, &arg);
    c->Operations(call);
  }
}

}  // namespace murkel
