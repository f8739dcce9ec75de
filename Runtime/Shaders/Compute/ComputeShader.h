#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Programs/ComputeKernelResources.h"

struct ComputeProgramHandle;
struct ComputeConstantBufferHandle;

// A compute shader as its dispatches use it: compiled variants per renderer
// and level, one binding state per kernel of the variant in use, and one
// block holding the values of every constant buffer of that variant with a
// mask of the buffers changed since they were last sent. The thread that
// records rendering commands.

// Entries of each per-kernel binding table.
constexpr int32_t kComputeKernelSlotCount = 16;
// The renderer argument that stands for the current device's renderer.
constexpr int32_t kComputeRendererCurrent = 23;
// Bit of a random-write flag word: the parameter holds a texture.
constexpr uint32_t kComputeRandomWriteTexture = 1u << 31;

// A value of a constant buffer.
struct ComputeShaderParam
{
    int32_t name;
    int32_t type;      // GpuProgramValueType
    int32_t offset;    // bytes inside the buffer
    int32_t arraySize; // 0 or less: not an array
    int32_t rowCount;
    int32_t columnCount;
};

struct ComputeShaderConstantBuffer
{
    int32_t name = -1;
    int32_t byteSize = 0;
    dynamic_array<ComputeShaderParam> params;
};

// A texture, buffer or random-write parameter of a kernel.
struct ComputeShaderResource
{
    int32_t name;
    int32_t bindPoint;
};

struct ComputeShaderKernel
{
    int32_t name = -1;
    dynamic_array<ComputeShaderResource> textures;
    dynamic_array<ComputeShaderResource> buffers;
    dynamic_array<ComputeShaderResource> randomWrites;
};

// The shader compiled for one renderer; one appended by GetVariant for a
// renderer without one has only its renderer and level.
struct ComputeShaderVariant
{
    int32_t renderer = 0;
    int32_t level = 0;
    dynamic_array<ComputeShaderKernel> kernels;
    dynamic_array<ComputeShaderConstantBuffer> constantBuffers;
    bool resourcesResolved = false;
};

// The bindings of one kernel at run time; the tables follow the kernel's
// parameter lists, entry i for parameter i.
struct ComputeKernelState
{
    ComputeProgramHandle* program = nullptr; // null: the kernel could not be made
    // Per constant buffer of the variant: the kernel's binding, -1 unused.
    int32_t constantBufferBindings[kComputeKernelSlotCount];
    uint32_t textureCount = 0;
    TextureID textures[kComputeKernelSlotCount] = {};
    int32_t textureDimensions[kComputeKernelSlotCount] = {};
    int32_t textureBindPoints[kComputeKernelSlotCount] = {};
    uint32_t textureSamplers[kComputeKernelSlotCount] = {};
    uint32_t samplerCount = 0;
    uint32_t samplers[kComputeKernelSlotCount] = {};
    uint32_t bufferCount = 0;
    ComputeBufferID buffers[kComputeKernelSlotCount] = {};
    int32_t bufferBindPoints[kComputeKernelSlotCount] = {};
    uint64_t bufferCounters[kComputeKernelSlotCount];
    uint32_t randomWriteCount = 0;
    // A texture or buffer id, as the flag word's top bit says.
    uint32_t randomWriteValues[kComputeKernelSlotCount] = {};
    uint32_t randomWriteFlags[kComputeKernelSlotCount] = {};
    int32_t randomWriteDimensions[kComputeKernelSlotCount] = {};
    int32_t randomWriteBindPoints[kComputeKernelSlotCount] = {};
    uint32_t randomWriteMips[kComputeKernelSlotCount] = {};
    uint64_t randomWriteCounters[kComputeKernelSlotCount];
    // The kernel's values outside every constant buffer.
    dynamic_array<ComputeKernelUniform> uniforms;

    ComputeKernelState();
};

class ComputeShader
{
public:
    // A shader with an instance ID is found by it (FindComputeShader) while it lives.
    explicit ComputeShader(InstanceID instanceID = 0);
    ~ComputeShader();
    ComputeShader(const ComputeShader&) = delete;
    ComputeShader& operator=(const ComputeShader&) = delete;

    InstanceID GetInstanceID() const { return m_InstanceID; }

