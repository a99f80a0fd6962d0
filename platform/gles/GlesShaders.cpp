// The renderer's programs, in GLSL ES 3.00 so that the phone build runs the same text.
#include "platform/gles/GlesImpl.h"

namespace murkel {

namespace {

// Turns GLSL source text into linked GL programs and looks up the uniform locations that drawing
// code sets. Control runs from a Build method to CompileProgram, which compiles both stages
// through Compile and links them. A failure comes back as 0 or false with the reason in `error`,
// and the GL objects made so far are deleted. The uniform names in the sources must match the
// strings in Build. A GL context must be current, and a successful Build leaves its program bound.
GLuint Compile(GLenum type, const char* source, const char* name, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zero-filled, so `log` is still a valid, empty string if the driver writes nothing; longer
    // logs are cut off.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// An ST vector scales by xy and shifts by zw: (2, 2, 0.5, 0) turns aUv0 (0.25, 1) into (1, 2).
// Attribute locations are fixed in the text, so vertex arrays must feed slots 0 to 4 in this
// order. The fog factor is the share of the surface colour that stays: at 20 m with a density of
// 0.05, d is 1 and about 0.37 remains.
const char* kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec4 aColor;  // rgb tint, a glow
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uLightmapST;
uniform vec4 uMainTexST;
uniform vec3 uCameraPos;
uniform float uFogDensity;
uniform mat4 uTexFrame;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vTexPos;
out vec3 vTexNormal;
out vec2 vUv;
out vec2 vLightmapUv;
out float vFog;
out vec4 vColor;
void main() {
  vColor = aColor;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  // Where box-mapped surface textures are taken from: the world, or a moving object's own frame.
  vTexPos = (uTexFrame * world).xyz;
  vTexNormal = mat3(uTexFrame) * vNormal;
  vUv = aUv0 * uMainTexST.xy + uMainTexST.zw;
  vLightmapUv = aUv1 * uLightmapST.xy + uLightmapST.zw;
  float d = length(world.xyz - uCameraPos) * uFogDensity;
  vFog = exp(-d * d);
  gl_Position = uViewProj * world;
}
)";

// uCameraPos and uFogDensity are declared in both stages, and GLSL ES links such uniforms only
// when their precisions agree, so highp here must match the vertex stage's default. Light starts
// as lightmap or uAmbient, is replaced by the cube when uUseCube is set, then gains the dynamic
// lights. A point light fades as (1 - r * r) squared: 0.75 * 0.75 = 0.56 at half its range, 0 from
// the range on. Emission and vertex glow join after lighting but before exposure and fog.
const char* kSceneFragment = R"(#version 300 es
precision highp float;
#define MAX_LIGHTS 8
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec2 vLightmapUv;
in float vFog;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform sampler2D uLightmap;
uniform bool uUseLightmap;
uniform bool uUnlit;
uniform vec3 uAmbient;
// Six-sided ambient (below, top, left, right, front, back) for characters lit from lightmaps.
uniform bool uUseCube;
uniform vec3 uCube[6];
uniform int uLightCount;
uniform vec4 uLightPos[MAX_LIGHTS];    // xyz position; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDir[MAX_LIGHTS];    // xyz where the light points; w range
uniform vec4 uLightColor[MAX_LIGHTS];  // rgb times intensity
uniform vec2 uLightCone[MAX_LIGHTS];   // cos of the half angle, 1 / the soft edge
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uFogMode;  // 0 none, 1 per vertex, 2 per pixel
uniform float uGloss;
uniform float uSpecular;
uniform float uExposure;
out vec4 fragColor;

// --- surface textures: box-mapped from position, so that patterns run on across walls and a mesh
// needs no texture coordinates. Each surface takes the map of its dominant axis.
in vec3 vTexPos;
in vec3 vTexNormal;
uniform float uTexScale;  // repeats per metre; 0: the mesh's own coordinates and no detail map
uniform sampler2D uNormalMap;
uniform bool uUseNormalMap;
uniform mat3 uTexToWorld;
vec2 boxUv, boxGradX, boxGradY;
vec3 boxT, boxB;  // the directions of u and v in the texture frame
// Called unconditionally at the top of main: the gradients need uniform control flow.
void BoxMap() {
  vec3 a = abs(vTexNormal);
  vec3 p = vTexPos * uTexScale, dx = dFdx(p), dy = dFdy(p);
  if (a.y >= a.x && a.y >= a.z) {
    boxUv = p.xz; boxGradX = dx.xz; boxGradY = dy.xz; boxT = vec3(1.0, 0.0, 0.0); boxB = vec3(0.0, 0.0, 1.0);
  } else if (a.x >= a.z) {
    boxUv = p.zy; boxGradX = dx.zy; boxGradY = dy.zy; boxT = vec3(0.0, 0.0, 1.0); boxB = vec3(0.0, 1.0, 0.0);
  } else {
    boxUv = p.xy; boxGradX = dx.xy; boxGradY = dy.xy; boxT = vec3(1.0, 0.0, 0.0); boxB = vec3(0.0, 1.0, 0.0);
  }
}
// The surface's texture colour; a detail map around mid-grey is doubled, so the material's colour
// stays the mean.
vec4 SurfaceAlbedo() {
  if (uTexScale <= 0.0) return texture(uMainTex, vUv);
  return vec4(textureGrad(uMainTex, boxUv, boxGradX, boxGradY).rgb * 2.0, 1.0);
}
// The normal bent by the normal map (higher quality levels only); n faces the viewer.
vec3 SurfaceNormal(vec3 n) {
  if (uTexScale <= 0.0 || !uUseNormalMap) return n;
  vec3 m = textureGrad(uNormalMap, boxUv, boxGradX, boxGradY).xyz * 2.0 - 1.0;
  return normalize(uTexToWorld * (boxT * m.x + boxB * m.y) + n * m.z);
}
// Baked light knows only the flat surface: the bent normal shades it as if lit from above.
float BakedBump(vec3 n, vec3 bent) {
  return clamp(1.0 + 1.2 * dot(bent - n, vec3(0.36, 0.8, 0.48)), 0.55, 1.45);
}

void main() {
  BoxMap();
  vec4 albedo = SurfaceAlbedo() * uColor;
  albedo.rgb *= vColor.rgb;
  vec3 color;
  if (uUnlit) {
    color = albedo.rgb;
  } else {
    vec3 geomN = normalize(vNormal);
    if (!gl_FrontFacing) geomN = -geomN;
    vec3 n = SurfaceNormal(geomN);
    vec3 v = normalize(uCameraPos - vWorldPos);
    // A lightmap holds all the light its lights, the sky and the bounces leave there: it takes
    // the place of the ambient term.
    vec3 light = uUseLightmap ? texture(uLightmap, vLightmapUv).rgb * BakedBump(geomN, n) : uAmbient;
    if (uUseCube) {
      vec3 w = n * n;
      light = w.x * (n.x < 0.0 ? uCube[2] : uCube[3]) + w.y * (n.y < 0.0 ? uCube[0] : uCube[1]) +
              w.z * (n.z < 0.0 ? uCube[5] : uCube[4]);
      // A lit floor bounces some of its light onto the sides of whoever stands on it.
      light += uCube[0] * (0.2 * (1.0 - w.y));
    }
    vec3 spec = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
      if (i >= uLightCount) break;
      vec3 l;
      float att = 1.0;
      if (uLightPos[i].w < 0.5) {
        l = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorldPos;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float r = dist / uLightDir[i].w;
        float f = clamp(1.0 - r * r, 0.0, 1.0);
        att = f * f;
        if (uLightPos[i].w > 1.5) att *= clamp((dot(-l, uLightDir[i].xyz) - uLightCone[i].x) * uLightCone[i].y, 0.0, 1.0);
      }
      float ndl = max(dot(n, l), 0.0);
      light += uLightColor[i].rgb * (ndl * att);
      if (uSpecular > 0.0 && ndl > 0.0) {
        vec3 h = normalize(l + v);
        spec += uLightColor[i].rgb * (att * uSpecular * pow(max(dot(n, h), 0.0), uGloss));
      }
    }
    color = albedo.rgb * light + spec;
  }
  // A vertex's glow shines in the dark regardless of the light (a figure's eyes).
  color = (color + uEmission + albedo.rgb * vColor.a) * uExposure;
  float fog = 1.0;
  if (uFogMode == 1) {
    fog = vFog;
  } else if (uFogMode == 2) {
    float d = length(vWorldPos - uCameraPos) * uFogDensity;
    fog = exp(-d * d);
  }
  fragColor = vec4(mix(uFogColor, color, fog), albedo.a);
}
)";

