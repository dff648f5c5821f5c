/*
 * Supplies the GLSL bodies for drawing terrain. The three vertex bodies write the same six
 * outputs, so one lighting scheme serves them all, and kTerrainDepthFragment needs only vViewDepth
 * from them. TerrainGroundFragment() assembles its text at run time; the rest are constants. Names
 * used but not declared here, such as uViewProj, uLightDir, AmbientLight() and fragColor, must
 * come from the text placed in front.
 */
#include "backends/terrain_gl_shaders.h"

namespace racer {

// Grid points past the last sample are clamped onto it, so a chunk overhanging the terrain folds
// into triangles without area. With uRes 5 and uSize.x 8 a cell is 2 wide, and sample 4 stands at
// exactly 8. The normal uses the neighbouring samples of the full height texture, not of the
// chunk's grid, so a shared sample is shaded alike at every level of detail. Skirt vertices keep
// the normal of the edge above them.
const char* const kGroundVertex = R"(
layout(location = 0) in vec3 aGrid;  // column and row in the chunk (samples); 1 on the skirt
uniform sampler2D uHeights;
uniform ivec2 uChunk;   // the chunk's first sample
uniform int uRes;
uniform vec3 uSize;
uniform vec3 uOrigin;
uniform float uSkirt;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
float H(ivec2 s) { return texelFetch(uHeights, clamp(s, ivec2(0), ivec2(uRes - 1)), 0).r * uSize.y; }
void main() {
  ivec2 s = min(uChunk + ivec2(aGrid.xy + 0.5), ivec2(uRes - 1));
  vec2 cell = uSize.xz / float(uRes - 1);
  vec3 wp = uOrigin + vec3(float(s.x) * cell.x, H(s) - aGrid.z * uSkirt, float(s.y) * cell.y);
  float dx = H(s + ivec2(1, 0)) - H(s - ivec2(1, 0));
  float dz = H(s + ivec2(0, 1)) - H(s - ivec2(0, 1));
  vNormal = normalize(vec3(-dx / (2.0 * cell.x), 1.0, -dz / (2.0 * cell.y)));
  vWorldPos = wp;
  vUv = vec2(s) / float(uRes - 1);
  vColor = vec4(1.0);
  vVertexLight = uLightColor * max(dot(vNormal, uLightDir), 0.0);
  vViewDepth = -(uView * vec4(wp, 1.0)).z;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// The splat, written out once per layer (samplers are not indexed in a loop
// on every GL ES 3.0 driver).
std::string TerrainGroundFragment() {
  // The array sizes here and w[8] below are literals, so a change of kTerrainMaxLayers must be
  // carried into them and into the number of weight textures.
  std::string s = R"(
uniform sampler2D uWeights0;
uniform sampler2D uWeights1;
uniform int uLayerCount;
uniform int uTextured;      // 0: the layers' tints only
uniform float uBumpOn[8];   // 1 where a layer's normal map bends anything
uniform float uAlphaRes;
uniform vec3 uOrigin;
uniform vec3 uBaseColor;
uniform vec4 uTile[8];
uniform vec4 uLayerColor[8];
)";
  for (int i = 0; i < kTerrainMaxLayers; ++i)
    s += "uniform sampler2D uLayer" + std::to_string(i) + ";\nuniform sampler2D uBump" + std::to_string(i) + ";\n";
  // wuv maps the terrain's 0..1 onto the centres of the first and last weight texels: with
  // uAlphaRes 4, 0 becomes 0.125 and 1 becomes 0.875. pos is measured from the terrain's origin,
  // so the tiling moves with the terrain.
  s += R"(
void main() {
  vec2 wuv = vUv * (uAlphaRes - 1.0) / uAlphaRes + 0.5 / uAlphaRes;
  vec4 w0 = texture(uWeights0, wuv);
  vec4 w1 = texture(uWeights1, wuv);
  float w[8] = float[8](w0.r, w0.g, w0.b, w0.a, w1.r, w1.g, w1.b, w1.a);
  vec2 pos = vWorldPos.xz - uOrigin.xz;
  vec3 albedo = vec3(0.0);
  vec3 bend = vec3(0.0);
  float total = 0.0;
)";
  for (int i = 0; i < kTerrainMaxLayers; ++i) {
    // The generated branches test uniforms only, so every pixel of a draw takes the same path and
    // the texture derivatives stay defined. A tile of 10 puts pos 15 at 1.5, halfway through the
    // second repeat. The map's red and green bend the normal along world x and z.
    std::string n = std::to_string(i);
    // The uniform tests skip whole fetches: a rasteriser without a GPU
    // pays for every texture read of every pixel.
    s += "  if (uLayerCount > " + n + ") {\n"
         "    vec3 tint = uLayerColor[" + n + "].rgb;\n"
         "    if (uTextured != 0) {\n"
         "      vec2 t = pos / uTile[" + n + "].xy;\n"
         "      tint *= texture(uLayer" + n + ", t).rgb;\n"
         "      if (uBumpOn[" + n + "] > 0.5) {\n"
         "        vec2 b = texture(uBump" + n + ", t).rg * 2.0 - 1.0;\n"
         "        bend += w[" + n + "] * vec3(b.x, 0.0, b.y);\n"
         "      }\n"
         "    }\n"
         "    albedo += w[" + n + "] * tint;\n"
         "    total += w[" + n + "];\n  }\n";
  }
  // Dividing by total makes weights that don't add up to 1 harmless: 0.5 and 0.25 count as two
  // thirds and one third. The threshold keeps unpainted ground from dividing by zero.
  s += R"(
  if (total < 0.001) {
    albedo = uBaseColor;
  } else {
    albedo /= total;
    bend /= total;
  }
  vec3 n = normalize(normalize(vNormal) + bend * 0.6);
  vec3 light = AmbientLight(n) + DiffuseLight(n, vVertexLight);
  fragColor = vec4(Fog(albedo * light, vWorldPos) + Dither(), 1.0);
}
)";
  return s;
}

