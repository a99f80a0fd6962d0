/*
 * Draws each frame with OpenGL ES: RenderFrame renders the world into a scaled scene framebuffer,
 * has it presented into the caller's target and then draws the UI over it. DrawScene culls and
 * sorts the renderers, then fetches their GPU copies through MeshFor, SkinnedMeshFor and
 * TextureFor, which upload on first use and cache by object address. EvictUnused empties those
 * caches at the end of a frame, after the last use of the pointers handed out during it. Init must
 * succeed on a current context before anything is drawn, since it builds the shaders, the white
 * texture and the font atlases that the passes rely on.
 */
#include "platform/gles/GlesRenderer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/gles/GlesImpl.h"
#include "platform/ui/UISystem.h"

namespace murkel {

// --- resources -----------------------------------------------------------------------------------

namespace {
// First-time uploads happen here, away from the units a draw binds (0 to 2).
constexpr GLuint kUploadUnit = 7;
// From GL_EXT_texture_filter_anisotropic.
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;
}  // namespace

// Zeroing the names makes a second call harmless and sends the next UploadMesh down its creation
// path, which is the one that also fills the index buffer.
void GpuMesh::Release() {
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
  indexCount = 0;
}

// Packs each vertex into 14 floats: position 3, normal 3, first UV 2, lightmap UV 2, colour 4. The
// first upload creates the vertex array and both buffers; later ones replace only the vertex data,
// so a GpuMesh must be released before it takes a mesh with other indices.
void UploadMesh(GpuMesh& gpu, const Mesh& mesh, const std::vector<Vec3>* deformed, bool dynamic) {
  const size_t n = mesh.vertices.size();
  std::vector<float> data;
  data.reserve(n * 14);
  const std::vector<Vec2>& lm = mesh.lightmapUVs();
  for (size_t i = 0; i < n; ++i) {
    // Deformed positions count only if there is one for each vertex. Normals come from the mesh
    // itself, and attributes missing for a vertex get a default, such as an up-pointing normal.
    const Vec3& p = deformed && deformed->size() == n ? (*deformed)[i] : mesh.vertices[i];
    Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < mesh.uv0.size() ? mesh.uv0[i] : Vec2(0);
    Vec2 uv1 = i < lm.size() ? lm[i] : Vec2(0);
    // Meshes without vertex colours are white and do not glow.
    Vec4 col = i < mesh.colors.size() ? mesh.colors[i] : Vec4(1, 1, 1, 0);
    data.insert(data.end(), {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, uv1.x, uv1.y, col.x, col.y, col.z, col.w});
  }
  const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    // The stride is 56 bytes, and the offsets below (0, 12, 24, 32 and 40 bytes) must follow the
    // order in which the loop above inserts the values.
    const GLsizei stride = 14 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
    // The element buffer binding is stored in the bound vertex array, so this has to happen before
    // the array is unbound; drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
  } else {
    // The vertex array keeps referring to this buffer by name, so refilling it leaves the
    // attribute setup valid.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
  }
}

// The cache key is a raw address, which a new mesh can reuse after the old one is destroyed. The
// weak owner tells the two apart: if it no longer locks to this very mesh, the old GPU copy is
// released and a new one uploaded. A hit doesn't compare contents, so the data goes up once per
// mesh object.
const GpuMesh* GlesRenderer::Impl::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  auto it = meshes.find(mesh.get());
  if (it != meshes.end() && it->second.owner.lock() == mesh) return &it->second.gpu;
  if (it != meshes.end()) it->second.gpu.Release();
  CachedMesh& c = meshes[mesh.get()];
  c.owner = mesh;
  c.gpu = {};
  UploadMesh(c.gpu, *mesh, nullptr, false);
  return &c.gpu;
}

