/*
 * Tells the engine's audio system when this listener is enabled or disabled, and does nothing
 * without one.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace murkel {

void AudioListener::OnEnable() {
  if (auto* audio = engine().Get<AudioSystem>()) audio->ListenerEnabled(this);
}

void AudioListener::OnDisable() {
  if (auto* audio = engine().Get<AudioSystem>()) audio->ListenerDisabled(this);
}

}  // namespace murkel
