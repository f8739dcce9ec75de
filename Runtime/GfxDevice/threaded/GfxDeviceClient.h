/*
 * Declares the client side of the graphics device and the state kept for each of its two streams.
 * A call updates the mirrored members, then a gate (WritesS, WritesT or WritesTS) picks the route:
 * the writer of the current stream, or the real device. m_CurrentState, m_CurrentStream and
 * m_Writer describe one stream and are switched together by UseStreamState. ConnectToRealDevice
 * and the worker setters complete a constructed client, and the pointers left null decide which
 * waits and queries do nothing. The mirrored members have no lock, which is why calls must stay on
 * one thread.
 */
#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/ClientDeviceRecords.h"
#include "Runtime/GfxDevice/threaded/DisplayListPatches.h"
#include "Runtime/GfxDevice/threaded/GfxStreamItems.h"

// These types appear here only as pointers and references, so declarations are enough. A source
// file that calls or deletes a worker must include its full header, as GfxDeviceClient.cpp does;
// deleting an incomplete type would skip its destructor.
class GfxClientWorker;
class GfxDeviceWorker;
class ThreadedDisplayList;

// The stream a client writes into and what goes with it: the main ring
// (index 0) or the recording stream (index 1).
struct ClientStreamState
{
    // Created by the client's constructor and deleted by its destructor; this struct does not free
    // it. A copied state would share the pointer, so states are handled by pointer or reference.
    ThreadedStreamBuffer* stream = nullptr;
    DisplayListPatchTables patches;
    // The lists a recording calls, each with a reference the new list takes over.
    dynamic_array<ThreadedDisplayList*> calledLists{kMemDynamicArray};
    // The stream writer holds the address of this flag while the state is current, so the state
    // must not move or be destroyed during that time. Each stream has its own flag, so marking a
    // recording leaves the main stream's flag alone.
    bool notReplayable = false;
    bool shadersSet = false;
    // One entry for each shader stage, all false at the start. Like shadersSet, it belongs to the
    // stream, so switching streams also switches which stages count as active.
    bool stageActive[kGfxShaderStageCount] = {};
    // SetStencilRefBits writes only the current state. If 128 is set while index 0 is current and
    // the client then switches to index 1 for the first time, this reads 0 there until it is set
    // again; going back to index 0 finds 128.
    int32_t stencilRefBits = 0;
    // The stream's writer wait time when frame statistics began.
    double writerWaitAtStatsStart = 0;
};

// The device the main thread talks to when the device is made through the
// client path. Each operation is forwarded to the real device (direct), or
// written as a command into the current stream for the worker (serializing),
// or answered from state mirrored here, so queries never wait for the render
// thread. Objects that a call creates are client records (ClientDeviceRecords.h)
// returned at once. All operations run on the thread that drives rendering.
class GfxDeviceClient : public GfxDevice
{
public:
    // ringSize is a byte count and matters only when threaded is true; a direct client ignores it.
    // The label serves the base class and the ring, while the recording stream is allocated under
    // kMemGfxThread. No real device or worker is attached yet.
    GfxDeviceClient(MemoryLabel label, bool threaded, uint32_t flags, uint32_t ringSize);
    // Blocks until the worker has answered Quit when the client is threaded and has both a real
    // device and a worker. It writes that command itself, so it has to run on the thread that
    // writes the stream.
    ~GfxDeviceClient() override;

    // Takes the real device's renderer, buffering, connection word and cache
    // key and links the back-buffer records to its back-buffer surfaces; null
    // makes the client a device without a real one (renderer none). Until a
    // worker owns it, the registered real device goes with the client.
    void ConnectToRealDevice(GfxDevice* realDevice, bool registered = false);
    // The worker that executes the main stream; without one, nothing waits
    // for replies, presents or fences.
    void SetWorker(GfxClientWorker* worker) { m_Worker = worker; }
    // The worker that plays display lists on this thread when the client
    // writes no commands; without one such calls are refused.
    void SetDisplayListPlayer(GfxDeviceWorker* player) { m_ListPlayer = player; }
    // The worker that executes the stream and owns the real device from now
    // on: the client's destructor stops it and so destroys the real device.
    void HandRealDeviceToWorker(GfxDeviceWorker* worker);

