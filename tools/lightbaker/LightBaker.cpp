// Tracing the bake. Texels are found by drawing each chart's triangles into its
// rectangle; the direct pass then shoots shadow rays to points on each lamp
// (soft shadows) and to the moon's disc, and each bounce gathers light over the
// hemisphere from what the previous pass left on the surfaces it hits, plus the
// sky where a ray escapes upward. Texels that sit inside other geometry (a
// floor under a wall) are found by their rays meeting back faces and are filled
// from their neighbours, as is the gutter around every chart.
#include "tools/lightbaker/LightBaker.h"

#include <embree3/rtcore.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include <sched.h>

namespace murkel::lightbaker {
namespace {

// Computes the light arriving at each chart texel and turns finished atlases into PNG bytes. Bake
// drives the work: Tracer holds the occluding geometry, RasterizeCharts lists the texels, a direct
// pass lights them, and each bounce gathers from the atlases as the pass before left them. Workers
// write only to their own texel's slot in separate arrays, and the atlases change only between
// parallel passes, so they can be read without locks. Sample patterns come from per-texel seeds,
// so the thread count does not change the result.
constexpr float kPi = 3.14159265358979f;
constexpr float kRayOffset =
    0.002f; // metres off the surface, so a ray does not hit its own face

// One point to light. Its place in the texel list is also its index into the direct, indirect and
// inside arrays of Bake.
struct Texel {
  Vec3 position;
  Vec3 normal;
  uint32_t atlasTexel; // index into the atlas
  int atlas;
  int surface;
  uint32_t seed;
};

// Each step can be undone, so different inputs give different outputs, while neighbouring inputs
// end up far apart. Zero stays zero.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Keeps the top 24 bits, as many as a float holds exactly, so the largest result is
// 16777215/16777216 and 1 is not reached.
float ToUnit(uint32_t x) {
  return static_cast<float>(x >> 8) * (1.f / 16777216.f);
}

// Reverses the bits and divides by 2^32, which spreads successive k over the unit interval: 1
// gives 0.5, 2 gives 0.25 and 3 gives 0.75.
float RadicalInverse(uint32_t bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

// The k-th of n stratified points in the unit square, shifted by the texel's
// own offset.
Vec2 Sample2D(uint32_t k, uint32_t n, uint32_t seed) {
  // With n = 4 the unshifted values are 0.125, 0.375, 0.625 and 0.875. A shift of 0.7 moves the
  // second to 1.075, which wraps to 0.075 below, so the even spacing survives.
  float a = (static_cast<float>(k) + 0.5f) / static_cast<float>(n) +
            ToUnit(Hash(seed));
  float b = RadicalInverse(k) + ToUnit(Hash(seed ^ 0x9e3779b9u));
  return {a - std::floor(a), b - std::floor(b)};
}

// Completes the unit vector n to three perpendicular axes. The helper axis changes when n is
// nearly vertical, because the cross product of two parallel vectors is zero and cannot be
// normalized.
void Basis(const Vec3 &n, Vec3 &t, Vec3 &b) {
  Vec3 up = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  t = glm::normalize(glm::cross(up, n));
  b = glm::cross(n, t);
}

// Picks a point evenly on the unit disc and lifts it onto the hemisphere: u.y = 0.25 gives radius
// 0.5 and height 0.866. Directions then come up in proportion to their cosine with n, so the
// gather can take a plain average with no cosine weight.
Vec3 CosineDirection(const Vec3 &n, const Vec2 &u) {
  Vec3 t, b;
  Basis(n, t, b);
  float phi = 2.f * kPi * u.x, r = std::sqrt(u.y);
  return glm::normalize(t * (r * std::cos(phi)) + b * (r * std::sin(phi)) +
                        n * std::sqrt(std::max(0.f, 1.f - u.y)));
}

// Even over the unit sphere, because equal slices of height have equal area. u.x = 0.5 lies on the
// equator.
Vec3 SphereOffset(const Vec2 &u) {
  float z = 1.f - 2.f * u.x, r = std::sqrt(std::max(0.f, 1.f - z * z)),
        phi = 2.f * kPi * u.y;
  return {r * std::cos(phi), z, r * std::sin(phi)};
}

Vec3 ToVec3(const Color &c) { return {c.r, c.g, c.b}; }

// Runs f(i) for i in [0, n) on `threads` threads, in chunks handed out in
// order.
void ParallelFor(size_t n, int threads,
                 const std::function<void(size_t, size_t)> &f) {
  // Each fetch_add hands a range to one thread only. For n = 600 the ranges are 0-256, 256-512 and
  // 512-600; the next start, 768, ends the loop.
  std::atomic<size_t> next{0};
  const size_t chunk = 256;
  auto work = [&] {
    for (;;) {
      size_t begin = next.fetch_add(chunk);
      if (begin >= n)
        return;
      f(begin, std::min(n, begin + chunk));
    }
  };
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread works too; with one thread or fewer everything
  // runs on the caller.
  for (int t = 1; t < threads; ++t)
    pool.emplace_back(work);
  work();
  // The workers hold references to locals of this function, so it must not return before they are
  // done.
  for (auto &t : pool)
    t.join();
}

// Runs f(i, texel, rays) for every texel on `threads` threads; f adds the rays
// it cast to `rays`.
template <class F>
void ForEachTexel(const std::vector<Texel> &texels, int threads,
                  std::atomic<long long> &rays, F f) {
  ParallelFor(texels.size(), threads, [&](size_t begin, size_t end) {
    // Counted locally and added once per chunk, so threads do not contend for the shared counter
    // at each ray.
    long long count = 0;
    for (size_t i = begin; i < end; ++i)
      f(i, texels[i], count);
    rays += count;
  });
}

// Owns the Embree device and scene. All geometry is added and committed in the constructor;
// afterwards the const queries can run from many threads at once. Check ok() before the first
// query.
class Tracer {
public:
  Tracer(const BakeScene &scene, std::string &error) : scene_(scene) {
    device_ = rtcNewDevice(nullptr);
    if (!device_) {
      error = "Embree cannot start a device (error " +
              std::to_string(rtcGetDeviceError(nullptr)) + ")";
      return;
    }
    rtc_ = rtcNewScene(device_);
    rtcSetSceneBuildQuality(rtc_, RTC_BUILD_QUALITY_HIGH);
    for (size_t i = 0; i < scene.surfaces.size(); ++i) {
      const BakeSurface &s = scene.surfaces[i];
      // Skipped surfaces make Embree's geometry ids differ from surface indices, which is why
      // geometrySurface_ exists. If surface 1 of three is transparent and the ids handed out are 0
      // and 1, they map to surfaces 0 and 2.
      if (!s.occludes || s.indices.size() < 3)
        continue;
      RTCGeometry g = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
      auto *v = static_cast<float *>(rtcSetNewGeometryBuffer(
          g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float),
          s.positions.size()));
      for (size_t k = 0; k < s.positions.size(); ++k) {
        v[k * 3] = s.positions[k].x;
        v[k * 3 + 1] = s.positions[k].y;
        v[k * 3 + 2] = s.positions[k].z;
      }
      auto *idx = static_cast<unsigned *>(
          rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                  3 * sizeof(unsigned), s.indices.size() / 3));
      // Integer division drops an incomplete last triangle, matching the buffer allocated above: 7
      // indices copy 6.
      for (size_t k = 0; k < s.indices.size() / 3 * 3; ++k)
        idx[k] = s.indices[k];
      rtcCommitGeometry(g);
      unsigned id = rtcAttachGeometry(rtc_, g);
      // The scene keeps its own reference after attaching, so this gives up ours and leaves the
      // scene as the owner.
      rtcReleaseGeometry(g);
      if (geometrySurface_.size() <= id)
        geometrySurface_.resize(id + 1, -1);
      geometrySurface_[id] = static_cast<int>(i);
    }
    // Builds the search structure; queries are valid only after this.
    rtcCommitScene(rtc_);
  }
  // Also runs after a failed start, when both handles are null.
  ~Tracer() {
    if (rtc_)
      rtcReleaseScene(rtc_);
    if (device_)
      rtcReleaseDevice(device_);
  }
  bool ok() const { return rtc_ != nullptr; }

