// GLSL of the built-in shaders ("Racer/..."), written once for GL 3.3 core
// and GLES 3.0: Render3d puts the version line and a shared prelude of
// uniforms (camera, light, sky, fog) in front of each body.
#pragma once
#include <string>
#include <string_view>

namespace racer {

struct ShaderSources {
  const char* vertex = nullptr;    // null: the default for the draw (mesh or full screen)
  const char* fragment = nullptr;  // null: not a built-in
};

// The bodies of a built-in shader; {} for any other name.
ShaderSources BuiltInShaderSources(std::string_view shaderName);

// Uniforms both stages may read; the sky, light and fog helpers both may
// call; those and fragColor with Dither() for the fragment stage.
extern const char* const kShaderPrelude;
extern const char* const kShadingLibrary;
extern const char* const kFragmentLibrary;
// Default vertex stages: meshes, and the full-screen triangle of blits and skies.
extern const char* const kMeshVertex;
extern const char* const kFullscreenVertex;
// What each fragment stage receives from those: world position, normal, uv,
// vertex colour, per-vertex light and view depth (FaceNormal(), ViewDir());
// or uv and view direction for full-screen passes.
extern const char* const kMeshFragmentInputs;
extern const char* const kFullscreenFragmentInputs;

}  // namespace racer