    // ---- display lists: one recording at a time ----
    bool BeginRecording();
    // Plays the recording once with the sheet; the list (true) when it can
    // be played again, else null (false).
    bool EndRecording(ThreadedDisplayList** list, const ShaderPropertySheet* sheet);
    // Through the stream, or at once on the list player.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet);
    // Where the parameter writer notes the values a recording re-reads.
    DisplayListPatchTables& GetCurrentPatchTables() { return m_CurrentState->patches; }

    // The mode chosen at construction. It does not say where a call goes at this moment: a
    // threaded client can still call the device directly while it holds thread ownership.
    bool IsThreaded() const { return m_Threaded; }
    // Whether S-gated operations become commands now. It starts equal to IsThreaded but is kept
    // apart from it, because the gates must be able to tell writing into a stream from having a
    // render thread.
    bool IsSerializing() const { return m_Serializing; }
    // Null before ConnectToRealDevice and after connecting to null, so test it before use. In
    // threaded mode the render thread works with this device as well; a direct call that needs it
    // undisturbed belongs between AcquireThreadOwnership and ReleaseThreadOwnership.
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Returns index 0 whichever stream is current, so during a recording this is not the stream
    // that GetCommandWriter writes to. In a client that is not threaded, the constructor does not
    // call Create on it.
    ThreadedStreamBuffer& GetMainStream() { return *m_StreamStates[0].stream; }
    // Reads the stored number and nothing more: it neither waits nor tells whether the fence has
    // been passed.
    uint32_t GetLastCPUFence() const { return m_LastCPUFence; }
    void SetLastCPUFence(uint32_t fence) { m_LastCPUFence = fence; }
    uint32_t GetPresentCount() const { return m_PresentCount; }
    // A reference to whichever state is current at the call. After a stream switch it still names
    // the earlier state, so fetch it again instead of keeping it.
    const ClientStreamState& GetCurrentStreamState() const { return *m_CurrentState; }
    // The writer of the current stream, for the client's own proxies.
    GfxStreamWriter& GetCommandWriter() { return m_Writer; }

    // ---- lifetime, state invalidation and plug-in brackets ----
    void InvalidateState() override;
    // Plug-in brackets do nothing on the client: no command is written and the real device is not
    // told.
    void BeginPluginEvent() override {}
    void EndPluginEvent() override {}
    // Asks the real device at once instead of going through the stream, so commands still waiting
    // there have no influence on the answer. Without a real device it is 0, as are the two render
    // job queries below.
    int32_t GetContextLevel() const override;
    void SetMaxBufferedFrames(int32_t count) override;

    // ---- clear, projection flip and render jobs ----
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    // Sends nothing when the stored render state already has this value, unlike SetSRGBWrite or
    // SetWireframe, which forward each call.
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    int32_t GetRenderJobCount() const override;
    int32_t GetMinRenderJobBatchSize() const override;

    // ---- render states ----
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    // Unlike its neighbours it writes no command; the bits are stored in the base class and in the
    // current stream's state.
    void SetStencilRefBits(int32_t bits) override;
    void SetSRGBWrite(bool enable) override;
    // Answers with the value last passed to SetSRGBWrite or copied from another client, even if
    // the render thread has not executed that command yet.
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;

    // ---- transforms ----
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetInvertWindingFromTransform(bool invert) override;