  // True when something lies along dir within distance, which may be infinite. Any hit will do, so
  // this is cheaper than Intersect, which has to find the nearest.
  bool Occluded(const Vec3 &from, const Vec3 &dir, float distance) const {
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    RTCRay r{};
    r.org_x = from.x, r.org_y = from.y, r.org_z = from.z;
    r.dir_x = dir.x, r.dir_y = dir.y, r.dir_z = dir.z;
    // Zero works because callers lift the start point off the surface by kRayOffset.
    r.tnear = 0;
    r.tfar = distance;
    r.mask = 0xffffffffu;
    rtcOccluded1(rtc_, &ctx, &r);
    // Embree reports a hit by setting tfar to minus infinity.
    return r.tfar < 0;
  }

  // prim is the triangle's number in the surface's index list. u and v weigh its second and third
  // vertex; the first gets 1 - u - v.
  struct Hit {
    int surface = -1;
    unsigned prim = 0;
    float u = 0, v = 0, distance = 0;
  };
  bool Intersect(const Vec3 &from, const Vec3 &dir, Hit &hit) const {
    RTCIntersectContext ctx;
    rtcInitIntersectContext(&ctx);
    RTCRayHit rh{};
    rh.ray.org_x = from.x, rh.ray.org_y = from.y, rh.ray.org_z = from.z;
    rh.ray.dir_x = dir.x, rh.ray.dir_y = dir.y, rh.ray.dir_z = dir.z;
    rh.ray.tnear = 0;
    rh.ray.tfar = std::numeric_limits<float>::infinity();
    rh.ray.mask = 0xffffffffu;
    // Has to be set before the call: Embree leaves it alone on a miss, and that is how a miss is
    // told from a hit.
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(rtc_, &ctx, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID)
      return false;
    hit.surface = geometrySurface_[rh.hit.geomID];
    hit.prim = rh.hit.primID;
    hit.u = rh.hit.u;
    hit.v = rh.hit.v;
    hit.distance = rh.ray.tfar;
    return true;
  }

private:
  [[maybe_unused]] const BakeScene &scene_;  // kept for the bake's lifetime
  RTCDevice device_ = nullptr;
  RTCScene rtc_ = nullptr;
  std::vector<int> geometrySurface_;
};

// The texels of every chart: each triangle drawn into its chart's rectangle,
// texel centres inside.
std::vector<Texel> RasterizeCharts(const BakeScene &scene,
                                   const ChartLayout &layout,
                                   std::vector<BakedAtlas> &atlases) {
  std::vector<Texel> texels;
  const int size = layout.atlasSize;
  const float fs = static_cast<float>(size);
  for (const Chart &c : layout.charts) {
    const BakeSurface &s = scene.surfaces[static_cast<size_t>(c.surface)];
    BakedAtlas &atlas = atlases[static_cast<size_t>(c.atlas)];
    Vec4 so = c.scaleOffset(size);
    // Mesh coordinates to atlas texels. In a chart 48 texels wide that starts at x = 2, u = 0.5
    // lands at 0.5 * 48 + 2 = 26.
    auto texelPos = [&](uint32_t i) {
      return Vec2(s.lightmapUVs[i].x * so.x + so.z,
                  s.lightmapUVs[i].y * so.y + so.w) *
             fs;
    };
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
      uint32_t i0 = s.indices[t], i1 = s.indices[t + 1], i2 = s.indices[t + 2];
      Vec2 a = texelPos(i0), b = texelPos(i1), d = texelPos(i2);
      // Twice the signed area. The sign is kept, so the weights below come out positive inside the
      // triangle for either winding.
      float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
      if (std::fabs(area) < 1e-9f)
        continue;
      // The triangle's bounding box, cut to the chart's rectangle so that nothing is drawn into
      // the gutter or another chart.
      int x0 = std::max(
          c.x, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))));
      int x1 = std::min(c.x + c.width - 1,
                        static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))));
      int y0 = std::max(
          c.y, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))));
      int y1 = std::min(c.y + c.height - 1,
                        static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          // The weight of a corner is the area of the triangle formed by the point and the two
          // other corners, as a share of the whole.
          float w0 =
              ((b.x - p.x) * (d.y - p.y) - (d.x - p.x) * (b.y - p.y)) / area;
          float w1 =
              ((d.x - p.x) * (a.y - p.y) - (a.x - p.x) * (d.y - p.y)) / area;
          float w2 = 1.f - w0 - w1;
          // The small tolerance keeps rounding from dropping a texel whose centre lies on an edge
          // shared by two triangles.
          if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f)
            continue;
          auto at = static_cast<uint32_t>(y * size + x);
          // The first triangle to cover a texel keeps it. Each atlas texel is thus listed at most
          // once, which the reverse lookup in Bake depends on.
          if (atlas.valid[at])
            continue;
          atlas.valid[at] = 1;
          Vec3 n = s.normals[i0] * w0 + s.normals[i1] * w1 + s.normals[i2] * w2;
          float len = glm::length(n);
          // The seed comes from the atlas position alone, so a texel repeats its pattern on every
          // run.
          texels.push_back(
              {s.positions[i0] * w0 + s.positions[i1] * w1 +
                   s.positions[i2] * w2,
               len > 0 ? n / len : Vec3(0, 1, 0), at, c.atlas, c.surface,
               Hash(at * 16u + static_cast<uint32_t>(c.atlas) + 0x51ed27u)});
        }
    }
  }
  return texels;
}

