#pragma once
// Reads a component's configured fields by name, through the same field lists the scene files
// use, so that the desktop program can show and follow game state without knowing game types.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"

namespace murkel {

// The first component on an active object of the scene whose type name is `typeName`.
Component* FindComponentByType(Scene& scene, std::string_view typeName);
// The object a reference field points at, or null.
GameObject* PeekRef(Component& component, std::string_view field);
// A number field (float, int or bool) as a double.
std::optional<double> PeekNumber(Component& component, std::string_view field);
// A text or enumeration field as text.
std::optional<std::string> PeekText(Component& component, std::string_view field);

}  // namespace murkel
