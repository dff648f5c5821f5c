// The render model: meshes, materials, shaders, renderers, cameras, lights,
// render textures, full-screen passes, render and quality settings. One
// header for all of it; the parts live in engine/render/ (docs/rendering.md).
//
// It is data. A backend draws it: the window's GL pass (backends/
// render3d.h) or, headless, nobody — a render then still runs every step a
// drawing backend would see (hooks, culling, sorting, replacement shaders,
// image effects) and counts itself, so tests see what would be drawn.
//
// Conventions: world space is left-handed, y up, a camera looks along its
// transform's +z; camera space and projections follow GL (camera looks down
// -z, clip depth -1..1). Screen points are pixels with the origin at the
// bottom left, as pointer positions are.
#pragma once

#include "engine/render/mesh.h"            // Bounds, Ray, Mesh and the primitives
#include "engine/render/shader.h"          // ShaderValue, PropertySheet, Shader, queues
#include "engine/render/material.h"        // Material, MaterialPropertyBlock
#include "engine/render/render_texture.h"  // RenderTexture, SystemInfo
#include "engine/render/renderer.h"        // MeshFilter, Renderer, MeshRenderer
#include "engine/render/camera.h"          // Camera, Skybox
#include "engine/render/light.h"           // Light
#include "engine/render/pipeline.h"        // hooks, image effects, DrawItem, CameraPass, Graphics
#include "engine/render/settings.h"        // RenderSettings, QualitySettings
#include "engine/render/dynamic_resolution.h"  // DynamicResolution: the view's scale by the frame's cost
#include "engine/render/frame_stats.h"     // FrameStats, FrameSample, MemoryReport
