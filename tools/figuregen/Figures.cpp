/*
 * Models the whole cast in code, from ellipsoids, tapered limbs and lathed profiles added to a
 * FigureBuilder. People share one parametric body: a Look describes it, Person builds it at a
 * standard size and returns where the hands are, props are placed on those hands, and Size then
 * scales body and props together. The cat and the enemy are built directly at their own
 * coordinates. The enemy also labels its parts with regions, which its blend shapes name to say
 * what they move. Detail and region are builder state, set before the parts they apply to.
 * AllFigures gathers the results.
 */
#include "tools/figuregen/Figures.h"

#include <cmath>

namespace murkel::figures {

namespace {

// A flat colour, with the colour function left empty; a glow above zero is used for lit things
// such as the lantern's glass and the eyes of the cat and the enemy.
Paint P(Vec3 c, float glow = 0) { return Paint{c, glow, {}}; }
// A colour that depends on the point. The functions given here compare the point with places in
// the figure's own coordinates, so a pattern has to be written for the spot where its part stands.
Paint Pattern(std::function<Vec3(const Vec3&)> f) { return Paint{Vec3(1), 0, std::move(f)}; }
// Lets both sides of a body share one set of numbers, written for x > 0: side 1 returns them
// unchanged, side -1 flips x. It mirrors places only, so a rotation has to take its sign from
// `side` separately.
Vec3 Mirror(Vec3 v, float side) { return {v.x * side, v.y, v.z}; }

const Vec3 kUp(0, 1, 0);

// --- people ----------------------------------------------------------------------------------------

enum class HairStyle { Short, Bun, Long, Bald };
enum class Hat { None, Cap, Beanie, WideBrim };
enum class Arm { Down, Forward, Holding };  // Holding: both hands before the chest

// What sets one person apart from another. Lengths are in the frame of the unscaled body, so they
// shrink or grow with `height`: a skirtBottom of 0.38 on a person of 1.66 m ends at 0.38 * 1.66 /
// 1.78, about 0.35 m above the floor.
struct Look {
  float height = 1.75f;
  // Multiplies the widths and depths of trunk and limbs, and how far out the arms sit; the head
  // and all heights stay the same.
  float girth = 1.f;
  Vec3 skin{0.86f, 0.68f, 0.55f};
  Vec3 hair{0.25f, 0.16f, 0.1f};
  HairStyle hairStyle = HairStyle::Short;
  // A Paint where the other clothes are plain colours, so that a top can carry a pattern, as the
  // boy's stripes do.
  Paint top = P({0.5f, 0.5f, 0.5f});
  Vec3 legs{0.2f, 0.22f, 0.3f};
  Vec3 shoes{0.12f, 0.1f, 0.09f};
  bool coat = false;
  Vec3 coatColor{0.3f, 0.25f, 0.2f};
  // Has to stay below 0.9, the height of the coat's waist, or the coat's profile would run
  // backwards. In the same way skirtBottom has to stay below 0.7.
  float coatBottom = 0.6f;
  bool skirt = false;
  Vec3 skirtColor{0.4f, 0.2f, 0.3f};
  float skirtBottom = 0.5f;
  bool apron = false;
  Vec3 apronColor{0.1f, 0.35f, 0.2f};
  Hat hat = Hat::None;
  Vec3 hatColor{0.2f, 0.2f, 0.2f};
  // A negative x means no band; the cap is the one hat that looks at it.
  Vec3 hatBand{-1, 0, 0};
  bool beard = false;
  bool glasses = false;
  Arm left = Arm::Down, right = Arm::Down;
};

// Where a person's hands ended up (the centre of each hand), in the person's own frame before
// it is scaled to its height.
struct Hands {
  Vec3 left, right;
};

// The head's profile starts at 1.52 and is 0.262 long, which gives 1.782. Hats rise above this, so
// a person's `height` does not include the hat.
constexpr float kBaseHeight = 1.78f;  // the crown of the unscaled person

// Builds the body from the feet up, with the soles on y = 0, the face towards +z and the left side
// at x < 0. Parts overlap where they meet instead of being joined, so moving one means checking
// that its neighbours still cover its ends. The hands are returned because their place depends on
// both girth and pose.
Hands Person(FigureBuilder& b, const Look& k) {
  const float g = k.girth;
  const Paint skin = P(k.skin), legs = P(k.legs), shoes = P(k.shoes), hair = P(k.hair);
  b.SetDetail(10, 7);
  for (float side : {-1.f, 1.f}) {
    b.Ellipsoid(Mirror({0.095f, 0.045f, 0.035f}, side), {0.055f, 0.045f, 0.115f}, shoes, Vec3(0), 0.8f);
    b.Limb(Mirror({0.095f, 0.1f, 0}, side), Mirror({0.095f, 0.5f, 0}, side), 0.048f * g, 0.058f * g, legs);
    b.Limb(Mirror({0.095f, 0.5f, 0}, side), Mirror({0.1f, 0.9f, 0}, side), 0.058f * g, 0.078f * g, legs);
  }
  b.Ellipsoid({0, 0.93f, 0}, {0.175f * g, 0.11f, 0.11f * g}, legs);
  b.SetDetail(14, 9);
  // Profile points are pairs of distance along the axis and radius. The last radius of 0 closes
  // the top at the neck, while the open lower end is hidden inside the hips. The final pair
  // flattens the trunk to 0.62 of its width from front to back.
  b.Lathe({0, 0.88f, 0}, kUp,
          {{0, 0.15f * g}, {0.12f, 0.165f * g}, {0.3f, 0.17f * g}, {0.45f, 0.19f * g}, {0.54f, 0.17f * g},
           {0.6f, 0.1f}, {0.62f, 0}},
          k.top, {1, 0.62f});
  if (k.coat) {
    const float cb = k.coatBottom;
    // Subtracting cb keeps waist, chest and shoulders at 0.9, 1.33 and 1.45 wherever the hem is:
    // with cb = 0.6 they lie 0.3, 0.73 and 0.85 along the profile. The radii stay a little outside
    // the top's, 0.2 against 0.19 at the chest, so that the top does not show through.
    b.Lathe({0, cb, 0}, kUp,
            {{0, 0.23f * g}, {0.9f - cb, 0.19f * g}, {1.33f - cb, 0.2f * g}, {1.45f - cb, 0.185f * g},
             {1.5f - cb, 0.11f}, {1.52f - cb, 0}},
            P(k.coatColor), {1, 0.68f});
  }
  if (k.skirt) {
    const float sb = k.skirtBottom;
    // Anchored like the coat: the hip at 0.7 and the waist at 0.97 stay put while the hem moves.
    b.Lathe({0, sb, 0}, kUp, {{0, 0.25f * g}, {0.7f - sb, 0.215f * g}, {0.97f - sb, 0.17f * g}, {0.99f - sb, 0}},
            P(k.skirtColor), {1, 0.75f});
  }
  b.SetDetail(10, 6);
  if (k.apron) {
    // At girth 1 the apron reaches z = 0.125, just ahead of the trunk's 0.102 at this height. A
    // coat reaches about 0.13 there and would swallow the apron, so a Look should not ask for
    // both.
    b.Ellipsoid({0, 1.0f, 0.095f * g}, {0.16f * g, 0.3f, 0.03f}, P(k.apronColor), Vec3(0), 0.5f);
    b.Ellipsoid({0.08f, 1.3f, 0.125f * g}, {0.03f, 0.015f, 0.008f}, P({0.92f, 0.92f, 0.9f}), Vec3(0), 0.4f);
  }
  // Neck and head.
  b.Limb({0, 1.46f, 0}, {0, 1.56f, 0.01f}, 0.045f, 0.043f, skin);
  b.SetDetail(14, 9);
  const float hz = 0.015f;
  // Starts at 1.52, below the neck's upper end at 1.56, so no gap opens under the chin.
  b.Lathe({0, 1.52f, hz}, kUp,
          {{0, 0}, {0.02f, 0.05f}, {0.06f, 0.078f}, {0.12f, 0.093f}, {0.18f, 0.092f}, {0.22f, 0.075f}, {0.25f, 0.04f},
           {0.262f, 0}},
          skin, {0.92f, 1.05f});
  b.SetDetail(8, 6);
  b.Ellipsoid({0, 1.645f, hz + 0.094f}, {0.014f, 0.022f, 0.018f}, P(k.skin * 0.9f));
  for (float side : {-1.f, 1.f}) {
    b.Ellipsoid(Mirror({0.034f, 1.675f, hz + 0.086f}, side), {0.013f, 0.011f, 0.008f}, P({0.06f, 0.05f, 0.05f}));
    b.Ellipsoid(Mirror({0.086f, 1.66f, hz}, side), {0.012f, 0.03f, 0.02f}, skin);
    // The lens begins where the eye ends: 0.098 - 0.004 and 0.086 + 0.008 are both 0.094 ahead of
    // the head's axis.
    if (k.glasses)
      b.Ellipsoid(Mirror({0.034f, 1.675f, hz + 0.098f}, side), {0.024f, 0.017f, 0.004f}, P({0.1f, 0.1f, 0.12f}));
  }
  b.Ellipsoid({0, 1.603f, hz + 0.083f}, {0.024f, 0.006f, 0.007f}, P(k.skin * Vec3(0.75f, 0.5f, 0.5f)));
  b.SetDetail(12, 7);
  // Bald drops the hair on the skull only. The beard below still takes the hair colour, so a bald,
  // bearded person needs `hair` set.
  if (k.hairStyle != HairStyle::Bald) {
    b.Ellipsoid({0, 1.71f, hz - 0.008f}, {0.099f, 0.072f, 0.106f}, hair);
    b.Ellipsoid({0, 1.66f, hz - 0.035f}, {0.092f, 0.075f, 0.08f}, hair);
  }
  if (k.hairStyle == HairStyle::Bun) b.Ellipsoid({0, 1.73f, hz - 0.1f}, {0.045f, 0.045f, 0.045f}, hair);
  if (k.hairStyle == HairStyle::Long) b.Ellipsoid({0, 1.56f, hz - 0.055f}, {0.095f, 0.15f, 0.055f}, hair);
  if (k.beard) b.Ellipsoid({0, 1.59f, hz + 0.055f}, {0.075f, 0.055f, 0.055f}, hair);
  const Paint hat = P(k.hatColor);
  switch (k.hat) {
    case Hat::None:
      break;
    case Hat::Cap:
      // Slightly larger than the hair beneath it, 0.103 against 0.099 across, and the band is
      // slightly larger again, so each layer covers the one below.
      b.Ellipsoid({0, 1.725f, hz}, {0.103f, 0.065f, 0.11f}, hat);
      b.Ellipsoid({0, 1.72f, hz + 0.105f}, {0.08f, 0.01f, 0.065f}, hat);
      if (k.hatBand.x >= 0) b.Ellipsoid({0, 1.73f, hz + 0.002f}, {0.105f, 0.018f, 0.112f}, P(k.hatBand));
      break;
    case Hat::Beanie:
      b.Ellipsoid({0, 1.72f, hz - 0.005f}, {0.104f, 0.09f, 0.112f}, hat);
      break;
    case Hat::WideBrim:
      b.SetDetail(20, 6);
      b.Ellipsoid({0, 1.74f, hz}, {0.2f, 0.012f, 0.2f}, hat);
      b.Lathe({0, 1.735f, hz}, kUp, {{0, 0.1f}, {0.09f, 0.095f}, {0.1f, 0}}, hat);
      break;
  }
  // Arms: the upper arm, the forearm and the hand, posed.
  b.SetDetail(8, 6);
  // A coat has sleeves, so it takes over the arms from the top.
  const Paint sleeve = k.coat ? P(k.coatColor) : k.top;
  Hands hands;
  for (float side : {-1.f, 1.f}) {
    const Arm pose = side < 0 ? k.left : k.right;
    const Vec3 shoulder = Mirror({0.21f * g, 1.42f, 0}, side);
    Vec3 elbow, wrist, hand, handSize;
    if (pose == Arm::Down) {
      elbow = Mirror({0.25f * g, 1.14f, -0.01f}, side);
      wrist = Mirror({0.265f * g, 0.88f, 0.02f}, side);
      hand = Mirror({0.27f * g, 0.82f, 0.025f}, side);
      handSize = {0.024f, 0.05f, 0.034f};
    } else {
      // Moves wrist and hand towards the middle. At girth 1 the hands of a holding person are at x
      // = -0.09 and 0.09, against 0.19 for an arm held forward, and their midpoint lies on x = 0,
      // where a carried thing is centred.
      const float inward = pose == Arm::Holding ? 0.1f : 0.f;
      elbow = Mirror({0.245f * g, 1.15f, 0.02f}, side);
      wrist = Mirror({0.2f * g - inward, 1.1f, 0.24f}, side);
      hand = Mirror({0.19f * g - inward, 1.085f, 0.295f}, side);
      handSize = {0.028f, 0.026f, 0.05f};
    }
    b.Limb(shoulder, elbow, 0.05f * g, 0.043f * g, sleeve);
    b.Limb(elbow, wrist, 0.042f * g, 0.035f, sleeve);
    b.Ellipsoid(hand, handSize, skin);
    (side < 0 ? hands.left : hands.right) = hand;
  }
  return hands;
}

// Scales the person made since `first` (feet at the origin) to its height.
void Size(FigureBuilder& b, size_t first, float height, Vec3 offset = Vec3(0)) {
  const float s = height / kBaseHeight;
  // Scales about the origin first and shifts afterwards, so the offset is in final metres and does
  // not depend on the height. A person who had already been moved aside would have that distance
  // scaled too.
  b.Transform(first, [s, offset](const Vec3& p) { return p * s + offset; });
}

Vec3 Stripes(const Vec3& p, Vec3 a, Vec3 c, float period) {
  // Each colour gets half a period: with 0.06, y = 1.21 gives 20.17 and colour a, y = 1.24 gives
  // 20.67 and colour c. Without fabs a negative y would give a negative remainder, which is below
  // 0.5 throughout, and the stripes would stop at y = 0.
  return std::fmod(std::fabs(p.y) / period, 1.f) < 0.5f ? a : c;
}

// --- props ------------------------------------------------------------------------------------------

void MilkBottle(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(14, 8);
  // The bottle is 0.2 tall and starts 0.09 below the hand, so the hand closes round its widest
  // part.
  b.Lathe(hand + Vec3(0, -0.09f, 0.005f), kUp,
          {{0, 0.03f}, {0.1f, 0.033f}, {0.13f, 0.022f}, {0.17f, 0.014f}, {0.195f, 0.016f}, {0.2f, 0}},
          P({0.82f, 0.86f, 0.88f}));
}

void Handbag(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(12, 8);
  b.Ellipsoid(hand + Vec3(0, -0.13f, 0), {0.035f, 0.08f, 0.11f}, P({0.45f, 0.16f, 0.12f}), Vec3(0), 0.45f);
  // The two straps meet just above the hand's centre, and their lower ends at -0.06 are sunk into
  // the bag, whose top is at -0.05.
  b.Limb(hand + Vec3(0, -0.06f, -0.06f), hand + Vec3(0, 0.01f, 0), 0.008f, 0.008f, P({0.3f, 0.1f, 0.08f}));
  b.Limb(hand + Vec3(0, 0.01f, 0), hand + Vec3(0, -0.06f, 0.06f), 0.008f, 0.008f, P({0.3f, 0.1f, 0.08f}));
}

// `at` is the centre of the body, not the point it sits on; the head looks towards +z like the
// person carrying it.
void Rabbit(FigureBuilder& b, Vec3 at) {
  const Paint fur = P({0.92f, 0.9f, 0.86f});
  b.SetDetail(12, 8);
  b.Ellipsoid(at, {0.065f, 0.06f, 0.085f}, fur);
  b.Ellipsoid(at + Vec3(0, 0.065f, 0.06f), {0.042f, 0.042f, 0.048f}, fur);
  b.SetDetail(8, 6);
  for (float side : {-1.f, 1.f}) {
    b.Limb(at + Vec3(0.018f * side, 0.095f, 0.05f), at + Vec3(0.03f * side, 0.17f, 0.03f), 0.012f, 0.01f,
           P({0.95f, 0.8f, 0.8f}));
    b.Ellipsoid(at + Vec3(0.026f * side, 0.075f, 0.1f), {0.007f, 0.008f, 0.006f}, P({0.08f, 0.05f, 0.05f}));
  }
  b.Ellipsoid(at + Vec3(0, 0.01f, -0.09f), {0.02f, 0.02f, 0.02f}, fur);
}

// A wicker basket held before the body, its handle arched over the top.
void Basket(FigureBuilder& b, Vec3 at) {
  // A ring of each shade is 1/120 high, about 8 mm, counted from the basket's own height so that
  // the weave stays the same wherever the basket is held.
  const Paint wicker = Pattern([y = at.y](const Vec3& p) {
    return std::fmod(std::fabs(p.y - y) * 60.f, 1.f) < 0.5f ? Vec3(0.62f, 0.45f, 0.25f) : Vec3(0.48f, 0.33f, 0.17f);
  });
  b.SetDetail(16, 6);
  b.Lathe(at + Vec3(0, -0.08f, 0), kUp, {{0, 0.08f}, {0.1f, 0.11f}, {0.105f, 0}}, wicker);
  b.SetDetail(8, 6);
  // The handle starts at 0.02, just under the rim at 0.025 and inside its radius, so its ends are
  // hidden in the wicker.
  const Vec3 top = at + Vec3(0, 0.02f, 0);
  b.Limb(top + Vec3(-0.1f, 0, 0), top + Vec3(-0.05f, 0.11f, 0), 0.008f, 0.008f, wicker);
  b.Limb(top + Vec3(-0.05f, 0.11f, 0), top + Vec3(0.05f, 0.11f, 0), 0.008f, 0.008f, wicker);
  b.Limb(top + Vec3(0.05f, 0.11f, 0), top + Vec3(0.1f, 0, 0), 0.008f, 0.008f, wicker);
}

void TinCan(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(14, 6);
  // Two profile points at the same distance, 0.1, make the flat lid: the radius drops from 0.038
  // to 0 without any rise.
  b.Lathe(hand + Vec3(0, -0.045f, 0.01f), kUp, {{0, 0.038f}, {0.1f, 0.038f}, {0.1f, 0}},
          Pattern([y = hand.y](const Vec3& p) {
            return std::fabs(p.y - y) < 0.03f ? Vec3(0.7f, 0.15f, 0.1f) : Vec3(0.62f, 0.62f, 0.6f);
          }));
}

// Takes no hand, since the bag hangs from the shoulder. Its coordinates are fixed and fit a body
// of girth 1, which the postman keeps; a stouter wearer would swallow the strap.
void MailBag(FigureBuilder& b) {
  const Paint leather = P({0.38f, 0.24f, 0.13f});
  b.SetDetail(12, 8);
  b.Ellipsoid({0.26f, 0.98f, 0.03f}, {0.045f, 0.12f, 0.15f}, leather, Vec3(0), 0.45f);
  b.Ellipsoid({0.305f, 1.04f, 0.03f}, {0.01f, 0.05f, 0.14f}, P({0.3f, 0.19f, 0.1f}), Vec3(0), 0.45f);
  b.SetDetail(8, 6);
  // The strap runs in two pieces through a point on the chest at z = 0.125. The trunk's front is
  // at about 0.114 there, and one straight piece from hip to shoulder would cut through it.
  b.Limb({0.22f, 1.08f, 0.07f}, {0.02f, 1.28f, 0.125f}, 0.012f, 0.012f, leather);
  b.Limb({0.02f, 1.28f, 0.125f}, {-0.17f, 1.44f, 0.06f}, 0.012f, 0.012f, leather);
}

void Letter(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(8, 6);
  b.Ellipsoid(hand + Vec3(0, 0.035f, 0.04f), {0.085f, 0.055f, 0.004f}, P({0.95f, 0.93f, 0.86f}), {-30, 0, 0}, 0.25f);
}

void FoodBox(FigureBuilder& b, Vec3 at) {
  b.SetDetail(12, 8);
  b.Ellipsoid(at, {0.16f, 0.055f, 0.13f}, Pattern([at](const Vec3& p) {
                return std::fabs(p.x - at.x) < 0.03f ? Vec3(0.75f, 0.12f, 0.1f) : Vec3(0.66f, 0.5f, 0.32f);
              }),
              Vec3(0), 0.25f);
}

void Cane(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(8, 6);
  const Paint wood = P({0.35f, 0.2f, 0.1f});
  // Shaft and grip start from the same point, so they join without a gap.
  b.Limb(hand + Vec3(0, 0.03f, 0.02f), hand + Vec3(0.04f, -0.8f, 0.12f), 0.013f, 0.011f, wood);
  b.Limb(hand + Vec3(0, 0.03f, 0.02f), hand + Vec3(0, 0.05f, -0.05f), 0.013f, 0.013f, wood);
}

void Flowers(FigureBuilder& b, Vec3 hand) {
  b.SetDetail(8, 6);
  const Vec3 blooms[] = {{0.8f, 0.15f, 0.2f}, {0.95f, 0.85f, 0.3f}, {0.85f, 0.5f, 0.8f}, {0.95f, 0.95f, 0.95f}};
  for (int i = 0; i < 4; ++i) {
    // Gives -0.03, -0.01, 0.01 and 0.03. The stems are that far apart at the bottom and twice as
    // far at the top, so the bunch fans out; every second bloom is 0.01 higher.
    const float dx = (static_cast<float>(i) - 1.5f) * 0.02f;
    const Vec3 top = hand + Vec3(dx * 2, 0.16f + 0.01f * static_cast<float>(i % 2), 0.02f + dx);
    b.Limb(hand + Vec3(dx, -0.05f, 0), top, 0.005f, 0.004f, P({0.2f, 0.45f, 0.15f}));
    b.Ellipsoid(top, {0.028f, 0.022f, 0.028f}, P(blooms[i]));
  }
}

void Pie(FigureBuilder& b, Vec3 at) {
  b.SetDetail(18, 6);
  b.Ellipsoid(at, {0.12f, 0.03f, 0.12f}, P({0.8f, 0.55f, 0.25f}), Vec3(0), 0.5f);
  b.Ellipsoid(at + Vec3(0, -0.03f, 0), {0.125f, 0.012f, 0.125f}, P({0.85f, 0.85f, 0.82f}));
}

void Lantern(FigureBuilder& b, Vec3 hand) {
  const Paint metal = P({0.12f, 0.12f, 0.12f});
  b.SetDetail(8, 6);
  b.Limb(hand + Vec3(0, 0.01f, 0), hand + Vec3(0, -0.07f, 0), 0.006f, 0.006f, metal);
  b.SetDetail(12, 6);
  b.Lathe(hand + Vec3(0, -0.1f, 0), kUp, {{0, 0.045f}, {0.03f, 0.03f}, {0.035f, 0}}, metal);
  b.Lathe(hand + Vec3(0, -0.25f, 0), kUp, {{0, 0.04f}, {0.015f, 0.045f}, {0.02f, 0}}, metal);
  // The glass overlaps both metal parts: it starts at -0.235, inside the base that ends at -0.23,
  // and ends at -0.098, inside the cap that starts at -0.1.
  b.Lathe(hand + Vec3(0, -0.235f, 0), kUp, {{0, 0.036f}, {0.07f, 0.04f}, {0.135f, 0.034f}, {0.137f, 0}},
          P({1.f, 0.72f, 0.32f}, 1.6f));
}

// The common path for a figure with one person. The props go on before Size, because the hands are
// given in the unscaled frame and the props must shrink or grow with the person.
Figure Build(const std::string& name, const Look& look, const std::function<void(FigureBuilder&, Hands)>& props) {
  FigureBuilder b(name);
  Hands hands = Person(b, look);
  // The cashiers carry nothing and pass an empty function, and calling an empty std::function
  // throws.
  if (props) props(b, hands);
  // The builder is new, so vertex 0 takes in the whole person and the props.
  Size(b, 0, look.height);
  return b.Finish();
}

// --- the characters -----------------------------------------------------------------------------

Figure Mother() {
  Look k;
  k.height = 1.66f;
  k.girth = 0.95f;
  k.skin = {0.84f, 0.8f, 0.78f};  // pale
  k.hair = {0.42f, 0.24f, 0.12f};
  k.hairStyle = HairStyle::Bun;
  k.top = P({0.55f, 0.62f, 0.5f});  // a green cardigan
  k.skirt = true;
  k.skirtColor = {0.28f, 0.3f, 0.45f};
  k.skirtBottom = 0.38f;
  k.legs = {0.8f, 0.68f, 0.6f};
  k.shoes = {0.25f, 0.12f, 0.1f};
  k.right = Arm::Forward;
  // The poses and the props have to agree: the right arm is set forward for the bottle, while the
  // left keeps its default and hangs down with the bag.
  return Build("visitor_mother", k, [](FigureBuilder& b, Hands h) {
    MilkBottle(b, h.right);
    Handbag(b, h.left);
  });
}

Figure Boy() {
  Look k;
  k.height = 1.32f;
  k.girth = 0.9f;
  k.hair = {0.75f, 0.55f, 0.25f};
  k.top = Pattern([](const Vec3& p) { return Stripes(p, {0.85f, 0.3f, 0.2f}, {0.95f, 0.9f, 0.8f}, 0.06f); });
  k.left = k.right = Arm::Holding;
  k.legs = {0.25f, 0.35f, 0.6f};
  k.shoes = {0.9f, 0.9f, 0.88f};
  k.hat = Hat::Cap;
  k.hatColor = {0.2f, 0.4f, 0.8f};
  // His rabbit looks out of the basket he carries.
  return Build("visitor_boy", k, [](FigureBuilder& b, Hands h) {
    const Vec3 basket = (h.left + h.right) * 0.5f + Vec3(0, 0.02f, 0.04f);
    Basket(b, basket);
    // The rabbit's body is 0.06 from centre to underside, so placed 0.045 up it reaches down to
    // -0.015, below the basket's top at 0.025, and looks as if it sat inside.
    Rabbit(b, basket + Vec3(0, 0.045f, 0.01f));
  });
}

Figure HungryMan() {
  Look k;
  k.height = 1.8f;
  k.girth = 0.85f;
  k.skin = {0.78f, 0.64f, 0.55f};
  k.hair = {0.2f, 0.18f, 0.16f};
  k.beard = true;
  k.top = P({0.4f, 0.38f, 0.3f});
  k.coat = true;
  k.coatColor = {0.33f, 0.25f, 0.17f};
  k.coatBottom = 0.45f;
  k.legs = {0.25f, 0.23f, 0.2f};
  k.hat = Hat::Beanie;
  k.hatColor = {0.35f, 0.36f, 0.38f};
  k.right = Arm::Forward;
  return Build("visitor_hungry", k, [](FigureBuilder& b, Hands h) { TinCan(b, h.right); });
}

Figure Postman() {
  Look k;
  k.height = 1.76f;
  k.top = P({0.2f, 0.27f, 0.5f});
  k.legs = {0.16f, 0.2f, 0.36f};
  k.hat = Hat::Cap;
  k.hatColor = {0.18f, 0.24f, 0.46f};
  k.hatBand = {0.9f, 0.72f, 0.15f};
  k.hair = {0.15f, 0.1f, 0.07f};
  k.left = Arm::Forward;
  return Build("visitor_postman", k, [](FigureBuilder& b, Hands h) {
    MailBag(b);
    Letter(b, h.left);
  });
}

Figure DeliveryMan() {
  Look k;
  k.height = 1.78f;
  k.skin = {0.55f, 0.38f, 0.28f};
  k.hair = {0.08f, 0.06f, 0.05f};
  k.top = P({0.8f, 0.15f, 0.12f});
  k.legs = {0.12f, 0.12f, 0.14f};
  k.hat = Hat::Cap;
  k.hatColor = {0.82f, 0.16f, 0.12f};
  k.left = k.right = Arm::Holding;
  // Raised by 0.06, the box has its underside at 1.09, between the bottom and top of the hands.
  // Drawn back by 0.02, its rear is at z = 0.145, still clear of the chest at about 0.12.
  return Build("visitor_delivery", k, [](FigureBuilder& b, Hands h) { FoodBox(b, (h.left + h.right) * 0.5f + Vec3(0, 0.06f, -0.02f)); });
}

// The three neighbours stand side by side: the old man with his cane, his wife with flowers, their
// son with a pie.
Figure Neighbours() {
  // One builder holds all three. Each person is made at the origin with the prop, then scaled and
  // moved aside before the next is begun.
  FigureBuilder b("visitor_neighbours");
  {
    Look k;
    k.height = 1.7f;
    k.hair = {0.85f, 0.85f, 0.82f};
    k.hairStyle = HairStyle::Bald;
    k.beard = true;
    k.glasses = true;
    k.top = P({0.45f, 0.3f, 0.2f});
    k.legs = {0.3f, 0.3f, 0.28f};
    k.right = Arm::Forward;
    // Marks where this person starts. Sizing from 0 instead would scale and shift the people
    // already finished a second time.
    const size_t first = b.vertexCount();
    Hands h = Person(b, k);
    Cane(b, h.right);
    Size(b, first, k.height, {-0.6f, 0, 0});
  }
  {
    Look k;
    k.height = 1.6f;
    k.hair = {0.8f, 0.8f, 0.8f};
    k.hairStyle = HairStyle::Bun;
    k.top = P({0.6f, 0.35f, 0.55f});
    k.skirt = true;
    k.skirtColor = {0.4f, 0.2f, 0.4f};
    k.skirtBottom = 0.3f;
    k.legs = {0.75f, 0.65f, 0.58f};
    k.left = Arm::Forward;
    const size_t first = b.vertexCount();
    Hands h = Person(b, k);
    Flowers(b, h.left);
    Size(b, first, k.height);
  }
  {
    Look k;
    k.height = 1.84f;
    k.girth = 1.1f;
    k.hair = {0.3f, 0.2f, 0.12f};
    k.top = P({0.25f, 0.4f, 0.3f});
    k.legs = {0.35f, 0.3f, 0.22f};
    k.left = k.right = Arm::Holding;
    const size_t first = b.vertexCount();
    Hands h = Person(b, k);
    Pie(b, (h.left + h.right) * 0.5f + Vec3(0, 0.04f, 0));
    Size(b, first, k.height, {0.6f, 0, 0});
  }
  return b.Finish();
}

Figure Stranger() {
  Look k;
  k.height = 1.9f;
  k.girth = 0.9f;
  k.skin = {0.7f, 0.62f, 0.58f};
  k.hair = {0.1f, 0.1f, 0.1f};
  k.beard = true;
  k.top = P({0.18f, 0.16f, 0.15f});
  k.coat = true;
  k.coatColor = {0.14f, 0.13f, 0.13f};
  k.coatBottom = 0.32f;
  k.hat = Hat::WideBrim;
  k.hatColor = {0.1f, 0.09f, 0.08f};
  return Build("visitor_stranger", k, [](FigureBuilder& b, Hands h) { Lantern(b, h.right); });
}

// The first works the early nights in a blue apron; the second the later nights in a drab one;
// the last, from night 21, is pale, in a dark red apron.
Figure Cashier(int which) {
  // The values set before the branches are shared; a branch overrides what differs, so the first
  // cashier keeps this apron colour.
  Look k;
  k.apron = true;
  k.apronColor = {0.18f, 0.36f, 0.54f};
  k.left = Arm::Forward;
  k.right = Arm::Forward;
  if (which == 1) {
    k.height = 1.68f;
    k.hair = {0.55f, 0.3f, 0.12f};
    k.hairStyle = HairStyle::Long;
    k.top = P({0.8f, 0.78f, 0.72f});
    k.girth = 0.92f;
  } else if (which == 2) {
    k.height = 1.8f;
    k.glasses = true;
    k.hair = {0.12f, 0.1f, 0.08f};
    k.top = P({0.3f, 0.45f, 0.7f});
    k.hat = Hat::Cap;
    k.hatColor = {0.29f, 0.29f, 0.23f};
    // Any number other than 1 or 2 takes the next branch, while the name below still carries the
    // number that was passed.
    k.apronColor = {0.29f, 0.29f, 0.23f};
  } else {
    k.height = 1.72f;
    k.girth = 1.15f;
    k.hairStyle = HairStyle::Bald;
    k.beard = true;
    k.hair = {0.55f, 0.55f, 0.52f};
    k.skin = {0.72f, 0.72f, 0.66f};
    k.top = P({0.45f, 0.45f, 0.45f});
    k.apronColor = {0.23f, 0.08f, 0.08f};
  }
  return Build("cashier_" + std::to_string(which), k, {});
}

// A tabby lying on its front with its head up, looking along +x; its belly rests on y = -0.125
// (the cat's collider is centred 0.125 m above its place).
Figure Cat() {
  FigureBuilder b("cat");
  const float y0 = -0.125f;
  auto tabby = [y0](const Vec3& p) {
    const Vec3 base(0.64f, 0.52f, 0.38f), dark(0.24f, 0.18f, 0.13f);
    // Rings round the body and the tail; thin lines over the forehead.
    if (p.x > 0.15f) return p.y > y0 + 0.225f && std::sin(p.z * 110.f) > 0.45f ? dark : base;
    // The inner sine bends the rings so that they do not run straight. The sine is above 0.45 for
    // about 35% of its cycle, so the dark bands are narrower than the light ones.
    const float stripe = std::sin(p.x * 55.f + std::sin(p.z * 18.f) * 1.6f + p.y * 12.f);
    return stripe > 0.45f ? dark : base;
  };
  // Pale below 0.035 all along the body, and up to 0.16 on the chest. It holds tabby by reference,
  // so a paint made from it must not be used after this function returns.
  auto belly = [&](const Vec3& p) {
    return p.y < y0 + 0.035f || (p.x > 0.14f && p.y < y0 + 0.16f) ? Vec3(0.9f, 0.86f, 0.78f) : tabby(p);
  };
  b.SetDetail(22, 14);
  // Centre height and vertical radius are both 0.085, so the underside just touches y0. The
  // haunches and paws are set down the same way, and changing one of the two numbers would lift or
  // sink the part.
  b.Ellipsoid({-0.02f, y0 + 0.085f, 0}, {0.19f, 0.085f, 0.1f}, Pattern(belly));
  b.SetDetail(12, 8);
  b.Ellipsoid({0.11f, y0 + 0.1f, 0}, {0.07f, 0.085f, 0.08f}, Pattern(belly));
  for (float side : {-1.f, 1.f}) {
    b.Ellipsoid({-0.12f, y0 + 0.07f, 0.055f * side}, {0.09f, 0.07f, 0.06f}, Pattern(tabby));
    b.Ellipsoid({0.2f, y0 + 0.016f, 0.04f * side}, {0.045f, 0.016f, 0.02f}, P({0.9f, 0.86f, 0.78f}));
    b.Limb({0.12f, y0 + 0.05f, 0.04f * side}, {0.19f, y0 + 0.018f, 0.04f * side}, 0.024f, 0.018f, Pattern(belly));
  }
  // The head, its muzzle and nose, ears and eyes.
  const Vec3 head(0.19f, y0 + 0.2f, 0);
  b.SetDetail(16, 10);
  b.Ellipsoid(head, {0.07f, 0.065f, 0.078f}, Pattern(tabby));
  b.SetDetail(8, 6);
  b.Ellipsoid(head + Vec3(0.058f, -0.025f, 0), {0.03f, 0.025f, 0.036f}, P({0.92f, 0.88f, 0.8f}));
  b.Ellipsoid(head + Vec3(0.085f, -0.012f, 0), {0.008f, 0.007f, 0.009f}, P({0.85f, 0.5f, 0.5f}));
  for (float side : {-1.f, 1.f}) {
    // The ear's axis leans outwards by the sign of `side`, and normalising it gives a direction of
    // length 1 for the profile's distances.
    b.Lathe(head + Vec3(-0.01f, 0.045f, 0.042f * side), glm::normalize(Vec3(0.05f, 1, 0.45f * side)),
            {{0, 0.028f}, {0.03f, 0.016f}, {0.058f, 0.001f}}, Pattern(tabby), {0.55f, 1});
    b.Ellipsoid(head + Vec3(0.06f, 0.014f, 0.03f * side), {0.01f, 0.011f, 0.012f}, P({0.62f, 0.9f, 0.2f}, 1.2f));
    // The pupil pokes through the front of the eye: it reaches 0.072 ahead of the head's centre,
    // the eye 0.07.
    b.Ellipsoid(head + Vec3(0.0695f, 0.014f, 0.03f * side), {0.0025f, 0.009f, 0.0025f}, P({0.02f, 0.02f, 0.02f}));
  }
  // The tail curls round to the front paws.
  b.SetDetail(8, 6);
  const Vec3 tail[] = {{-0.19f, y0 + 0.05f, 0}, {-0.24f, y0 + 0.03f, 0.08f}, {-0.14f, y0 + 0.025f, 0.14f},
                       {0.0f, y0 + 0.025f, 0.14f}, {0.1f, y0 + 0.03f, 0.11f}};
  for (int i = 0; i + 1 < 5; ++i) {
    // Each piece ends with the radius the next one starts with: 0.026 to 0.024, then 0.024 to
    // 0.022, and so on, so the taper has no steps.
    const float r = 0.026f - 0.002f * static_cast<float>(i);
    b.Limb(tail[i], tail[i + 1], r, r - 0.002f, Pattern(tabby));
  }
  return b.Finish();
}

// --- the enemy -----------------------------------------------------------------------------------

const std::vector<ShapeRegion> kEnemyShapes = {
    {"mouth_open", "jaw"},   {"brow_left", "brow_left"},     {"brow_right", "brow_right"},
    {"snarl", "snarl"},      {"chest_heave", "chest"},       {"chest_teeth", "chest_teeth"},
    {"eye_1", "eye_1"},      {"eye_2", "eye_2"},             {"eye_3", "eye_3"},
    {"eye_4", "eye_4"},
};

// The enemy's joints on its right side (x > 0; the left side mirrors them).
const Vec3 kHip(0.15f, 1.0f, -0.02f), kKnee(0.19f, 0.55f, 0.12f), kAnkle(0.17f, 0.08f, 0);
const Vec3 kShoulder(0.3f, 1.64f, 0.04f), kElbow(0.45f, 1.22f, 0.14f);

// How far a stride swings the limbs, in degrees: the legs about the hips, the forward knee and the
// back ankle, the arms about the shoulders and the forward elbow.
constexpr float kLegSwing = 30, kKneeBend = 14, kAnkleFlex = 10, kArmSwing = 20, kElbowBend = 12;

// `p` turned about the axis across the body through `pivot`: a positive angle swings what hangs
// below the pivot forward (+z), and lifts what lies ahead of it.
Vec3 Swing(const Vec3& p, const Vec3& pivot, float degrees) {
  // Worked through for the right knee, turned 30 degrees about the hip: its offset (0.04, -0.45,
  // 0.14) becomes (0.04, -0.32, 0.346), so the knee rises by 0.13 and moves 0.21 forward. x never
  // changes, so one angle serves both sides.
  const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
  const Vec3 o = p - pivot;
  return pivot + Vec3(o.x, o.y * c + o.z * s, -o.y * s + o.z * c);
}

// One stride: the leg on `forward`'s side (-1 left, 1 right) swung forward with its knee a little
// bent, the other leg back with its toes lifted off the floor, and the arms swinging against the
// legs, the forward arm a little bent at the elbow. Every part turns whole about its joints, so
// nothing stretches.
void AddStride(FigureBuilder& b, const std::string& name, float forward) {
  // The moves run in AddShape, after the loop's variables are gone, which is why each function
  // captures its pivots by value. A move returns a displacement from the resting place, hence the
  // `- p`.
  std::vector<FigureBuilder::RegionMove> moves;
  for (float side : {-1.f, 1.f}) {
    const std::string s = side < 0 ? "left" : "right";
    const Vec3 hip = Mirror(kHip, side), knee = Mirror(kKnee, side), ankle = Mirror(kAnkle, side);
    const Vec3 shoulder = Mirror(kShoulder, side), elbow = Mirror(kElbow, side);
    // Compares exactly, so `forward` has to be -1 or 1; with another value both sides would take
    // the second branch.
    if (side == forward) {
      moves.push_back({"thigh_" + s, [hip](const Vec3& p) { return Swing(p, hip, kLegSwing) - p; }});
      // The knee bends first, while it is still at its resting place, and the hip then turns the
      // result. In the other order the pivot would no longer be at the knee. The bend leaves the
      // knee itself in place, so thigh and shin carry it to the same spot; the shin ends up turned
      // by 30 - 14 = 16 degrees.
      moves.push_back({"shin_" + s, [hip, knee](const Vec3& p) {
                         return Swing(Swing(p, knee, -kKneeBend), hip, kLegSwing) - p;
                       }});
      moves.push_back({"arm_" + s, [shoulder](const Vec3& p) { return Swing(p, shoulder, -kArmSwing) - p; }});
      moves.push_back({"forearm_" + s, [shoulder](const Vec3& p) { return Swing(p, shoulder, -kArmSwing) - p; }});
    } else {
      moves.push_back({"thigh_" + s, [hip](const Vec3& p) { return Swing(p, hip, -kLegSwing) - p; }});
      moves.push_back({"shin_" + s, [hip, ankle](const Vec3& p) {
                         return Swing(Swing(p, ankle, kAnkleFlex), hip, -kLegSwing) - p;
                       }});
      moves.push_back({"arm_" + s, [shoulder](const Vec3& p) { return Swing(p, shoulder, kArmSwing) - p; }});
      // The arm opposite the forward leg comes forward: bent at the elbow first, then turned with
      // the upper arm, 32 degrees in all for the forearm.
      moves.push_back({"forearm_" + s, [shoulder, elbow](const Vec3& p) {
                         return Swing(Swing(p, elbow, kElbowBend), shoulder, kArmSwing) - p;
                       }});
    }
  }
  b.AddShape(name, moves);
}

// Where a point on the front of the head lies.
float HeadFront(float x, float y, const Vec3& c, const Vec3& r) {
  const float dx = x / r.x, dy = (y - c.y) / r.y;
  return c.z + r.z * std::sqrt(std::max(0.f, 1 - dx * dx - dy * dy));
}

}  // namespace

// The table lives as long as the program, so the reference may be kept.
const std::vector<ShapeRegion>& EnemyShapeRegions() { return kEnemyShapes; }

// Builds the resting body region by region, then adds the shapes that move those regions. The
// region names are the link between the two halves and have to match exactly, including the left
// and right endings that AddStride puts together itself.
Figure Enemy() {
  FigureBuilder b("murkel");
  // Pale, mottled skin that reads in little light; bone for claws and teeth.
  const Paint skin = Pattern([](const Vec3& p) {
    // The product of sines stays between -1 and 1, so the mottling changes the brightness by at
    // most 16% either way; veins take a further fifth off where they run.
    const float m = std::sin(p.x * 37.f + p.y * 23.f) * std::sin(p.z * 41.f - p.y * 17.f);
    const float vein = std::sin(p.y * 60.f + std::sin(p.x * 25.f) * 2.f);
    return Vec3(0.44f, 0.45f, 0.4f) * (1.f - 0.16f * m) * (vein > 0.85f ? 0.8f : 1.f);
  });
  const Paint darkSkin = P({0.3f, 0.3f, 0.27f});
  const Paint bone = P({0.82f, 0.78f, 0.64f});
  const Paint claw = P({0.62f, 0.58f, 0.48f});
  const Paint maw = P({0.22f, 0.03f, 0.03f});

  // Legs, bent at the knee, on long feet with toe claws. Each thigh, and each shin with its foot,
  // is a region of its own, so that the walk can swing them about the hip and the knee.
  b.SetDetail(10, 8);
  for (float side : {-1.f, 1.f}) {
    const std::string s = side < 0 ? "left" : "right";
    b.SetRegion("shin_" + s);
    b.Ellipsoid(Mirror({0.17f, 0.045f, 0.08f}, side), {0.07f, 0.045f, 0.16f}, skin);
    b.Limb(Mirror(kAnkle, side), Mirror(kKnee, side), 0.045f, 0.065f, skin);
    b.SetRegion("thigh_" + s);
    b.Limb(Mirror(kKnee, side), Mirror(kHip, side), 0.07f, 0.1f, skin);
    // Back to the shin, so that the toe claws move with the foot and not with the thigh.
    b.SetRegion("shin_" + s);
    b.SetDetail(5, 4);
    for (float dx : {-0.04f, 0.f, 0.04f})
      b.Limb(Mirror({0.17f + dx, 0.03f, 0.22f}, side), Mirror({0.17f + dx * 1.3f, 0.005f, 0.31f}, side), 0.013f,
             0.002f, claw);
    b.SetDetail(10, 8);
  }
  // No shape moves this region: pelvis, trunk, shoulders and neck stay still while the parts
  // around them act.
  b.SetRegion("body");
  b.Ellipsoid({0, 1.02f, -0.03f}, {0.2f, 0.13f, 0.14f}, skin);
  // The body leans forward from the hips; the head juts out ahead of the shoulders.
  b.SetDetail(14, 10);
  b.Limb({0, 1.05f, -0.03f}, {0, 1.62f, 0.08f}, 0.16f, 0.2f, skin);
  for (float side : {-1.f, 1.f}) b.Ellipsoid(Mirror({0.27f, 1.66f, 0.02f}, side), {0.12f, 0.1f, 0.11f}, skin);
  b.Ellipsoid({0, 1.64f, -0.08f}, {0.16f, 0.12f, 0.12f}, darkSkin);  // the hunched back
  b.SetDetail(10, 8);
  b.Limb({0, 1.62f, 0.08f}, {0, 1.84f, 0.26f}, 0.08f, 0.065f, skin);

  // The chest that heaves, with ribs, and the mouth in it.
  b.SetRegion("chest");
  const Vec3 chest(0, 1.45f, 0.1f);
  b.SetDetail(16, 10);
  b.Ellipsoid(chest, {0.25f, 0.24f, 0.17f}, skin, {-12, 0, 0});
  b.SetDetail(8, 6);
  for (float side : {-1.f, 1.f})
    for (int i = 0; i < 3; ++i)
      b.Ellipsoid(Mirror({0.15f, 1.53f - 0.07f * static_cast<float>(i), 0.225f}, side), {0.075f, 0.012f, 0.03f},
                  darkSkin, {0, -30 * side, 0});
  // Its own region, so the mouth stays put while the chest heaves. The swelling brings the chest's
  // front from about 0.27 to 0.287, still behind the mouth's front at 0.317.
  b.SetRegion("chest_maw");
  b.SetDetail(14, 8);
  const Vec3 chestMouth(0, 1.42f, 0.272f);
  b.Ellipsoid(chestMouth, {0.11f, 0.065f, 0.045f}, maw);
  b.SetRegion("chest_teeth");
  b.SetDetail(5, 4);
  for (int i = 0; i < 6; ++i) {
    const float x = -0.075f + 0.03f * static_cast<float>(i);
    // Half the height of an ellipse at this x, so the roots follow the lips: about 0.05 near the
    // middle and 0.037 at x = 0.075. The lower teeth are shifted by half a step to stand between
    // the upper ones.
    const float edge = 0.05f * std::sqrt(std::max(0.f, 1 - (x / 0.11f) * (x / 0.11f)));
    b.Limb({x, chestMouth.y + edge + 0.01f, 0.298f}, {x, chestMouth.y + 0.006f, 0.312f}, 0.011f, 0.002f, bone);
    b.Limb({x + 0.015f, chestMouth.y - edge - 0.01f, 0.298f}, {x + 0.015f, chestMouth.y - 0.006f, 0.312f}, 0.01f,
           0.002f, bone);
  }

  // The head: a long skull with a crest, four eyes in dark sockets, brows, a lip over teeth and a jaw.
  b.SetRegion("head");
  const Vec3 headC(0, 1.93f, 0.3f), headR(0.125f, 0.17f, 0.15f);
  b.SetDetail(16, 10);
  b.Ellipsoid(headC, headR, skin);
  b.SetDetail(10, 8);
  b.Ellipsoid({0, 2.0f, 0.25f}, {0.04f, 0.08f, 0.13f}, darkSkin);
  const Vec2 eyes[4] = {{-0.075f, 1.95f}, {-0.03f, 1.978f}, {0.03f, 1.978f}, {0.075f, 1.95f}};
  // The dark socket reaches 0.008 ahead of the skull and the glowing eye 0.009, so the eye shows
  // in front, while the socket's greater width leaves a dark rim round it.
  for (const Vec2& e : eyes)
    b.Ellipsoid({e.x, e.y, HeadFront(e.x, e.y, headC, headR) - 0.006f}, {0.028f, 0.023f, 0.014f},
                P({0.05f, 0.04f, 0.04f}));
  b.Ellipsoid({0, 1.83f, 0.39f}, {0.07f, 0.04f, 0.05f}, maw);  // inside the mouth
  b.SetDetail(5, 4);
  for (int i = 0; i < 5; ++i) {
    const float x = -0.04f + 0.02f * static_cast<float>(i);
    // The upper teeth belong to the head, the lower ones further down to the jaw, so that they
    // part when the mouth opens.
    b.Limb({x, 1.865f, 0.44f}, {x, 1.835f, 0.447f}, 0.008f, 0.002f, bone);
  }
  Vec3 eyeCentre[4];
  b.SetDetail(10, 8);
  for (int i = 0; i < 4; ++i) {
    b.SetRegion("eye_" + std::to_string(i + 1));
    // Kept for the eye shapes at the end, which grow each eye about this point.
    eyeCentre[i] = {eyes[i].x, eyes[i].y, HeadFront(eyes[i].x, eyes[i].y, headC, headR) - 0.002f};
    b.Ellipsoid(eyeCentre[i], {0.023f, 0.018f, 0.011f}, P({1.f, 0.62f, 0.08f}, 1.3f));
  }
  for (float side : {-1.f, 1.f}) {
    b.SetRegion(side < 0 ? "brow_left" : "brow_right");
    const float x = 0.06f * side;
    b.Ellipsoid({x, 2.0f, HeadFront(x, 2.0f, headC, headR) - 0.004f}, {0.048f, 0.012f, 0.018f}, darkSkin,
                {0, 0, -18 * side});
  }
  b.SetRegion("snarl");
  b.Ellipsoid({0, 1.872f, 0.428f}, {0.072f, 0.018f, 0.034f}, darkSkin);
  b.SetRegion("jaw");
  b.SetDetail(12, 8);
  b.Ellipsoid({0, 1.8f, 0.385f}, {0.085f, 0.03f, 0.07f}, skin);
  b.SetDetail(5, 4);
  for (int i = 0; i < 4; ++i) {
    const float x = -0.03f + 0.02f * static_cast<float>(i);
    b.Limb({x, 1.81f, 0.435f}, {x, 1.838f, 0.44f}, 0.007f, 0.002f, bone);
  }

  // Long arms that hang past the knees, with four clawed fingers on each hand: the upper arm, and
  // the forearm with its hand, are regions of their own like the legs.
  for (float side : {-1.f, 1.f}) {
    const std::string s = side < 0 ? "left" : "right";
    const Vec3 shoulder = Mirror(kShoulder, side), elbow = Mirror(kElbow, side),
               wrist = Mirror({0.4f, 0.8f, 0.3f}, side), palm = Mirror({0.4f, 0.72f, 0.33f}, side);
    b.SetDetail(10, 8);
    b.SetRegion("arm_" + s);
    b.Limb(shoulder, elbow, 0.07f, 0.055f, skin);
    b.SetRegion("forearm_" + s);
    b.Limb(elbow, wrist, 0.05f, 0.038f, skin);
    b.Ellipsoid(palm, {0.04f, 0.075f, 0.055f}, skin);
    for (int f = 0; f < 4; ++f) {
      // Spreads the fingers evenly from -0.036 to 0.036 across the palm; the tips fan out 1.4
      // times as far.
      const float dz = -0.036f + 0.024f * static_cast<float>(f);
      const Vec3 knuckle = palm + Vec3(0, -0.06f, dz), tip = palm + Vec3(0.01f * side, -0.2f, dz * 1.4f + 0.05f);
      b.SetDetail(8, 6);
      b.Limb(knuckle, tip, 0.015f, 0.011f, skin);
      b.SetDetail(5, 5);
      b.Limb(tip, tip + Vec3(0.01f * side * static_cast<float>(f - 1), -0.17f, 0.07f), 0.012f, 0.0015f, claw);
    }
  }

  // The blend shapes, in the order the face routines use them.
  const Vec3 hinge(0, 1.83f, 0.3f);
  b.AddShape("mouth_open", "jaw", [hinge](const Vec3& p) {
    // The jaw swings down about its hinge below the ears.
    const float a = glm::radians(32.f);
    const Vec3 o = p - hinge;
    // Turns the front downwards, like Swing with -32 degrees. The jaw's centre, 0.03 below the
    // hinge and 0.085 ahead of it, drops by about 0.04 and moves back by about 0.03.
    const Vec3 turned(o.x, o.y * std::cos(a) - o.z * std::sin(a), o.y * std::sin(a) + o.z * std::cos(a));
    return turned - o;
  });
  b.AddShape("brow_left", "brow_left", [](const Vec3&) { return Vec3(0, -0.022f, 0.006f); });
  b.AddShape("brow_right", "brow_right", [](const Vec3&) { return Vec3(0, -0.022f, 0.006f); });
  // The corners rise more than the middle: 0.02 at x = 0, about 0.032 at x = 0.072.
  b.AddShape("snarl", "snarl", [](const Vec3& p) { return Vec3(0, 0.02f, 0.004f) * (1.f + std::fabs(p.x) * 8.f); });
  b.AddShape("chest_heave", "chest", [chest](const Vec3& p) {
    const Vec3 o = p - chest;
    // Proportional to the distance from the chest's centre, so the chest swells by 8% across, 3%
    // in height and 10% in depth without shifting.
    return Vec3(o.x * 0.08f, o.y * 0.03f, o.z * 0.1f);
  });
  b.AddShape("chest_teeth", "chest_teeth", [chestMouth](const Vec3& p) {
    // The teeth part and push out: bared.
    return Vec3(0, (p.y - chestMouth.y) * 0.7f, 0.03f);
  });
  for (int i = 0; i < 4; ++i) {
    const Vec3 c = eyeCentre[i];
    b.AddShape("eye_" + std::to_string(i + 1), "eye_" + std::to_string(i + 1),
               [c](const Vec3& p) { return (p - c) * Vec3(0.7f, 1.0f, 0.6f) + Vec3(0, 0, 0.012f); });
  }
  // The walk's two strides, after the face's shapes so that those keep their places.
  AddStride(b, "stride_left", -1.f);
  AddStride(b, "stride_right", 1.f);
  return b.Finish();
}

// Builds every figure afresh on each call, so a caller that needs the list more than once should
// keep it.
std::vector<Figure> AllFigures() {
  return {Enemy(),     Mother(),   Boy(),       HungryMan(), Postman(), DeliveryMan(),
          Neighbours(), Stranger(), Cashier(1), Cashier(2),  Cashier(3), Cat()};
}

}  // namespace murkel::figures
