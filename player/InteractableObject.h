#pragma once
// A thing that does its one effect when used: a sound, something switched on, the enemy calmed.
// Afterwards it leaves the use layers and switches itself off, so it is used once.
#include "enemy/MurkelAI.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace murkel {

class InteractableObject : public Component {
 public:
  float angerLower = 0;
  bool playSound = false;
  Ref<AudioSource> audioSource;
  Asset<AudioClip> soundToPlay;
  bool activateObject = false;
  ObjectRef objectToActivate;

  void Start() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;

 private:
  Ref<MurkelAI> enemyAI;
};

}  // namespace murkel
