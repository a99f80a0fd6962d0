#pragma once
// One end of the car trip to the gas station: the car in the garage (the outward point) or the car
// at the station (the return point, `isExit`). With the car key unlocked, using it starts the
// engine, fades to black, puts the player at the other end, marks the trip on the night's clock
// (a third of its speed while away), fades back and only then tells the enemy where the player is.
#include <string>

#include "core/NightPlaces.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace murkel {

class CarManager : public Component {
 public:
  static CarManager* instance;  // the last car point created

  ObjectRef playerTransform;
  ObjectRef teleportPosition;
  std::string carKeyPref = "CarKey";
  Ref<CanvasGroup> fadeGroup;
  float fadeTime = 0.5f;
  float teleportDelay = 0.2f;
  Ref<AudioSource> carSound;
  Ref<AudioSource> ambienceGas;
  bool isExit = false;

  bool isBusy() const { return _isBusy; }

  void Interaction() override;
  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  Routine TripRoutine();
  bool _isBusy = false;
};

// Which of the three cashier figures stands behind the station's counter, by the night reached.
class CashierManager : public Component, public NightCashier {
 public:
  static CashierManager* instance;

  ObjectRef cashier1, cashier2, cashier3;

  void UpdateCashier() override;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
