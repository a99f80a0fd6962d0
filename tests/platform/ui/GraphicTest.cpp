/*
 * Checks the meshes that images and custom graphics build, when they are rebuilt, and the order in
 * which the UI lists them for drawing. Filled images are judged by the area of their triangles
 * rather than by vertex lists, so the way a shape is cut up does not matter. Rebuilds are counted
 * by a small graphic that notes each call to its PopulateMesh, which a frame triggers only for a
 * visible graphic with something changed. Vertex positions are relative to the element, whose
 * centre is 0, not to the screen.
 */
#include "tests/platform/ui/UIFixture.h"

namespace murkel {
namespace {

using UIImageFill = UIFixture;
using UIMeshGraphic = UIFixture;

// Adds up half the absolute cross product of two edges for each index triple. The absolute value
// makes winding irrelevant, z is ignored, and overlapping triangles would be counted twice. An
// empty mesh gives 0.
float MeshArea(const VertexHelper& vh) {
  float area = 0;
  const auto& v = vh.vertices();
  const auto& idx = vh.indices();
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

TEST_F(UIImageFill, FilledAreaFollowsTheFillAmount) {
  Image* img = Panel("Cover", nullptr, {500, 500}, {200, 100});
  img->type = Image::Type::Filled;
  using M = Image::FillMethod;
  const M methods[] = {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360};
  const float amounts[] = {0, 0.1f, 0.25f, 0.5f, 0.79f, 1};
  for (M m : methods)
    for (int origin = 0; origin < 4; ++origin)
      for (bool clockwise : {true, false})
        for (float a : amounts) {
          img->fillMethod = m;
          img->fillOrigin = origin;
          img->fillClockwise = clockwise;
          img->SetFillAmount(a);
          // The fill settings above are written as plain fields, so the mesh is marked out of date
          // before it is read; the measured area then belongs to this combination.
          img->SetVerticesDirty();
          float area = MeshArea(img->mesh());
          // The radial sweeps cut the rectangle by angle, not by area: only the ends and the halves
          // of the symmetric sweeps (through the centre, or from an edge's middle) are exact on a
          // 2 : 1 rectangle; a linear fill is exact everywhere.
          bool exact = m == M::Horizontal || m == M::Vertical || a == 0 || a == 1 ||
                       (a == 0.5f && (m == M::Radial360 || m == M::Radial180));
          std::string where = "method " + std::to_string(static_cast<int>(m)) + " origin " + std::to_string(origin) +
                              (clockwise ? " cw" : " ccw") + " amount " + std::to_string(a);
          if (exact) {
            EXPECT_NEAR(area, a * 200 * 100, 1.f) << where;
          } else {
            EXPECT_TRUE(area > 0 && area < 200 * 100) << where << ": " << area;
          }
          if (m == M::Radial90 && a == 0.5f) {
            // The line leaves the corner at 45 degrees and meets the long side after 100, cutting
            // off 100 * 100 / 2 = 5000 of 20000. Origin and direction decide whether that triangle
            // or the remaining 15000 is filled.
            EXPECT_NEAR(area, origin % 2 == 0 ? (clockwise ? 5000 : 15000) : (clockwise ? 15000 : 5000), 1.f)
                << where << ": the 45-degree line from a corner of a 2 : 1 rectangle cuts a quarter or three";
          }
        }
}

TEST_F(UIImageFill, RadialSweepStartsAtItsOrigin) {
  Image* img = Panel("Timer", nullptr, {500, 500}, {100, 100});
  img->type = Image::Type::Filled;
  img->fillMethod = Image::FillMethod::Radial360;
  img->fillOrigin = 2;  // top
  img->fillClockwise = true;
  img->SetFillAmount(0.25f);
  // A clockwise quarter from the top covers the top-right quarter of the square.
  for (const UIVertex& v : img->mesh().vertices()) {
    EXPECT_GE(v.position.x, -1e-3f);
    EXPECT_GE(v.position.y, -1e-3f);
  }
  EXPECT_NEAR(MeshArea(img->mesh()), 2500, 1);
  img->SetFillAmount(3);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1) << "clamped";
}

// Draws a single triangle over half of its rectangle and counts how often it is asked to, which
// makes rebuilds visible to the tests.
struct Stripe : MeshGraphic {
  int populated = 0;
  void PopulateMesh(VertexHelper& vh) override {
    ++populated;
    UIRect r = GetPixelAdjustedRect();
    Color32 c = Color32::From(color);
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddTriangle(0, 1, 2);
  }
};

TEST_F(UIMeshGraphic, RebuildsOnlyWhenSomethingChanged) {
  GameObject& go = Element("Line", nullptr, {500, 500}, {100, 4});
  auto* g = go.AddComponent<Stripe>();
  EXPECT_FALSE(g->raycastTarget);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g->populated, 1);
  ASSERT_EQ(g->mesh().vertices().size(), 3u);
  EXPECT_FLOAT_EQ(g->mesh().vertices()[2].position.x, 50);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g->populated, 1) << "nothing changed";

