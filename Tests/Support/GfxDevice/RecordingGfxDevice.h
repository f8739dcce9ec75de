/*
 * Turns calls on a graphics device into text that tests can compare. An override hands its name
 * and arguments to Record, which asks AppendArgument and the Describe overloads for the text of
 * each argument, joins them into one line and passes it to Emit for the log and the sink. Matrices
 * can take a side path: their text is held back in m_PendingMatrices and filled in when GetLog
 * reads the lines, so the two lists have to stay in step. Streamed geometry is kept apart from the
 * text, as RecordedChunk entries with their own accessor and clear call. The public switches are
 * plain fields that a test sets before the calls they should affect.
 */
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexChannels.h"

// This header only passes the record by reference, so a declaration is enough. Code that fills in
// or reads a record of its own has to include the full type.
struct GraphicsCaps;

// Capability presets of the recording device: OpenGL ES-like (clip depth
// -1..1, texture origin at the bottom) and Metal-like (reversed depth, clip
// depth 0..1, texture origin at the top).
enum class GraphicsCapsPreset
{
    GLES,
    Metal,
};
// Writes the preset into the record (the process-wide one by default).
void ApplyGraphicsCapsPreset(GraphicsCapsPreset preset, GraphicsCaps& caps);
void ApplyGraphicsCapsPreset(GraphicsCapsPreset preset);

