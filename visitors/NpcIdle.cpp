/*
 * Using this visitor sets the manager's idle flag, takes walking away from the player and fires
 * the dialogue trigger. The rest hangs on the conversation's two events, bound by name in
 * Operations: the start switches the collider off and inTalk on, and the end reverses both and
 * gives walking back. The idle flag is not cleared here.
 */
#include "visitors/NpcIdle.h"

#include "core/GameManagerNew.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void NpcIdle::Awake() {
  // A collider on the visitor itself wins over one on a child, and a reference already set is
  // kept.
  if (targetCollider) return;
  targetCollider = gameObject().GetComponent<Collider>();
  if (!targetCollider) targetCollider = gameObject().GetComponentInChildren<Collider>(true);
}

void NpcIdle::Interaction() {
  if (NPCManager* manager = managerNpcs.Get()) manager->isIdleNpc = true;
  if (FirstPersonController* p = player.Get()) p->canWalk = false;
  if (DialogueTrigger* trigger = dialogueSystem.Get()) trigger->OnUse();
}

void NpcIdle::OnConversationStart(GameObject*) {
  if (Collider* c = targetCollider.Get()) c->SetEnabled(false);
  if (GameManagerNew::instance) GameManagerNew::instance->inTalk = true;
}

void NpcIdle::OnConversationEnd(GameObject*) {
  if (Collider* c = targetCollider.Get()) c->SetEnabled(true);
  if (GameManagerNew::instance) GameManagerNew::instance->inTalk = false;
  if (FirstPersonController* p = player.Get()) p->canWalk = true;
}

void NpcIdle::Fields(FieldVisitor& v) {
  v("dialogueSystem", dialogueSystem);
  v("player", player);
  v("managerNpcs", managerNpcs);
}

void NpcIdle::Operations(OperationBinder& b) {
  b("OnConversationStart", [this](GameObject* actor) { OnConversationStart(actor); });
  b("OnConversationEnd", [this](GameObject* actor) { OnConversationEnd(actor); });
}

}  // namespace murkel
