#pragma once
// The cursor for the screens that need it: hidden and locked while looking around, shown over
// menus. `isPaused` stops the player's controller; nothing in the game sets it today.
#include "platform/core/Component.h"

namespace murkel {

class GameManager : public Component {
 public:
  static GameManager* instance;
  bool isPaused = false;

  void HideCursor();
  void UnBindCursor();
  void ShowCursor();

  void Awake() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;
};

}  // namespace murkel
