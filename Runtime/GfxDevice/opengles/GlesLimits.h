#pragma once
#include <cstdint>

// Fixed numbers of the OpenGL ES back end, one line each.

// Function-pointer slots of the entry-point table.
constexpr int kGlesEntryPointCount = 222;
// Slots the table loader resolves by their own name (the rest only by fallbacks or never).
constexpr int kGlesDirectEntryPointCount = 200;
// Vertex attributes the layer caches; drivers with more report this many.
constexpr int kGlesMaxVertexAttributes = 15;
// Texture units the layer caches and the capabilities report at most.
constexpr int kGlesMaxTextureUnits = 32;
// Indexed buffer binding points the layer caches, per target.
constexpr int kGlesMaxUniformBufferBindings = 64;
constexpr int kGlesMaxTransformFeedbackBindings = 4;
constexpr int kGlesMaxStorageBufferBindings = 24;
constexpr int kGlesMaxAtomicCounterBindings = 8;
// Buffer targets with a single binding (element array to draw indirect).
constexpr int kGlesSingleBufferTargetCount = 6;
// Capabilities of the enable table.
constexpr int kGlesEnableCapabilityCount = 17;
// Errors CheckError reports before it stops reading them.
constexpr int kGlesMaxReportedErrors = 10;
// GPU program types one context level allows at most.
constexpr int kGlesMaxShaderProgramTypes = 10;
// Unnamed feature bytes of the OpenGL ES capabilities.
constexpr int kGlesFeatureByteCount = 56;
// Vertex formats of the vertex-format table.
constexpr int kGlesVertexFormatCount = 13;
// GL object kinds that can carry a debug label.
constexpr int kGlesObjectLabelKindCount = 10;
// The highest context level (OpenGL 4.5); 1 to 4 are the OpenGL ES levels.
constexpr int kGlesMaxContextLevel = 12;
constexpr int kGlesMaxESContextLevel = 4;

// A context handle that names no context.
constexpr uint64_t kGlesNoContext = 0xDEADDEADDEADDEADull;
// A GL name of a deleted or failed object, and the name the layer passes for
// another context's framebuffer or vertex array (GL rejects it).
constexpr uint32_t kGlesInvalidName = 0xFFFFFFFFu;
// The smallest data store the buffer pool allocates, in bytes.
constexpr int64_t kGlesMinPooledBufferSize = 64;
