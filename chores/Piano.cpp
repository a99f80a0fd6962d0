/*
 * Plays one random note per use through the piano's audio source, choosing the list by a use count
 * that all pianos share.
 */
#include "chores/Piano.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneEvent.h"

namespace murkel {

void Piano::Start() { audioSource_ = gameObject().GetComponent<AudioSource>(); }

void Piano::Interaction() { PlaySound(); }

void Piano::PlaySound() {
  ++totalPlayers;
  // Uses 50, 100 and 150 are rare; with no rare sounds assigned they fall through to a usual one.
  if (totalPlayers % kRareEvery == 0 && !rareSounds.empty()) {
    PlayOneOf(rareSounds);
    return;
  }
  if (!usualSounds.empty()) PlayOneOf(usualSounds);
}

// The list must not be empty, since an index is drawn from its size; both calls in PlaySound check
// first.
void Piano::PlayOneOf(const std::vector<Asset<AudioClip>>& clips) {
  const int index = engine().random.Range(0, static_cast<int>(clips.size()));
  AudioSource* source = audioSource_.Get();
  if (!source) return;
  // A new note takes over the piano's voice from the one before.
  source->loop = false;
  source->clip = clips[static_cast<size_t>(index)];
  source->Play();
}

void Piano::Fields(FieldVisitor& v) {
  v("usualSounds", usualSounds);
  v("rareSounds", rareSounds);
}

void Piano::Operations(OperationBinder& b) {
  b("Interaction", [this] { Interaction(); });
  b("PlaySound", [this] { PlaySound(); });
}

}  // namespace murkel