// Renderers without blend shapes share the one copy from MeshFor. The others get a copy of their
// own, keyed by renderer, because two renderers of the same mesh can have different weights.
const GpuMesh* GlesRenderer::Impl::SkinnedMeshFor(const Renderer& renderer) {
  auto* skin = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
  const Mesh* mesh = renderer.mesh.get();
  if (!skin || !mesh || mesh->blendShapes.empty()) return MeshFor(renderer.mesh.shared());
  SkinnedMesh& s = skinned[&renderer];
  // Stamped on every lookup, as EvictUnused judges by this number whether the deformed copy is
  // still in use.
  s.lastFrame = frame;
  std::vector<float> weights(static_cast<size_t>(mesh->blendShapeCount()));
  for (size_t i = 0; i < weights.size(); ++i) weights[i] = skin->GetBlendShapeWeight(static_cast<int>(i));
  // Re-deform only when the weights (or the mesh) changed since the last upload.
  const bool sameMesh = s.mesh.lock().get() == mesh;
  if (!sameMesh || s.weights != weights || !s.gpu.vao) {
    // A different mesh brings different indices, so everything is released and UploadMesh starts
    // afresh. If only the weights changed, the index buffer stays as it is.
    if (!sameMesh) s.gpu.Release();
    std::vector<Vec3> baked;
    skin->BakeVertices(baked);
    UploadMesh(s.gpu, *mesh, &baked, true);
    s.mesh = renderer.mesh.shared();
    s.weights = std::move(weights);
  }
  return &s.gpu;
}

// Returns 0 for a missing or zero-sized texture, which callers replace with the white one or take
// as "no map". The weak owner guards against reused addresses as it does in MeshFor.
GLuint GlesRenderer::Impl::TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return 0;
  auto it = textures.find(texture.get());
  if (it != textures.end() && it->second.owner.lock() == texture) return it->second.id;
  if (it != textures.end() && it->second.id) glDeleteTextures(1, &it->second.id);
  CachedTexture& c = textures[texture.get()];
  c.owner = texture;
  // Uploaded on a spare unit, so that whatever the caller has bound stays bound.
  GLint activeUnit = GL_TEXTURE0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glGenTextures(1, &c.id);
  glBindTexture(GL_TEXTURE_2D, c.id);
  if (texture->format() == Texture::Format::RGBAFloat) {
    // Half floats filter on every ES 3.0 device; full floats do not.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, texture->width(), texture->height(), 0, GL_RGBA, GL_FLOAT,
                 texture->pixels().data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->bytes().data());
  }
  // Every wrap mode other than Repeat ends up clamped to the edge.
  const GLint wrap = texture->wrapMode == Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Half floats cannot be drawn into on every ES 3.0 device, so only 8-bit maps get mipmaps.
  if (texture->mipmaps && texture->format() == Texture::Format::RGBA8) {
    // Trilinear, and anisotropic where the driver does it well: surface maps seen at a glancing
    // angle (floors down a hallway) stay sharp without shimmering.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (anisotropy > 1) glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, anisotropy);
  } else {
    // The default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete, so the filter has to be set in this branch too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glActiveTexture(static_cast<GLenum>(activeUnit));
  return c.id;
}

