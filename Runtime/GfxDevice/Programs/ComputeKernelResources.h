#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// What a back end's reflection of a compute program tells the compute
// shader about one kernel: its thread-group size and the bindings of its
// constant buffers, textures, samplers, buffers and random-write targets,
// each entry found by its property name id. The compute shader keeps these
// records and hands them back, as they are, to the device's resource
// resolution (which may merge a second reflection into the lists) and reads
// the bindings when it updates a dispatch's resources.

// A constant buffer the kernel binds, or a texture: a texture's binding word
// holds the unit in its low 16 bits; the high 16 bits are the caller's.
struct ComputeKernelBinding
{
    int32_t name;
    int32_t binding;
};

// The sampler of the texture at the same position; bind point -1 for none.
struct ComputeKernelSampler
{
    int32_t bindPoint;
    int32_t sampler;
};

// A buffer or random-write target with the atomic counter that travels with
// it (counter binding -1 for none).
struct ComputeKernelBuffer
{
    int32_t name;
    int32_t binding;
    int32_t counterBinding;
    int32_t counterOffset;
};

// A value the kernel reads: loose (offset is its uniform location) or a
// member of a constant buffer (offset in bytes). Array size 0 for one value.
struct ComputeKernelUniform
{
    int32_t name;
    int32_t offset;
    int32_t type; // GpuProgramValueType
    int32_t rows;
    int32_t columns;
    int32_t arraySize;
};

// A constant buffer of the compute shader, shared by its kernels.
struct ComputeConstantBufferDesc
{
    int32_t name = -1;
    int32_t size = 0; // bytes
    dynamic_array<ComputeKernelUniform> members;
};
using ComputeConstantBufferDescs = dynamic_array<ComputeConstantBufferDesc>;
using ComputeKernelUniforms = dynamic_array<ComputeKernelUniform>;

struct ComputeKernelResources
{
    uint32_t threadGroupSize[3] = {0, 0, 0};
    dynamic_array<ComputeKernelBinding> constantBuffers;
    dynamic_array<ComputeKernelBinding> textures;
    dynamic_array<ComputeKernelSampler> samplers; // one per texture
    dynamic_array<ComputeKernelBuffer> buffers;
    dynamic_array<ComputeKernelBuffer> randomWriteTargets;
};

// The counter of a buffer binding as the device's resource update takes it:
// the counter binding in the low 32 bits, the counter's byte offset in the high.
inline uint64_t PackComputeCounter(int32_t binding, int32_t offset)
{
    return static_cast<uint32_t>(binding) | static_cast<uint64_t>(static_cast<uint32_t>(offset)) << 32;
}
inline int32_t ComputeCounterBinding(uint64_t counter)
{
    return static_cast<int32_t>(static_cast<uint32_t>(counter));
}
inline int32_t ComputeCounterOffset(uint64_t counter)
{
    return static_cast<int32_t>(static_cast<uint32_t>(counter >> 32));
}
// No counter.
constexpr uint64_t kNoComputeCounter = 0xFFFFFFFFFFFFFFFFull;
