// Which variant switches a shader's GLSL reaches through the fragment
// library: a shader that reaches none is compiled once for every variant.
#include <gtest/gtest.h>

#include "backends/render3d_shaders.h"
#include "backends/shader_variants.h"

namespace racer {
namespace {

// The call chains under test: Lit uses SWITCH_A, Shade calls Lit and Both calls Shade; Fogged uses
// SWITCH_B and Both calls it too. Plain reaches neither. The names inside the comments are decoys
// that must not count as calls or uses.
const char* const kLibrary = R"(
out vec4 fragColor;
uniform int uMode;  // a uniform, not a function
bool Lit() {
#ifdef SWITCH_A
  return SWITCH_A > 0;
#else
  return uMode > 0;
#endif
}
// Plain() in a comment is no call; SWITCH_B here is no use of it.
float Plain(float x) { return x * 2.0; }
vec3 Shade(vec3 n) { return Lit() ? n * Plain(0.5) : vec3(0.0); }  /* SWITCH_B */
vec3 Fogged(vec3 c) {
  if (SWITCH_B == 0) { return c; }
  return mix(c, vec3(1.0), 0.5);
}
vec3 Both(vec3 c) { return Fogged(Shade(c)); }
)";

TEST(ShaderLibraryReachTest, ABodyReachesASwitchByNameOrThroughTheFunctionsThatUseIt) {
  // The library is analysed once with the switches of interest; the cases then ask about different
  // bodies against that one result.
  const ShaderLibraryReach reach(kLibrary, {"SWITCH_A", "SWITCH_B"});
  struct Case {
    const char* body;
    bool a, b;
  } cases[] = {
      {"void main() { fragColor = vec4(Plain(1.0)); }", false, false},
      {"void main() { fragColor = vec4(Lit() ? 1.0 : 0.0); }", true, false},
      {"void main() { fragColor = vec4(Shade(vec3(1.0)), 1.0); }", true, false},  // through Lit
      {"void main() { fragColor = vec4(Fogged(vec3(1.0)), 1.0); }", false, true},
      {"void main() { fragColor = vec4(Both(vec3(1.0)), 1.0); }", true, true},  // two calls deep
      {"#if SWITCH_B\nvoid main() {}\n#endif", false, true},                  // named by the body itself
      {"// Shade(n) once\nvoid main() { /* Fogged */ fragColor = vec4(0.0); }", false, false},
      {"vec3 MyShade(vec3 c) { return c; }\nvoid main() { fragColor = vec4(MyShade(vec3(1.0)), 1.0); }", false,
       false},  // a name that only contains one
  };
  for (const Case& c : cases) {
    // Both switches are checked for each body, so reaching too much fails just as reaching too
    // little does.
    EXPECT_EQ(reach.Reaches(c.body, "SWITCH_A"), c.a) << c.body;
    EXPECT_EQ(reach.Reaches(c.body, "SWITCH_B"), c.b) << c.body;
  }
  // Yes is the careful answer for an unknown switch: it costs extra compiles, while a wrong no
  // would give variants that differ the same program.
  EXPECT_TRUE(reach.Reaches("void main() {}", "SWITCH_C")) << "a switch it was not told of may matter";
}

TEST(ShaderLibraryReachTest, TheGamesLibraryLightsAndFogsOnlyTheShadersThatAskForThem) {
  // The same question put to the real library: a change there that makes a shared helper use a
  // switch shows up here as a false that turned true.
  const ShaderLibraryReach reach(kFragmentLibrary, {"RACER_PIXEL_LIGHTS", "RACER_FOG"});
  const char* lit = "void main() { vec3 n = FaceNormal(); fragColor = vec4(DiffuseLight(n, vVertexLight), 1.0); }";
  const char* glint = "void main() { fragColor = vec4(Specular(FaceNormal(), ViewDir(), 0.9)); }";
  const char* fogged = "void main() { fragColor = vec4(Fog(vColor.rgb, vWorldPos), 1.0); }";
  // This body calls library functions too, so its two negative answers show that calling the
  // library is not enough; the called function must lead to the switch.
  const char* plain = "void main() { fragColor = vec4(Environment(vNormal) + AmbientLight(vNormal), 1.0); }";
  EXPECT_TRUE(reach.Reaches(lit, "RACER_PIXEL_LIGHTS"));
  EXPECT_TRUE(reach.Reaches(glint, "RACER_PIXEL_LIGHTS"));
  EXPECT_FALSE(reach.Reaches(fogged, "RACER_PIXEL_LIGHTS"));
  EXPECT_TRUE(reach.Reaches(fogged, "RACER_FOG"));
  EXPECT_FALSE(reach.Reaches(plain, "RACER_PIXEL_LIGHTS"));
  EXPECT_FALSE(reach.Reaches(plain, "RACER_FOG"));
  // The built-in sources are checked as well as the handwritten bodies: the unlit shader must stay
  // free of the pixel light switch, the standard one must reach it.
  EXPECT_FALSE(reach.Reaches(BuiltInShaderSources("Racer/Unlit").fragment, "RACER_PIXEL_LIGHTS"));
  EXPECT_TRUE(reach.Reaches(BuiltInShaderSources("Racer/Standard").fragment, "RACER_PIXEL_LIGHTS"));
}

}  // namespace
}  // namespace racer
