#pragma once
// The GL side of the ES 3.0 renderer: programs, GPU copies of meshes and textures, and the state
// of the 3D and UI passes. Private to platform/gles.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gles/FontAtlas.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/gles/TextLayout.h"

namespace murkel {

class Camera;
class Mesh;
class Material;
class Texture;
class Renderer;
class Graphic;
class Dropdown;
class Text;
class Camera;
struct Frustum;

GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  void Release();
};

// A mesh's vertices interleaved for the scene shader: position, normal, uv0, uv1.
void UploadMesh(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vec3>* deformed, bool dynamic);

struct SceneProgram {
  GLuint program = 0;
  GLint model = -1, viewProj = -1, normalMatrix = -1, lightmapST = -1, mainTexST = -1, cameraPos = -1;
  GLint color = -1, emission = -1, mainTex = -1, lightmap = -1, useLightmap = -1, ambient = -1;
  GLint useCube = -1, cube = -1, lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, lightCone = -1;
  GLint fogColor = -1, fogDensity = -1, fogMode = -1, gloss = -1, specular = -1, exposure = -1, unlit = -1;
  GLint texFrame = -1, texToWorld = -1, texScale = -1, normalMap = -1, useNormalMap = -1;
  bool Build(std::string& error);
};

struct UiProgram {
  GLuint program = 0;
  GLint screen = -1, tex = -1, alphaOnly = -1;
  bool Build(std::string& error);
};

// The grade of the finished view (GlesPost.cpp).
struct PostProgram {
  GLuint program = 0;
  GLint tex = -1, tint = -1, vignette = -1, grain = -1, seed = -1;
  bool Build(std::string& error);
};

// What the grade applies on a quality level: the film effects only where the level has them.
struct PostSettings {
  Color tint{1, 1, 1, 1};
  float vignette = 0;
  float grain = 0;
  static PostSettings For(const RenderEnvironment& env, const RenderQuality& quality);
};

// The night sky behind the scene (GlesSky.cpp).
struct SkyProgram {
  GLuint program = 0;
  GLint invViewProj = -1, horizon = -1, clear = -1, sky = -1, moonDir = -1, moonColor = -1;
  bool Build(std::string& error);
};

struct ParticleProgram {
  GLuint program = 0;
  GLint viewProj = -1, right = -1, up = -1, cameraPos = -1, fogDensity = -1, fogColor = -1, exposure = -1,
        additive = -1;
  bool Build(std::string& error);
};

struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

struct GlesRenderer::Impl {
  SceneProgram scene;
  UiProgram ui;
  ParticleProgram particles;
  // One instance per particle: position and size, colour.
  GLuint particleVao = 0, particleVbo = 0;
  std::vector<float> particleData;
  PostProgram post;
  SkyProgram sky;
  GLuint whiteTexture = 0;
  // Anisotropic filtering of surface maps (0: not offered, or a software rasteriser, where it streaks).
  float anisotropy = 0;
  GLuint emptyVao = 0;

  struct CachedMesh {
    std::weak_ptr<Mesh> owner;
    GpuMesh gpu;
  };
  std::unordered_map<const Mesh*, CachedMesh> meshes;
  // Keyed by the renderer's address, which a later scene may reuse: the mesh is held weakly, so
  // that a new mesh at an old mesh's address is never taken for it.
  struct SkinnedMesh {
    std::weak_ptr<const Mesh> mesh;
    std::vector<float> weights;
    GpuMesh gpu;
    int64_t lastFrame = 0;
  };
  std::unordered_map<const Renderer*, SkinnedMesh> skinned;
  struct CachedTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
  };
  std::unordered_map<const Texture*, CachedTexture> textures;
  int64_t frame = 0;

  // The 3D view at the quality's resolution scale, then shown on the target.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  // Offscreen target for screenshots.
  GLuint shotFbo = 0, shotColor = 0, shotDepth = 0;

  // Fonts: regular and bold.
  FontAtlas font, boldFont;
  GLuint fontTexture = 0, boldFontTexture = 0;
  GLuint uiVao = 0, uiVbo = 0;
  std::vector<UiVertex> uiVertices;
  TextLayoutResult layout;

  const GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  const GpuMesh* SkinnedMeshFor(const Renderer& renderer);
  GLuint TextureFor(const std::shared_ptr<Texture>& texture);
  // A material's box-mapped surface maps: the texture frame, the scale and the normal map (unit 2).
  void SetSurfaceMaps(const Renderer& r, const Material* m, const Mat4& model, bool normalMaps);
  void EvictUnused();
  bool EnsureSceneTarget(int w, int h);

  void DrawScene(RenderWorld& world, const RenderQuality& quality, const RenderEnvironment& env, int w, int h,
                 RenderStats& stats);
  // Every particle system the camera sees, one instanced draw each.
  void DrawParticles(RenderWorld& world, const Camera& camera, const Frustum& frustum, const RenderEnvironment& env,
                     RenderStats& stats);
  // The sky where nothing was drawn; false when the environment hides it.
  bool DrawSky(const RenderWorld& world, const Camera& camera, const RenderEnvironment& env, RenderStats& stats);
  void Present(GLuint target, int w, int h, const PostSettings& settings);
  void DrawUi(UISystem& ui, int w, int h, RenderStats& stats);
  // Appends a text label's glyphs; false when it draws nothing.
  void AppendText(Text& text, const Color& tint, std::vector<UiVertex>& out, std::vector<UiVertex>& bars,
                  const FontAtlas*& atlas);
};

}  // namespace murkel