// Sets the uniforms for textures laid out by real size. The scale is repeats per metre: a
// textureScale of 2 gives 0.5. Without a positive scale, which includes having no material, it
// sends 0, turns the normal map off and returns, so the code further down can rely on m being
// non-null.
void GlesRenderer::Impl::SetSurfaceMaps(const Renderer& r, const Material* m, const Mat4& model, bool normalMaps) {
  const SceneProgram& p = scene;
  const float metres = m ? m->textureScale() : 0.f;
  glUniform1f(p.texScale, metres > 0 ? 1.f / metres : 0.f);
  if (metres <= 0) {
    glUniform1i(p.useNormalMap, 0);
    return;
  }
  // Static surfaces take their maps from the world, so that patterns line up across walls; a
  // moving object carries its own frame, so that a door's grain swings with the door.
  Mat4 frame(1.f);
  glm::mat3 toWorld(1.f);
  if (!r.isStatic()) {
    // Dividing each axis by its length drops the object's scale, so a pattern keeps its size in
    // metres on a stretched object. A zero-length axis stays zero instead of being divided by
    // zero.
    for (int c = 0; c < 3; ++c) {
      Vec3 axis(model[c]);
      float len = glm::length(axis);
      toWorld[c] = len > 0 ? axis / len : Vec3(0);
    }
    // For unit axes at right angles the transpose is the inverse. With the translation below, the
    // frame maps world space to the object's own axes and origin: for an unrotated object at (5,
    // 0, 0), the world point (6, 0, 0) becomes (1, 0, 0).
    glm::mat3 inverse = glm::transpose(toWorld);
    frame = Mat4(inverse);
    frame[3] = Vec4(-(inverse * Vec3(model[3])), 1);
  }
  glUniformMatrix4fv(p.texFrame, 1, GL_FALSE, &frame[0][0]);
  glUniformMatrix3fv(p.texToWorld, 1, GL_FALSE, &toWorld[0][0]);
  const GLuint normal = normalMaps ? TextureFor(m->GetTexture("_BumpMap")) : 0;
  glUniform1i(p.useNormalMap, normal != 0);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, normal ? normal : whiteTexture);
}

// Runs its sweep on every 300th frame, about five seconds at 60 frames per second. It must run
// after drawing, because it destroys entries whose addresses MeshFor and SkinnedMeshFor have
// returned.
void GlesRenderer::Impl::EvictUnused() {
  // Every few seconds: GPU copies of meshes and textures nobody holds any more, and the deformed
  // meshes of skinned renderers that were not drawn lately.
  if (frame % 300 != 0) return;
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      it->second.gpu.Release();
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = skinned.begin(); it != skinned.end();) {
    // A renderer last drawn exactly 60 frames ago is kept; at 61 its copy goes, and SkinnedMeshFor
    // bakes it again when it next comes into view.
    if (frame - it->second.lastFrame > 60) {
      it->second.gpu.Release();
      it = skinned.erase(it);
    } else {
      ++it;
    }
  }
}

