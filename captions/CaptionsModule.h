#pragma once

namespace murkel {

// Registers the captions: the caption table asset and the caption display.
void RegisterCaptionComponents();

}  // namespace murkel
