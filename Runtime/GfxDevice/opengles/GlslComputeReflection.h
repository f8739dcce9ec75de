#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

struct GlesEntryPoints;

// The parts of a GLSL program's reflection that exist only with compute
// shaders: atomic counters, images and storage blocks. The program
// reflection calls them in its own order; the results live in the
// parameters' two back-end arrays (images as records of three words, the
// bindings of the atomic-counter buffers by buffer index) and its buffer list.

// An atomic counter named like a storage block ("<block>_counter"), kept
// until the blocks are reflected.
struct GlslReflectedCounter
{
    int32_t name;
    int32_t binding;
    int32_t offset;
};
using GlslReflectedCounters = dynamic_array<GlslReflectedCounter>;

// An image uniform: its name id, its image unit and flags (bit 30 for the
// buffer forms, which bind a buffer's texel view).
struct GlslImageRecord
{
    int32_t name;
    int32_t binding;
    int32_t flags;
};
constexpr int32_t kGlslImageBufferFlag = 0x40000000;

// Fills the bindings of the atomic-counter buffers (emptied first).
void ReflectAtomicCounterBuffers(const GlesEntryPoints& api, GLuint program, GpuProgramParameters& parameters);
// The atomic-counter buffer index of a uniform that has no location, else -1.
GLint QueryAtomicCounterBufferIndex(const GlesEntryPoints& api, GLuint program, GLuint uniformIndex);
// An atomic-counter or image uniform (already cut of its array suffix):
// remembers the counter or adds the image record. False for other types.
bool ReflectComputeOpaqueUniform(const GlesEntryPoints& api, GLuint program, GLenum type, const char* name, GLint location,
                                 GLint counterBufferIndex, GpuProgramParameters& parameters, GlslReflectedCounters& counters);
// The storage blocks, in binding order, each with the counter of its name,
// then the counters no block took.
void ReflectStorageBlocks(const GlesEntryPoints& api, GLuint program, GpuProgramParameters& parameters, GlslReflectedCounters& counters,
                          PropertyNameSet* names);

size_t GetImageRecordCount(const GpuProgramParameters& parameters);
GlslImageRecord GetImageRecord(const GpuProgramParameters& parameters, size_t index);
