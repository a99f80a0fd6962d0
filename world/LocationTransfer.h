#pragma once
// What the attic, the cellar and the caves share: a way in and a way out of a side area of the
// gameplay scene. A move fades the screen to black, puts the player at the other end, tells the
// night's clock and the enemy where the player now is, waits a moment at full black and fades back.
// One move at a time per manager; the player's controls stay live throughout.
#include "enemy/PlayerLocation.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace murkel {

class GameManagerNew;

class LocationTransfer : public Component {
 public:
  ObjectRef homeTeleport;     // where the player is put on the way out
  ObjectRef playerTransform;  // the player's root object, with its character controller
  Ref<CanvasGroup> fadeGroup;
  float fadeTime = 0.5f;
  float teleportDelay = 0.2f;

  bool isBusy() const { return _isBusy; }

  void Awake() override;

 protected:
  // Starts a move into the area (to `destination`) or out of it (to homeTeleport), unless one is
  // running.
  void StartTransfer(const ObjectRef& destination, bool entering);
  // The move itself is done: set the manager's own in-area flag.
  virtual void SetInside(bool inside) = 0;
  // Tell the night's clock and the enemy, each only when present.
  virtual void Announce(bool entering) = 0;
  // The refusal messages and the found key go through the feedback line.
  static void ShowMessage(const char* code, float seconds);
  // The use of an entrance that needs an unlock: the saved `storeKey` grants access for the scene;
  // without access the use only shows `deniedCode` for 5 s; otherwise it goes in or out.
  void UseLocked(bool& hasKey, const char* storeKey, const char* deniedCode, bool inside);
  // Tells the night's clock (`flag` of the night controller) and the enemy where the player is.
  static void Tell(bool GameManagerNew::*flag, bool value, PlayerLocation location, bool resetEnemy);
  // Where a use of the entrance goes in to.
  virtual const ObjectRef& destination() const = 0;
  void TransferFields(FieldVisitor& v);

  bool _isBusy = false;

 private:
  Routine TransferRoutine(ObjectRef destination, bool entering);
};

}  // namespace murkel