// Fills every texel of a chart's rectangle and gutter that lies on no surface
// (or inside other geometry) from the average of its filled neighbours, ring by
// ring.
void FillFromNeighbours(const ChartLayout &layout, int gutter,
                        std::vector<BakedAtlas> &atlases,
                        std::vector<std::vector<uint8_t>> &good) {
  // The gutter passed in must not exceed the one used for packing, or the filled areas of
  // neighbouring charts would overlap.
  const int size = layout.atlasSize;
  for (const Chart &c : layout.charts) {
    BakedAtlas &a = atlases[static_cast<size_t>(c.atlas)];
    std::vector<uint8_t> &ok = good[static_cast<size_t>(c.atlas)];
    int x0 = std::max(0, c.x - gutter), y0 = std::max(0, c.y - gutter);
    int x1 = std::min(size - 1, c.x + c.width - 1 + gutter),
        y1 = std::min(size - 1, c.y + c.height - 1 + gutter);
    for (int pass = 0; pass < 64; ++pass) {
      // New values wait here until the pass is over. Written at once, they would feed the next
      // texel in the same pass and smear light along the scan direction. With one good texel
      // followed by two empty ones, pass one fills the first and pass two the second.
      std::vector<std::pair<uint32_t, Vec3>> filled;
      bool missing = false;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          auto at = static_cast<uint32_t>(y * size + x);
          if (ok[at])
            continue;
          Vec3 sum(0);
          int n = 0;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              int nx = x + dx, ny = y + dy;
              // Neighbours outside this chart's area are ignored, so no light bleeds in from
              // another chart.
              if ((dx == 0 && dy == 0) || nx < x0 || ny < y0 || nx > x1 ||
                  ny > y1)
                continue;
              auto nat = static_cast<uint32_t>(ny * size + nx);
              if (ok[nat])
                sum += a.light[nat], ++n;
            }
          if (n)
            filled.push_back({at, sum / static_cast<float>(n)});
          else
            missing = true;
        }
      for (auto &[at, v] : filled) {
        a.light[at] = v;
        ok[at] = 1;
        a.valid[at] = 1;
      }
      // Stops when everything is filled, or when a pass fills nothing, as for a chart without a
      // single good texel.
      if (!missing || filled.empty())
        break;
    }
  }
}