    // ---- viewport and scissor ----
    void SetViewport(const RectInt& rect) override;
    // The rectangle last passed to SetViewport, or four zeros before the first call; the real
    // device is not asked.
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    // Leaves the stored rectangle as it is, so GetScissorRect still returns the last one after
    // scissoring is off. Turning it on again takes a new SetScissorRect call, as no other setter
    // here enables it.
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    // ---- textures of programs, shader constants and programs ----
    void SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures) override;
    void SetStageResourceArray(ShaderType stage, int32_t count, const void* const* resources) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output) override;
    void SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* contextProperties) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data) override;

    // ---- buffers and draws ----
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount,
                     VertexDeclaration* declaration, uint32_t availableChannels) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                             GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels) override;

    // ---- geometry jobs and dynamic batching ----
    void AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count) override;
    void EndGeometryJob(uint32_t handle) override;
    void EndAllGeometryJobs() override;
    void BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration, uint64_t maxVertices,
                              uint64_t maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount,
                          const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags) override;
    void EndDynamicBatching(uint32_t transformType) override;

    // ---- passes, shared data and GPU skinning ----
    void NotifySetPass() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedArrayData(SharedArrayData* data) override;
    void ReleaseThreadSharedObject(ThreadSharedObjectBase* object) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses) override;
    void SkinOnGPU(const SkinMeshInfo& skin, GfxBuffer* sourceBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer, uint32_t vertexCount,
                   uint32_t bonesPerVertex, uint32_t channelMask, bool lastThisFrame) override;

    // ---- render surfaces and targets ----
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void AfterActiveTargetSet() override;
    void AfterSurfaceContentsReset(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    int32_t GetActiveRenderTargetWidth() const override;
    int32_t GetActiveRenderTargetHeight() const override;
    bool IsActiveTargetBackBuffer() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    size_t RenderSurfaceStructSize(bool colorSurface) const override;
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    void ColorSurfaceHook(RenderSurfaceBase* surface, bool before) override;
    void DepthSurfaceHook(RenderSurfaceBase* surface, bool before) override;
    void ColorSurfaceRegionHook(RenderSurfaceBase* surface, uint32_t mipLevel, uint32_t slice, bool before, float scale) override;
    void DepthSurfaceRegionHook(RenderSurfaceBase* surface, bool clearStencil, uint32_t mipLevel, uint32_t slice, bool before, float scale) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* alias, TextureID sourceTexture) override;
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const override;
    void SetRenderSurfaceStoreMode(RenderSurfaceBase* surface, uint32_t storeMode) override;

    // ---- textures ----
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension) override;
    bool UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height,
                         uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint32_t format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t dataSize, uint32_t faceDataSize, int32_t size, uint32_t format,
                           int32_t mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth, uint32_t format,
                         int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceDataSize, int32_t width, int32_t height, int32_t sliceCount,
                              uint32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceDataSize, int32_t size, int32_t cubeCount, uint32_t format,
                                int32_t mipCount, uint32_t uploadFlags) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                           int32_t destinationMip, int32_t width, int32_t height) override;
    void CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                         TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY,
                         int32_t sourceFormat, int32_t destinationFormat) override;
    int32_t GetSupportedMSAASampleCount(int32_t width, int32_t height, uint32_t format, int32_t samples, uint32_t flags) override;
    void UploadTextureSubData3D(TextureID texture, int32_t mipLevel, int32_t x, int32_t y, const uint8_t* data, uint32_t dataSize,
                                uint32_t format) override;

    // ---- frames, synchronisation and thread ownership ----
    bool IsImmediatePresent() const override;
    void SyncGraphicsJobs() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameWithIndex(int32_t displayIndex) override;
    void DynamicVBOEndFrame(uint32_t frameNumber) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ReservedHookA() override;
    void FinishRendering() override;
    void FlushCommands() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // ---- immediate-mode geometry ----
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask) override;
    void ImmediateEnd() override;

    // ---- read-back, grabs and draw hooks ----
    bool ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride) override;
    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void BeforeDrawCall() override;
    void ResetFullState(const void* state) override;

    // ---- frame statistics ----
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveFrameStats() override;
    void RestoreFrameStats() override;
    void SyncFrameStats() override;

    // ---- depth bias, object names and hooks ----
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // Does nothing on the client: no command is written and its records are left as they are.
    void RecreateObjectsAfterContextLoss() override {}
    void KickRenderThread() override;

    // ---- defaults, native objects and plug-ins ----
    RenderTextureFormat GetDefaultRenderTextureFormat() const override;
    RenderTextureFormat GetDefaultHDRRenderTextureFormat() const override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeGfxBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeGfxBufferObject(GfxBuffer* buffer) override;
    void* GetNativeBufferPointer(ComputeBufferID buffer) override;
    RenderSurfaceBase* ResolveRenderSurfaceProxy(RenderSurfaceBase* surface) override;
    void IssuePluginEventAndData(GfxPluginRenderEventAndDataFunc callback, int32_t eventID, void* data) override;
    void IssuePluginCustomBlit(GfxPluginRenderEventAndDataFunc callback, GfxPluginCustomBlitParams* params) override;
    void IssueRenderEventToPlugins(int32_t eventID) override;
    void IssuePluginEvent(GfxPluginRenderEventFunc callback, int32_t eventID) override;

    // ---- compute ----
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    // The pointer is taken by reference, so the call can change the caller's own variable; pass
    // the variable that holds the handle, not a temporary copy. DestroyDeviceSideCopy and
    // UpdateDeviceSideCopy take their handle the same way.
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources,
                                        bool preResolved) override;
    void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers) override;
    void DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers) override;
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers,
                                uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures,
                                const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters) override;
    void BeginComputeEncoding(ComputeProgramHandle* program) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 uint32_t firstIndex) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;

    // ---- stereo, VR and reserved queries ----
    void SetStereoTarget(int32_t eye) override;
    // A repeated mode ends at the comparison with the stored render state and sends no command.
    void SetSinglePassStereo(int32_t mode) override;
    void ForwardToVRModule(uint32_t eventID, uint32_t data) override;
    bool ReservedQueryA() override;
    // Returns the key copied when the real device was connected, so it needs neither the stream
    // nor thread ownership; null without a real device.
    void* GetDeviceCacheKey() override;

    // ---- displays, uploads, snapshots and device objects ----
    bool SetActiveDisplay(int32_t displayIndex) override;
    // The time slice is in milliseconds and the buffer size in megabytes, both as plain integers,
    // so swapping the two compiles without a warning.
    void ExecuteAsyncUploads(int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter) override;
    void SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes) override;
    bool EndsDynamicVBOFrameInRender() const override;
    // Copying from itself returns at once, before the active surfaces are cleared. From another
    // device it takes the base state but no active targets, so targets have to be set again
    // afterwards.
    void CopyStateFrom(const GfxDevice& other) override;
    GfxDeviceSideCopy* CreateDeviceSideCopy(const void* record) override;
    void UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record) override;
    void DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle) override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetStencilRefOnly(int32_t stencilRef) override;

