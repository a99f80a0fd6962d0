#pragma once
// The radio chore: static loops from the chore's start until an 8 s fill at the radio fixes it;
// a use outside the chore plays one of the scary sounds when the radio is quiet.
#include <vector>

#include "chores/ChoreDevice.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace murkel {

class RadioManager : public Component, public ChoreDevice {
 public:
  static RadioManager* instance;

  Ref<AudioSource> audioRadio;
  Asset<AudioClip> radioStatic;
  std::vector<Asset<AudioClip>> scarySounds;
  Ref<Collider> radioCollider;  // the radio's own collider
  ObjectRef radioFind;          // the radio's marker
  bool taskToDo = false;

  void StartRadioQuest();
  void CompleteRadio();
  // Only the marker may be shown again: an unfinished radio keeps its static into the next night.
  void ResetRadio();
  void ResetTask() {}
  void PlayRadioRandom();
  void StartChore() override {
    taskToDo = true;
    StartRadioQuest();
  }
  void ResetChore() override { ResetRadio(); }

  void Awake() override;
  void OnDestroy() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
