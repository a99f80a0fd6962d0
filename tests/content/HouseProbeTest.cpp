// The points the enemy is placed on, found by their tags, each stalk point with the renderer that
// tells whether the player can see it.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"

#include "tests/content/LevelFixture.h"

namespace murkel {
namespace {

TEST_F(HouseScene, EveryTagTheGameSearchesForHasItsPointsAndEveryStalkPointItsProbe) {
  struct Need {
    const char* tag;
    size_t atLeast;
    bool probes;
  };
  const Need needs[] = {{"ObservePoints", 6, false},        {"StalkPoint", 12, true},
                        {"StalkPointUnderground", 4, true}, {"StalkPointCaves", 4, true},
                        {"StalkPointsGas", 4, true},        {"StalkPointAttic", 4, true}};
  for (const Need& n : needs) {
    auto found = scene().FindGameObjectsWithTag(n.tag);
    EXPECT_GE(found.size(), n.atLeast) << n.tag;
    if (!n.probes) continue;
    for (GameObject* o : found) {
      Renderer* probe = o->GetComponentInChildren<Renderer>();
      ASSERT_NE(probe, nullptr) << o->name << " has no probe renderer";
      EXPECT_GT(probe->bounds().size().y, 1.f) << o->name << ": the probe should cover the enemy's body";
    }
  }
}

}  // namespace
}  // namespace murkel
