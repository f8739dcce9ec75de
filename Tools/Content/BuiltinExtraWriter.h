#pragma once
#include <string>
#include <vector>

#include "Tools/Content/BuiltinShadersWriter.h"

// The extra built-in resource file ("Resources/kestu_builtin_extra" in the
// data folder): shaders the engine finds by name rather than by row, the
// blit copies, the canvas's default shaders, the screen-space shadow
// collection, the default lit shader, and the sprites' shader with the
// sprites default material, the particles' shader with its default
// material and their additive one, the flat unlit colour and the camera
// bloom, the GI debug view's two. Each source's local file ID is fixed here; the script mapper
// names them (PlayerDataWriter.h).
// The canvas's default shader ("UI/Default").
constexpr int64_t kUIDefaultShaderExtraFileID = 4;
// The screen-space shadow collection shader, which the graphics settings name.
constexpr int64_t kScreenSpaceShadowsExtraFileID = 6;
// The default lit shader ("Kestu/Lit").
constexpr int64_t kLitShaderExtraFileID = 7;
// The sprites' shader ("Sprites/Default") and the material the graphics
// settings give new sprite renderers.
constexpr int64_t kSpriteShaderExtraFileID = 8;
constexpr int64_t kSpritesDefaultMaterialExtraFileID = 9;
// The particles' shader ("Particles/Default", the default particle vertex)
// and the material the game's particle renderers draw with.
constexpr int64_t kParticleShaderExtraFileID = 10;
constexpr int64_t kParticlesDefaultMaterialExtraFileID = 11;
// Flat unlit geometry in the material's colour ("Unlit/Color"), and the
// particles' additive shader ("Particles/Additive", the same vertex).
constexpr int64_t kUnlitColorShaderExtraFileID = 12;
constexpr int64_t kAdditiveParticleShaderExtraFileID = 13;
// The camera bloom's nine passes ("Hidden/Kestu/Bloom").
constexpr int64_t kBloomShaderExtraFileID = 14;

// The deferred paths' built-in steps, which the graphics settings name (and
// keep switched off: the game renders forward): the deferred lights, the
// deferred reflections, the light pre-pass lights, the depth-normals
// combine, the motion vectors; and the two the loops find by name, the
// stencil-volume marker and the combine shader itself.
constexpr int64_t kDeferredShadingExtraFileID = 50;
constexpr int64_t kDeferredReflectionsExtraFileID = 51;
constexpr int64_t kLegacyDeferredLightingExtraFileID = 52;
constexpr int64_t kCombineDepthNormalsExtraFileID = 53;
constexpr int64_t kMotionVectorsExtraFileID = 54;
constexpr int64_t kStencilWriteExtraFileID = 55;
// The reflection probes' cube filters: blend, copy and blur.
constexpr int64_t kCubeBlendExtraFileID = 56;
constexpr int64_t kCubeCopyExtraFileID = 57;
constexpr int64_t kCubeBlurExtraFileID = 58;
// The GI debug view's overlay texture and its UV-layout lines, which it
// finds by name.
constexpr int64_t kGIDebugTextureUVExtraFileID = 59;
constexpr int64_t kGIDebugUV1sAsPositionsExtraFileID = 60;

std::vector<BuiltinShaderSource> BuiltinExtraShaderSources(const std::string& folder = ContentShaderFolder());

// Writes the file at path with each of those shaders. False with the reason in error.
bool WriteBuiltinExtraResources(const std::string& path, std::string& error, const std::string& folder = ContentShaderFolder());
