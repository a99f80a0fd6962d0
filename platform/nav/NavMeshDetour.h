#pragma once
// Private to the navigation backend: the Detour objects behind NavMesh. Never include this from
// a public header.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "platform/nav/NavMesh.h"

namespace murkel {

inline constexpr unsigned short kNavWalkFlag = 1;
inline constexpr int kNavMaxPathPolys = 512;

// Tile-cache layers are stored as they are: memory is cheap next to rebuild time.
struct NavCopyCompressor : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressedSize, int* compressedSize) override;
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override;
};

// Every polygon the tile cache builds is walkable ground; Detour's default filter rejects flags 0.
struct NavMeshProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct NavMesh::Detour {
  ~Detour();
  dtTileCacheAlloc alloc;
  NavCopyCompressor compressor;
  NavMeshProcess process;
  dtTileCache* tileCache = nullptr;
  dtNavMesh* navMesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int pendingObstacleRequests = 0;

  // The polygon nearest to `p` within the box `halfExtents`, and the nearest point on it. Inside a
  // carved hole Detour may still hand back a polygon whose bounds cover `p`: the point returned
  // is on the polygon, so callers measure from it, never from `p`.
  bool Nearest(const Vec3& p, const Vec3& halfExtents, dtPolyRef& ref, Vec3& nearest) const;
};

}  // namespace murkel