private:
    // The writer of the current stream; gates choose between it and the real device.
    GfxStreamWriter& Writer() { return m_Writer; }
    // Looks at m_Serializing alone; thread ownership does not change it. Use it for operations
    // that must also be written while a recording is made without a render thread.
    bool WritesS() const { return m_Serializing; }
    // While this thread holds the real device the render thread must not touch it: threaded-only
    // commands go to the device directly then, as the rest do.
    bool WritesT() const { return m_Threaded && m_ThreadOwnershipDepth == 0; }
    // For operations that belong in the stream in either case. A direct client that serializes
    // gives false || true, so it writes; a threaded client at depth 1 writes only if m_Serializing
    // is still true.
    bool WritesTS() const { return WritesT() || m_Serializing; }
    // Index 0 is the main stream and 1 the recording stream; no other value is valid and none is
    // checked. Assigning m_CurrentState without this call would leave the writer on the old
    // stream.
    void UseStreamState(int index);
    // Returns at once when no worker is set. With one it blocks, so the command that causes the
    // reply must have been written before; Quit in the destructor is an example.
    void WaitForWorkerReply();
    // Whether a property sheet is to be written: not while direct (the real
    // device's setter, direct, has it then) nor when it holds no property.
    bool WritesPropertySheet(const ShaderPropertySheet& properties, void (GfxDevice::*direct)(const ShaderPropertySheet&));
    // Accepts null for a target slot without a surface, and leaves the record alone outside a
    // statistics frame.
    void MarkTracking(ClientRenderSurface* surface, ClientSurfaceTracking state);
    bool CreateSurfacePlatform(RenderSurfaceBase* surface, uint32_t format, bool colorSurface);
    // A query of the real device made while the main thread owns it; null without one.
    template <typename Query>
    void* QueryWithThreadOwnership(Query query)
    {
        // Tested before ownership is taken, so a client without a real device neither waits nor
        // changes the ownership depth.
        if (m_RealDevice == nullptr)
            return nullptr;
        // The query runs on the calling thread between the two calls, so the render thread leaves
        // the device alone meanwhile. The answer is kept in a local so that ownership is given
        // back before returning; a query must therefore return normally, or the release is
        // skipped.
        AcquireThreadOwnership();
        void* answer = query(*m_RealDevice);
        ReleaseThreadOwnership();
        return answer;
    }
    // True only inside a frame of the frame statistics. Clear tests it once up front to skip its
    // loop over the targets, and MarkTracking tests it again for its other callers.
    bool StatisticsActive() const;

    uint32_t m_Flags;
    // Not deleted through this pointer. Besides the waits, it decides teardown: while it is null,
    // a registered real device is destroyed by the client.
    GfxClientWorker* m_Worker = nullptr;
    // Borrowed: the destructor does not delete it, so whoever set it must keep it alive while
    // lists can be played.
    GfxDeviceWorker* m_ListPlayer = nullptr;
    // The one worker pointer the destructor deletes. It may name the same thread of work as
    // m_Worker, but ownership rests here alone.
    GfxDeviceWorker* m_OwnedWorker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    // Takes the value of registered on each connection, so connecting again without that argument
    // resets it to false. It has an effect only when no worker is set.
    bool m_DestroysRealDevice = false;
    bool m_Threaded;
    // Separate from m_Threaded so that the route can change while the kind of client stays the
    // same; the S gates read this one.
    bool m_Serializing;
    int32_t m_RecordingDepth = 0;
    // The same pointer as m_CurrentState->stream, kept for direct use; UseStreamState must refresh
    // it with the rest.
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    // Held inside the object, and both m_CurrentState and the writer point into it. Moving the
    // client in memory would leave those pointers behind.
    ClientStreamState m_StreamStates[2];
    ClientStreamState* m_CurrentState = nullptr;
    GfxStreamWriter m_Writer;

