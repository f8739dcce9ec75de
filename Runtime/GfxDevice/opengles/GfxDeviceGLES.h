#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/BarrierTrackerGLES.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/GfxDevice/opengles/GlesVertexDeclarations.h"

class BufferGLES;
class DeviceStateGLES;
class FramebufferGLES;
class GfxContextGLES;
class GfxContextMapGLES;
class GlesCompute;
class GlesConstantBufferSet;
class GlesDeviceTextures;
class GlslGpuProgramGLES;
struct GlesTexture;
struct WorldTriangleCulling;
struct RenderSurfaceGLES;
struct KestuSurfaceDescription;

// The OpenGL ES device: every operation of the device interface carried out
// through the GLES layer, at one context level (1 to 4 the OpenGL ES 2.0 to
// 3.1 AEP levels, 5 to 12 desktop core 3.2 to 4.5). It runs on the main
// thread or, behind the threaded client, on the render thread; everything
// it does happens on the thread that owns it.
//
// It owns the layer (entry points and GL state cache), the pipeline state
// objects, texture and buffer records, the vertex declaration cache, the
// barrier tracker and the compute state, and keeps per platform context the
// framebuffers and vertex arrays GL does not share between contexts.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Brings the device up at the level; always true.
    virtual bool Init(int32_t level);

    // ---- lifetime, contexts and plug-ins (GfxDeviceGLES.cpp) ---------------------
    void InvalidateState() override;
    void BeginPluginEvent() override;
    void EndPluginEvent() override;
    int32_t GetContextLevel() const override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void FlushCommands() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void RecreateObjectsAfterContextLoss() override;
    // Registers the platform context as one the device renders with and
    // makes it current; key 1 means the context current on this thread
    // (the master once one is registered).
    void SetActiveContext(uint64_t key);

    // ---- clear and render states (GfxDeviceGLESStates.cpp) -------------------------
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(CullMode mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetInvertWindingFromTransform(bool invert) override;
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    // ---- textures (GfxDeviceGLESTextures.cpp) ----------------------------------------
    void SetTextures(ShaderType stage, int32_t count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params) override;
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
    void* GetNativeTexturePointer(TextureID texture) override;
    void SetTextureName(TextureID texture, const char* name) override;

    // ---- programs and constants (GfxDeviceGLESPrograms.cpp) ------------------------------
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    // Refused: programs reach this device through SetShadersThreadable.
    void SetShadersMainThread(SubProgram* const subPrograms[kShaderTypeCount], const ShaderPropertySheet* properties,
                              const ShaderPropertySheet* contextProperties) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount], const GpuProgramParameters* const parameters[kShaderTypeCount],
                              const uint8_t* const parameterBlocks[kShaderTypeCount]) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void UpdateConstantBuffer(int32_t bufferID, size_t size, const void* data) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // ---- buffers and draws (GfxDeviceGLESDraws.cpp) -----------------------------------------
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* data, uint32_t mode) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t mode) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void* GetNativeGfxBufferPointer(GfxBuffer* buffer) override;
    void* GetNativeGfxBufferObject(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges,
                     int32_t rangeCount, VertexDeclaration* declaration, uint32_t availableChannels) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, VertexDeclaration* declaration,
                             GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset, uint32_t availableChannels) override;
    void BeforeDrawCall() override;
    DynamicVBO* CreateDynamicVBO() override;

    // ---- compute and draws without vertex buffers (GfxDeviceGLESCompute.cpp) -------------------
    void* GetNativeBufferPointer(ComputeBufferID buffer) override;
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
    void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers, void* resources,
                                        bool preResolved) override;
    void CreateComputeConstantBuffers(uint32_t count, const uint32_t* sizes, ComputeConstantBufferHandle** buffers) override;
    void DestroyComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle** buffers) override;
    void SetComputeUniform(ComputeProgramHandle* program, const ComputeKernelUniform& uniform, size_t size, const void* data) override;
    void UpdateComputeConstantBuffers(uint32_t count, ComputeConstantBufferHandle* const* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindPoints) override;
    void UpdateComputeResources(uint32_t textureCount, const TextureID* textures, const int32_t* textureBindPoints, const uint32_t* textureSamplers,
                                uint32_t samplerCount, const uint32_t* samplers, uint32_t bufferCount, const ComputeBufferID* buffers,
                                const int32_t* bufferBindPoints, const uint64_t* bufferCounters, uint32_t uavCount, const TextureID* uavTextures,
                                const int32_t* uavBindPoints, const uint32_t* uavMips, const uint32_t* uavFlags, const uint64_t* uavCounters) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t threadGroupsX, uint32_t threadGroupsY, uint32_t threadGroupsZ) override;
    void DispatchComputeProgramIndirect(ComputeProgramHandle* program, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int32_t vertexCount, int32_t instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset) override;
    void DrawIndexedNullGeometry(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int32_t indexCount, int32_t instanceCount,
                                 uint32_t firstIndex) override;
    void DrawIndexedNullGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset) override;

    // ---- render surfaces and targets (GfxDeviceGLESSurfaces.cpp) ------------------------------
    size_t RenderSurfaceStructSize(bool colorSurface) const override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, uint32_t format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void AliasRenderSurfacePlatform(RenderSurfaceBase* alias, TextureID sourceTexture) override;
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override;
    void SetStencilRefOnly(int32_t stencilRef) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceHandle& surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    // The shell's GL objects as engine surfaces: a texture (its identifier
    // made when zero) or a renderbuffer of the GL internal format. With
    // kSurfaceCreateFailed in flags the surface has no storage.
    RenderSurfaceGLES* CreateExternalSurface(RenderSurfaceGLES* surface, bool colorSurface, int32_t dimension, TextureID texture,
                                             GLuint renderbuffer, GLenum internalFormat, uint32_t flags, const KestuSurfaceDescription& description);
    RenderSurfaceGLES* CreateSurfaceWithoutStorage(bool colorSurface, const KestuSurfaceDescription& description);
    TextureID MapExternalTexture(RenderSurfaceGLES* surface, GLuint texture);
    // The device lets go of a shell surface before the shell frees or
    // re-initialises it: the framebuffers and bindings that hold it, its
    // texture record and its reference count go, but none of its GL objects
    // (they are the shell's). The record stays allocated.
    void ForgetExternalSurface(RenderSurfaceGLES* surface);

    // ---- frame, present and read-back (GfxDeviceGLESFrame.cpp, GfxDeviceGLESReadback.cpp) -------
    bool IsImmediatePresent() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    bool ReadbackRGBA32(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32, uint64_t stride) override;
    bool ReadbackImage(ImageReference& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height) override;

    // ---- defaults, stereo and queries --------------------------------------------------------
    RenderTextureFormat GetDefaultRenderTextureFormat() const override;
    RenderTextureFormat GetDefaultHDRRenderTextureFormat() const override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return nullptr; }
    void SetStereoTarget(int32_t eye) override;
    void SetSinglePassStereo(int32_t) override {}
    bool ReservedQueryB() override { return false; }
    bool SetActiveDisplay(int32_t) override { return false; }

    // ---- what the framebuffers, the shell and tests reach ------------------------------------
    GlesLayer& GetLayer() { return m_Layer; }
    DeviceStateGLES& GetState() { return *m_State; }
    GlesDeviceTextures& GetTextures() { return *m_Textures; }
    BarrierTrackerGLES& GetBarriers() { return m_Barriers; }
    GfxContextMapGLES& GetContexts() { return *m_Contexts; }
    GlesCompute& GetCompute() { return *m_Compute; }
    // The current context's render targets.
    FramebufferGLES& GetFramebufferState();
    // Clears of the bound targets with every write mask forced on (flags as Clear's).
    void ClearBoundTargets(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil);
    // Surfaces with automatic mipmaps that were rendered into: their mipmaps
    // are made when the next setup is applied.
    void QueueMipmapGeneration(RenderSurfaceGLES* surface);
    void GeneratePendingMipmaps();
    void CountRenderTargetChange();
    // Makes the back-buffer records of the current context the device's.
    void InstallBackBufferSurfaces();
    // The GLSL program of the last pass, null when that was no GLSL program.
    GlslGpuProgramGLES* GetCurrentProgram() const { return m_CurrentProgram; }
    // How the next draw culls world-space triangles (see WorldTriangleCulling.h):
    // false without culling or for a program that places vertices its own way.
    bool GetWorldTriangleCulling(WorldTriangleCulling& out) const;
    // The current program's bound channels; none without a program.
    uint32_t CurrentProgramChannels() const;

