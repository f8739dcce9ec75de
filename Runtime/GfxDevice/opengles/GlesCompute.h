#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Programs/ComputeKernelResources.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

class BarrierTrackerGLES;
class BufferGLES;
class DataBufferGLES;
class GlesBufferPool;
class GlesDeviceTextures;
class GlesLayer;
class GpuProgramParameters;
struct ComputeConstantBufferHandle;
struct ComputeProgramHandle;

// The capability bit of compute shaders in GraphicsCaps::shaderCaps.
constexpr uint32_t kGlesComputeShaderCaps = 0x4000;
// Random-write targets a draw or dispatch binds (each a texture or a buffer).
constexpr int32_t kGlesRandomWriteTargetCount = 8;
// Counters of the shared atomic-counter scratch buffer, 4 bytes each.
constexpr int32_t kGlesCounterScratchSlotCount = 256;
constexpr uint32_t kGlesCounterScratchBytes = kGlesCounterScratchSlotCount * 4;

// What the device keeps of a compute buffer beside its BufferGLES: when the
// GPU last wrote it, where its counter is bound and which scratch slot holds
// that counter now, and the texel-buffer view made on its first use as a
// buffer texture.
struct ComputeBufferGLES
{
    BufferGLES* buffer = nullptr;
    uint64_t lastWrite = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    int32_t scratchSlot = -1;
    uint64_t counterStamp = 0;
    TextureID texelView = 0;
};

// A compute program as the device hands it out.
struct ComputeProgramGLES
{
    GLuint program;

    static ComputeProgramGLES* From(ComputeProgramHandle* handle) { return reinterpret_cast<ComputeProgramGLES*>(handle); }
    ComputeProgramHandle* AsHandle() { return reinterpret_cast<ComputeProgramHandle*>(this); }
};

// The OpenGL ES device's compute work: compute programs and the merge of
// their reflection into a kernel's resource lists, compute constant buffers
// and loose uniforms, compute buffers with their data and counters, the
// random-write targets of draws and dispatches, and dispatches. Every
// resource bound for writing is stamped, and every use asks the barrier
// tracker for the barrier it needs, so only needed barriers go out.
//
// The counters of append and counter buffers live in one 1024-byte
// atomic-counter buffer of 256 slots, a slot per counter offset; binding a
// counter whose slot another buffer holds moves that buffer's counter back
// into its own 4-byte counter buffer first, so both values survive.
//
// The device owns it and forwards its compute operations, with the device
// interface's arguments; draws call BindRandomWriteTargets before the
// pending barriers go out. Without compute support programs are null and
// constant-buffer identifiers 0. On the thread that owns the device.
class GlesCompute
{
public:
    GlesCompute(GlesLayer& layer, GlesBufferPool& pool, BarrierTrackerGLES& barriers, GlesDeviceTextures& textures);
    // Frees the scratch buffer, the constant buffers and the texel views:
    // destroyed before the textures and the pool it was made with.
    ~GlesCompute();
    GlesCompute(const GlesCompute&) = delete;
    GlesCompute& operator=(const GlesCompute&) = delete;

