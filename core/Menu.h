#pragma once
// The main menu: the play button, the night label, the difficulty button (offered once a night
// has been played), the two promotional pop-ups of the first openings, and the rate-the-game
// question a little after it opens.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace murkel {

class Menu : public Component {
 public:
  static Menu* instance;

  Ref<Text> version;   // the application's version
  Ref<Text> maxNight;  // the night the next gameplay scene plays
  ObjectRef difficultyButton;
  ObjectRef difficultyTutorial;  // points to the difficulty button until its screen has been opened
  ObjectRef firstPopup;          // shown at the second to fifth opening of the menu
  ObjectRef secondPopup;         // shown at the sixth
  float popupDelaySeconds = 6;   // until the rate-the-game question

  void LoadGame();
  void ResetNights();
  void UpdateMaxNightText();
  void ShowPopup();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void CountSession();
  Routine ShowPopupRoutine();
};

}  // namespace murkel
