/*
 * Defines the instance pointer, null until a manager claims it.
 */
#include "ads/NewAdSystem.h"

namespace murkel {

NewAdSystem* NewAdSystem::instance = nullptr;

}  // namespace murkel