    // The variant of the renderer at the level. For the current renderer
    // (kComputeRendererCurrent) the OpenGL renderers take the context level
    // of the capabilities and, without an exact match, the highest lower
    // level of the same family (1 to 4, or 5 to 12); an OpenGL renderer given
    // by number matches exactly; other renderers take their first variant.
    // Nothing found appends an empty variant of that renderer and level.
    ComputeShaderVariant* GetVariant(int32_t renderer, int32_t level);
    ComputeShaderVariant* GetPlatformVariant() { return GetVariant(kComputeRendererCurrent, 0); }
    dynamic_array<ComputeShaderVariant>& GetVariants() { return m_Variants; }

    // The binding states, one per kernel of the variant in use; the constant
    // buffers' block, offsets, sizes and device buffers follow that variant.
    // Filled by whoever makes the kernels.
    dynamic_array<ComputeKernelState>& GetKernelStates() { return m_KernelStates; }
    int32_t GetKernelCount() const { return static_cast<int32_t>(m_KernelStates.size()); }
    // One state per kernel of the variant, its table counts and bind points
    // taken from the kernel's parameters; no program, no constant buffer bound.
    void MakeKernelStates(const ComputeShaderVariant& variant);
    // The value block for the variant's constant buffers (16-byte aligned
    // offsets, zeroed), no device buffers yet, every buffer marked changed.
    void SetConstantBufferLayout(const ComputeShaderVariant& variant);
    dynamic_array<uint8_t>& GetConstantBufferData() { return m_ConstantBufferData; }
    dynamic_array<ComputeConstantBufferHandle*>& GetConstantBufferHandles() { return m_ConstantBufferHandles; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(uint32_t mask) { m_DirtyMask = mask; }

    // A value by name: into the first constant buffer that has it (marking
    // the buffer changed), else to every kernel's loose uniform of the name.
    bool SetValueParam(int32_t name, int32_t byteCount, const void* data);
    // Binds the buffer to the kernel's first buffer parameter and first
    // random-write parameter of the name; false for a kernel out of range.
    bool SetKernelBuffer(int32_t kernelIndex, int32_t name, ComputeBufferID buffer);
    // Binds the texture (its ID and dimension) to the kernel's first texture
    // parameter and first random-write parameter of the name; false for a
    // kernel out of range.
    bool SetKernelTexture(int32_t kernelIndex, int32_t name, TextureID texture, int32_t dimension);
    // Checks the platform and the kernel, then sends the kernel's constant
    // buffers and resources to the device.
    bool PrepareDispatch(int32_t kernelIndex);
    bool Dispatch(int32_t kernelIndex, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ);
    bool DispatchIndirect(int32_t kernelIndex, ComputeBufferID argumentBuffer, uint32_t argumentOffset);

private:
    void ClearBoundDirtyBits(const ComputeKernelState& state);
    // The kernel's parameters, or null (logged) for a kernel out of range;
    // variantKernel is null when the variant has no such kernel.
    ComputeKernelState* KernelForBinding(int32_t kernelIndex, const ComputeShaderKernel*& variantKernel);

    InstanceID m_InstanceID;
    dynamic_array<ComputeShaderVariant> m_Variants;
    dynamic_array<ComputeKernelState> m_KernelStates;
    dynamic_array<uint8_t> m_ConstantBufferData;
    dynamic_array<uint32_t> m_ConstantBufferOffsets;
    dynamic_array<uint32_t> m_ConstantBufferSizes;
    dynamic_array<ComputeConstantBufferHandle*> m_ConstantBufferHandles;
    uint32_t m_DirtyMask;
};

// Buffer types whose buffers carry a hidden counter.
constexpr uint32_t kComputeBufferCounterTypes = (1u << 1) | (1u << 2);

// A compute buffer as the counter copy reads it: its type flags and its
// device buffer (handle 0 before it is made).
struct ComputeBufferRecord
{
    uint32_t typeFlags = 0;
    ComputeBufferID handle = 0;
};

// Copies the source's counter into the destination at the byte offset (a
// multiple of 4); nothing unless both buffers exist on the device and the
// source's type carries a counter.
void CopyComputeBufferCounter(const ComputeBufferRecord* source, const ComputeBufferRecord* destination, uint32_t destinationOffset);
