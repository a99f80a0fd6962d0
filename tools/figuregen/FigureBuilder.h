#pragma once
// Character figures made of smooth closed parts: ellipsoids (rounded boxes when squared off),
// tapered limbs between two points, and lathed profiles. Every vertex carries a colour and a glow,
// and belongs to one named region, which is what a blend shape may move.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace murkel::figures {

// What a part is painted with: a colour, or a pattern of the vertex position (stripes, a face).
struct Paint {
  Vec3 color{1, 1, 1};
  float glow = 0;
  std::function<Vec3(const Vec3& position)> pattern;
};

struct BlendShapeData {
  std::string name;
  std::vector<Vec3> deltas;  // one per vertex
};

struct Figure {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec4> colors;  // rgb, glow
  std::vector<uint32_t> indices;
  std::vector<int> regions;  // one per vertex, into regionNames
  std::vector<std::string> regionNames;
  std::vector<BlendShapeData> shapes;
};

class FigureBuilder {
 public:
  explicit FigureBuilder(std::string name);

  // Parts added from now on belong to this region ("body" until changed).
  void SetRegion(const std::string& region);
  // Detail: segments around and rings along the next parts (small parts want fewer).
  void SetDetail(int segments, int rings);

  // An ellipsoid with the given radii, turned by `rotation` (degrees about x, y, z). A squareness
  // below 1 flattens it towards a rounded box.
  void Ellipsoid(Vec3 center, Vec3 radii, const Paint& paint, Vec3 rotation = Vec3(0), float squareness = 1.f);
  // A limb from a to b, radius ra at a and rb at b, rounded at both ends.
  void Limb(Vec3 a, Vec3 b, float ra, float rb, const Paint& paint);
  // A solid of revolution along the axis from `base` towards `axis`: profile points are (distance
  // along the axis, radius), in order; the ends close at the axis. `squash` scales the radius
  // across the axis to make oval sections (for an upright lathe: along x and along z).
  void Lathe(Vec3 base, Vec3 axis, const std::vector<Vec2>& profile, const Paint& paint, Vec2 squash = Vec2(1));

  // A blend shape: moves the vertices of `region` by delta(position) at full weight.
  void AddShape(const std::string& shapeName, const std::string& region,
                const std::function<Vec3(const Vec3& position)>& delta);
  // A blend shape that moves several regions, each its own way (a limb swung about its joint,
  // the part below the next joint swung about that one as well).
  struct RegionMove {
    std::string region;
    std::function<Vec3(const Vec3& position)> delta;
  };
  void AddShape(const std::string& shapeName, const std::vector<RegionMove>& moves);

  // Moves the vertices added since `firstVertex` (a person placed beside another, a size).
  size_t vertexCount() const { return fig_.positions.size(); }
  void Transform(size_t firstVertex, const std::function<Vec3(const Vec3&)>& f);

  // The finished figure: smooth normals per part, every shape's deltas one per vertex.
  Figure Finish();

 private:
  // Rings of points around an axis; the first and last ring are single poles.
  void Surface(const std::vector<std::vector<Vec3>>& rings, const Paint& paint);
  int RegionIndex(const std::string& region);

  Figure fig_;
  int region_ = 0;
  int segments_ = 16, rings_ = 10;
};

}  // namespace murkel::figures