// Maps pixels to clip space with the origin at the bottom left and y up: on a 1920 by 1080 screen
// (0, 0) becomes (-1, -1) and (960, 540) becomes (0, 0). glScissor counts from the same corner, so
// clip rectangles need no flip.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaOnly the texture's red channel is taken as coverage and the colour comes from the
// vertex alone. Otherwise the texel multiplies the vertex colour channel by channel.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform bool uAlphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (uAlphaOnly) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

}  // namespace

// Returns a linked program that the caller owns, or 0 with `error` set. `name` only labels the
// messages, and on success `error` is left as it was.
GLuint CompileProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Both shaders are still attached, so GL merely marks them and frees them along with the
  // program. Doing it before the link check covers success and failure alike.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string(name) + " program: " + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// On failure `program` is 0 and the location fields keep their former values, so callers must
// check the result before drawing.
bool SceneProgram::Build(std::string& error) {
  program = CompileProgram("scene", kSceneVertex, kSceneFragment, error);
  if (!program) return false;
  // A name that is missing or that the linker dropped as unused gives -1, and GL silently ignores
  // glUniform calls on -1. A misspelt name here shows up as a setting without effect, not as an
  // error.
  auto u = [&](const char* n) { return glGetUniformLocation(program, n); };
  model = u("uModel");
  viewProj = u("uViewProj");
  normalMatrix = u("uNormalMatrix");
  lightmapST = u("uLightmapST");
  mainTexST = u("uMainTexST");
  cameraPos = u("uCameraPos");
  color = u("uColor");
  emission = u("uEmission");
  mainTex = u("uMainTex");
  lightmap = u("uLightmap");
  useLightmap = u("uUseLightmap");
  unlit = u("uUnlit");
  ambient = u("uAmbient");
  useCube = u("uUseCube");
  cube = u("uCube");
  lightCount = u("uLightCount");
  lightPos = u("uLightPos");
  lightDir = u("uLightDir");
  lightColor = u("uLightColor");
  lightCone = u("uLightCone");
  fogColor = u("uFogColor");
  fogDensity = u("uFogDensity");
  fogMode = u("uFogMode");
  texFrame = u("uTexFrame");
  texToWorld = u("uTexToWorld");
  texScale = u("uTexScale");
  normalMap = u("uNormalMap");
  useNormalMap = u("uUseNormalMap");
  gloss = u("uGloss");
  specular = u("uSpecular");
  exposure = u("uExposure");
  // glUniform1i acts on the bound program, so binding comes first. The program remembers its
  // sampler units, so they are set once per link; draw code must bind the main texture to unit 0,
  // the lightmap to 1 and the normal map to 2.
  glUseProgram(program);
  glUniform1i(mainTex, 0);
  glUniform1i(lightmap, 1);
  glUniform1i(normalMap, 2);
  return true;
}

// The single sampler reads unit 0, which is where DrawUi binds the texture of each batch.
bool UiProgram::Build(std::string& error) {
  program = CompileProgram("ui", kUiVertex, kUiFragment, error);
  if (!program) return false;
  screen = glGetUniformLocation(program, "uScreen");
  tex = glGetUniformLocation(program, "uTex");
  alphaOnly = glGetUniformLocation(program, "uAlphaOnly");
  glUseProgram(program);
  glUniform1i(tex, 0);
  return true;
}

}  // namespace murkel
