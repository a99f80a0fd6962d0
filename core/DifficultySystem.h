#pragma once
// The difficulty screen of the menu: six buttons, one per difficulty. Pressing one stores its
// difficulty and shows its description; "madness" and "impossible" stay locked until nights on
// the harder difficulties unlock them.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Texture.h"
#include "platform/ui/Selectable.h"

namespace murkel {

class DifficultySystem : public Component {
 public:
  struct DifficultyButton {
    Ref<Button> button;           // its background picture shows the locked, unselected or selected look
    ObjectRef description;        // shown while this difficulty is selected
    std::string difficultyLevel;  // the name stored when it is chosen
  };

  DifficultyButton ghostButton, easyButton, normalButton, hardButton, madnessButton, impossibleButton;
  Asset<Texture> selectedSprite, unselectedSprite, lockedSprite;
  Asset<AudioClip> clickSound;

  // Stores the button's difficulty (flushed) and shows it as the selected one.
  void SetDifficulty(DifficultyButton& difficultyButton);
  const DifficultyButton* selectedDifficultyButton() const { return selected_; }

  void Awake() override;
  void Start() override;
  void Fields(FieldVisitor& v) override;

 private:
  std::vector<DifficultyButton*> AllButtons();
  DifficultyButton& ButtonFor(const std::string& difficulty);
  static void SetLook(DifficultyButton& b, const Asset<Texture>& sprite);
  void Lock(DifficultyButton& b);
  void Unlock(DifficultyButton& b);
  void PlayClick();

  Ref<AudioSource> audioSource_;
  DifficultyButton* selected_ = nullptr;
};

}  // namespace murkel
