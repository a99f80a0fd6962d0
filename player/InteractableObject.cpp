/*
 * Runs the effects that are switched on and linked, lowers the enemy's anger, then disables itself
 * and logs what was done. Start finds the enemy once, and Interaction does without it if there is
 * none.
 */
#include "player/InteractableObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace murkel {

void InteractableObject::Start() { enemyAI = scene().FindObjectOfType<MurkelAI>(); }

void InteractableObject::Interaction() {
  std::string done;
  // The flag and both links are needed; if one is missing, the sound is skipped and left out of
  // the log line.
  if (playSound && audioSource && soundToPlay) {
    audioSource.Get()->PlayOneShot(soundToPlay);
    done += ", played " + soundToPlay->name();
  }
  if (activateObject && objectToActivate) {
    objectToActivate.Get()->SetActive(true);
    done += ", switched on " + objectToActivate.Get()->name;
  }
  if (MurkelAI* enemy = enemyAI.Get()) {
    enemy->anger -= angerLower;
    // Anger stops at zero: 5 lowered by 8 gives 0, not -3.
    if (enemy->anger < 0) enemy->anger = 0;
    done += ", enemy anger now " + std::to_string(static_cast<int>(enemy->anger));
  }
  // Off the use layers: the ray no longer finds it.
  gameObject().layer = 0;
  SetEnabled(false);
  Log::Info(gameObject().name + " used" + done);
}

void InteractableObject::Fields(FieldVisitor& v) {
  v("angerLower", angerLower);
  v("playSound", playSound);
  v("audioSource", audioSource);
  v("soundToPlay", soundToPlay);
  v("activateObject", activateObject);
  v("objectToActivate", objectToActivate);
}

}  // namespace murkel