    // ---- compute buffers ----------------------------------------------------------
    // From the device's buffer creation, for buffers with compute target
    // bits (others are ignored), keyed by the description's bufferID.
    void RegisterBuffer(BufferGLES& buffer);
    // From the device's buffer deletion, before the buffer is destroyed.
    void UnregisterBuffer(ComputeBufferID id);
    // Null for unknown identifiers.
    ComputeBufferGLES* Find(ComputeBufferID id) const;
    // The GL buffer name, 0 when unknown.
    void* GetNativeBufferPointer(ComputeBufferID id) const;
    // Size 0 writes to the end of the buffer.
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size, size_t offset);
    void GetComputeBufferData(ComputeBufferID id, void* destination, size_t size, size_t offset);
    void SetComputeBufferCounter(ComputeBufferID id, uint32_t value);
    // The source's counter into the destination at the byte offset.
    void CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);

    // ---- random-write targets -----------------------------------------------------
    // An index outside 0 to 7 warns and changes nothing.
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture);
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer);
    void ClearRandomWriteTargets();
    bool HasActiveRandomWriteTarget() const { return m_HighestTarget != -1; }
    // Index 0 to 7.
    TextureID GetRandomWriteTexture(int32_t index) const { return m_TargetTextures[index]; }
    ComputeBufferID GetRandomWriteBuffer(int32_t index) const { return m_TargetBuffers[index]; }
    // Before every draw, ahead of the pending barriers: the targets set,
    // buffers at the bindings of the current program's buffers (null for none).
    void BindRandomWriteTargets(const GpuProgramParameters* program);
    // The texture as a write-only image at the unit; unknown textures are ignored.
    void BindImageTarget(TextureID texture, int32_t unit);
    // binding: a storage-buffer binding, or with bit 31 the buffer's texel
    // view for sampling at the unit in the low 16 bits, or with bit 30 that
    // view as an image; 0x7FFFFFFF binds nothing. A counter is bound when
    // both its binding and its byte offset are not negative; an offset that
    // is not a multiple of 4 within the scratch table leaves it unbound,
    // with an error.
    void BindBufferTarget(ComputeBufferID id, int32_t binding, int32_t counterBinding, int32_t counterOffset, bool markUsed, bool written);
    // For indirect draws and dispatches: the argument buffer's GL name (0 for
    // an unknown one), with a command barrier raised when the GPU wrote it
    // since the last one (the indirect masks let it out).
    GLuint PrepareIndirectArguments(ComputeBufferID id);

    // ---- programs ---------------------------------------------------------------------
    // GLSL ES compute source; null without compute support or when it fails
    // to compile or link.
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t codeSize);
    void DestroyComputeProgram(ComputeProgramHandle*& program);
    // Reflects the program into the kernel's lists; with merge, the lists
    // already hold the kernel's entries and only their bindings change.
    void ResolveComputeProgramResources(ComputeProgramHandle* program, ComputeKernelResources* kernel,
                                        ComputeConstantBufferDescs* constantBuffers, ComputeKernelUniforms* uniforms, bool merge);
    // A loose uniform of the program from size / 4 elements: fewer than the
    // uniform holds set nothing (error), more are cut (warning).
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data);

    // ---- constant buffers -------------------------------------------------------------
    void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers);
    void DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers);
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints);
    DataBufferGLES* FindConstantBuffer(ComputeConstantBufferHandle* buffer) const;

    // ---- resources and dispatch -------------------------------------------------------
    // Textures at (bind point & 0xFFFF) with the sampler key of textureSamplers
    // (no sampler object without them); read buffers; random-write targets:
    // negative bind points name images at (bind point & 0x7FFFFFFF), others
    // buffers. Counters packed as PackComputeCounter does; null for none.
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount,
                                const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters,
                                uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips,
                                const uint32_t* uavFlags, const uint64_t* uavCounters);
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z);
    void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset);

    // The scratch slot's owner, for tests; null for a free slot or none made.
    const ComputeBufferGLES* GetScratchSlotOwner(int32_t slot) const;
    DataBufferGLES* GetCounterScratch() const { return m_CounterScratch; }

private:
    void BindCounter(ComputeBufferGLES& record, int32_t counterBinding, int32_t counterOffset);
    void EnsureCounterScratch();
    // The counter's current bytes: its scratch slot, else its own buffer.
    void CopyCounterTo(const ComputeBufferGLES& record, DataBufferGLES& destination, uint64_t offset);
    TextureID EnsureTexelView(ComputeBufferGLES& record);
    // Bit 31 of the binding samples the view at the unit in the low 16 bits, else it is an image.
    void BindTexelView(ComputeBufferGLES& record, uint32_t binding);
    void ReleaseBuffer(ComputeBufferGLES* record);
    void SetRandomWriteTarget(int32_t index, TextureID texture, ComputeBufferID buffer);

    GlesLayer& m_Layer;
    GlesBufferPool& m_Pool;
    BarrierTrackerGLES& m_Barriers;
    GlesDeviceTextures& m_Textures;

    vector_map<ComputeBufferID, ComputeBufferGLES*> m_Buffers;
    DataBufferGLES* m_CounterScratch;
    ComputeBufferGLES* m_ScratchSlots[kGlesCounterScratchSlotCount];
    vector_map<uint32_t, DataBufferGLES*> m_ConstantBuffers;

    TextureID m_TargetTextures[kGlesRandomWriteTargetCount];
    ComputeBufferID m_TargetBuffers[kGlesRandomWriteTargetCount];
    int32_t m_HighestTarget;
};
