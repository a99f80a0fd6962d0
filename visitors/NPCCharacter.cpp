/*
 * Finds the dialogue trigger on the visitor's own object and exposes the visitor's night and
 * chance settings.
 */
#include "visitors/NPCCharacter.h"

#include "platform/core/GameObject.h"

namespace murkel {

void NPCCharacter::Awake() { dialogueSystem = gameObject().GetComponent<DialogueTrigger>(); }

void NPCCharacter::Fields(FieldVisitor& v) {
  v("nightToAppear", nightToAppear);
  v("chanceToAppear", chanceToAppear);
  v("appearingChance", appearingChance);
}

}  // namespace murkel
