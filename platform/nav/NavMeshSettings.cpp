/*
 * Checks the bake settings one by one and returns the first problem as text, or an empty string
 * when they pass; the same values are offered by name to a field visitor.
 */
#include "platform/nav/NavMeshSettings.h"

#include <string>

namespace murkel {

std::string NavMeshBuildSettings::Problem() const {
  auto positive = [](const char* name, float v) {
    return v > 0 ? std::string() : std::string(name) + " must be positive (is " + std::to_string(v) + ")";
  };
  // The order decides which message wins: with a zero radius and a negative cell size, only the
  // radius is reported.
  for (auto p : {positive("agentRadius", agentRadius), positive("agentHeight", agentHeight),
                 positive("cellSize", cellSize), positive("cellHeight", cellHeight)})
    if (!p.empty()) return p;
  // Zero is accepted here, unlike in the four checks above.
  if (agentMaxClimb < 0) return "agentMaxClimb must not be negative (is " + std::to_string(agentMaxClimb) + ")";
  if (agentMaxSlope < 0 || agentMaxSlope > 90)
    return "agentMaxSlope must be between 0 and 90 degrees (is " + std::to_string(agentMaxSlope) + ")";
  if (tileSize < 16 || tileSize > 200) return "tileSize must be between 16 and 200 cells (is " + std::to_string(tileSize) + ")";
  return {};
}

void NavMeshSettings::Fields(FieldVisitor& v) {
  v("agentRadius", agentRadius);
  v("agentHeight", agentHeight);
  v("agentMaxClimb", agentMaxClimb);
  v("agentMaxSlope", agentMaxSlope);
  v("cellSize", cellSize);
  v("cellHeight", cellHeight);
  v("tileSize", tileSize);
}

}  // namespace murkel
