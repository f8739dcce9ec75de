/*
 * Declares the Metal graphics device together with two small records, one for the programs its
 * quad clear draws with and one for a compute program. Render state setters leave their values in
 * members of the device, and a draw turns them into a pipeline key in PrepareDraw before streams
 * are bound against that key. Target changes end up in m_Setup, with m_PassOpen telling whether a
 * pass is open on it. Encoders come from the commands member of m_State, which the render and
 * compute paths share, so starting one kind of work has to close the other first.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetalFactory.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalConstantBufferStream.h"
#include "Runtime/GfxDevice/metal/MetalDeviceState.h"
#include "Runtime/GfxDevice/metal/MetalStateCaches.h"

// The programs of the device's own quad clear.
struct MetalClearShaderState
{
    // Also the mark that the set has been built: InitClearShader returns at once when this is not
    // null. It stays null when the vertex program could not be created.
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    // Built by hand in InitClearShader, whether or not the programs themselves could be created,
    // so these can be set while the two pointers above are null.
    GpuProgramParameters* vertexParameters = nullptr;
    GpuProgramParameters* fragmentParameters = nullptr;
    // A bit mask of vertex channels: 5 is 1 + 4, so bits 0 and 2. They are the same two channels
    // that InitClearShader routes to shader attributes 0 and 1, and the mask and that routing have
    // to change together.
    uint32_t channels = 5; // position and colour
};

// A compute program: its pipeline and thread-group size.
struct MetalComputeProgram
{
    // Held here while the state cache knows the same pipeline. DestroyComputeProgram takes it out
    // of the cache first, while this reference is still there to name it.
    MTLRef<MTLComputePipelineState> pipeline;
    // The x, y and z size of one group, read from the last 12 bytes of the program's code.
    // CreateComputeProgram refuses a program whose product of the three exceeds the pipeline's
    // limit.
    uint32_t threadGroup[3];
};

// The Metal device: every device operation over Metal command buffers and
// encoders, with the resource state of MetalDeviceState, the state caches of
// MetalStateCaches and a constant-buffer stream in scratch memory. A render
// pass opens when something is drawn or cleared and closes when targets
// change, a blit, copy, compute dispatch, read-back or present needs the
// command buffer. Everything runs on the thread that owns the device.
class GfxDeviceMetal : public GfxThreadableDevice, private MetalProgramTarget
{
public:
    explicit GfxDeviceMetal(MemoryLabel label);
    ~GfxDeviceMetal() override;

    // ---- lifetime and state (GfxDeviceMetal.cpp) ---------------------------------
    void InvalidateState() override;
    void SetInvertProjectionMatrix(bool invert) override;
    // Answers true without a check. Together with the empty RecreateObjectsAfterContextLoss below,
    // this means the device has no path for a lost context.
    bool IsValidState() override { return true; }
    // Does nothing, so a caller cannot count on it to hand recorded work to the GPU.
    void FlushCommands() override {}
    void RecreateObjectsAfterContextLoss() override {}
    bool IsImmediatePresent() const override { return false; }

    // ---- render states (GfxDeviceMetalStates.cpp) -----------------------------------
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override { return m_Caches.CreateBlendState(state); }
    // States come from the cache and stay its property: ClearWithQuad asks for its states anew on
    // each clear and frees none of them.
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override { return m_Caches.CreateDepthState(state); }
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override { return m_Caches.CreateStencilState(state); }
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override { return m_Caches.CreateRasterState(state); }
    // Metal makes blending part of the render pipeline object, so there is nothing to encode here
    // and no dirty flag to raise. The pointer is kept for the next pipeline lookup.
    void SetBlendState(const DeviceBlendState* state) override { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    // In Metal the stencil reference is set on the encoder and is not part of the depth-stencil
    // object, so it can change without another state being created.
    void SetStencilRefOnly(int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    // A fill mode other than 0 counts as wireframe. ClearWithQuad reads this to put the mode back
    // after its quad.
    bool GetWireframe() const override { return m_FillMode != 0; }
    void SetInvertWindingFromTransform(bool invert) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetViewport(const RectInt& rect) override;
    // Answers from m_ViewportGiven and not from m_Viewport, which is a separate rectangle.
    // GetScissorRect makes the same choice between its two rectangles.
    RectInt GetViewport() const override { return m_ViewportGiven; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_ScissorGiven; }

    // ---- render targets, passes and clears (GfxDeviceMetalPasses.cpp) ------------------
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override { return m_Setup.colorCount; }
    void ApplyRenderTargets(const RenderTargetSetup& setup);
    // Stencil comes before depth here, while Clear takes depth before stencil. The two types
    // convert into each other silently, so swapped arguments still compile.
    void BeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, uint32_t stencil, float depth);
    void EnsureRenderPass();
    // Copies the main display's render surfaces (through their proxies) into
    // the back-buffer records, once a frame at its beginning.
    void AdoptMainDisplaySurfaces();
    // A Metal command buffer can have one encoder open at a time, which is why
    // BeginComputeEncoding calls this before it opens its own.
    void EndRenderPass();
    bool IsPassOpen() const { return m_PassOpen; }

    // ---- programs, constants and draws (GfxDeviceMetalDraws.cpp) --------------------------
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterBlocks[kShaderTypeCount]) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* contextProperties) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void BeforeDrawCall() override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                     int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                             GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels) override;
    // The null-geometry draws take no vertex streams, so the vertex program has to work from its
    // vertex and instance numbers or from resources bound in other ways.
    void DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 uint32_t firstIndex) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // The key of the draw, false when its pipeline failed: the draw is skipped.
    bool PrepareDraw(const VertexDeclaration* declaration, const VertexStreamSource* streams, int32_t streamCount, uint32_t channelMask,
                     MetalPipelineKey& key);

    // ---- buffers, textures, surfaces, frame, read-back (GfxDeviceMetalResources.cpp) ---------
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height,
                         uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t dataSize, uint32_t faceDataSize, int32_t size, uint32_t format,
                           int32_t mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth, uint32_t format,
                         int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    // The native texture is an MTLTexture, held from here on.
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension) override;
    bool UnregisterNativeTexture(TextureID texture) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                           int32_t destinationMip, int32_t width, int32_t height) override;
    void CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                         TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY,
                         int32_t sourceFormat, int32_t destinationFormat) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeGfxBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeGfxBufferObject(GfxBuffer* buffer) override;
    void* GetNativeBufferPointer(ComputeBufferID buffer) override;
    size_t RenderSurfaceStructSize(bool colorSurface) const override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    // The shell's Metal device.
    void* GetNativeGfxDevice() override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
    bool ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride) override;
    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) override;
    DynamicVBO* CreateDynamicVBO() override;

    // ---- compute and random-write targets (GfxDeviceMetalCompute.cpp) ----------------------
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    // The highest index is -1 when no target is set, so index 0 already counts as active.
    bool HasActiveRandomWriteTarget() const override { return m_RandomWriteHighest != -1; }
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    void BeginComputeEncoding(ComputeProgramHandle* program) override;
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers,
                                uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures,
                                const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    // Binds a compute buffer for a render stage (1 vertex, 2 fragment) or the compute encoder (0).
    void BindComputeBufferToStage(ComputeBufferID buffer, int32_t slot, int32_t stage, bool written) override;
    // The index is used as it comes, without the range check of the two setters, so the caller
    // keeps it within 0 to 7. A result of 0 means that no texture is set there; the buffer getter
    // below follows the same rules.
    int32_t GetRandomWriteTexture(int32_t index) const { return m_RandomWriteTextures[index]; }
    ComputeBufferID GetRandomWriteBuffer(int32_t index) const { return m_RandomWriteBuffers[index]; }

    // ---- what the plug-in interface, the shell and tests reach ------------------------------
    MetalDeviceState& GetState() { return *m_State; }
    MetalStateCaches& GetCaches() { return m_Caches; }
    MetalConstantBufferStream& GetConstants() { return m_Constants; }
    const RenderTargetSetup& GetActiveSetup() const { return m_Setup; }
    int32_t GetRenderPassFormatNumber() const { return m_FormatNumber; }
    // The pointer is borrowed: m_NullVertexBuffer keeps the reference, so it must not be held
    // beyond the life of the device.
    MTLBuffer* GetNullVertexBuffer() const { return m_NullVertexBuffer.get(); }
    // Sends a buffer to the stage's slot (0 compute, 1 vertex, 2 fragment).
    void BindBuffer(int32_t stage, MTLRenderCommandEncoder* encoder, MTLBuffer* buffer, uint64_t offset, uint32_t slot);

private:
    // What is bound to one stage. Both pointers are plain ones and the device does not free
    // through them, so ClearWithQuad can copy them out, empty the slot and bind them again
    // afterwards.
    struct StageProgram
    {
        GpuProgramMetal* program = nullptr;
        const GpuProgramParameters* parameters = nullptr;
    };
    // Where one built-in matrix goes in the constant buffers. The arrays have an entry per shader
    // stage, because the same matrix can sit at another offset or in another slot in the vertex
    // and fragment programs.
    struct BuiltinMatrixBinding
    {
        uint8_t stageMask = 0;
        int32_t offset[kShaderTypeCount] = {};
        int32_t slot[kShaderTypeCount] = {};
    };

    // MetalProgramTarget
    uint8_t* ConstantBufferAddress(int32_t stage, int32_t slot) override { return m_Constants.Address(stage, slot); }
    // Private like the MetalProgramTarget base itself: outside code cannot convert the device to
    // that interface, so it is the device's own code that passes it on as a target.
    void SetStageTextures(int32_t stage, int32_t count, const GfxTextureParam* textures) override;

    void ComputeRenderPassFormat();
    void RebuildBuiltinMatrixBindings();
    void WriteBuiltinMatrices();
    void EncodeDepthStencilState(MTLRenderCommandEncoder* encoder, bool depthPresent, bool stencilPresent);
    void EncodeRasterState(MTLRenderCommandEncoder* encoder);
    void ApplyViewportAndScissor();
    // Read-back reads the targets from the resource state.
    void SyncReadbackTargets();
    // Draws with m_ClearShader as it stands and does not build it, so InitClearShader has to have
    // run before. It needs no depth or stencil value, because the quad can give just far-plane
    // depth and stencil zero.
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
    void InitClearShader();
    void DestroyClearShader();
    void CountDraw(int32_t topology, uint32_t count, uint32_t vertexCount, uint32_t instances, bool first);
    void BindStreams(const MetalPipelineKey& key, const VertexStreamSource* streams, int32_t streamCount, int32_t baseVertex);
    // The words of an indirect argument record, current once the GPU work writing them is done.
    bool ReadIndirectArguments(ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t (&words)[3]);
    void EndRenderEncoderForBlit();
    // Copies whole levels through the blit encoder, or through quads between formats.
    void CopyTextureImpl(const MetalCopyTextures& copy, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin, uint32_t destinationSlice,
                         uint32_t destinationLevel, MTLOrigin destinationOrigin, uint32_t sliceCount, uint32_t mipCount, MTLSize size);
    MTLRenderCommandEncoder* Encoder() const { return m_State->commands.GetRenderEncoder(); }

    // Declared first and therefore destroyed last: members go in reverse order, so the caches, the
    // constant stream and the null vertex buffer are released while the device state still exists.
    std::unique_ptr<MetalDeviceState> m_State;
    MetalStateCaches m_Caches;
    // Addressed by stage and slot, with stage 0 for compute. Space is laid out afresh for each
    // use, so a written address is good for that draw or dispatch and must not be kept.
    MetalConstantBufferStream m_Constants;
    BuiltinMatrixBinding m_BuiltinMatrices[kBuiltinMatrixSlotCount];
    // Indexed by shader stage. The render stages start at 1, which is where ClearWithQuad begins
    // when it saves and empties the slots.
    StageProgram m_Programs[kShaderTypeCount];
    // The program that BeginComputeEncoding last chose, not owned. DestroyComputeProgram nulls it
    // when that same program is destroyed, so that it does not dangle.
    MetalComputeProgram* m_ComputeProgram = nullptr;
    int32_t m_FormatNumber = -1;
    // These four are null until a state is set. ClearWithQuad passes the saved pointers back to
    // the setters as they were, null included.
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    // Both flags start out true because a Metal encoder begins with default state and takes
    // nothing over from the one before it.
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    // Stencil references run from 0 to 255, so -1 cannot be mistaken for one that was set.
    int32_t m_StencilRef = -1;
    MTLObject* m_CurrentPipeline = nullptr;
    // Compared by address with a program's pipeline to leave out a repeated
    // setComputePipelineState. BeginComputeEncoding nulls it, since a new encoder has no pipeline
    // yet and a stale match would skip the call it needs.
    MTLObject* m_CurrentComputePipeline = nullptr;
    VertexDeclarationCacheMetal m_VertexDeclarations;
    RectInt m_ViewportGiven = {};
    RectInt m_ScissorGiven = {};
    RectInt m_Viewport = {};
    RectInt m_Scissor = {};
    MetalClearShaderState m_ClearShader;
    MTLRef<MTLBuffer> m_NullVertexBuffer;
    bool m_InvertWinding = false;
    uint8_t m_FillMode = 0;
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    int32_t m_RandomWriteHighest = -1;
    // The length of these two arrays has to agree with kRandomWriteTargetCount in the compute
    // code, which is the bound the setters check against. Raising that constant alone would let
    // them write past the end.
    TextureID m_RandomWriteTextures[8] = {};
    ComputeBufferID m_RandomWriteBuffers[8] = {};
    RenderTargetSetup m_Setup = {};
    // Belongs to the render encoder alone; an open compute encoder does not show here.
    bool m_PassOpen = false;
};

// Surface flags the passes read.
constexpr uint32_t kMetalSurfaceMipmapsFlag = 0x2;
constexpr uint32_t kMetalSurfaceAutoMipmapsFlag = 0x80;
// Unchecked downcasts, correct because the surfaces and buffers given to this device were made by
// it. A null pointer stays null through the cast.
inline RenderSurfaceMetal* AsMetal(RenderSurfaceBase* surface) { return static_cast<RenderSurfaceMetal*>(surface); }
inline BufferMetal* AsMetal(GfxBuffer* buffer) { return static_cast<BufferMetal*>(buffer); }

// The real device's open command buffer, for the shell's present.
MTLCommandBuffer* GetCurrentMetalCommandBuffer();
