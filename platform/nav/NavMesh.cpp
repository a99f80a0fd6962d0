/*
 * Bakes level triangles into a tiled Detour navigation mesh, answers path and nearest-point
 * queries on it, and rebuilds tiles when obstacles change. A bake sorts triangles into tiles,
 * rasterises them into layers on worker threads, hands the layers to a tile cache, then makes
 * polygons from them in parallel and adds those to the mesh on the calling thread. The finished
 * set replaces the old one only at the end, so queries see a whole mesh or none. Obstacle calls
 * only queue requests, which take effect in UpdateObstacles. The version counter goes up whenever
 * the mesh is cleared, baked or updated.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshDetour.h"

namespace murkel {

namespace {

// Further walkable layers stacked in one tile are dropped, so a tile with 40 of them keeps the
// first 32.
constexpr int kMaxLayersPerTile = 32;
constexpr int kQueryNodes = 4096;
constexpr int kMaxObstacles = 1024;
constexpr float kPathCostScale = 0.8f;
// A request touches at most 8 tiles and the tile cache rebuilds at most 64 per batch, so obstacle
// changes are flushed in groups of eight.
constexpr int kMaxRequestsPerBatch = 8;

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds up for values between powers; the bake passes a power of two, so 128 gives exactly 7.
unsigned Log2(unsigned v) {
  unsigned r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// One tile's compressed layers, made on a worker thread and handed to the tile cache afterwards.
struct TileLayers {
  // Buffers come from Detour's allocator and are owned here until the tile cache takes them, so
  // each must end in dtFree or in the cache.
  std::vector<std::pair<unsigned char*, int>> layers;
  bool failed = false;
};

// Filled before the workers start and only read by them, which is why they share it without a
// lock.
struct BakeInput {
  const NavGeometry* geometry = nullptr;
  std::vector<unsigned char> areas;          // per triangle
  std::vector<std::vector<int>> tileTris;    // triangle indices per tile
  rcConfig cfg{};
  int tilesX = 0, tilesZ = 0;
};

// Voxelises one tile and compresses its walkable layers into `out`. A tile without triangles
// returns at once with no layers and no failure. Recast objects are local to the call, so tiles
// can run side by side.
void RasterizeTile(const BakeInput& in, NavCopyCompressor& comp, int tx, int tz, TileLayers& out) {
  const std::vector<int>& tris = in.tileTris[static_cast<size_t>(tz * in.tilesX + tx)];
  if (tris.empty()) return;
  rcContext ctx(false);
  rcConfig cfg = in.cfg;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The tile's box grows by the border on all four sides, so erosion near an edge sees the
  // neighbour's geometry and adjacent tiles agree. With tileSize 64, cs 0.25 and a border of 5
  // cells, tile 1 covers 16 to 32 from the origin, widened to 14.75 and 33.25.
  cfg.bmin[0] = in.cfg.bmin[0] + static_cast<float>(tx) * tileWorld - border;
  cfg.bmin[2] = in.cfg.bmin[2] + static_cast<float>(tz) * tileWorld - border;
  cfg.bmax[0] = in.cfg.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
  cfg.bmax[2] = in.cfg.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

  std::vector<int> indices;
  std::vector<unsigned char> areas;
  indices.reserve(tris.size() * 3);
  areas.reserve(tris.size());
  // Triangles keep their indices into the full vertex array, so only indices and areas are
  // gathered per tile. The two lists must stay in the same order.
  for (int t : tris) {
    const int* src = &in.geometry->indices[static_cast<size_t>(t) * 3];
    indices.insert(indices.end(), src, src + 3);
    areas.push_back(in.areas[static_cast<size_t>(t)]);
  }

  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* chf = rcAllocCompactHeightfield();
  rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
  bool ok = solid && chf && lset &&
            rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
            rcRasterizeTriangles(&ctx, &in.geometry->vertices[0].x, static_cast<int>(in.geometry->vertices.size()),
                                 indices.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                                 cfg.walkableClimb);
  if (ok) {
    // The order matters: this filter can make a span walkable again when it is a small step above
    // a walkable one, so running it after the ledge filter would undo some of that filter's work.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    // Erosion pulls walkable ground back from walls by the agent's radius and must come before the
    // layers are built, since they copy the eroded areas.
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
         rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) &&
         rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
  }
  if (ok) {
    for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
      const rcHeightfieldLayer& layer = lset->layers[i];
      dtTileCacheLayerHeader header{};
      header.magic = DT_TILECACHE_MAGIC;
      header.version = DT_TILECACHE_VERSION;
      // Detour calls the second horizontal tile axis y, which is the world's z here.
      header.tx = tx;
      header.ty = tz;
      header.tlayer = i;
      std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
      std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
      header.width = static_cast<unsigned char>(layer.width);
      header.height = static_cast<unsigned char>(layer.height);
      header.minx = static_cast<unsigned char>(layer.minx);
      header.maxx = static_cast<unsigned char>(layer.maxx);
      header.miny = static_cast<unsigned char>(layer.miny);
      header.maxy = static_cast<unsigned char>(layer.maxy);
      header.hmin = static_cast<unsigned short>(layer.hmin);
      header.hmax = static_cast<unsigned short>(layer.hmax);
      unsigned char* data = nullptr;
      int size = 0;
      // A failure stops the loop, but layers already made stay in `out` and the caller frees them.
      if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
        ok = false;
        break;
      }
      out.layers.emplace_back(data, size);
    }
  }
  out.failed = !ok;
  // Reached on success and failure alike; the free functions accept null from a failed allocation.
  rcFreeHeightfieldLayerSet(lset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(solid);
}

// The polygons of one tile-cache layer, made exactly as dtTileCache::buildNavMeshTile makes them
// (there are no obstacles yet), but free of the cache so that layers can be built side by side.
struct LayerPolygons {
  // Null with `failed` false means that the layer had nothing to walk on.
  unsigned char* data = nullptr;
  int size = 0;
  bool failed = false;
};

// Runs decompression, regions, contours and polygons in turn, each step using the previous result
// and the first failure skipping the rest. The allocator is local, so threads share no scratch
// memory. On success `out.data` belongs to the caller until the nav mesh takes it.
void BuildLayerPolygons(const dtTileCacheParams& p, dtTileCacheCompressor& comp, dtTileCacheMeshProcess& process,
                        const std::pair<unsigned char*, int>& compressed, LayerPolygons& out) {
  dtTileCacheAlloc alloc;
  dtTileCacheLayer* layer = nullptr;
  dtTileCacheContourSet* contours = nullptr;
  dtTileCachePolyMesh* polys = nullptr;
  // Climb in whole height cells, rounded down: 0.4 with cells of 0.15 gives 2.
  const int climb = static_cast<int>(p.walkableClimb / p.ch);
  bool ok = dtStatusSucceed(dtDecompressTileCacheLayer(&alloc, &comp, compressed.first, compressed.second, &layer)) &&
            dtStatusSucceed(dtBuildTileCacheRegions(&alloc, *layer, climb)) &&
            (contours = dtAllocTileCacheContourSet(&alloc)) != nullptr &&
            dtStatusSucceed(dtBuildTileCacheContours(&alloc, *layer, climb, p.maxSimplificationError, *contours)) &&
            (polys = dtAllocTileCachePolyMesh(&alloc)) != nullptr &&
            dtStatusSucceed(dtBuildTileCachePolyMesh(&alloc, *contours, *polys));
  if (ok && polys->npolys > 0) {
    // The header sits uncompressed at the front of the blob, so tile coordinates and bounds can be
    // read from it directly.
    const auto* header = reinterpret_cast<const dtTileCacheLayerHeader*>(compressed.first);
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = p.walkableHeight;
    params.walkableRadius = p.walkableRadius;
    params.walkableClimb = p.walkableClimb;
    params.tileX = header->tx;
    params.tileY = header->ty;
    params.tileLayer = header->tlayer;
    params.cs = p.cs;
    params.ch = p.ch;
    params.buildBvTree = false;
    std::memcpy(params.bmin, header->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, header->bmax, sizeof params.bmax);
    // Must run before the mesh data is created, because that copies the areas and flags into the
    // tile.
    process.process(&params, polys->areas, polys->flags);
    ok = dtCreateNavMeshData(&params, &out.data, &out.size);
  }
  out.failed = !ok;
  dtFreeTileCachePolyMesh(&alloc, polys);
  dtFreeTileCacheContourSet(&alloc, contours);
  dtFreeTileCacheLayer(&alloc, layer);
}

}  // namespace

// --- Detour glue -----------------------------------------------------------------------------------

dtStatus NavCopyCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                     const int maxCompressedSize, int* compressedSize) {
  // Compression is a plain copy: layers take more memory, but rebuilding a tile costs no
  // unpacking. Neither method keeps state, so the bake's threads share one compressor.
  if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
  *compressedSize = bufferSize;
  return DT_SUCCESS;
}

dtStatus NavCopyCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                       unsigned char* buffer, const int maxBufferSize, int* bufferSize) {
  if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
  std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
  *bufferSize = compressedSize;
  return DT_SUCCESS;
}

// Gives every polygon area 0 and the walk flag. The query filter set up in Build includes that
// flag and prices area 0, so the two must change together. It runs during the bake and again when
// the tile cache rebuilds a tile.
void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  for (int i = 0; i < params->polyCount; ++i) {
    polyAreas[i] = 0;
    polyFlags[i] = kNavWalkFlag;
  }
}

// The query goes first, as it points into the nav mesh. The tile cache frees the layers it was
// given, and the mesh frees its tiles.
NavMesh::Detour::~Detour() {
  dtFreeNavMeshQuery(query);
  dtFreeTileCache(tileCache);
  dtFreeNavMesh(navMesh);
}

// Finds the closest walkable polygon within a box around `p`. Detour reports success with a zero
// reference when the box holds none, so both are checked; `nearest` is meaningful only when this
// returns true.
bool NavMesh::Detour::Nearest(const Vec3& p, const Vec3& halfExtents, dtPolyRef& ref, Vec3& nearest) const {
  ref = 0;
  if (dtStatusFailed(query->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, &nearest.x)) || ref == 0) return false;
  return true;
}

// --- NavMesh ---------------------------------------------------------------------------------------

float NavPath::Length() const {
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
  return total;
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::isBuilt() const { return detour_ != nullptr; }

// The version changes even if nothing was built, so callers comparing it notice that their paths
// are stale.
void NavMesh::Clear() {
  detour_.reset();
  obstaclesChanged_ = false;
  ++version_;
}

// Drops the old mesh first, so any failure leaves no mesh and a reason in `error`. Empty geometry
// is not an error: it gives a single tile without polygons.
bool NavMesh::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::string& error) {
  Clear();
  settings_ = settings;
  if (std::string problem = settings.Problem(); !problem.empty()) {
    error = "NavMeshSettings: " + problem;
    return false;
  }
  const size_t triCount = geometry.triangleCount();
  // Checked once here because the code below and Recast index the vertices directly. Indices left
  // over after the last full triangle are ignored.
  for (size_t i = 0; i < triCount * 3; ++i)
    if (geometry.indices[i] < 0 || static_cast<size_t>(geometry.indices[i]) >= geometry.vertices.size()) {
      error = "navigation geometry: triangle " + std::to_string(i / 3) + " refers to vertex " +
              std::to_string(geometry.indices[i]) + " of " + std::to_string(geometry.vertices.size());
      return false;
    }

  auto start = std::chrono::steady_clock::now();
  auto detour = std::make_unique<Detour>();

  BakeInput in;
  in.geometry = &geometry;
  rcConfig& cfg = in.cfg;
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  // Rounding favours clearance: height and radius go up, climb goes down. With cells 0.15 high, an
  // agent of 2 needs 14 cells, and a climb of 0.4 allows 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = settings.tileSize;
  // The extra 3 cells give room beyond the eroded radius. A radius of 0.5 with cells of 0.25 is 2
  // cells, so the border is 5 and a 64-cell tile is rasterised as 74.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // Keeps layer sizes within the single bytes that the tile header has for them.
  if (cfg.width > 255) {
    error = "NavMeshSettings: tileSize " + std::to_string(cfg.tileSize) + " plus the agent's border of " +
            std::to_string(cfg.borderSize) + " cells exceeds 255 cells";
    return false;
  }

  // Bounds, and walkable triangles: the slope test uses |normal.y| so that either winding of an
  // upward face counts (closed solids keep their underside buried in their own spans).
  Vec3 bmin(0), bmax(0);
  if (!geometry.vertices.empty()) {
    bmin = bmax = geometry.vertices[0];
    for (const Vec3& v : geometry.vertices) {
      bmin = glm::min(bmin, v);
      bmax = glm::max(bmax, v);
    }
  }
  const float walkableCos = std::cos(settings.agentMaxSlope * math::kDeg2Rad);
  in.areas.resize(triCount);
  for (size_t t = 0; t < triCount; ++t) {
    const Vec3& a = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])];
    const Vec3& b = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 1])];
    const Vec3& c = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + 2])];
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The normal is not normalised, so the limit is scaled by its length instead. Triangles of
    // zero area or too steep are still rasterised, but as unwalkable solid that blocks the way.
    in.areas[t] = (len > 0 && std::abs(n.y) >= walkableCos * len) ? RC_WALKABLE_AREA : RC_NULL_AREA;
  }
  std::memcpy(cfg.bmin, &bmin.x, sizeof cfg.bmin);
  std::memcpy(cfg.bmax, &bmax.x, sizeof cfg.bmax);
  cfg.bmax[1] += settings.agentHeight;  // room above the highest floor
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // A level 40 wide with tiles of 16 needs 3; a flat or empty extent still gets one tile.
  in.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
  in.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));

  // Each triangle goes to every tile (with its border) that its bounds overlap.
  in.tileTris.resize(static_cast<size_t>(in.tilesX * in.tilesZ));
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  for (size_t t = 0; t < triCount; ++t) {
    Vec3 lo = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3])], hi = lo;
    for (int k = 1; k < 3; ++k) {
      const Vec3& v = geometry.vertices[static_cast<size_t>(geometry.indices[t * 3 + k])];
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
    // Clamping keeps a vertex exactly on the far edge in the last tile, where the division alone
    // would give one past it.
    auto cell = [&](float v, float origin, int count) {
      return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, count - 1);
    };
    int x0 = cell(lo.x - border, bmin.x, in.tilesX), x1 = cell(hi.x + border, bmin.x, in.tilesX);
    int z0 = cell(lo.z - border, bmin.z, in.tilesZ), z1 = cell(hi.z + border, bmin.z, in.tilesZ);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) in.tileTris[static_cast<size_t>(z * in.tilesX + x)].push_back(static_cast<int>(t));
  }

  // Rasterising tiles is independent work: spread it over the cores.
  std::vector<TileLayers> tiles(static_cast<size_t>(in.tilesX * in.tilesZ));
  std::atomic<int> next{0};
  // Each worker takes the next tile number from the atomic counter until none are left, and writes
  // only to that tile's slot. The results keep tile order whatever the timing.
  auto worker = [&] {
    for (int i = next++; i < static_cast<int>(tiles.size()); i = next++)
      RasterizeTile(in, detour->compressor, i % in.tilesX, i / in.tilesX, tiles[static_cast<size_t>(i)]);
  };
  // hardware_concurrency may return 0 when unknown, hence the lower limit. The calling thread
  // works too, so one thread fewer is started.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  threads = std::min<unsigned>(threads, static_cast<unsigned>(tiles.size()));
  std::vector<std::thread> pool;
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
  worker();
  for (auto& th : pool) th.join();

  int layerCount = 0;
  bool failed = false;
  for (auto& tile : tiles) {
    layerCount += static_cast<int>(tile.layers.size());
    failed = failed || tile.failed;
  }
  // For exits before the tile cache has taken the layers; later the cache owns them and this must
  // not be used.
  auto freeLayers = [&] {
    for (auto& tile : tiles)
      for (auto& [data, size] : tile.layers) dtFree(data);
  };
  if (failed) {
    freeLayers();
    error = "navigation mesh: Recast could not rasterise the level (out of memory?)";
    return false;
  }

  // Detour packs tile and polygon numbers into bit fields, so the tile limit is rounded up to a
  // power of two.
  const unsigned maxTiles = NextPow2(static_cast<unsigned>(std::max(layerCount, 1)));
  const unsigned tileBits = Log2(maxTiles);
  if (tileBits > 14) {
    freeLayers();
    error = "navigation mesh: " + std::to_string(layerCount) + " tile layers are too many; raise tileSize or cellSize";
    return false;
  }
  // A 32-bit polygon reference also holds a salt that exposes stale references; sharing 22 bits
  // leaves it at least 10. With 100 layers there are 128 tiles, 7 tile bits and 15 polygon bits,
  // or 32768 polygons per tile.
  const unsigned polyBits = std::min(22u - tileBits, 16u);

  dtTileCacheParams tcp{};
  std::memcpy(tcp.orig, cfg.bmin, sizeof tcp.orig);
  tcp.cs = cfg.cs;
  tcp.ch = cfg.ch;
  tcp.width = cfg.tileSize;
  tcp.height = cfg.tileSize;
  tcp.walkableHeight = settings.agentHeight;
  tcp.walkableRadius = settings.agentRadius;
  tcp.walkableClimb = settings.agentMaxClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = static_cast<int>(maxTiles);
  tcp.maxObstacles = kMaxObstacles;

  dtNavMeshParams nmp{};
  // Same origin and tile size as the tile cache, so tile coordinates mean the same place in both.
  std::memcpy(nmp.orig, cfg.bmin, sizeof nmp.orig);
  nmp.tileWidth = tileWorld;
  nmp.tileHeight = tileWorld;
  nmp.maxTiles = static_cast<int>(maxTiles);
  nmp.maxPolys = 1 << polyBits;

  detour->tileCache = dtAllocTileCache();
  detour->navMesh = dtAllocNavMesh();
  detour->query = dtAllocNavMeshQuery();
  if (!detour->tileCache || !detour->navMesh || !detour->query ||
      dtStatusFailed(detour->tileCache->init(&tcp, &detour->alloc, &detour->compressor, &detour->process)) ||
      dtStatusFailed(detour->navMesh->init(&nmp)) || dtStatusFailed(detour->query->init(detour->navMesh, kQueryNodes))) {
    freeLayers();
    error = "navigation mesh: Detour could not be set up for " + std::to_string(layerCount) + " tile layers";
    return false;
  }
  // The tile cache keeps the layers (and frees them) for rebuilding tiles when obstacles change;
  // the first polygons of every layer are made here, in parallel, as the cache itself would.
  std::vector<std::pair<unsigned char*, int>> layers;
  // Once added, a layer belongs to the cache, while `layers` keeps a borrowed pointer for the
  // polygon step. A rejected layer is freed at once.
  for (auto& tile : tiles)
    for (auto& layer : tile.layers) {
      if (dtStatusSucceed(detour->tileCache->addTile(layer.first, layer.second, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
        layers.push_back(layer);
      else
        dtFree(layer.first);
      layer.first = nullptr;
    }
  std::vector<LayerPolygons> built(layers.size());
  // The counter ran past the tile count in the first pass and must restart before any builder
  // does.
  next = 0;
  auto builder = [&] {
    for (int i = next++; i < static_cast<int>(layers.size()); i = next++)
      BuildLayerPolygons(tcp, detour->compressor, detour->process, layers[static_cast<size_t>(i)],
                         built[static_cast<size_t>(i)]);
  };
  pool.clear();
  threads = std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u),
                               static_cast<unsigned>(std::max<size_t>(layers.size(), 1)));
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(builder);
  builder();
  for (auto& th : pool) th.join();
  bool tilesOk = true;
  // Adding tiles links them to their neighbours and changes the shared mesh, so it stays on one
  // thread. The mesh owns the data only if the call succeeds.
  for (LayerPolygons& b : built) {
    if (b.failed) tilesOk = false;
    if (b.data && dtStatusFailed(detour->navMesh->addTile(b.data, b.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(b.data);
      tilesOk = false;
    }
  }
  if (!tilesOk) {
    error = "navigation mesh: some tiles could not be turned into polygons";
    return false;
  }
  detour->filter.setIncludeFlags(kNavWalkFlag);
  detour->filter.setExcludeFlags(0);
  // Costs count for 0.8 of their length against Detour's straight-line estimate: a weighted search
  // that looks at a fraction of the polygons on long paths (a quarter of them across a cluttered
  // 100 m level) and gives paths within a few per cent of the shortest.
  detour->filter.setAreaCost(0, kPathCostScale);

  // Has to come before the log line, because tileCount and polygonCount read the mesh through this
  // member.
  detour_ = std::move(detour);
  ++version_;
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Log::Info("Navigation mesh baked: " + std::to_string(triCount) + " triangles, " + std::to_string(tileCount()) +
            " tiles, " + std::to_string(polygonCount()) + " polygons in " + std::to_string(static_cast<int>(ms)) + " ms");
  return true;
}

// Snaps both ends to the mesh, finds a corridor of polygons between them, then pulls it tight into
// corner points. When it returns false, the path has no corners and is Invalid.
bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path) const {
  path.corners.clear();
  path.status = NavPathStatus::Invalid;
  if (!detour_) return false;
  // Search reach for the ends: an agent of radius 0.3 still gets 1 sideways, one of radius 0.8
  // gets 1.6.
  const float horizontal = std::max(1.f, settings_.agentRadius * 2.f);
  const Vec3 extents{horizontal, settings_.agentHeight, horizontal};
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!detour_->Nearest(from, extents, startRef, start) || !detour_->Nearest(to, extents, endRef, end)) return false;

  dtPolyRef polys[kNavMaxPathPolys];
  int count = 0;
  dtStatus status = detour_->query->findPath(startRef, endRef, &start.x, &end.x, &detour_->filter, polys, &count,
                                             kNavMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  // When the goal cannot be reached or the polygon buffer fills up, the corridor stops short of
  // the goal's polygon. The end then moves to the closest point on the last polygon reached, so
  // the corners stay on the mesh.
  const bool partial = polys[count - 1] != endRef;
  if (partial) detour_->query->closestPointOnPoly(polys[count - 1], &end.x, &end.x, nullptr);

  float straight[kNavMaxPathPolys * 3];
  int corners = 0;
  if (dtStatusFailed(detour_->query->findStraightPath(&start.x, &end.x, polys, count, straight, nullptr, nullptr,
                                                      &corners, kNavMaxPathPolys)))
    return false;
  path.corners.reserve(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return true;
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit) const {
  hit = NavMeshHit{};
  // Written as a negation so that NaN is turned away along with zero and negative distances.
  if (!detour_ || !(maxDistance > 0)) return false;
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!detour_->Nearest(point, Vec3(maxDistance), ref, nearest)) return false;
  const float d = glm::distance(point, nearest);
  // The search box reaches further at its corners than maxDistance. For a distance of 1, a point
  // offset by 0.9 on both x and z lies in the box but is about 1.27 away, so it is refused.
  if (d > maxDistance) return false;
  hit.position = nearest;
  hit.distance = d;
  hit.hit = true;
  return true;
}

// Queues a box turned by `yawRadians` about the vertical axis. The mesh changes at the next
// UpdateObstacles. Returns 0, which is no valid id, without a mesh or when the request is refused.
NavObstacleId NavMesh::AddBoxObstacle(const Vec3& center, const Vec3& halfExtents, float yawRadians) {
  if (!detour_) return 0;
  // A full batch is applied first, so adding many obstacles in a row can rebuild tiles within this
  // call.
  if (detour_->pendingObstacleRequests >= kMaxRequestsPerBatch) UpdateObstacles();
  dtObstacleRef ref = 0;
  dtStatus status = detour_->tileCache->addBoxObstacle(&center.x, &halfExtents.x, yawRadians, &ref);
  if (dtStatusFailed(status)) {
    Log::Warning("Navigation obstacle could not be added (" +
                 std::string((status & DT_OUT_OF_MEMORY) ? "more than 1024 obstacles" : "request queue full") + ")");
    return 0;
  }
  ++detour_->pendingObstacleRequests;
  obstaclesChanged_ = true;
  return ref;
}

// Removal is queued like an addition and counts towards the same batch. An id of 0 is ignored, so
// the result of a failed add can be passed in.
void NavMesh::RemoveObstacle(NavObstacleId id) {
  if (!detour_ || id == 0) return;
  if (detour_->pendingObstacleRequests >= kMaxRequestsPerBatch) UpdateObstacles();
  if (dtStatusSucceed(detour_->tileCache->removeObstacle(id))) {
    ++detour_->pendingObstacleRequests;
    obstaclesChanged_ = true;
  }
}

// Applies the queued requests and rebuilds the tiles they touch before returning. Returns false,
// and leaves the version alone, when nothing was queued.
bool NavMesh::UpdateObstacles() {
  if (!detour_ || !obstaclesChanged_) return false;
  bool upToDate = false;
  // One tile is rebuilt per call; the guard only stops a broken tile cache from hanging the game.
  for (int guard = 0; !upToDate && guard < 100000; ++guard)
    if (dtStatusFailed(detour_->tileCache->update(0, detour_->navMesh, &upToDate))) {
      Log::Warning("Navigation mesh: a tile could not be rebuilt after an obstacle change");
      break;
    }
  // The count and the flag are reset together: the next add or remove starts a new batch.
  detour_->pendingObstacleRequests = 0;
  obstaclesChanged_ = false;
  ++version_;
  return true;
}

// Walks every slot up to the mesh's limit, as tiles need not fill them in order; a slot without a
// header is empty.
int NavMesh::tileCount() const {
  if (!detour_) return 0;
  int n = 0;
  const dtNavMesh& nm = *detour_->navMesh;
  for (int i = 0; i < nm.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm.getTile(i);
    if (tile && tile->header) ++n;
  }
  return n;
}

int NavMesh::polygonCount() const {
  if (!detour_) return 0;
  int n = 0;
  const dtNavMesh& nm = *detour_->navMesh;
  for (int i = 0; i < nm.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm.getTile(i);
    if (tile && tile->header) n += tile->header->polyCount;
  }
  return n;
}

int NavMesh::obstacleCount() const {
  if (!detour_) return 0;
  int n = 0;
  for (int i = 0; i < detour_->tileCache->getObstacleCount(); ++i) {
    const dtTileCacheObstacle* ob = detour_->tileCache->getObstacle(i);
    // Obstacles still waiting for their tiles count as well, while free slots and those being
    // removed do not.
    if (ob->state == DT_OBSTACLE_PROCESSED || ob->state == DT_OBSTACLE_PROCESSING) ++n;
  }
  return n;
}

}  // namespace murkel
