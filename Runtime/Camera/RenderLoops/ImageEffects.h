#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Behaviours/BehaviourModuleHooks.h"

class Camera;
class RenderTexture;
struct ImageFilters;
struct ShaderPassContext;

// Runs the filters one after another from source to destination (null: the
// back buffer), each writing a fresh "ImageEffects Temp" texture of the pool
// that the next one reads; the last writes the destination. No filters:
// one copy when the two differ. A temporary the pool refuses ends the chain
// early with one error: the result so far is copied into the destination, so
// the frame still reaches its target. Main thread.
void RenderImageEffects(const dynamic_array<ImageFilter>& filters, ShaderPassContext& passContext, RenderTexture* source, RenderTexture* destination);

// The camera's opaque list over its intermediate result, or its
// after-everything list from that result into the image-effect destination;
// answers the texture the camera renders into afterwards. The lists are
// copied first: callbacks may add or remove filters. Main thread.
RenderTexture* RenderOpaqueImageEffects(Camera& camera, const ImageFilters& filters);
RenderTexture* RenderAllImageEffects(Camera& camera, const ImageFilters& filters);

// Temporaries of the chain: flipped, named "ImageEffects Temp", no depth, one
// sample. Like another texture (size, volume depth, dimension, flags), or of
// the camera's size (halved on request).
RenderTexture* GetImageEffectTemp(const RenderTexture& like, bool hdr);
RenderTexture* GetImageEffectTempDefault(bool needsDepth, bool hdr, int32_t antiAliasing, bool halfWidth, bool halfHeight, bool twoSliceArray);
