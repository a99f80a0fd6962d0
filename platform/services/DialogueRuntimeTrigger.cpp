/*
 * Starts a dialogue conversation when its scene object is used. Interaction goes through OnUse
 * only if startWhenUsed is set, while a bound "OnUse" call always does; OnUse then picks the
 * participants and asks the dialogue runtime to start.
 */
#include "platform/services/DialogueRuntimeTrigger.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneEvent.h"
#include "platform/scene_io/ComponentRegistry.h"
#include "platform/services/DialogueRuntime.h"

namespace murkel {

void DialogueTrigger::Awake() {
  // Only warns: the trigger stays in place, and a later OnUse still tries.
  if (conversation.empty())
    Log::Warning("DialogueTrigger on '" + gameObject().name + "': no conversation is set");
  else if (auto* runtime = engine().Get<DialogueRuntime>(); runtime && !runtime->database().Find(conversation))
    Log::Warning("DialogueTrigger on '" + gameObject().name + "': the dialogue database has no conversation \"" +
                 conversation + "\"");
}

bool DialogueTrigger::OnUse() {
  auto* runtime = engine().Get<DialogueRuntime>();
  if (!runtime) {
    Log::Warning("DialogueTrigger on '" + gameObject().name + "': there is no dialogue runtime");
    return false;
  }
  GameObject* a = actor ? actor.Get() : &gameObject();
  // May be null when nothing carries the tag; StartConversation accepts a missing participant.
  GameObject* c = conversant ? conversant.Get() : scene().FindWithTag("Player");
  return runtime->StartConversation(conversation, a, c);
}

void DialogueTrigger::Interaction() {
  if (startWhenUsed) OnUse();
}

void DialogueTrigger::Fields(FieldVisitor& v) {
  v("conversation", conversation);
  v("actor", actor);
  v("conversant", conversant);
  v("startWhenUsed", startWhenUsed);
}

void DialogueTrigger::Operations(OperationBinder& b) {
  b("OnUse", [this] { OnUse(); });
}

void RegisterDialogueComponents() { ComponentRegistry::Global().Add<DialogueTrigger>("DialogueTrigger"); }

}  // namespace murkel
