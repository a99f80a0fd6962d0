#pragma once
// Registers the player's components (the controller and its grounds, the use ray and its
// receivers, the feedback line, the timed activators, the simple walker, the eyes) for scene files.
namespace murkel {
void RegisterPlayerComponents();
}