// Keeps one colour and depth target for the 3D view and rebuilds it when the size changes. With a
// 1280 x 720 window, going from High to Low replaces a 1280 x 720 target with one of 640 x 360.
bool GlesRenderer::Impl::EnsureSceneTarget(int w, int h) {
  if (sceneFbo && sceneW == w && sceneH == h) return true;
  if (sceneFbo) {
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteTextures(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
  }
  sceneW = w;
  sceneH = h;
  glGenTextures(1, &sceneColor);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear filtering smooths the image when it is sampled at another size, and clamping keeps the
  // opposite edge from bleeding in at the borders.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) Log::Error("renderer: the 3D view's framebuffer is incomplete at " + std::to_string(w) + " x " + std::to_string(h));
  return ok;
}

// --- the 3D pass ---------------------------------------------------------------------------------

namespace {

// A candidate light for one object and its rank; the light stays owned by the world, and the list
// is refilled for each object.
struct LightPick {
  const Light* light;
  float score;
};

Color ColorOr(const Material* m, const char* name, Color fallback) {
  return m && m->HasProperty(name) ? m->GetColor(name) : fallback;
}

// The order is part of the contract with the shader: entry i fills the i-th vector of the cube
// uniform. The presence of the first name alone decides whether a material uses the six colours at
// all; the others fall back to black.
const char* const kCubeNames[6] = {"_LightDirColorBelow", "_LightDirColorTop",   "_LightDirColorLeft",
                                   "_LightDirColorRight", "_LightDirColorFront", "_LightDirColorBack"};

// One visible renderer, with what sorting needs worked out beforehand. The pointers are borrowed
// and serve only for the current DrawScene call.
struct DrawItem {
  Renderer* renderer;
  const Material* material;
  float distance;
  bool transparent;
};

}  // namespace

void GlesRenderer::Impl::DrawScene(RenderWorld& world, const RenderQuality& quality, const RenderEnvironment& env, int w,
                                   int h, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, w, h);
  glClearColor(env.clearColor.r, env.clearColor.g, env.clearColor.b, 1);
  glClearDepthf(1);
  // The depth mask also governs glClear, so with depth writes still off the old depth values would
  // survive the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera* camera = world.mainCamera();
  // Without a camera the target is left cleared to the environment's colour, and that is what gets
  // presented.
  if (!camera) return;

  // The same frustum and layer test as the visibility pass, for the camera being drawn.
  const Frustum frustum = camera->frustum();
  const Mat4 viewProj = camera->viewProjectionMatrix();
  const Vec3 eye = camera->transform().position();
  std::vector<DrawItem> items;
  items.reserve(world.renderers().size());
  for (Renderer* r : world.renderers()) {
    // Counts every renderer, disabled ones too. Considered minus culled minus drawn therefore
    // gives those skipped for another reason: inactive, without a mesh or indices, or on a layer
    // the camera does not see.
    ++stats.renderersConsidered;
    if (!r->isActiveAndEnabled() || !r->mesh || !camera->SeesLayer(r->gameObject().layer)) continue;
    const Bounds b = r->bounds();
    if (!frustum.Intersects(b)) {
      ++stats.renderersCulled;
      continue;
    }
    const Material* m = r->hasInstancedMaterials() ? r->material() : r->sharedMaterial();
    Color c = ColorOr(m, "_Color", Color{1, 1, 1, 1});
    // An alpha of 0.5 makes an object transparent, while the 0.999 threshold lets a value just
    // short of 1 through rounding stay opaque. A shader name containing "Transparent" is enough by
    // itself, whatever the alpha.
    bool transparent = c.a < 0.999f || (m && m->shader.find("Transparent") != std::string::npos);
    items.push_back({r, m, glm::distance(b.center, eye), transparent});
  }
  // Opaque front to back (early depth rejection), then transparent back to front.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    // Grouping by transparency first means that the loop below switches blending on at most once.
    if (a.transparent != b.transparent) return !a.transparent;
    return a.transparent ? a.distance > b.distance : a.distance < b.distance;
  });

  const SceneProgram& p = scene;
  // glUniform calls act on the program in use, so this has to come before them.
  glUseProgram(p.program);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(p.cameraPos, eye.x, eye.y, eye.z);
  glUniform3f(p.ambient, env.ambient.r, env.ambient.g, env.ambient.b);
  glUniform3f(p.fogColor, env.fogColor.r, env.fogColor.g, env.fogColor.b);
  glUniform1f(p.fogDensity, env.fog ? std::max(env.fogDensity, 0.f) : 0.f);
  // 0 is no fog, 1 fog per vertex and 2 fog per pixel; Low gives 1, Medium and High give 2.
  glUniform1i(p.fogMode, !env.fog ? 0 : quality.pixelFog ? 2 : 1);
  glUniform1f(p.exposure, env.exposure);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The world is left-handed and the projection mirrors it into GL's clip space, so front faces
  // wind clockwise on screen.
  glFrontFace(GL_CW);

  const std::vector<LightmapData>& lightmaps = world.lightmaps();
  std::vector<LightPick> picks;
  // The sky goes between the opaque and the transparent objects: behind the windows' panes.
  bool skyDrawn = false;
  // Runs at most once per frame. When DrawSky reports that it drew, the scene program, depth
  // testing and culling are set again, because the transparent objects that follow depend on them.
  auto drawSky = [&] {
    skyDrawn = true;
    if (!DrawSky(world, *camera, env, stats)) return;
    glUseProgram(p.program);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  };
  // Eight is the capacity of the uniform arrays filled below (32 floats are 8 x 4, 16 are 8 x 2),
  // so a higher limit means enlarging those as well.
  const int maxLights = std::clamp(quality.maxLightsPerObject, 0, 8);
  bool blending = false;
  for (const DrawItem& item : items) {
    Renderer& r = *item.renderer;
    const GpuMesh* gpu = SkinnedMeshFor(r);
    if (!gpu) continue;
    const Material* m = item.material;
    // Must come before the blend switch below, so that the sky is drawn with blending off and
    // depth writes on.
    if (item.transparent && !skyDrawn) drawSky();
    if (item.transparent != blending) {
      blending = item.transparent;
      if (blending) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still tested against the opaque depth but do not write their
        // own, so one pane cannot hide another drawn after it.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    const Mat4& model = r.transform().localToWorld();
    // The inverse transpose keeps normals perpendicular under uneven scale: with a scale of (2, 1,
    // 1), the direction (1, 1, 0) becomes (0.5, 1, 0). The result is not of unit length.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);

    Color c = ColorOr(m, "_Color", Color{1, 1, 1, 1});
    Color e = ColorOr(m, "_EmissionColor", Color{0, 0, 0, 0});
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform3f(p.emission, e.r, e.g, e.b);
    bool unlit = m && m->shader.find("Unlit") != std::string::npos;
    glUniform1i(p.unlit, unlit);
    float gloss = m && m->HasProperty("_Glossiness") ? m->GetFloat("_Glossiness") : 0.15f;
    glUniform1f(p.specular, quality.specular ? gloss : 0.f);
    // Maps gloss 0 to 4 and gloss 1 to 124; the default of 0.15 gives 22.
    glUniform1f(p.gloss, 4.f + gloss * 120.f);
    // Tiling as the material's "_MainTex_ST" colour (x, y scale in r, g; offset in b, a).
    Color st = ColorOr(m, "_MainTex_ST", Color{1, 1, 0, 0});
    glUniform4f(p.mainTexST, st.r, st.g, st.b, st.a);
    // Looked up before any binding: a texture's first use uploads it on the active unit.
    GLuint lm = 0;
    // A negative index or one past the end of the list means that the object has no lightmap.
    if (r.lightmapIndex >= 0 && static_cast<size_t>(r.lightmapIndex) < lightmaps.size())
      lm = TextureFor(lightmaps[static_cast<size_t>(r.lightmapIndex)].lightmapColor);
    GLuint tex = m ? TextureFor(m->GetTexture("_MainTex")) : 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);

    bool cube = m && m->HasProperty(kCubeNames[0]);
    glUniform1i(p.useCube, cube);
    if (cube) {
      float values[18];
      for (int i = 0; i < 6; ++i) {
        Color k = ColorOr(m, kCubeNames[i], Color{0, 0, 0, 1});
        values[i * 3] = k.r;
        values[i * 3 + 1] = k.g;
        values[i * 3 + 2] = k.b;
      }
      glUniform3fv(p.cube, 6, values);
    }

    glUniform1i(p.useLightmap, lm != 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lm ? lm : whiteTexture);
    if (lm) glUniform4f(p.lightmapST, r.lightmapScaleOffset.x, r.lightmapScaleOffset.y, r.lightmapScaleOffset.z,
                        r.lightmapScaleOffset.w);
    SetSurfaceMaps(r, m, model, quality.normalMaps);

    // A lightmap or the six colours a character samples from the lightmaps already hold the
    // baked lights.
    const bool bakedLight = lm != 0 || cube;
    // The few lights that matter most to this object: directional ones first, then by how
    // strongly each reaches the object's bounds.
    picks.clear();
    const Bounds b = r.bounds();
    if (!unlit)
      for (const Light* l : world.lights()) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0 || !l->LightsInRealTime(bakedLight)) continue;
        if (l->type == Light::Type::Directional) {
          // The base of 1e9 puts directional lights ahead of local ones, whose score is at most
          // their intensity.
          picks.push_back({l, 1e9f + l->intensity});
          continue;
        }
        Vec3 lp = l->transform().position();
        // Clamping the light's position to the box gives the box's nearest point; for a light
        // inside, that is the light itself and the distance is 0.
        Vec3 nearest = glm::clamp(lp, b.min(), b.max());
        float d = glm::distance(lp, nearest);
        // Also drops lights with a range of zero, so the division below is never by zero.
        if (d >= l->range) continue;
        float k = 1 - d / l->range;
        // The squared falloff ranks near lights well above far ones: intensity 2 and range 10 at
        // distance 5 give k = 0.5 and a score of 0.5. The cone of a spot light plays no part in
        // the ranking.
        picks.push_back({l, l->intensity * k * k});
      }
    // Only the strongest maxLights need to be found, so a partial sort is enough. With fewer
    // candidates than that, all are kept in the world's order.
    if (static_cast<int>(picks.size()) > maxLights) {
      std::partial_sort(picks.begin(), picks.begin() + maxLights, picks.end(),
                        [](const LightPick& a, const LightPick& b2) { return a.score > b2.score; });
      picks.resize(static_cast<size_t>(maxLights));
    }
    float pos[32] = {}, dir[32] = {}, col[32] = {}, cone[16] = {};
    for (size_t i = 0; i < picks.size(); ++i) {
      const Light& l = *picks[i].light;
      Vec3 lp = l.transform().position(), fw = l.transform().forward();
      // The type travels as a float in the fourth component of the position: 0 directional, 1
      // point, 2 for anything else. The fourth component of the direction carries the range.
      float type = l.type == Light::Type::Directional ? 0.f : l.type == Light::Type::Point ? 1.f : 2.f;
      pos[i * 4] = lp.x;
      pos[i * 4 + 1] = lp.y;
      pos[i * 4 + 2] = lp.z;
      pos[i * 4 + 3] = type;
      dir[i * 4] = fw.x;
      dir[i * 4 + 1] = fw.y;
      dir[i * 4 + 2] = fw.z;
      dir[i * 4 + 3] = std::max(l.range, 0.01f);
      col[i * 4] = l.color.r * l.intensity;
      col[i * 4 + 1] = l.color.g * l.intensity;
      col[i * 4 + 2] = l.color.b * l.intensity;
      float half = std::clamp(l.spotAngle, 1.f, 179.f) * 0.5f * math::kDeg2Rad;
      // The cone fades between 80% of the half angle and its edge. A 60 degree spot gives outer =
      // cos 30 = 0.866 and inner = cos 24 = 0.914, so the factor is about 21, and (cosine - outer)
      // x factor runs from 0 at the edge to 1 at the inner angle. For very narrow cones the 1e-4
      // floor limits the factor to 10000.
      float outer = std::cos(half), inner = std::cos(half * 0.8f);
      cone[i * 2] = outer;
      cone[i * 2 + 1] = 1.f / std::max(inner - outer, 1e-4f);
    }
    const GLsizei count = static_cast<GLsizei>(picks.size());
    glUniform1i(p.lightCount, count);
    if (count) {
      glUniform4fv(p.lightPos, count, pos);
      glUniform4fv(p.lightDir, count, dir);
      glUniform4fv(p.lightColor, count, col);
      glUniform2fv(p.lightCone, count, cone);
    }

    // A "_Cull" of 0 asks for both faces; culling is switched back on right after the draw, so
    // that the next object starts from the usual state.
    bool twoSided = m && m->HasProperty("_Cull") && m->GetFloat("_Cull") == 0.f;
    if (twoSided) glDisable(GL_CULL_FACE);
    glBindVertexArray(gpu->vao);
    // The null pointer is an offset of 0 into the index buffer held by the vertex array, and the
    // type matches the uint32_t indices that UploadMesh stored.
    glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    if (twoSided) glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    ++stats.renderersDrawn;
    stats.triangles += gpu->indexCount / 3;
  }
  // Unbound so that a later element buffer binding cannot change the last mesh's vertex array.
  glBindVertexArray(0);
  // Reached without a sky when no transparent object was drawn, in which case blending is still
  // off.
  if (!skyDrawn) drawSky();
  DrawParticles(world, *camera, frustum, env, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// --- the renderer --------------------------------------------------------------------------------

GlesRenderer::GlesRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as the unique_ptr member needs in order to delete
// it.
GlesRenderer::~GlesRenderer() {
  // The context may be gone already; GL objects go with it.
}

// The position in the list is the level number, so the header's default of 2 is High. Each row
// fills RenderQuality in the order of its fields, and swapping two bool fields there would compile
// and quietly change what the rows mean.
const std::vector<RenderQuality>& GlesRenderer::QualityLevels() {
  static const std::vector<RenderQuality> levels = {
      // name, resolution, lights, pixel fog, specular, film effects, normal maps
      {"Low", 0.5f, 3, false, false, false, false},
      {"Medium", 0.75f, 4, true, true, true, true},
      {"High", 1.0f, 8, true, true, true, true},
  };
  return levels;
}

std::vector<std::string> GlesRenderer::QualityNames() {
  std::vector<std::string> names;
  for (const RenderQuality& q : QualityLevels()) names.push_back(q.name);
  return names;
}

// With three levels, -1 becomes 0 and 7 becomes 2, so RenderFrame can index the list without
// checking. The change shows from the next frame on.
void GlesRenderer::SetQualityLevel(int level) {
  qualityLevel_ = std::clamp(level, 0, static_cast<int>(QualityLevels().size()) - 1);
}

namespace {
// An empty file counts as a failure, just like one that cannot be opened.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

GLuint UploadCoverage(const FontAtlas& atlas) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // The atlas has one byte per pixel, so its rows need not be a multiple of 4 bytes long; the
  // default alignment of 4 would then skew the image. It is put back afterwards because the other
  // uploads rely on it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.coverage().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}
}  // namespace

bool GlesRenderer::Init(const std::string& fontDirectory, std::string& error) {
  // glGetString returns null when no context is current, which makes it a cheap first test.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version) {
    error = "no current OpenGL ES context";
    return false;
  }
  // An ES 2 context does not know this query and leaves the variable untouched, so starting at 0
  // makes the check below fail as it should.
  int major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (major < 3) {
    error = std::string("OpenGL ES 3.0 is needed; the context is ") + version;
    return false;
  }
  Impl& d = *impl_;
  // Stops at the first program that fails to build, so the error is the one that this program
  // reported.
  if (!d.scene.Build(error) || !d.ui.Build(error) || !d.post.Build(error) || !d.sky.Build(error) ||
      !d.particles.Build(error))
    return false;

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, d.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // This texture has no mipmaps, so it needs a filter that doesn't ask for them; otherwise
  // sampling it would not give white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &d.emptyVao);

  // Anisotropic filtering where the driver offers it, but not on a software rasteriser, where it
  // costs much and streaks.
  const char* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string rendererName = rendererText ? rendererText : "";
  const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                        rendererName.find("softpipe") != std::string::npos ||
                        rendererName.find("SwiftShader") != std::string::npos;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions && !software; ++i)
    if (const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        name && std::string(reinterpret_cast<const char*>(name)) == "GL_EXT_texture_filter_anisotropic") {
      GLfloat most = 0;
      glGetFloatv(kMaxTextureMaxAnisotropy, &most);
      // Capped at 4: a driver offering 16 gives 4, one offering 2 gives 2. TextureFor applies the
      // value to mipmapped textures.
      d.anisotropy = std::min(most, 4.f);
    }

  for (auto [file, atlas, texture] : {std::tuple{"DejaVuSans.ttf", &d.font, &d.fontTexture},
                                      std::tuple{"DejaVuSans-Bold.ttf", &d.boldFont, &d.boldFontTexture}}) {
    std::string path = fontDirectory + "/" + file;
    std::vector<unsigned char> bytes;
    if (!ReadFile(path, bytes)) {
      error = "cannot read the font " + path;
      return false;
    }
    if (!atlas->Build(std::move(bytes), 48.f, path, error)) return false;
    *texture = UploadCoverage(*atlas);
  }

  glGenVertexArrays(1, &d.uiVao);
  glGenBuffers(1, &d.uiVbo);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  glEnableVertexAttribArray(0);
  // The three attributes mirror the layout of UiVertex: two floats, two more floats, then four
  // bytes at offset 16 that are normalised, so 255 reads as 1.0. A change to that struct has to be
  // repeated here.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);

  // Catches errors from any of the GL calls above, which are not checked one by one.
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