public:
    // The state caches, keyed by the description's bytes in memcmp order.
    template <size_t N>
    struct DescriptionKey
    {
        // Holds the whole description, any padding bytes included. Two descriptions with equal
        // fields but different padding would be different keys, so descriptions should be zeroed
        // before they are filled.
        uint8_t bytes[N];
        // The map needs a strict, stable order and nothing more; the order has no meaning for the
        // states. Keys are equal when neither is less, which for a byte comparison means all N
        // bytes match.
        bool operator<(const DescriptionKey& other) const;
    };

private:
    // These four maps own their records: the destructor deletes each value, so a caller must not
    // delete a state it was handed from here. A record stays valid until then as long as its entry
    // is not removed.
    std::map<DescriptionKey<sizeof(GfxBlendState)>, ClientBlendState*> m_BlendStates;
    std::map<DescriptionKey<sizeof(GfxDepthState)>, ClientDepthState*> m_DepthStates;
    std::map<DescriptionKey<sizeof(GfxStencilState)>, ClientStencilState*> m_StencilStates;
    std::map<DescriptionKey<sizeof(GfxRasterState)>, ClientRasterState*> m_RasterStates;

    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_ScissorRect = {0, 0, 0, 0};
    // Starts at -1, a value neither setter stores, so that the time before the first scissor call
    // can be told from a disabled scissor.
    int32_t m_ScissorEnabled = -1;
    // Borrowed records of the active targets; entries can be null and the destructor does not free
    // them through this array. The array length is also the upper limit of the loop in Clear.
    ClientRenderSurface* m_ActiveColorSurfaces[kMaxSupportedRenderTargets] = {};
    ClientRenderSurface* m_ActiveDepthSurface = nullptr;
    // Starts at 1 although the surface pointers are null: a Clear before targets are set visits
    // index 0, finds null and marks nothing.
    int32_t m_ActiveColorCount = 1;
    bool m_RandomWriteTargets = false;
    // A depth and not a flag, so that ownership can be nested: WritesT compares it with 0, and at
    // 2 one release would still leave the client calling the device directly.
    int32_t m_ThreadOwnershipDepth = 0;
    uint32_t m_LastCPUFence = 0;
    void* m_DeviceCacheKey = nullptr;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    // Mirrors of the last values set, like m_SRGBWrite below. The getters read them, so a setter
    // must store here before or while it forwards the value.
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    // Both records are created by the constructor, before a real device is known, and freed by the
    // destructor. Their realSurface is filled in by ConnectToRealDevice, so their addresses stay
    // the same when the real device is attached.
    ClientRenderSurface* m_BackBufferColor = nullptr;
    ClientRenderSurface* m_BackBufferDepth = nullptr;
};
