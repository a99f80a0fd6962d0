#pragma once
// Registers the chores' components (the task manager and its rows and hint, the markers, the fill
// and the household devices it serves) for scene files.
namespace murkel {
void RegisterChoresComponents();
}