// Indirect light changes slowly over a surface while its sampling noise does
// not: each texel takes the mean of its neighbours within two texels on the
// same face (same surface, same facing) that lie outside other geometry.
std::vector<Vec3> SmoothIndirect(
    const std::vector<Texel> &texels, const std::vector<Vec3> &indirect,
    const std::vector<uint8_t> &inside,
    const std::vector<std::vector<int32_t>> &texelAt, int size, int threads) {
  // A separate output, so each mean is taken from unsmoothed values whatever order the threads run
  // in.
  std::vector<Vec3> out(indirect.size());
  ParallelFor(texels.size(), threads, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      const Texel &t = texels[i];
      const std::vector<int32_t> &at = texelAt[static_cast<size_t>(t.atlas)];
      int x = static_cast<int>(t.atlasTexel % static_cast<uint32_t>(size)),
          y = static_cast<int>(t.atlasTexel / static_cast<uint32_t>(size));
      Vec3 sum(0);
      int n = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= size || ny >= size)
            continue;
          int32_t j = at[static_cast<size_t>(ny * size + nx)];
          // Negative means that no surface covers this atlas texel.
          if (j < 0 || inside[static_cast<size_t>(j)])
            continue;
          const Texel &o = texels[static_cast<size_t>(j)];
          // A dot product of 0.95 allows about 18 degrees between normals, so light does not blend
          // around the edge of a box.
          if (o.surface != t.surface || glm::dot(o.normal, t.normal) < 0.95f)
            continue;
          sum += indirect[static_cast<size_t>(j)];
          ++n;
        }
      // The texel itself is among the candidates. One that lies inside geometry takes the mean of
      // its usable neighbours, or keeps its own value if there are none.
      out[i] = n ? sum / static_cast<float>(n) : indirect[i];
    }
  });
  return out;
}

} // namespace

