/*
 * Connects audio to scene loading: the asset loader gets the function that reads clips, and the
 * registry gets both components under the given names.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFiles.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene_io/ComponentRegistry.h"

namespace murkel {

void RegisterAudioComponents() {
  // These are static slots, so repeated calls write the same values.
  AssetLoader<AudioClip>::name = "audio clip";
  AssetLoader<AudioClip>::load = [](const std::string& path, std::string& error) { return LoadAudioClip(path, error); };
  ComponentRegistry::Global().Add<AudioSource>("AudioSource");
  ComponentRegistry::Global().Add<AudioListener>("AudioListener");
}

}  // namespace murkel
