#pragma once
#include <cstdint>

// Fixed numbers of the graphics device, one line each.

// Colour surfaces one render-target setup can hold.
constexpr int kMaxSupportedRenderTargets = 8;
// Stages of a program set, indexed by ShaderType.
constexpr int kShaderTypeCount = 6;
// Virtual operations of the device interface, the two destructor entries included.
constexpr int kGfxDeviceSlotCount = 235;

// Built-in shader parameters of each kind; the value block is indexed by them.
constexpr int kBuiltinInstanceMatrixParamCount = 6;
constexpr int kBuiltinVectorParamCount = 114;
constexpr int kBuiltinMatrixParamCount = 19;
constexpr int kBuiltinTexEnvParamCount = 23;
// Tags that shader-property identifiers of built-in vectors, matrices and textures carry.
constexpr uint32_t kBuiltinVectorParamTag = 0x40000000u;
constexpr uint32_t kBuiltinMatrixParamTag = 0x80000000u;
constexpr uint32_t kBuiltinTexEnvParamTag = 0xC0000000u;

// Render-texture formats of the default targets.
constexpr uint32_t kDefaultRenderTextureFormat = 0;    // 8 bits per channel
constexpr uint32_t kDefaultHDRRenderTextureFormat = 2; // half floats
// Depth formats of the depth sample-count table.
constexpr int kDepthFormatCount = 3;

// The texture-identifier counter starts here; the first identifier is one more.
constexpr uint32_t kTextureIDCounterStart = 10;
// Texture identifiers the native-texture map cannot hold: its empty and deleted markers.
constexpr int32_t kTextureIdMapEmptyKey = -1;
constexpr int32_t kTextureIdMapDeletedKey = -2;
// The native-texture map's lock word while a writer holds it.
constexpr int64_t kTextureIdMapWriterHeld = -15;

// Command ring of a threaded device client, in bytes.
constexpr uint32_t kGfxCommandRingBytes = 0x800000;
// Temporary allocator of the render thread, in bytes.
constexpr uint32_t kGfxRenderThreadTempAllocatorBytes = 0x40000;
// Renderers that may run behind a device client, one bit per renderer type − 1.
constexpr uint32_t kThreadableRendererMask = 0x3AB803u;

// Matrices written by SetViewMatrix and SetProjectionMatrix mark these bits.
constexpr int32_t kChangedViewMatrix = 1 << 0;
constexpr int32_t kChangedProjectionMatrix = 1 << 1;

// Channels (Normal, Color, Tangent) that get a default vertex stream when a draw lacks them.
constexpr uint32_t kDefaultVertexStreamChannels = 0x86u;
// Kinds of default vertex stream (colour and coordinates, normal and tangent, tangent floats).
constexpr int kDefaultChannelBufferKindCount = 3;

// Surface flag added when the back end could not create the surface: the top
// bit, which no creation flag uses (0x40 is the creation flag of a surface
// without a texture, so it cannot also mean failure).
constexpr uint32_t kSurfaceCreateFailed = 0x80000000u;
// Creation flag of memoryless surfaces.
constexpr uint32_t kSurfaceCreateMemoryless = 0x2000;

// Smallest number of render nodes a render job takes.
constexpr int kMinRenderJobBatchSize = 128;

// Plug-in event identifiers start after the engine's own.
constexpr int32_t kPluginEventIdCounterStart = 7;
// Plug-in event number of a custom blit.
constexpr int32_t kPluginCustomBlitEvent = 6;

// Dynamic batching.
// Vertices a mesh may have to be batched on the CPU.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
// Vertices × channels of the pass a batched mesh may have.
constexpr uint32_t kDynamicBatchMaxVertexChannels = 900;
// Vertices of one combined batch: 16-bit indices.
constexpr uint32_t kDynamicBatchMaxVertices = 65535;
// Indices of one combined batch (and of one scheduling pass).
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
// Job records of one scheduling pass, and meshes of one job record.
constexpr uint32_t kDynamicBatchMaxJobRecords = 88;
constexpr uint32_t kDynamicBatchMaxRecordMeshes = 64;
// A job record's index budget never drops below this, whatever the workers.
constexpr uint32_t kDynamicBatchMinJobIndices = 4000;
// Indices a static-batch run may draw at once (strips count 3 more each).
constexpr uint32_t kStaticBatchMaxIndices = 0x60000;
// Draw ranges of one static-batch run kept on the stack.
constexpr uint32_t kStaticBatchStackRanges = 62;
