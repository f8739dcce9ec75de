#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderSurface.h"

// Records that belong to the subsystems above the device; the device only
// passes them on.
class DynamicVBO;
class ImmediateModeBuilder;
class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class SubProgram;
class VertexDeclaration;
class GPUSkinPoseBuffer;
class ImageReference;
class SharedMeshData;
class SharedArrayData;
class ThreadSharedObjectBase;
class VersionedIndexPool;
struct GfxDeviceGeometry;
struct AsyncUploadCommand;
struct CreateGpuProgramOutput;
struct DynamicBatchVertexSource;
struct DynamicVBOChunkHandle;
struct GeometryJobBufferItem;
struct GeometryJobChunkItem;
struct GfxPluginCustomBlitParams;
struct GfxTextureSamplingParams;
struct JobFence;
struct SkinMeshInfo;
struct VertexChannelsInfo;
struct ComputeProgramHandle;
struct ComputeKernelUniform;
struct ComputeConstantBufferHandle;
struct GfxDeviceSideCopy;

class GfxDevice;

// A command recorded for execution on a device later (ExecuteAsyncCommands):
// the device it runs on and how it is released afterwards.
struct GfxAsyncCommand
{
    GfxDevice* device;
    void (*release)(GfxAsyncCommand* command);
};

using GeometryJobFunc = void (*)(void* jobData);
using GeometryJobForEachFunc = void (*)(void* jobData, uint32_t index);
using GeometryJobFinishFunc = void (*)(const JobFence& fence);
using GfxAsyncCommandFunc = void (*)(GfxAsyncCommand& command, void* userData);
using GfxPluginRenderEventFunc = void (*)(int32_t eventID);
using GfxPluginRenderEventAndDataFunc = void (*)(int32_t eventID, void* data);

// The one object through which the engine reaches the GPU. Back ends (and
// the threaded client) implement the operations without a body here and
// override the others where their API needs it. The order of the virtual
// operations is binding: the threaded client encodes each operation as a
// command of the same place, and the worker decodes it into a call of the
// same operation, so an operation is added at the same place everywhere.
//
// The base class owns the state every back end shares: the matrices and the
// built-in shader values derived from them, the render-surface records and
// the back buffer, the frame statistics, the streaming vertex buffer, the
// device's GPU buffers, the default vertex streams and the render-state
// block that snapshots copy.
//
// Every operation runs on the thread that owns the device (the main thread,
// or the render thread behind a threaded client) unless it says otherwise.
class GfxDevice
{
public:
    explicit GfxDevice(MemoryLabel label);

    // ---- lifetime, state invalidation and plug-in brackets -----------------
    virtual ~GfxDevice();
    // Forgets what the device assumes of the API state; back ends also drop
    // their state caches.
    virtual void InvalidateState();
    virtual void BeginPluginEvent();
    virtual void EndPluginEvent();

    // ---- context and frame pacing ---------------------------------------------
    virtual int32_t GetContextLevel() const;
    virtual void SetActiveTier(GraphicsTier tier);
    virtual void SetMaxBufferedFrames(int32_t count);