// A device without a GPU that logs every virtual call as one line, the
// operation's name and its arguments: "SetViewport((0 0 640 480))".
// Pointers read as null or #n, numbered in the order the device first saw
// them, so logs compare across runs. Operations with a base behaviour log and
// then run it; the ones without keep the least state a caller reads back
// (render states, viewport, scissor, targets, CPU-memory buffers) and answer
// what the public switches say. Tests drive every graphics path without a GPU
// on it, and register it as the factory of any renderer.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // Being explicit keeps a bare renderer value from silently converting into a whole device.
    explicit RecordingGfxDevice(GfxDeviceRenderer renderer = kGfxRendererNull);
    // The renderer the loops branch on, changed for one test.
    void SetRendererType(GfxDeviceRenderer renderer) { SetRenderer(renderer); }
    // m_VertexDeclarations holds raw pointers to a class that is only declared in this header.
    // Destroying the map frees none of them, and deleting them needs the complete type, so that
    // work belongs where the class is defined.
    ~RecordingGfxDevice() override;

    // The lines since construction or the last ClearLog.
    const std::vector<std::string>& GetLog() const
    {
        // The lines may still have gaps where matrices belong, so the text is completed before
        // anyone sees it. The result is a reference to the live log: later device calls append to
        // it and can reallocate it, so iterators and references to single lines should not be held
        // across them.
        WritePendingMatrices();
        return m_Log;
    }
    // The lines come back by value, so unlike the reference from GetLog the result does not change
    // while the device goes on logging.
    std::vector<std::string> TakeLog();
    // Starts a fresh log but not a fresh numbering: m_PointerIds is left alone, so a pointer
    // logged as #4 before still reads #4 afterwards. The chunk records stay as well and have their
    // own ClearChunks.
    void ClearLog()
    {
        // Both lists must be emptied together. A PendingMatrix holds an index into m_Log, so one
        // left behind would point past the end, or into an unrelated later line, at the next
        // GetLog.
        m_Log.clear();
        m_PendingMatrices.clear();
    }
    // The number of lines, without writing out their text: a caller that
    // only counts calls (a benchmark) pays no matrix formatting.
    size_t GetLogSize() const { return m_Log.size(); }
    // Every line also goes to the sink, when one is set.
    void SetLogSink(std::function<void(const std::string&)> sink) { m_Sink = std::move(sink); }
    // The lines whose operation name is one of the names, in order.
    std::vector<std::string> LogOf(std::initializer_list<const char*> names) const;

    // A factory for RegisterGfxDeviceFactory: a recording device of the
    // renderer under the GfxDevice label. The last one made is kept.
    static GfxDevice* Create(GfxDeviceRenderer renderer, uint32_t backEndFlags);
    // Code that goes through the registered factory only receives a GfxDevice pointer. This gives
    // a test the recording type back, and with it the log, the chunks and the switches.
    static RecordingGfxDevice* GetLastCreated();

    // Switches of the answers.
    bool valid = true;                     // IsValidState
    bool recoversFromInvalidState = false; // HandleInvalidState makes the device valid again
    bool failSurfaceCreation = false;      // Create*SurfacePlatform answer false
    // ReadbackImage fills the image through this and answers its result
    // (false without one: nothing is read back).
    std::function<bool(ImageReference& image, int32_t width, int32_t height)> readbackImage;
    bool immediatePresent = false;
    // With the value 5, bits 0 and 2 are set, so stages 0 and 2 count as active and stage 1 does
    // not. The default of 0 leaves every stage inactive.
    uint32_t activeShaderStages = 0;       // bit n: IsShaderActive(n)
    // A null answer means there is no memory to fill, so the calling code has to take its failure
    // path instead of writing.
    bool failBufferWrites = false;         // BeginBufferWrite answers null
    // The streaming buffer CreateDynamicVBO makes.
    DynamicVBOBufferMode dynamicVBOMode = kDynamicVBOSubAllocate;
    // In bytes, not vertices: 1048576 bytes hold 32768 vertices at a stride of 32, but only 16384
    // at a stride of 64.
    uint32_t dynamicVBOMinimumVertexBytes = 1048576;
    // Also in bytes. Indices are 16 bits wide in RecordedChunk, so 65536 bytes hold 32768 of them.
    uint32_t dynamicVBOMinimumIndexBytes = 65536;

    // What the streaming buffer handed out, in request order: the request,
    // what the caller wrote (copied at the release, as written) and the
    // ranges of each draw (empty: the whole chunk).
    struct RecordedChunk
    {
        // The key FindChunk looks an entry up by. It starts at -1, so an entry that has not been
        // given an index cannot be mistaken for chunk 0.
        int32_t chunkIndex = -1;
        // The vertex data below is raw bytes, and this is the step between vertices: at a stride
        // of 24 the third vertex starts at byte 48.
        uint32_t stride = 0;
        // The requested counts are kept apart from the released ones because a caller may ask for
        // an upper bound and then write less. Comparing the two pairs shows how much of the
        // request was used.
        uint32_t requestedVertices = 0;
        uint32_t requestedIndices = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        // Two flags rather than one, so a test can tell a request that got no chunk from a chunk
        // that was obtained but never given back.
        bool obtained = false;
        bool released = false;
        uint32_t releasedVertices = 0;
        uint32_t releasedIndices = 0;
        // An owned copy, so it can still be inspected after the streaming memory has been reused.
        // It is empty until the release, because nothing is copied before then.
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        // The outer list has one entry per draw, the inner one that draw's ranges. An empty outer
        // list therefore means the chunk was not drawn, while an empty inner list is a draw of
        // everything in it. A whole-chunk draw followed by one with two ranges gives two entries,
        // of sizes 0 and 2.
        std::vector<std::vector<DynamicVBODrawRange>> draws;
    };
    const std::vector<RecordedChunk>& GetChunks() const { return m_Chunks; }
    // Independent of the log: a test that wants to start over completely needs both this and
    // ClearLog. References taken from GetChunks are invalid afterwards.
    void ClearChunks() { m_Chunks.clear(); }

    // ---- lifetime, state invalidation and plug-in brackets ----
    void InvalidateState() override;
    void BeginPluginEvent() override;
    void EndPluginEvent() override;

    // ---- context and frame pacing ----
    int32_t GetContextLevel() const override;
    void SetActiveTier(GraphicsTier tier) override;
    void SetMaxBufferedFrames(int32_t count) override;

    // ---- clear, projection flip and render jobs ----
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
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
    void SetStencilRefBits(int32_t bits) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;

    // ---- transforms ----
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    const Matrix4x4f& GetWorldViewMatrix() override;
    const Matrix4x4f& GetWorldMatrix() const override;
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesClipDepthMinusOneToOne, bool invertY) const override;
    void SetInvertWindingFromTransform(bool invert) override;

    // ---- viewport and scissor ----
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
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
    // The bound in an array parameter is not enforced by the language; what arrives is a plain
    // pointer. The caller has to supply kShaderTypeCount entries, with the position in the array
    // standing for the stage.
    void SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties, const ShaderPropertySheet* contextProperties) override;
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
    // Layouts are looked up in m_VertexDeclarations, so asking again for an equal layout should
    // give the same pointer, and with it the same number in the log.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration, GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels) override;

    // ---- geometry jobs and dynamic batching ----
    void AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count) override;
    void ScheduleGeometryJobs(GeometryJobFinishFunc finishFunction, GeometryJobForEachFunc jobFunction, GeometryJobFunc releaseFunction, GeometryJobChunkItem* const* items, uint32_t count, GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk) override;
    void EndGeometryJob(uint32_t handle) override;
    void EndAllGeometryJobs() override;
    void WaitGeometryJobFences() override;
    void BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration, uint64_t maxVertices, uint64_t maxIndices, GfxPrimitiveType topology) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags) override;
    void EndDynamicBatching(uint32_t transformType) override;

    // ---- passes, shared data and GPU skinning ----
    void NotifySetPass() override;
    void ReleaseSharedMeshData(SharedMeshData* data) override;
    void ReleaseSharedArrayData(SharedArrayData* data) override;
    void ReleaseThreadSharedObject(ThreadSharedObjectBase* object) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses) override;
    void SkinOnGPU(const SkinMeshInfo& skin, GfxBuffer* sourceBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer, uint32_t vertexCount, uint32_t bonesPerVertex, uint32_t channelMask, bool lastThisFrame) override;

    // ---- render surfaces and targets ----
    RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, TextureDimension dimension, uint32_t format, uint32_t createFlags) override;
    RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, TextureDimension dimension, uint32_t format, uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    void AfterActiveTargetSet() override;
    void AfterSurfaceContentsReset(RenderSurfaceHandle surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    int32_t GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const override;
    int32_t GetActiveRenderTargetWidth() const override;
    int32_t GetActiveRenderTargetHeight() const override;
    bool IsActiveTargetBackBuffer() const override;
    RenderSurfaceHandle GetBackBufferColorSurface() override;
    RenderSurfaceHandle GetBackBufferDepthSurface() override;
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
    TextureID CreateTextureID() override;
    void FreeTextureID(TextureID texture) override;
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension) override;
    bool UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t dataSize, uint32_t faceDataSize, int32_t size, uint32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth, uint32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceDataSize, int32_t width, int32_t height, int32_t sliceCount, uint32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceDataSize, int32_t size, int32_t cubeCount, uint32_t format, int32_t mipCount, uint32_t uploadFlags) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t width, int32_t height) override;
    void CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX, int32_t destinationY, int32_t sourceFormat, int32_t destinationFormat) override;
    int32_t GetSupportedMSAASampleCount(int32_t width, int32_t height, uint32_t format, int32_t samples, uint32_t flags) override;
    void UploadTextureSubData3D(TextureID texture, int32_t mipLevel, int32_t x, int32_t y, const uint8_t* data, uint32_t dataSize, uint32_t format) override;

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
    // The readbackImage callback receives the image and the size but none of the four offsets. A
    // test that depends on left, bottom, destX or destY has to check them in the logged call.
    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;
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
    void GetGlobalDepthBias(float& bias, float& slopeBias) const override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void SetDrawBatchKind(int32_t kind) override;
    void BeforeComputeDispatch() override;
    void RecreateObjectsAfterContextLoss() override;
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
    ComputeBufferID CreateComputeBufferID() override;
    void FreeComputeBufferID(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset) override;
    void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value) override;
    void CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasActiveRandomWriteTarget() const override;
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t codeSize) override;
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources, bool preResolved) override;
    void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers) override;
    void DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers) override;
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data) override;
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize, const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters) override;
    void BeginComputeEncoding(ComputeProgramHandle* program) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount, uint32_t firstIndex) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;

    // ---- stereo, VR and reserved queries ----
    void SetStereoTarget(int32_t eye) override;
    void SetSinglePassStereo(int32_t mode) override;
    void SetStereoScaleOffset(float scaleX, float scaleY, float offsetX, float offsetY) override;
    void ForwardToVRModule(uint32_t eventID, uint32_t data) override;
    bool ReservedQueryA() override;
    void* GetDeviceCacheKey() override;
    bool ReservedQueryB() override;

    // ---- displays, uploads, snapshots and device objects ----
    bool SetActiveDisplay(int32_t displayIndex) override;
    void ExecuteAsyncUploads(int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter) override;
    void SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes) override;
    bool HasGeometryJobFences() const override;
    bool EndsDynamicVBOFrameInRender() const override;
    void SaveState(StateSnapshot& snapshot) const override;
    void RestoreState(const StateSnapshot& snapshot) override;
    void CopyStateFrom(const GfxDevice& other) override;
    void ExecuteAsyncCommands(const JobFence& fence, GfxAsyncCommand* const* commands, uint32_t count, GfxAsyncCommandFunc function, void* userData) override;
    GfxDeviceSideCopy* CreateDeviceSideCopy(const void* record) override;
    void UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record) override;
    void DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle) override;
    DynamicVBO* CreateDynamicVBO() override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetStencilRefOnly(int32_t stencilRef) override;

    // ---- threadable device ----
    void OnRenderThreadStart(bool onRenderThread) override;
    // The three arrays run in parallel: one index selects a stage's program, its parameter layout
    // and its parameter bytes. As with other array parameters, the length is the caller's duty and
    // is not checked by the language.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterBlocks[kShaderTypeCount]) override;

    // Describes one argument as the log writes it.
    std::string Describe(bool value) const { return value ? "true" : "false"; }
    // Floating-point types need overloads of their own. The general template below handles
    // pointers, enums and integers, and would log a float or double as "{}".
    std::string Describe(float value) const;
    std::string Describe(double value) const;
    // Keeps text readable: as an ordinary pointer a name would be logged by its number. The
    // overload is chosen for const char* and for string literals, but a non-const char* matches
    // the general template more closely and is numbered like other pointers.
    std::string Describe(const char* text) const;
    std::string Describe(const Matrix4x4f& matrix) const;
    std::string Describe(const ColorRGBAf& color) const;
    std::string Describe(const RectInt& rect) const;
    // {dimension filter wrapU wrapV wrapW aniso mipBias hasMips colorSpace shadowMode}
    std::string Describe(const GfxTextureSamplingParams& params) const;
    // A handle reads as the surface it refers to, so two separate handles to one surface show the
    // same number and an empty handle reads null.
    std::string Describe(const RenderSurfaceHandle& surface) const { return DescribePointer(surface.object); }
    std::string Describe(const RenderTargetSetup& setup) const;
    // "{stencil 1 read 255 write 239 front 8 2 0 0 back 8 2 0 0}", "{depth write 0 func 4}", "{cull 2 bias 0 0}".
    std::string Describe(const GfxStencilState& state) const;
    std::string Describe(const GfxDepthState& state) const;
    std::string Describe(const GfxRasterState& state) const;
    // The state objects as their number and description: "#3{depth write 0 func 5}".
    std::string Describe(const DeviceStencilState* state) const { return DescribeState(state); }
    // These overloads win over the general template for pointers to const states, and so add the
    // description. The template's pointer branch would log the number alone, which is how blend
    // states read, as they have no overload here.
    std::string Describe(const DeviceDepthState* state) const { return DescribeState(state); }
    std::string Describe(const DeviceRasterState* state) const { return DescribeState(state); }
    // Shared by the state overloads, which differ only in the type of sourceState and so in the
    // Describe it selects. The description is read from the object at the time of the call, so the
    // state must still be alive when it is logged.
    template <typename T>
    std::string DescribeState(const T* state) const
    {
        // The null test has to come first because the other branch reads sourceState through the
        // pointer. A null state is logged as the bare word, with no braces after it.
        return state == nullptr ? "null" : DescribePointer(static_cast<const volatile void*>(state)) + Describe(state->sourceState);
    }
    std::string Describe(const GfxBufferDesc& desc) const;
    std::string Describe(const VertexChannelsInfo& channels) const;
    // A sheet as the describer a test installs writes it ("{}" without one):
    // the device library stays below the shaders.
    using SheetDescriber = std::string (*)(const ShaderPropertySheet& sheet);
    // Static, so one describer serves every recording device and stays in effect after the test
    // that installed it unless it is replaced. It is a plain function pointer, so a lambda passed
    // here cannot capture anything.
    static void SetSheetDescriber(SheetDescriber describer);
    std::string Describe(const ShaderPropertySheet& sheet) const;
    // The fallback for types without an overload of their own. A class type that gets here is
    // logged as "{}" without any compile error, so an argument whose contents matter to a test
    // needs its own Describe.
    template <typename T>
    std::string Describe(const T& value) const
    {
        // The choice is made at compile time and the branches not taken are discarded, which is
        // what lets one body serve types that std::to_string would reject. Enums are cast first
        // because scoped ones do not convert to a number by themselves. Small integers come out as
        // numbers too: a uint8_t of 65 reads "65", not "A".
        if constexpr (std::is_pointer_v<T>)
        {
            // A function pointer cannot be static_cast to a void pointer, so it needs a branch of
            // its own. The log only says whether a callback was given; two different callbacks
            // both read "fn".
            if constexpr (std::is_function_v<std::remove_pointer_t<T>>)
                return value != nullptr ? "fn" : "null";
            else
                return DescribePointer(static_cast<const volatile void*>(value));
        }
        else if constexpr (std::is_enum_v<T>)
            return std::to_string(static_cast<long long>(value));
        else if constexpr (std::is_integral_v<T>)
            return std::to_string(value);
        else
            return "{}";
    }

    // Appends a line "name(arguments)" to the log.
    template <typename... Args>
    void Record(const char* name, const Args&... arguments) const
    {
        // The line is built in a local string and joins the log only when complete, so its length
        // at any moment is the offset at which the next argument's text begins. A held-back matrix
        // relies on that offset.
        std::string line = name;
        line += '(';
        // The fold below handles the arguments strictly from left to right: separator, text, then
        // the flag is cleared. For a name F with the arguments 1 and true the line grows from "F("
        // to "F(1" and then "F(1, true". With no arguments the fold does nothing and the result is
        // "F()".
        bool first = true;
        ((line += first ? "" : ", ", AppendArgument(line, arguments), first = false), ...);
        // The arguments are appended before the line enters m_Log, so a held-back matrix has to
        // store the index the line is about to get, which is the current size of the log. Nothing
        // reached through Describe may therefore log a line of its own, or that index would name
        // the wrong line.
        line += ')';
        Emit(std::move(line));
    }

