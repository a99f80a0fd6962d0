// The exact capsule-against-box sweep, checked against a slow search that knows nothing of how it
// works: the distance between a capsule and a box shrinks and grows at most once along a straight
// motion, so its first touch is found by a minimum search and a bisection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/CapsuleBoxSweep.h"

namespace murkel {
namespace {

struct Box {
  Vec3 center, half;
  Quat rotation;
};

float PointToBox(const Vec3& p, const Box& b) {
  Vec3 local = glm::conjugate(b.rotation) * (p - b.center);
  return glm::length(local - glm::clamp(local, -b.half, b.half));
}

// The distance from the capsule's axis to the box; convex along the axis, so a golden-section
// search finds it.
float AxisToBox(const Vec3& center, float halfSegment, const Box& b) {
  float lo = -halfSegment, hi = halfSegment;
  for (int i = 0; i < 40; ++i) {
    float m1 = lo + (hi - lo) * 0.382f, m2 = lo + (hi - lo) * 0.618f;
    if (PointToBox(center + Vec3(0, m1, 0), b) <= PointToBox(center + Vec3(0, m2, 0), b))
      hi = m2;
    else
      lo = m1;
  }
  return PointToBox(center + Vec3(0, 0.5f * (lo + hi), 0), b);
}

struct Sweep {
  Vec3 from, to;
  float radius, halfSegment;
  float Gap(const Box& b, float t) const { return AxisToBox(from + (to - from) * t, halfSegment, b) - radius; }
};

// The first fraction at which the capsule touches the box, -1 for none, -2 when too close to call.
float SlowFirstTouch(const Sweep& s, const Box& b) {
  if (s.Gap(b, 0) <= 0) return 0;
  float lo = 0, hi = 1;
  for (int i = 0; i < 50; ++i) {
    float m1 = lo + (hi - lo) * 0.382f, m2 = lo + (hi - lo) * 0.618f;
    if (s.Gap(b, m1) <= s.Gap(b, m2))
      hi = m2;
    else
      lo = m1;
  }
  const float closest = 0.5f * (lo + hi);
  const float gap = s.Gap(b, closest);
  if (std::abs(gap) < 1e-4f) return -2;
  if (gap > 0) return -1;
  float a = 0, z = closest;
  for (int i = 0; i < 40; ++i) {
    float m = 0.5f * (a + z);
    (s.Gap(b, m) > 0 ? a : z) = m;
  }
  return z;
}

TEST(CapsuleBoxSweep, AgreesWithASlowSearchOverRandomSweeps) {
  Random rng(7);
  int hits = 0, misses = 0, starts = 0;
  for (int i = 0; i < 3000; ++i) {
    Box b{Vec3(rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)),
          Vec3(rng.Range(0.05f, 2.f), rng.Range(0.05f, 2.f), rng.Range(0.05f, 2.f)),
          // Upright: turned about the vertical only, sometimes upside down.
          math::Euler(Vec3(i % 7 == 0 ? 180.f : 0.f, rng.Range(0.f, 360.f), 0))};
    Sweep s{Vec3(rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)),
            Vec3(rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f), rng.Range(-4.f, 4.f)), rng.Range(0.05f, 0.6f),
            i % 5 == 0 ? 0.f : rng.Range(0.f, 1.f)};
    const float expected = SlowFirstTouch(s, b);
    if (expected == -2) continue;
    CapsuleBoxContact c;
    const bool got = SweepUprightCapsuleAgainstBox(s.from, s.to, s.radius, s.halfSegment, b.center, b.rotation,
                                                   b.half, c);
    ASSERT_EQ(got, expected >= 0) << "sweep " << i << ": expected " << expected << ", got " << c.fraction;
    if (!got) {
      ++misses;
      continue;
    }
    (expected == 0 ? starts : hits)++;
    const float length = glm::length(s.to - s.from);
    EXPECT_NEAR(c.fraction * length, expected * length, 2e-3f) << "sweep " << i;
    if (expected == 0) continue;
    // Where they touch: on the box, a radius from the capsule's axis, the normal pointing at it.
    const Vec3 at = s.from + (s.to - s.from) * c.fraction;
    EXPECT_LT(PointToBox(c.point, b), 1e-3f) << "sweep " << i;
    const float axisY = std::clamp(c.point.y, at.y - s.halfSegment, at.y + s.halfSegment);
    const Vec3 axisPoint(at.x, axisY, at.z);
    EXPECT_NEAR(glm::distance(axisPoint, c.point), s.radius, 2e-3f) << "sweep " << i;
    EXPECT_GT(glm::dot(c.normal, glm::normalize(axisPoint - c.point)), 0.999f) << "sweep " << i;
  }
  // The random cases cover all three outcomes.
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 300);
  EXPECT_GT(starts, 30);
}

TEST(CapsuleBoxSweep, OnlyBoxesTurnedAboutTheVerticalAreUpright) {
  EXPECT_TRUE(IsUpright(Quat(1, 0, 0, 0)));
  EXPECT_TRUE(IsUpright(math::Euler(Vec3(0, 37, 0))));
  EXPECT_TRUE(IsUpright(math::Euler(Vec3(180, 20, 0))));
  EXPECT_FALSE(IsUpright(math::Euler(Vec3(0, 0, 10))));
  EXPECT_FALSE(IsUpright(math::Euler(Vec3(0.5f, 0, 0))));
}

}  // namespace
}  // namespace murkel
