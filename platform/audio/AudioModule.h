#pragma once
// The audio module's components (AudioSource, AudioListener) and its clip loader, registered for
// scene files. Safe to call more than once.
namespace murkel {
void RegisterAudioComponents();
}
