#pragma once
// Copies every configured field of one component into another of the same type; references to
// objects are passed through `remap`, so a copied hierarchy points into itself.
#include <functional>

#include "platform/core/Component.h"

namespace murkel {

using ObjectRemap = std::function<GameObject*(GameObject*)>;
void CopyFields(Component& from, Component& to, const ObjectRemap& remap);
void CopySlot(const FieldSlot& from, const FieldSlot& to, const ObjectRemap& remap);

}  // namespace murkel
