#pragma once
// The options' keys in the settings store, apart from the saved progress. A key that was never
// written leaves the game as it starts (the scene's look speed, full volume, captions on, the
// frame rate and the window given on the command line).
namespace murkel::OptionKeys {

inline constexpr const char* LookSensitivity = "OptionLookSensitivity";  // float: times the scene's look speed
inline constexpr const char* InvertLook = "OptionInvertLook";            // 1: up and down swapped
inline constexpr const char* MasterVolume = "OptionMasterVolume";        // float 0..1
inline constexpr const char* EffectsVolume = "OptionEffectsVolume";      // float 0..1
inline constexpr const char* Captions = "OptionCaptions";                // 0: no captions
inline constexpr const char* FrameRate = "OptionFrameRate";              // 30 or 60
inline constexpr const char* FullScreen = "OptionFullScreen";            // 1: full screen (desktop)

inline constexpr float kMinLookSensitivity = 0.25f;
inline constexpr float kMaxLookSensitivity = 4;

}  // namespace murkel::OptionKeys