std::string GlesRenderer::contextDescription() const {
  auto s = [](GLenum e) {
    // A null result becomes "?", since building a std::string from a null pointer is undefined.
    const char* v = reinterpret_cast<const char*>(glGetString(e));
    return std::string(v ? v : "?");
  };
  return s(GL_VERSION) + " on " + s(GL_RENDERER);
}

namespace {
// Counts only the time this thread spends running, so waits in the driver show up in the wall time
// but not here. Only the difference between two readings is meaningful.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

void GlesRenderer::RenderFrame(RenderWorld* world, UISystem* ui, unsigned target, int width, int height) {
  auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = ThreadCpuSeconds();
  // Reset before the size check, so a frame with no area reports zeros instead of the previous
  // frame's numbers.
  stats_ = {};
  Impl& d = *impl_;
  ++d.frame;
  if (width <= 0 || height <= 0) return;
  const RenderQuality& quality = QualityLevels()[static_cast<size_t>(qualityLevel_)];
  // At 0.75, a 1280 x 720 window gives 960 x 540. The lower bound of 1 matters because a
  // framebuffer with a side of 0 is never complete.
  int vw = std::max(1, static_cast<int>(std::lround(width * quality.resolutionScale)));
  int vh = std::max(1, static_cast<int>(std::lround(height * quality.resolutionScale)));
  // With no world, no scene target is created, and the branch below clears the caller's target so
  // that the UI has a defined background.
  if (world && d.EnsureSceneTarget(vw, vh)) {
    const RenderEnvironment& env = world->environment();
    d.DrawScene(*world, quality, env, vw, vh, stats_);
    d.Present(target, width, height, PostSettings::For(env, quality));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    const Color& clear = fallbackEnvironment.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (ui) {
    // Bound again so that the UI lands in the caller's framebuffer whichever branch ran before.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    d.DrawUi(*ui, width, height, stats_);
  }
  d.EvictUnused();
  // Covers issuing the commands and the cache sweep, not the GPU finishing its work, which may
  // happen later.
  stats_.submitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  stats_.submitCpuSeconds = ThreadCpuSeconds() - cpu0;
}

bool GlesRenderer::ReadPixels(unsigned target, int width, int height, std::vector<uint8_t>& rgba) const {
  // The cast comes first so that the product is computed in size_t and not in int.
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // An error left over from an earlier GL call also makes this return false.
  return glGetError() == GL_NO_ERROR;
}

// There is one offscreen target at a time: creating another deletes the previous one, and its name
// must no longer be used. Check the result before drawing, because a failure returns 0, which
// RenderFrame would take to mean the window.
unsigned GlesRenderer::CreateOffscreenTarget(int width, int height) {
  Impl& d = *impl_;
  DestroyOffscreenTarget();
  glGenRenderbuffers(1, &d.shotColor);
  glBindRenderbuffer(GL_RENDERBUFFER, d.shotColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &d.shotDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, d.shotDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &d.shotFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shotFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.shotColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.shotDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    DestroyOffscreenTarget();
    return 0;
  }
  return d.shotFbo;
}

// Skips names that are already zero, so it can clean up a half-built target and can be called
// repeatedly.
void GlesRenderer::DestroyOffscreenTarget() {
  Impl& d = *impl_;
  if (d.shotFbo) glDeleteFramebuffers(1, &d.shotFbo);
  if (d.shotColor) glDeleteRenderbuffers(1, &d.shotColor);
  if (d.shotDepth) glDeleteRenderbuffers(1, &d.shotDepth);
  d.shotFbo = d.shotColor = d.shotDepth = 0;
}

}  // namespace murkel