int AvailableThreads() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A bake run under taskset gets the cores it was given, not the machine's.
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the count is unknown, and callers need at least one.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The layout must have been made from this same scene, because its charts refer to surfaces by
// index. Returns false only when the tracer cannot start, and then leaves out as it was.
bool Bake(const BakeScene &scene, const ChartLayout &layout,
          const BakeSettings &settings, std::vector<BakedAtlas> &out,
          BakeStats &stats, std::string &error) {
  stats = {};
  Tracer tracer(scene, error);
  if (!tracer.ok())
    return false;
  const int size = layout.atlasSize;
  out.assign(static_cast<size_t>(layout.atlasCount), BakedAtlas{});
  for (BakedAtlas &a : out) {
    a.size = size;
    a.light.assign(static_cast<size_t>(size) * static_cast<size_t>(size),
                   Vec3(0));
    a.valid.assign(a.light.size(), 0);
  }
  std::vector<Texel> texels = RasterizeCharts(scene, layout, out);
  stats.texels = static_cast<long long>(texels.size());
  stats.minTexelsPerMetre = std::numeric_limits<float>::max();
  for (const Chart &c : layout.charts) {
    stats.minTexelsPerMetre =
        std::min(stats.minTexelsPerMetre, c.texelsPerMetre);
    stats.maxTexelsPerMetre =
        std::max(stats.maxTexelsPerMetre, c.texelsPerMetre);
  }
  const int threads =
      settings.threads > 0 ? settings.threads : AvailableThreads();
  // Reverse lookup from atlas position to index in texels, with -1 where there is none;
  // SmoothIndirect uses it to find neighbours.
  std::vector<std::vector<int32_t>> texelAt(
      out.size(),
      std::vector<int32_t>(
          static_cast<size_t>(size) * static_cast<size_t>(size), -1));
  for (size_t i = 0; i < texels.size(); ++i)
    texelAt[static_cast<size_t>(texels[i].atlas)][texels[i].atlasTexel] =
        static_cast<int32_t>(i);
  // Surfaces without a chart stay at -1, which the gather checks before it reads an atlas.
  std::vector<int> chartOfSurface(scene.surfaces.size(), -1);
  for (size_t i = 0; i < layout.charts.size(); ++i)
    chartOfSurface[static_cast<size_t>(layout.charts[i].surface)] =
        static_cast<int>(i);
  std::atomic<long long> rays{0};

  // Direct light.
  std::vector<Vec3> direct(texels.size(), Vec3(0));
  const auto shadowN =
      static_cast<uint32_t>(std::max(1, settings.shadowSamples));
  ForEachTexel(
      texels, threads, rays, [&](size_t i, const Texel &t, long long &count) {
        Vec3 from = t.position + t.normal * kRayOffset;
        Vec3 sum(0);
        for (size_t li = 0; li < scene.lights.size(); ++li) {
          const BakeLight &l = scene.lights[li];
          Vec3 radiance = ToVec3(l.color) * l.intensity;
          float unshadowed = 0;
          if (l.kind == BakeLight::Kind::Directional) {
            unshadowed = std::max(0.f, glm::dot(t.normal, -l.forward));
          } else {
            // As the real-time shader lights: a smooth fall-off to nothing at
            // the range.
            Vec3 d = l.position - t.position;
            float dist = glm::length(d);
            // The lower bound also protects the division by dist that follows.
            if (dist >= l.range || dist < 1e-4f)
              continue;
            float ndl = glm::dot(t.normal, d / dist);
            if (ndl <= 0)
              continue;
            // At half the range r is 0.5 and f is 0.75, so 0.5625 of the light remains.
            float r = dist / l.range, f = std::clamp(1.f - r * r, 0.f, 1.f);
            unshadowed = ndl * f * f;
            if (l.kind == BakeLight::Kind::Spot) {
              // spotAngle is the full cone. For 60 degrees light is full up to 24 degrees off the
              // axis and fades to nothing at 30, linearly in the cosine.
              float half =
                  std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * math::kDeg2Rad;
              float outer = std::cos(half), inner = std::cos(half * 0.8f);
              unshadowed *=
                  std::clamp((glm::dot(-d / dist, l.forward) - outer) /
                                 std::max(inner - outer, 1e-4f),
                             0.f, 1.f);
            }
          }
          // Lights that cannot contribute cost no shadow rays.
          if (unshadowed <= 0)
            continue;
          int visible = 0;
          for (uint32_t k = 0; k < shadowN; ++k) {
            // The light's index enters the seed, so two lights do not share one pattern at the
            // same texel.
            Vec2 u = Sample2D(k, shadowN,
                              t.seed ^ Hash(static_cast<uint32_t>(li) + 17u));
            Vec3 dir;
            float dist;
            if (l.kind == BakeLight::Kind::Directional) {
              Vec3 tb, bb;
              Vec3 toward = -l.forward;
              Basis(toward, tb, bb);
              // moonSpread is the disc's angular radius in degrees. The square root spreads the
              // points evenly over the disc instead of crowding them at its centre.
              float spread = std::tan(settings.moonSpread * math::kDeg2Rad) *
                             std::sqrt(u.x);
              float phi = 2.f * kPi * u.y;
              dir = glm::normalize(
                  toward + (tb * std::cos(phi) + bb * std::sin(phi)) * spread);
              dist = std::numeric_limits<float>::infinity();
            } else {
              // Each ray aims at another point on the lamp's sphere, so a partly hidden lamp gives
              // a partial shadow.
              Vec3 target = l.position + SphereOffset(u) * settings.lampRadius;
              Vec3 d = target - from;
              dist = glm::length(d);
              dir = d / dist;
              dist -= settings.lampRadius *
                      0.5f; // a ray that reaches the lamp's glow is lit
            }
            ++count;
            if (!tracer.Occluded(from, dir, dist))
              ++visible;
          }
          // With 12 of 16 rays getting through, three quarters of the unshadowed light is kept.
          sum += radiance * (unshadowed * static_cast<float>(visible) /
                             static_cast<float>(shadowN));
        }
        direct[i] = sum;
      });

  // Bounces: each gathers from the light the previous pass left on the
  // surfaces.
  std::vector<std::vector<uint8_t>> good(out.size());
  // Starts from the texels that were drawn; gaps and gutters are still unset and get filled.
  for (size_t a = 0; a < out.size(); ++a)
    good[a] = out[a].valid;
  // Bytes rather than bool, because threads write neighbouring entries at the same time and
  // vector<bool> would pack them into shared words.
  std::vector<uint8_t> inside(texels.size(), 0);
  // The first bounce reads direct light from the atlases, so it has to be there, gaps filled,
  // before the loop starts.
  for (size_t i = 0; i < texels.size(); ++i)
    out[static_cast<size_t>(texels[i].atlas)].light[texels[i].atlasTexel] =
        direct[i];
  FillFromNeighbours(layout, settings.charts.gutter, out, good);
  std::vector<Vec3> indirect(texels.size(), Vec3(0));
  const Vec3 sky = ToVec3(settings.skyIrradiance);
  // At least one gather runs even when bounces is 0, since the first pass also finds the texels
  // inside geometry.
  for (int bounce = 0; bounce < std::max(1, settings.bounces); ++bounce) {
    // Later bounces carry less light and need fewer rays.
    const auto gatherN = static_cast<uint32_t>(std::max(
        1, bounce == 0 ? settings.gatherSamples : settings.gatherSamples / 2));
    std::vector<Vec3> next(texels.size(), Vec3(0));
    ForEachTexel(
        texels, threads, rays, [&](size_t i, const Texel &t, long long &count) {
          Vec3 from = t.position + t.normal * kRayOffset;
          Vec3 sum(0);
          // Hits on the far side of a face. In the first pass a texel counts as inside when these
          // exceed a quarter of its rays: 17 of 64 is enough, 16 is not.
          uint32_t backFaces = 0;
          for (uint32_t k = 0; k < gatherN; ++k) {
            Vec3 dir = CosineDirection(
                t.normal,
                Sample2D(k, gatherN,
                         t.seed ^ Hash(0xb0u + static_cast<uint32_t>(bounce))));
            Tracer::Hit hit;
            ++count;
            // A ray that escapes level or downward brings no light, but still counts in the
            // average.
            if (!tracer.Intersect(from, dir, hit)) {
              if (dir.y > 0)
                sum += sky;
              continue;
            }
            const BakeSurface &s =
                scene.surfaces[static_cast<size_t>(hit.surface)];
            uint32_t i0 = s.indices[hit.prim * 3],
                     i1 = s.indices[hit.prim * 3 + 1],
                     i2 = s.indices[hit.prim * 3 + 2];
            float w0 = 1.f - hit.u - hit.v;
            Vec3 n = s.normals[i0] * w0 + s.normals[i1] * hit.u +
                     s.normals[i2] * hit.v;
            // The normal points along the ray, so the face was met from behind and adds no light.
            if (glm::dot(n, dir) > 0) {
              ++backFaces;
              continue;
            }
            Vec3 albedo = ToVec3(s.albedo);
            Vec3 arriving(0);
            int ci = chartOfSurface[static_cast<size_t>(hit.surface)];
            if (ci >= 0) {
              const Chart &c = layout.charts[static_cast<size_t>(ci)];
              Vec2 uv = s.lightmapUVs[i0] * w0 + s.lightmapUVs[i1] * hit.u +
                        s.lightmapUVs[i2] * hit.v;
              Vec4 so = c.scaleOffset(size);
              // A coordinate of exactly 1 would land one texel past the chart, in the gutter; the
              // clamp keeps it on the last texel.
              int x = std::clamp(static_cast<int>((uv.x * so.x + so.z) *
                                                  static_cast<float>(size)),
                                 c.x, c.x + c.width - 1);
              int y = std::clamp(static_cast<int>((uv.y * so.y + so.w) *
                                                  static_cast<float>(size)),
                                 c.y, c.y + c.height - 1);
              arriving = out[static_cast<size_t>(c.atlas)]
                             .light[static_cast<size_t>(y * size + x)];
            }
            // Atlas values are light arriving, so the usual division by pi for diffuse reflection
            // cancels against the pi of the cosine-weighted average. Emission is light leaving and
            // has no such division, so it needs the factor. A surface without a chart adds its
            // emission only.
            sum += albedo * arriving + ToVec3(s.emission) * kPi;
          }
          next[i] = sum / static_cast<float>(gatherN);
          // Most rays leaving through the inside of a box: the texel lies
          // within other geometry.
          if (bounce == 0)
            inside[i] = backFaces * 4 > gatherN;
        });
    indirect = SmoothIndirect(texels, next, inside, texelAt, size, threads);
    // All flags are cleared, those of the gutters too, so that they are refilled from the new
    // light and do not keep the previous pass's values.
    for (size_t a = 0; a < out.size(); ++a)
      std::fill(good[a].begin(), good[a].end(), 0);
    for (size_t i = 0; i < texels.size(); ++i) {
      BakedAtlas &a = out[static_cast<size_t>(texels[i].atlas)];
      // The newest gather replaces the old one instead of being added to it, because the atlas it
      // read already held the earlier bounces. In a closed room with albedo 0.5 and direct light 1
      // everywhere, the texels go from 1 to 1.5, then 1.75, toward 2.
      a.light[texels[i].atlasTexel] = direct[i] + indirect[i];
      good[static_cast<size_t>(texels[i].atlas)][texels[i].atlasTexel] =
          inside[i] ? 0 : 1;
    }
    // Runs inside the loop because the next bounce may read filled texels, and so the last pass
    // also leaves complete gutters.
    FillFromNeighbours(layout, settings.charts.gutter, out, good);
  }
  for (uint8_t v : inside)
    stats.insideTexels += v;
  stats.rays = rays.load();
  return true;
}

