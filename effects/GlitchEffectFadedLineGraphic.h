#pragma once
// A scratch line of the glitch text effect: the UI's faded line, under the name the effect's
// helper objects carry.
#include "platform/ui/FadedLineGraphic.h"

namespace murkel {

class GlitchEffectFadedLineGraphic : public FadedLineGraphic {};

}  // namespace murkel
