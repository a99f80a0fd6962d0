#pragma once
// Registers the night's components (the night controller, the difficulty screen) and those of the
// menu, the scene flow, the tutorial and the notes with the component registry, for scene files.
namespace murkel {
void RegisterNightComponents();
void RegisterMenuComponents();
}
