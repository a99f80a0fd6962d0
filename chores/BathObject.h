#pragma once
// The bath chore, used twice: the first use runs the water (it rises over `timeGoUp` seconds),
// the second takes the bath, an 8 s fill. The water stays up until the night-end reset.
#include "chores/ChoreDevice.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace murkel {

class BathObject : public Component, public ChoreDevice {
 public:
  static BathObject* instance;

  ObjectRef bathWater;
  ObjectRef bathFinder;  // the bath's marker
  Ref<Collider> waterInteract;
  bool isWaterUp = false;
  bool waterGoingUp = false;  // while set, use is ignored
  Vec3 translationAxis{0, 1, 0};
  float translationDistance = 1;
  float timeGoUp = 2;
  bool taskToDo = false;

  void StarBathQuest();
  void CompleteBath();
  void ResetPuzzle();
  void StartChore() override {
    taskToDo = true;
    StarBathQuest();
  }
  void ResetChore() override { ResetPuzzle(); }

  void Awake() override;
  void OnDestroy() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void RaiseWater();
  void TakeBath();
  void SetUsable(bool usable);
  Vec3 closedPosition{0};
};

}  // namespace murkel
