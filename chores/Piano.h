#pragma once
// A piano: each use plays one of its note sounds; every fiftieth use of any piano in the house
// plays one of the rare sounds instead.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace murkel {

class Piano : public Component {
 public:
  static constexpr int kRareEvery = 50;
  // Uses of every piano since the game started; never stored.
  static inline int totalPlayers = 0;

  std::vector<Asset<AudioClip>> usualSounds;
  std::vector<Asset<AudioClip>> rareSounds;

  void PlaySound();

  void Start() override;
  void Interaction() override;
  void Fields(FieldVisitor& v) override;
  void Operations(OperationBinder& b) override;

 private:
  void PlayOneOf(const std::vector<Asset<AudioClip>>& clips);
  Ref<AudioSource> audioSource_;
};

}  // namespace murkel