    // ---- clear, projection flip and render jobs ----------------------------------
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool invert);
    // Whether SetInvertProjectionMatrix turns what is drawn upside down; a
    // back end that ignores it keeps its render textures upright. A plain
    // flag, not an operation: the table of operations has fixed slots.
    bool InvertsProjection() const { return m_InvertsProjection; }
    virtual void BlendBarrier();
    virtual int32_t GetRenderJobCount() const;
    virtual int32_t GetMinRenderJobBatchSize() const;

    // ---- render states -------------------------------------------------------
    // Equal descriptions give the same object, which lives as long as the device.
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) = 0;
    // OR-ed by the render loops into every stencil reference they pass.
    virtual void SetStencilRefBits(int32_t bits);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(CullMode mode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // ---- transforms ----------------------------------------------------------
    // Matrices are column-major; element k is column k / 4, row k mod 4.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);
    // Also makes the world matrix the identity.
    virtual void SetViewMatrix(const Matrix4x4f& matrix);
    // Keeps the matrix as given and converts a copy for the device; the
    // view-projection waits for UpdateViewProjectionMatrix.
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateViewProjectionMatrix();
    virtual const Matrix4x4f& GetWorldViewMatrix();
    virtual const Matrix4x4f& GetWorldMatrix() const;
    virtual const Matrix4x4f& GetViewMatrix() const;
    // As given to SetProjectionMatrix, whatever the device made of it.
    virtual const Matrix4x4f& GetProjectionMatrix() const;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const;
    // Maps clip depth -1..1 to the device's 0..1 (1..0 with reversed depth)
    // unless the device's clip depth already runs -1..1; invertY flips y.
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesClipDepthMinusOneToOne, bool invertY) const;
    virtual void SetInvertWindingFromTransform(bool invert) = 0;

    // ---- viewport and scissor ------------------------------------------------
    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // ---- textures of programs, shader constants and programs -----------------
    virtual void SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures) = 0;
    virtual void SetStageResourceArray(ShaderType stage, int32_t count, const void* const* resources);
    virtual void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) = 0;
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) = 0;
    // Forwards to SetShaderPropertiesCopied.
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties);
    // Through the shader code's program factory; null without one.
    virtual GpuProgram* CreateGpuProgram(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output);
    // The variants' values come from the material's sheet, then the pass context's.
    virtual void SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties,
                                      const ShaderPropertySheet* contextProperties) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    virtual void DestroySubProgram(SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    // Null data only sizes the buffer.
    virtual void UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data);

    // ---- buffers and draws ------------------------------------------------------
    // Back ends link every buffer they make (LinkBuffer) and unlink it when deleting.
    virtual GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode) = 0;
    virtual void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode) = 0;
    // Offset and size 0 map the whole buffer; null when it cannot be mapped.
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) = 0;
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) = 0;
    virtual void DeleteBuffer(GfxBuffer* buffer) = 0;
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels);
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                             int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels);
    virtual void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                                     GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels);

    // ---- geometry jobs and dynamic batching ----------------------------------
    virtual void AddGeometryJobs(GeometryJobFunc jobFunction, const GeometryJobBufferItem* items, uint32_t count);
    virtual void ScheduleGeometryJobs(GeometryJobFinishFunc finishFunction, GeometryJobForEachFunc jobFunction, GeometryJobFunc releaseFunction,
                                      GeometryJobChunkItem* const* items, uint32_t count, GfxPrimitiveType topology, DynamicVBOChunkHandle& chunk);
    virtual void EndGeometryJob(uint32_t handle);
    virtual void EndAllGeometryJobs();
    virtual void WaitGeometryJobFences();
    virtual void BeginDynamicBatching(uint32_t channelMask, uint32_t availableChannels, uint32_t stride, VertexDeclaration* declaration,
                                      uint64_t maxVertices, uint64_t maxIndices, GfxPrimitiveType topology);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t transformFlags, uint32_t vertexFlags);
    virtual void EndDynamicBatching(uint32_t transformType);

    // ---- passes, shared data and GPU skinning --------------------------------------
    // Before every pass: counts a set-pass call.
    virtual void NotifySetPass();
    // Drop one reference; the last one destroys the record. Any thread.
    virtual void ReleaseSharedMeshData(SharedMeshData* data);
    virtual void ReleaseSharedArrayData(SharedArrayData* data);
    virtual void ReleaseThreadSharedObject(ThreadSharedObjectBase* object);
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer();
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer);
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* poses);
    virtual void SkinOnGPU(const SkinMeshInfo& skin, GfxBuffer* sourceBuffer, GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destBuffer,
                           uint32_t vertexCount, uint32_t bonesPerVertex, uint32_t channelMask, bool lastThisFrame);

    // ---- render surfaces and targets ---------------------------------------------
    // The surface is returned even when the back end could not make it; it
    // then carries kSurfaceCreateFailed.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                                         TextureDimension dimension, uint32_t format, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                                         TextureDimension dimension, uint32_t format, uint32_t createFlags);
    // Leaves back-buffer surfaces alone; clears the handle otherwise.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& surface);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
    virtual void AfterActiveTargetSet();
    virtual void AfterSurfaceContentsReset(RenderSurfaceHandle surface);
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int32_t GetActiveRenderTargetCount() const = 0;
    // Fills colors[0 .. count) and depth; answers the count.
    virtual int32_t GetActiveRenderSurfaces(RenderSurfaceHandle* colors, RenderSurfaceHandle* depth) const;
    virtual int32_t GetActiveRenderTargetWidth() const;
    virtual int32_t GetActiveRenderTargetHeight() const;
    virtual bool IsActiveTargetBackBuffer() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface();
    virtual RenderSurfaceHandle GetBackBufferDepthSurface();
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual size_t RenderSurfaceStructSize(bool colorSurface) const = 0;
    // Zeroed, samples 1, the kind recorded; under the GfxDevice label.
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) = 0;
    virtual bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) = 0;
    virtual void ColorSurfaceHook(RenderSurfaceBase* surface, bool before);
    virtual void DepthSurfaceHook(RenderSurfaceBase* surface, bool before);
    virtual void ColorSurfaceRegionHook(RenderSurfaceBase* surface, uint32_t mipLevel, uint32_t slice, bool before, float scale);
    virtual void DepthSurfaceRegionHook(RenderSurfaceBase* surface, bool clearStencil, uint32_t mipLevel, uint32_t slice, bool before, float scale);
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual void AliasRenderSurfacePlatform(RenderSurfaceBase* alias, TextureID sourceTexture);
    // Both sides at most the capabilities' largest render texture.
    virtual bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const;
    virtual void SetRenderSurfaceStoreMode(RenderSurfaceBase* surface, uint32_t storeMode);

    // ---- textures -----------------------------------------------------------
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    virtual void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension);
    // Whether the identifier had a native texture.
    virtual bool UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height,
                                 uint32_t format, int32_t mipCount, uint32_t uploadFlags, uint32_t usageMode) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t mipLevel, int32_t x, int32_t y,
                                        int32_t width, int32_t height, uint32_t format) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, uint32_t dataSize, uint32_t faceDataSize, int32_t size, uint32_t format,
                                   int32_t mipCount, uint32_t uploadFlags) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, uint32_t dataSize, int32_t width, int32_t height, int32_t depth,
                                 uint32_t format, int32_t mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual void UploadTexture2DArray(TextureID texture, const uint8_t* data, uint64_t sliceDataSize, int32_t width, int32_t height,
                                      int32_t sliceCount, uint32_t format, int32_t mipCount, uint32_t uploadFlags);
    virtual void UploadTextureCubeArray(TextureID texture, const uint8_t* data, uint64_t faceDataSize, int32_t size, int32_t cubeCount,
                                        uint32_t format, int32_t mipCount, uint32_t uploadFlags);
    virtual void GenerateMips(RenderSurfaceBase* surface);
    virtual void CopyTexture(TextureID source, TextureID destination);
    virtual void CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip, TextureID destination, int32_t destinationElement,
                                   int32_t destinationMip, int32_t width, int32_t height);
    virtual void CopyTextureRect(TextureID source, int32_t sourceElement, int32_t sourceMip, int32_t sourceX, int32_t sourceY, int32_t width,
                                 int32_t height, TextureID destination, int32_t destinationElement, int32_t destinationMip, int32_t destinationX,
                                 int32_t destinationY, int32_t sourceFormat, int32_t destinationFormat);
    virtual int32_t GetSupportedMSAASampleCount(int32_t width, int32_t height, uint32_t format, int32_t samples, uint32_t flags);
    virtual void UploadTextureSubData3D(TextureID texture, int32_t mipLevel, int32_t x, int32_t y, const uint8_t* data, uint32_t dataSize,
                                        uint32_t format);

    // ---- frames, synchronisation and thread ownership --------------------------------
    virtual bool IsImmediatePresent() const = 0;
    virtual void SyncGraphicsJobs();
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // Forwards to PresentFrame; -1 presents the main display.
    virtual void PresentFrameWithIndex(int32_t displayIndex);
    // Starts the streaming buffer's next frame.
    virtual void DynamicVBOEndFrame(uint32_t frameNumber);
    virtual bool IsValidState() = 0;
    // False: the frame's rendering is skipped.
    virtual bool HandleInvalidState();
    virtual void ReservedHookA();
    virtual void FinishRendering();
    virtual void FlushCommands() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    // Nested; empty on a device that is not behind a client.
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // ---- immediate-mode geometry ---------------------------------------------------
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int32_t unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask);
    virtual void ImmediateEnd();

    // ---- read-back, grabs and draw hooks ---------------------------------------------
    virtual bool ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride) = 0;
    virtual bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void AfterDrawCall();
    virtual void ResetFullState(const void* state);

    // ---- frame statistics --------------------------------------------------
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveFrameStats();
    virtual void RestoreFrameStats();
    virtual void SyncFrameStats();

    // ---- depth bias, object names and hooks ------------------------------------------
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void GetGlobalDepthBias(float& bias, float& slopeBias) const;
    virtual void SetTextureName(TextureID texture, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);
    virtual void SetDrawBatchKind(int32_t kind);
    virtual void BeforeComputeDispatch();
    virtual void RecreateObjectsAfterContextLoss() = 0;
    virtual void KickRenderThread();

    // ---- defaults, native objects and plug-ins ------------------------------------
    virtual RenderTextureFormat GetDefaultRenderTextureFormat() const;
    virtual RenderTextureFormat GetDefaultHDRRenderTextureFormat() const;
    virtual void* GetNativeGfxDevice();
    virtual void* GetNativeTexturePointer(TextureID texture);
    virtual void* GetNativeGfxBufferPointer(GfxBuffer* buffer);
    virtual void* GetNativeGfxBufferObject(GfxBuffer* buffer);
    virtual void* GetNativeBufferPointer(ComputeBufferID buffer);
    // The real surface behind a client's surface record; a real device answers its argument.
    virtual RenderSurfaceBase* ResolveRenderSurfaceProxy(RenderSurfaceBase* surface);
    virtual void IssuePluginEventAndData(GfxPluginRenderEventAndDataFunc callback, int32_t eventID, void* data);
    virtual void IssuePluginCustomBlit(GfxPluginRenderEventAndDataFunc callback, GfxPluginCustomBlitParams* params);
    virtual void IssueRenderEventToPlugins(int32_t eventID);
    virtual void IssuePluginEvent(GfxPluginRenderEventFunc callback, int32_t eventID);

    // ---- compute ----------------------------------------------------------------
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer);
    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size, size_t offset);
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size, size_t offset);
    virtual void SetComputeBufferCounter(ComputeBufferID buffer, uint32_t value);
    virtual void CopyComputeBuffer(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    virtual void SetRandomWriteTargetTexture(int32_t index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasActiveRandomWriteTarget() const;
    virtual ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, size_t codeSize);
    virtual void DestroyComputeProgram(ComputeProgramHandle*& program);
    virtual void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources,
                                                bool preResolved);
    virtual void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers);
    virtual void DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers);
    // A loose value of the kernel: the uniform record the program's reflection gave.
    virtual void SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data);
    virtual void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                              const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints);
    virtual void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints,
                                        const uint32_t* textureSamplers, uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount,
                                        const ComputeBufferID* buffers, const int32_t* bufferBindPoints, const uint64_t* bufferCounters,
                                        uint32_t uavCount, const TextureID* uavTextures, const int32_t* uavBindPoints, const uint32_t* uavMips,
                                        const uint32_t* uavFlags, const uint64_t* uavCounters);
    virtual void BeginComputeEncoding(ComputeProgramHandle* program);
    virtual void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ);
    virtual void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount);
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset);
    virtual void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                         uint32_t firstIndex);
    virtual void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer,
                                                 uint32_t argsOffset);

    // ---- stereo, VR and reserved queries -------------------------------------------
    virtual void SetStereoTarget(int32_t eye);
    virtual void SetSinglePassStereo(int32_t mode);
    // Scale in x, y and offset in z, w of kestu_StereoScaleOffset.
    virtual void SetStereoScaleOffset(float scaleX, float scaleY, float offsetX, float offsetY);
    virtual void ForwardToVRModule(uint32_t eventID, uint32_t data);
    virtual bool ReservedQueryA();
    virtual void* GetDeviceCacheKey();
    virtual bool ReservedQueryB();

    // ---- displays, uploads, snapshots and device objects ---------------------------
    virtual bool SetActiveDisplay(int32_t displayIndex);
    virtual void ExecuteAsyncUploads(int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter);
    // Returns once the upload has finished.
    virtual void SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes);
    virtual bool HasGeometryJobFences() const;
    // False when the frame's end ends the streaming buffer's frame instead of
    // the render-frame code.
    virtual bool EndsDynamicVBOFrameInRender() const;
    struct StateSnapshot;
    virtual void SaveState(StateSnapshot& snapshot) const;
    virtual void RestoreState(const StateSnapshot& snapshot);
    // Takes over the other device's matrices, built-in values and render state.
    virtual void CopyStateFrom(const GfxDevice& other);
    virtual void ExecuteAsyncCommands(const JobFence& fence, GfxAsyncCommand* const* commands, uint32_t count, GfxAsyncCommandFunc function,
                                      void* userData);
    virtual GfxDeviceSideCopy* CreateDeviceSideCopy(const void* record);
    virtual void UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record);
    virtual void DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle);
    virtual DynamicVBO* CreateDynamicVBO() = 0;
    virtual void SetRenderTargetsImpl(const RenderTargetSetup& setup) = 0;
    // The stencil reference alone, the stencil state staying as set: what a
    // pass applies while a render loop drives the stencil itself. Last in the
    // table so that the slots before it keep their numbers.
    virtual void SetStencilRefOnly(int32_t stencilRef);

    // ---- non-virtual members ---------------------------------------------------------
    // Refuses a depth surface among the colours and a colour surface as the
    // depth (logged, nothing changes); otherwise records the setup's mip
    // level, face and slice and hands it to SetRenderTargetsImpl.
    void SetRenderTargets(const RenderTargetSetup& setup);
    // Made on first use through CreateDynamicVBO; null while that fails,
    // and tried again at the next call. Any thread.
    DynamicVBO* GetDynamicVBO();
    DynamicVBO* GetDynamicVBOIfExists() const;
    // Waits for the geometry job writing into a streaming-buffer chunk and
    // releases that chunk; the streaming buffer calls it before it hands out
    // or draws a chunk. Nothing is pending until geometry jobs are scheduled.
    void FinishPendingGeometryChunk();
    // The handles of buffer geometry jobs: a producer takes one before it
    // adds its job, EndGeometryJob gives it back.
    VersionedIndexPool& GetGeometryJobPool();
    // Whether a BeginDynamicBatching obtained its chunk and no End came yet.
    bool IsDynamicBatchActive() const;
    // A new record of the source's kind sharing its GPU surface, under the given texture.
    RenderSurfaceHandle AliasRenderSurface(TextureID texture, RenderSurfaceHandle source);
    // A buffer of default values for a vertex channel a shader reads and a
    // mesh lacks, at least vertexCount vertices long; the stride goes to
    // strideOut. Cached per kind.
    GfxBuffer* GetDefaultChannelBuffer(DefaultChannelBufferKind kind, uint32_t vertexCount, uint32_t& strideOut);
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    // Back ends and the client call these from their destructors.
    void ReleaseDeviceObjects();
    void ReleaseDynamicVBO();
    // Between bottom-left and top-left origin in a target of the height.
    static RectInt FlipRectVertically(const RectInt& rect, int32_t targetHeight);

    // The render-state block that SaveState and RestoreState copy whole.
    struct RenderState
    {
        bool insideFrame;
        int32_t activeMipLevel;
        int32_t activeCubemapFace;
        int32_t activeDepthSlice;
        int32_t singlePassStereo;
        bool invertProjectionMatrix;
        bool userBackfaceMode;
        int32_t forceCullMode;
        float globalDepthBias;
        float globalSlopeDepthBias;
        float stereoScale[2];
        float stereoOffset[2];
        bool stateChanged;
    };
    struct StateSnapshot
    {
        BuiltinShaderParamValues builtins;
        Matrix4x4f worldMatrix;
        Matrix4x4f projectionMatrix;
        Matrix4x4f worldViewMatrix;
        bool worldViewDirty;
        RenderState state;

        StateSnapshot();
    };

    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    int32_t GetMaxBufferedFrames() const { return m_MaxBufferedFrames; }
    bool IsInsideFrame() const { return m_State.insideFrame; }
    const RenderState& GetRenderState() const { return m_State; }
    bool IsStateChanged() const { return m_State.stateChanged; }
    void ClearStateChanged() { m_State.stateChanged = false; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParams; }
    int32_t GetStencilRefBits() const { return m_StencilRefBits; }
    // Bit 0 view, bit 1 projection; back ends clear what they applied.
    int32_t GetChangedMatrices() const { return m_ChangedMatrices; }
    void ClearChangedMatrices(int32_t bits) { m_ChangedMatrices &= ~bits; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    bool IsRecording() const { return m_IsRecording; }
    bool UsesThreadableShaders() const { return m_ThreadableShaders; }
    // A word the client copies from the real device when it connects.
    int32_t GetClientConnectionWord() const { return m_ClientConnectionWord; }
    // A render-state flag of the device that pass-independent draws switch
    // off around themselves (the shader clear); the back ends here keep no
    // state behind it.
    int32_t GetUserStateFlag() const { return m_UserStateFlag; }
    void SetUserStateFlag(int32_t flag) { m_UserStateFlag = flag; }
    // The devices' GPU buffers, newest first.
    GfxBuffer* GetFirstBuffer() const;
    GfxBuffer* GetNextBuffer(const GfxBuffer* buffer) const;

protected:
    void SetRenderer(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void SetInsideFrame(bool inside) { m_State.insideFrame = inside; }
    void MarkStateChanged() { m_State.stateChanged = true; }
    void SetThreadableShaders(bool threadable) { m_ThreadableShaders = threadable; }
    void SetRecording(bool recording) { m_IsRecording = recording; }
    void SetClientConnectionWord(int32_t word) { m_ClientConnectionWord = word; }
    void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    RenderState& GetMutableRenderState() { return m_State; }
    void SetInvertsProjection(bool inverts) { m_InvertsProjection = inverts; }

private:
    void UpdateViewProjection();
    RenderSurfaceHandle CreateRenderSurface(bool colorSurface, TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth,
                                            TextureDimension dimension, uint32_t format, uint32_t createFlags);

    MemoryLabel m_MemoryLabel;
    BuiltinShaderParamValues m_BuiltinParams;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldViewMatrix;
    bool m_WorldViewDirty;
    RenderState m_State;
    bool m_InvertsProjection = true;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_IsRecording;
    bool m_ThreadableShaders;
    GfxBuffer* m_DefaultChannelBuffers[kDefaultChannelBufferKindCount];
    int32_t m_StencilRefBits;
    int32_t m_ChangedMatrices;
    GfxDeviceRenderer m_Renderer;
    int32_t m_MaxBufferedFrames;
    int32_t m_ClientConnectionWord;
    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    // Stored with release order under the creation mutex and read with
    // acquire order outside it.
    DynamicVBO* m_DynamicVBO;
    // The begin-vertex-end geometry the Immediate* operations write; made
    // with the device, gone with its device objects.
    ImmediateModeBuilder* m_ImmediateMode;
    // Geometry-job records, their handles, the pending chunk and the
    // dynamic-batch state; made with the device.
    GfxDeviceGeometry* m_Geometry;
    int32_t m_UserStateFlag;
    GfxBuffer m_BufferListHead;
};

// A back end that can run behind the threaded client.
class GfxThreadableDevice : public GfxDevice
{
public:
    using GfxDevice::GfxDevice;

    // False when called right after creation on the main thread, true when
    // the render thread starts.
    virtual void OnRenderThreadStart(bool onRenderThread);
    // The programs of all stages with their parameter blocks, from the render thread.
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                                      const uint8_t* const parameterBlocks[kShaderTypeCount]) = 0;
};

// Reloads GPU resources after a lost context: bit 2 every texture, bit 1
// shaders (not possible here: logged), bit 0 every render texture with the
// back buffer made active first.
enum GraphicsResourceReload : uint32_t
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
};
void RecreateGraphicsResources(uint32_t flags);