private:
    struct BuiltinMatrixEntry
    {
        bool present;
        const GpuProgramParameters::BuiltinMatrixBinding* binding;
        int32_t constantBuffer; // -1: a plain uniform
    };

    void BuildDefaultState();
    void ApplyFrontFace();
    void UploadBuiltinMatrix(int32_t slot, const Matrix4x4f& matrix);
    void UploadTransforms();
    void DrawRanges(GfxBuffer* indexBuffer, const DrawBuffersRange* ranges, int32_t rangeCount, const VertexStreamSource* streams,
                    int32_t streamCount, const VertexDeclaration& declaration);
    void RecordBufferUse(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount);
    bool CreateSurfaceStorage(RenderSurfaceGLES& surface, bool colorSurface);
    void ReleaseSurfaceObjects(RenderSurfaceGLES& surface);
    void CountUpload(const GfxBuffer& buffer, uint64_t bytes);
    RenderSurfaceGLES* ResolveToTemporary(RenderSurfaceGLES* source);
    void ResolveIntoSurface(RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
    bool NeedsResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination);
    void DestroyTemporarySurface(RenderSurfaceGLES* surface);
    // The graphics format of a render texture format's colour surface, 0 for none.
    static GraphicsFormat GetColorSurfaceFormat(uint32_t renderTextureFormat, bool sRGB);

    GlesLayer m_Layer;
    GfxContextMapGLES* m_Contexts;
    DeviceStateGLES* m_State;
    GlesDeviceTextures* m_Textures;
    GlesConstantBufferSet* m_ConstantBuffers;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    BarrierTrackerGLES m_Barriers;
    GlesCompute* m_Compute;
    int32_t m_Level;

    GlslGpuProgramGLES* m_CurrentProgram;
    const GpuProgramParameters* m_CurrentParameters;
    BuiltinMatrixEntry m_BuiltinMatrices[kBuiltinMatrixSlotCount];

    RectInt m_Viewport;
    RectInt m_Scissor;
    bool m_ScissorEnabled;
    bool m_InvertWinding;
    bool m_SRGBWriteRequested;
    uint32_t m_SRGBWriteApplied;
    dynamic_array<RenderSurfaceGLES*> m_PendingMipmaps;
    // The value stream a copied property sheet gives, kept for the next
    // draw; it goes with the device, before the engine's heaps do.
    dynamic_array<uint8_t> m_ValueScratch;
};

// Makes the device for a renderer (8, 11 or 17) at the level the renderer
// and the shell's rendering API choose; null when it cannot be made.
GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer, uint32_t backEndFlags = 0);
// The level a renderer asks for: 8 → 1, 11 → 4 (lowered by the shell's API), 17 → 12.
int32_t GetGlesLevelForRenderer(GfxDeviceRenderer renderer, int32_t selectedRenderingAPI);
// " <OpenGL ES 3.0>" and the like for the start-up line.
const char* GetContextLevelName(int32_t level);
// The GLES factories of the three renderers and the GLSL program constructor.
void RegisterGfxDeviceGLES();