std::string EncodeAtlasPng(const BakedAtlas &atlas) {
  const int size = atlas.size;
  std::vector<uint8_t> rgb(
      static_cast<size_t>(size) * static_cast<size_t>(size) * 3, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      auto at = static_cast<size_t>(y * size + x);
      // Image rows go top first; ours go bottom first.
      size_t dst =
          (static_cast<size_t>(size - 1 - y) * static_cast<size_t>(size) +
           static_cast<size_t>(x)) *
          3;
      const Vec3 &v = atlas.light[at];
      // Light above 1 is cut to 255. Adding 0.5 makes the cast round to nearest: 0.5 becomes 128.
      for (int k = 0; k < 3; ++k)
        rgb[dst + static_cast<size_t>(k)] =
            static_cast<uint8_t>(std::clamp(v[k] * 255.f + 0.5f, 0.f, 255.f));
    }
  std::string png;
  // The writer passes its output to the callback, which appends it to png through the context
  // pointer. The last argument is the row length in bytes, three per texel with no padding.
  stbi_write_png_to_func(
      [](void *context, void *data, int n) {
        static_cast<std::string *>(context)->append(
            static_cast<const char *>(data), static_cast<size_t>(n));
      },
      &png, size, size, 3, rgb.data(), size * 3);
  return png;
}

} // namespace murkel::lightbaker