  g->SetVerticesDirty();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g->populated, 2);
  // Unlike the call above, this only writes a field; the next frame has to notice the difference
  // by itself. The alpha of 0.5 becomes 127.5, rounded to 128.
  g->color = {1, 0, 0, 0.5f};
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g->populated, 3);
  EXPECT_EQ(g->mesh().vertices()[0].color, (Color32{255, 0, 0, 128}));
  // A new size also forces a rebuild, since the vertices come from the rectangle: half of 200 puts
  // the right edge at 100.
  RectTransform::Of(go).sizeDelta = {200, 4};
  engine.Frame(1.0 / 60);
  EXPECT_EQ(g->populated, 4);
  EXPECT_FLOAT_EQ(g->mesh().vertices()[2].position.x, 100);
}

TEST_F(UIMeshGraphic, CulledGraphicsAreNotBuiltAndDrawOrderFollowsTheHierarchy) {
  GameObject& mask = Element("Mask", nullptr, {500, 500}, {100, 100});
  mask.AddComponent<RectMask>();
  Image* back = mask.AddComponent<Image>();
  auto* inside = Element("Inside", &mask, {500, 500}, {10, 10}).AddComponent<Stripe>();
  // The mask spans 450..550 on both axes, so an element at 900 lies wholly outside it.
  auto* outside = Element("Outside", &mask, {900, 900}, {10, 10}).AddComponent<Stripe>();
  auto* free = Element("Free", &mask, {900, 900}, {10, 10}).AddComponent<Stripe>();
  free->maskable = false;
  engine.Frame(1.0 / 60);
  EXPECT_EQ(inside->populated, 1);
  EXPECT_TRUE(outside->culled());
  EXPECT_EQ(outside->populated, 0);
  EXPECT_FALSE(free->culled()) << "a graphic that is not maskable ignores masks";
  // Parents come before their children and siblings follow in the order of creation. The culled
  // graphic keeps its place in the list although it has no mesh.
  EXPECT_EQ(ui.drawOrder(), (std::vector<Graphic*>{back, inside, outside, free}));
}

// A drawing backend draws after the frame from the frame's layout; what the end of the frame
// destroys must not be left in it.
TEST_F(UIMeshGraphic, DrawOrderLosesWhatTheEndOfTheFrameDestroys) {
  Image* kept = Panel("Kept", nullptr, {500, 500}, {100, 100});
  Image* row = Panel("Row", nullptr, {500, 300}, {100, 100});
  // Puts both panels into the draw order first, so the later check shows a removal and not just a
  // missing entry.
  engine.Frame(1.0 / 60);
  ASSERT_EQ(ui.drawOrder(), (std::vector<Graphic*>{kept, row}));
  engine.scene().Destroy(row->gameObject());  // removed after this frame's layout
  engine.Frame(1.0 / 60);
  EXPECT_EQ(ui.drawOrder(), (std::vector<Graphic*>{kept}));
}

}  // namespace
}  // namespace murkel