// The width scales both x and z. Sway is added after the turn, so all trees lean along world x, by
// at most 0.15 at height 10; its phase comes from the position, so neighbours don't move in step.
const char* const kTreeVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iPlace;  // world position, turn about +y
layout(location = 5) in vec4 iScale;  // width, height
layout(location = 6) in vec4 iColor;
uniform vec4 uTint;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
void main() {
  float c = cos(iPlace.w), s = sin(iPlace.w);
  vec3 p = vec3(aPos.x * iScale.x, aPos.y * iScale.y, aPos.z * iScale.x);
  // The crowns lean a little with the wind, the trunk's foot stays.
  float sway = sin(uTime * 0.9 + iPlace.x * 0.05 + iPlace.z * 0.07) * 0.015 * p.y;
  p = vec3(c * p.x + s * p.z + sway, p.y, -s * p.x + c * p.z);
  vec3 wp = iPlace.xyz + p;
  vNormal = normalize(vec3(c * aNormal.x + s * aNormal.z, aNormal.y, -s * aNormal.x + c * aNormal.z));
  vWorldPos = wp;
  vUv = vec2(0.0);
  vColor = aColor * iColor * uTint;
  vVertexLight = uLightColor * max(dot(vNormal, uLightDir), 0.0);
  vViewDepth = -(uView * vec4(wp, 1.0)).z;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Direct light was already worked out per vertex from vNormal and arrives in vVertexLight. Alpha
// is fixed at 1, so the alpha of the tints has no effect.
const char* const kTreeFragment = R"(
void main() {
  vec3 n = FaceNormal();
  vec3 light = AmbientLight(n) + DiffuseLight(n, vVertexLight);
  fragColor = vec4(Fog(vColor.rgb * light, vWorldPos), 1.0);
}
)";

// With uRadius 40 a tuft has full height up to distance 30, half at 35 and none from 40 on. The
// normal points straight up so that both crossed quads are lit like level ground, whichever way
// they face.
const char* const kGrassVertex = R"(
layout(location = 0) in vec3 aPos;  // -0.5..0.5 across, 0..1 up
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 iPlace;  // world position, turn about +y
layout(location = 5) in vec4 iSize;   // width, height, brightness
uniform float uRadius;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vVertexLight;
out float vViewDepth;
void main() {
  float d = length(iPlace.xz - uCameraPos.xz);
  // Tufts grow out of the ground towards the camera instead of popping in.
  float grow = clamp((uRadius - d) / (uRadius * 0.25), 0.0, 1.0);
  float c = cos(iPlace.w), s = sin(iPlace.w);
  vec3 p = vec3(aPos.x * iSize.x, aPos.y * iSize.y * grow, aPos.z * iSize.x);
  p = vec3(c * p.x + s * p.z, p.y, -s * p.x + c * p.z);
  p.x += aPos.y * sin(uTime * 1.7 + iPlace.x * 0.31 + iPlace.z * 0.23) * 0.06;
  vec3 wp = iPlace.xyz + p;
  vNormal = vec3(0.0, 1.0, 0.0);
  vWorldPos = wp;
  vUv = aUv;
  vColor = vec4(vec3(iSize.z) * mix(0.7, 1.0, aPos.y), 1.0);
  vVertexLight = uLightColor * max(uLightDir.y, 0.0);
  vViewDepth = -(uView * vec4(wp, 1.0)).z;
  gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// Texels are either dropped or written fully opaque, so tufts need no sorting by depth.
const char* const kGrassFragment = R"(
uniform sampler2D uGrass;
void main() {
  vec4 t = texture(uGrass, vUv);
  if (t.a < 0.5) discard;
  vec3 n = vec3(0.0, 1.0, 0.0);
  vec3 light = AmbientLight(n) + DiffuseLight(n, vVertexLight);
  fragColor = vec4(Fog(t.rgb * vColor.rgb * light, vWorldPos), 1.0);
}
)";

// Red holds the linear distance between near and far, green the fraction below one 1/255 step of
// red. With near 1 and far 101, depth 51 gives d 0.5 and green fract(127.5) = 0.5. The max()
// avoids a division by zero when near equals far.
const char* const kTerrainDepthFragment = R"(
void main() {
  float d = clamp((vViewDepth - uNearFar.x) / max(uNearFar.y - uNearFar.x, 1e-4), 0.0, 1.0);
  fragColor = vec4(d, fract(d * 255.0), 0.0, 1.0);
}
)";

}  // namespace racer