private:
    // A matrix's text is most of a draw-heavy log's cost and often never
    // read: without a sink, the line keeps its place and a copy of the
    // matrix, and the text goes in when the log is read. The lines read the
    // same either way.
    struct PendingMatrix
    {
        // Index into m_Log. The line is already stored and counted by GetLogSize; it only lacks
        // the matrix text.
        size_t line;
        // Offset in the unfilled line. With two matrices a line reads "F(, )" and the offsets are
        // 2 and 4. Putting ten characters in at 2 moves the second place to 14, so filling has to
        // go from the last offset to the first or allow for the shift.
        size_t position;
        // A copy, not a pointer, because the caller may change or destroy its matrix long before
        // the log is read.
        Matrix4x4f matrix;
    };
    template <typename T>
    void AppendArgument(std::string& line, const T& value) const
    {
        // The overload is chosen by the static type of the argument, so an argument passed through
        // a base type is described as that base type.
        line += Describe(value);
    }
    // Being a non-template, this is preferred for a Matrix4x4f argument. A pointer to matrices
    // still goes to the template above and is logged as a pointer number, without the values.
    void AppendArgument(std::string& line, const Matrix4x4f& matrix) const;
    // Has to run before any text of m_Log is handed out. Entries must be dropped once written, or
    // a second read would insert the same matrix again. It is const because GetLog is, and works
    // on the mutable members.
    void WritePendingMatrices() const;

    // Declared as a nested class so that it can reach the device's private members, such as the
    // chunk records, without friend declarations.
    class RecordingDynamicVBO;
    // The map at the end of the class keeps these under a text key for the layout. The key is
    // compared by content, so equal layouts from different callers meet at one declaration.
    class RecordingVertexDeclaration;
    // Takes const volatile void* because any object pointer converts to it. Although const, it may
    // add an entry to m_PointerIds, so describing a pointer for the first time uses up a number
    // even if the text is thrown away.
    std::string DescribePointer(const volatile void* pointer) const;
    // The result is meant for immediate use: it refers to an element of m_Chunks, and adding
    // another chunk can move the elements.
    RecordedChunk* FindChunk(int32_t chunkIndex);
    // DrawBuffers logs its streams as [buffer/stride ...] and its ranges as
    // [{topology firstIndexByte indexCount baseVertex firstVertex vertexCount} ...].
    std::string DescribeStreams(const VertexStreamSource* streams, int32_t count) const;
    // The first-index field is an offset in bytes, not a count of indices: 12 in a buffer of
    // 16-bit indices is the seventh index.
    std::string DescribeRanges(const DrawBuffersRange* ranges, int32_t count) const;
    // Takes the line by value so that Record can move its finished string in without a copy. It
    // adds one line per call, which the indices stored for held-back matrices depend on.
    void Emit(std::string line) const;

    // Mutable because const queries, such as GetViewport, are logged like other calls. Even a
    // const device thus changes when it is used, and nothing here guards the log against use from
    // two threads at once.
    mutable std::vector<std::string> m_Log;
    // Entries refer to m_Log by index, so whatever removes or reorders lines has to deal with this
    // list as well.
    mutable std::vector<PendingMatrix> m_PendingMatrices;
    // In request order, which a chunk's own index need not follow. The vector may reallocate as it
    // grows, so look a chunk up again instead of keeping a pointer to it.
    std::vector<RecordedChunk> m_Chunks;
    // The key is the address, not the object. A new object placed at an address that is already in
    // the map takes over the old number, so equal numbers mean equal addresses and not always the
    // same object.
    mutable std::map<const volatile void*, int> m_PointerIds;
    // Empty until SetLogSink is called, and calling an empty std::function throws, so it has to be
    // tested before use. It also decides whether a matrix is written out at once, since a sink
    // needs the complete line.
    std::function<void(const std::string&)> m_Sink;
    // Deques, because callers keep the pointers the create calls return. Appending to a deque
    // leaves existing elements where they are, while a growing vector would move them and leave
    // those pointers dangling. The states are destroyed with the device.
    std::deque<DeviceBlendState> m_BlendStates;
    std::deque<DeviceDepthState> m_DepthStates;
    std::deque<DeviceStencilState> m_StencilStates;
    std::deque<DeviceRasterState> m_RasterStates;
    bool m_SRGBWrite = false;
    bool m_UserBackfaceMode = false;
    bool m_Wireframe = false;
    bool m_InvertWinding = false;
    CullMode m_ForceCullMode = kCullUnknown;
    // An empty rectangle until the first SetViewport, so code that divides by the viewport's size
    // needs one set beforehand.
    RectInt m_Viewport = {0, 0, 0, 0};
    RectInt m_Scissor = {0, 0, 0, 0};
    // Held apart from the rectangle, because whether scissoring is on and which rectangle is set
    // are two separate queries.
    bool m_ScissorEnabled = false;
    // Holds the setup by value, so the caller's own RenderTargetSetup may go out of scope after
    // the call.
    RenderTargetSetup m_ActiveTargets;
    // One declaration per distinct channel layout, as a real device keeps them.
    std::map<std::string, RecordingVertexDeclaration*> m_VertexDeclarations;
};
