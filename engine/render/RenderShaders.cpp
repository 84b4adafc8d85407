/*
 * Hands out GLSL sources as string constants. The mesh and sky fragment stages splice in the same
 * SkyColor function, so fog and sky come from one formula. RenderSystem builds the stages in
 * vertex and fragment pairs, looks uniforms up by name and feeds attributes by location, so a
 * renamed uniform or a moved location has to change there too.
 */
#include "engine/render/RenderShaders.h"

namespace eng {
namespace {

// Shared by the mesh and sky programs, so that fog fades into exactly the sky behind.
#define WF_SKY_FUNCTION                                                              \
  "uniform vec3 uSkyTop;\n"                                                          \
  "uniform vec3 uSkyHorizon;\n"                                                      \
  "uniform vec3 uSkyGround;\n"                                                       \
  "vec3 SkyColor(vec3 dir) {\n"                                                      \
  "  float y = clamp(dir.y, -1.0, 1.0);\n"                                           \
  "  if (y >= 0.0) return mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.75, y));\n"    \
  "  return mix(uSkyHorizon, uSkyGround, smoothstep(0.0, 0.25, -y));\n"              \
  "}\n"

}  // namespace

// The normal is passed on at whatever length the matrix gives it, since the fragment stage
// normalizes it after interpolation. The pattern position drops only the model's translation;
// scale stays in, so pattern sizes are in world units.
const char* RenderShaders::MeshVertex() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vPatternPos;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  // The object's own space at world scale: the pattern sticks to the surface.
  vPatternPos = world.xyz - uModel[3].xyz;
  gl_Position = uViewProjection * world;
}
)";
}

// Picks a normal, tints the base colour by the pattern, lights it, adds the emission and fogs the
// result last, so glowing and unlit surfaces fade with distance too. In pattern 1 the noise
// weights 0.6, 0.3 and 0.1 add up to 1, so a strength of 0.2 scales the colour by 0.8 to 1.2. At a
// fog density of 0.0045, a point 100 units away keeps exp(-0.45), about 64 percent, of its colour.
// uToLight must have unit length.
const char* RenderShaders::MeshFragment() {
  // The version directive has to precede all other GLSL statements, so it stands ahead of the
  // spliced function.
  return "#version 330 core\n" WF_SKY_FUNCTION R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vPatternPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform int uFlat;
uniform int uPattern;
uniform float uPatternScale;
uniform float uPatternStrength;
uniform float uSpecular;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform int uFogMode;  // 0 none, 1 towards the sky, 2 towards uFogColor
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 oColor;

float Hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float Noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                 mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                 mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

void main() {
  // Facet normal from the screen-space slope of the position (left-handed: y cross x).
  vec3 facet = normalize(cross(dFdy(vWorldPos), dFdx(vWorldPos)));
  vec3 n = (uFlat == 1 || dot(vNormal, vNormal) < 1e-4) ? facet : normalize(vNormal);
  vec3 base = uColor.rgb;
  if (uPattern == 1) {
    vec3 p = vPatternPos * uPatternScale;
    float v = Noise(p) * 0.6 + Noise(p * 2.7 + 13.0) * 0.3 + Noise(p * 7.1 + 29.0) * 0.1;
    base *= 1.0 + (v - 0.5) * 2.0 * uPatternStrength;
  } else if (uPattern == 2) {
    float s = 0.5 + 0.5 * sin(vPatternPos.y * uPatternScale * 6.2831853);
    float grain = Noise(vPatternPos * uPatternScale * 4.0);
    base *= 1.0 + ((s - 0.5) * 1.6 + (grain - 0.5) * 0.4) * uPatternStrength;
  } else if (uPattern == 3) {
    // Blocks twice as wide as a course, every other course shifted by half a block; the
    // horizontal axis runs along whichever of x and z the face spans.
    vec3 p = vPatternPos * uPatternScale;
    float across = abs(n.x) > abs(n.z) ? p.z : p.x;
    float course = floor(p.y);
    vec2 cell = vec2(across * 0.5 + 0.5 * mod(course, 2.0), p.y);
    vec2 id = floor(cell);
    vec2 f = fract(cell);
    float edge = min(min(f.x, 1.0 - f.x) * 2.0, min(f.y, 1.0 - f.y));
    // Joints fade out where they shrink below a pixel or two, instead of shimmering.
    float footprint = length(fwidth(cell));
    float joint = (1.0 - smoothstep(0.02, 0.07, edge)) * (1.0 - smoothstep(0.08, 0.2, footprint));
    float tint = Hash(vec3(id, 7.0)) - 0.5;
    float grain = Noise(p * 3.0) - 0.5;
    base *= 1.0 + (tint * 0.8 + grain * 0.5 - joint) * uPatternStrength;
  }
  vec3 c = base;
  if (uUnlit == 0) {
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    c = base * (ambient + uLightColor * ndl);
    if (uSpecular > 0.0 && ndl > 0.0) {
      vec3 v = normalize(uCameraPos - vWorldPos);
      vec3 h = normalize(uToLight + v);
      c += uLightColor * uSpecular * pow(max(dot(n, h), 0.0), 24.0);
    }
  }
  c += uEmission;
  if (uFogMode != 0) {
    vec3 d = vWorldPos - uCameraPos;
    float dist = length(d);
    float keep = exp(-uFogDensity * dist);
    vec3 fogColor = uFogMode == 1 ? SkyColor(d / max(dist, 1e-4)) : uFogColor;
    c = mix(fogColor, c, clamp(keep, 0.0, 1.0));
  }
  oColor = vec4(c, uColor.a);
}
)";
}

// Needs no vertex buffer: the ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a
// triangle that contains the whole -1 to 1 square.
const char* RenderShaders::SkyVertex() {
  return R"(#version 330 core
out vec2 vNdc;
void main() {
  // One triangle that covers the viewport.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
}

// Unprojects the pixel on the near and far planes and takes the difference, so the direction needs
// no camera position and also holds for a parallel projection.
const char* RenderShaders::SkyFragment() {
  return "#version 330 core\n" WF_SKY_FUNCTION R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
out vec4 oColor;
void main() {
  vec4 nearP = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farP = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
  oColor = vec4(SkyColor(dir), 1.0);
}
)";
}

// AppendBillboard has already expanded the corners in world space, so only the view-projection is
// left to apply.
const char* RenderShaders::ParticleVertex() {
  return R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
}

// The distance is 0 at the quad's centre and about 1.41 at its corners, which are discarded. Alpha
// is full up to 0.35 and halved at 0.675.
const char* RenderShaders::ParticleFragment() {
  return R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
  float d = length(vCorner);
  if (d > 1.0) discard;
  // A bright core with a soft rim.
  float a = (1.0 - smoothstep(0.35, 1.0, d)) * vColor.a;
  oColor = vec4(vColor.rgb, a);
}
)";
}

}  // namespace eng
