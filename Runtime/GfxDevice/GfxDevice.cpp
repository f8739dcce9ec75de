/*
 * Gives graphics back ends a common base: it keeps the state, matrices, buffer list, statistics
 * and helper objects of a device, and supplies defaults that do nothing, forward to a simpler call
 * or return a neutral value. Work that belongs to other parts of the program goes through the
 * table of function pointers from GetGfxDeviceServices, where an unset pointer means that the step
 * is skipped. Setters record values in m_State and raise stateChanged. The streaming buffer is
 * made on first use under a lock, while the immediate-mode builder and the geometry bookkeeping
 * live from the constructor on. At the end, geometry jobs must finish before the memory they write
 * to is released.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/GfxDeviceGeometry.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/ImmediateModeBuilder.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

namespace
{
// One lock for every device's first DynamicVBO: creation is rare, and a
// device made off the main thread may race the main thread's first frame.
Mutex s_DynamicVBOMutex;

// Builds the state a new device starts with. The empty braces zero the fields not named below, so
// the stereo offset starts at 0 and, with a scale of 1, leaves coordinates unchanged.
GfxDevice::RenderState DefaultRenderState()
{
    GfxDevice::RenderState state = {};
    // -1 means that no face is chosen; the 0 left by the braces would be a valid face index.
    state.activeCubemapFace = -1;
    state.forceCullMode = kCullUnknown;
    state.stereoScale[0] = 1.0f;
    state.stereoScale[1] = 1.0f;
    // Starts raised, so that the initial values count as not yet applied.
    state.stateChanged = true;
    return state;
}
}

// The renderer stays kGfxRendererNull and the streaming buffer null here; GetDynamicVBO makes the
// latter on demand. The list head is itself a GfxBuffer with an empty description. It serves only
// as the fixed point of the ring and is never returned by GetFirstBuffer or GetNextBuffer.
GfxDevice::GfxDevice(MemoryLabel label)
    : m_MemoryLabel(label), m_WorldViewDirty(false), m_State(DefaultRenderState()), m_IsRecording(false), m_ThreadableShaders(false),
      m_DefaultChannelBuffers(), m_StencilRefBits(0), m_ChangedMatrices(0), m_Renderer(kGfxRendererNull), m_MaxBufferedFrames(1),
      m_ClientConnectionWord(0), m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr), m_DynamicVBO(nullptr), m_ImmediateMode(nullptr), m_Geometry(nullptr), m_UserStateFlag(0), m_BufferListHead(GfxBufferDesc{})
{
    ResetBuiltinShaderParamValues(m_BuiltinParams);
    // All three matrices start as identity, and the product of identities is identity, so
    // m_WorldViewDirty can start false.
    m_WorldMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    // An empty ring is a head that points to itself. LinkBuffer and UnlinkBuffer therefore need no
    // special case for the first or last buffer, but these two lines must run before a buffer is
    // linked.
    m_BufferListHead.m_Prev = &m_BufferListHead;
    m_BufferListHead.m_Next = &m_BufferListHead;
    // The builder receives the device while only its base part is being constructed. A virtual
    // call made from the builder's constructor would reach the versions of this class, not those
    // of the back end.
    m_ImmediateMode = KESTU_NEW(ImmediateModeBuilder, kMemGfxDevice)(*this);
    m_Geometry = KESTU_NEW(GfxDeviceGeometry, kMemGfxDevice)(kMemGfxDevice);
}

// Tears down in dependency order: jobs first, then the helper objects, then the streaming buffer,
// and last the list. The closing loop ends because UnlinkBuffer moves the head on, so
// GetFirstBuffer returns another buffer each time and finally null. Without the unlinking,
// surviving buffers would keep pointers into a destroyed head.
GfxDevice::~GfxDevice()
{
    EndAllGeometryJobs();
    // Chunk jobs still writing into the streaming buffer finish before it goes.
    FinishPendingGeometryChunk();
    // Goes only after both calls above have ended the outstanding geometry jobs.
    KESTU_DELETE(m_Geometry, kMemGfxDevice);
    m_Geometry = nullptr;
    KESTU_DELETE(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
    ReleaseDynamicVBO();
    // Buffers still listed belong to whoever made them; they only leave the list.
    while (GfxBuffer* buffer = GetFirstBuffer())
        UnlinkBuffer(buffer);
}

// ---- lifetime, state invalidation and plug-in brackets ---------------------------

void GfxDevice::InvalidateState()
{
    // Only these cached fields are forgotten; depth bias, stereo values and the rest of m_State
    // survive. kCullUnknown is the same starting value that DefaultRenderState uses.
    m_State.userBackfaceMode = false;
    m_State.forceCullMode = kCullUnknown;
    m_State.stateChanged = true;
    // The builder is null after ReleaseDeviceObjects, and invalidating the state must still work
    // then.
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->ResetCurrentValues();
}

// Both ends of the bracket invalidate. The one at the end matters most: the plug-in may have
// changed native state behind the device's back, so what was cached before the callback no longer
// holds.
void GfxDevice::BeginPluginEvent() { InvalidateState(); }
void GfxDevice::EndPluginEvent() { InvalidateState(); }

// ---- context and frame pacing ---------------------------------------------------------

int32_t GfxDevice::GetContextLevel() const { return 0; }
// The tier is stored in the graphics caps, not in the device, so code that reads the caps sees the
// change without asking this object.
void GfxDevice::SetActiveTier(GraphicsTier tier) { GetGraphicsCaps().activeTier = tier; }
void GfxDevice::SetMaxBufferedFrames(int32_t count) { m_MaxBufferedFrames = count; }

// ---- clear, projection flip and render jobs ---------------------------------------------

void GfxDevice::BlendBarrier() {}

int32_t GfxDevice::GetRenderJobCount() const
{
    // Without the hook, or when it answers false, the work is one job. With render jobs on, the
    // count follows the workers: 7 workers give 7 jobs. The value is taken afresh on each call, so
    // it can change when the hook's answer does.
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (services.renderJobsEnabled != nullptr && services.renderJobsEnabled())
        return GetJobWorkerCount();
    return 1;
}

int32_t GfxDevice::GetMinRenderJobBatchSize() const { return kMinRenderJobBatchSize; }

// ---- render states ------------------------------------------------------------------

void GfxDevice::SetStencilRefBits(int32_t bits) { m_StencilRefBits = bits; }
// Does nothing by default, and in particular does not touch the m_StencilRefBits that
// SetStencilRefBits stores.
void GfxDevice::SetStencilRefOnly(int32_t) {}

// ---- textures of programs, shader constants and programs ------------------------------

void GfxDevice::SetStageResourceArray(ShaderType, int32_t, const void* const*) {}

// Falls back to the copying variant, so a back end that cannot share a property sheet has to
// implement only that one.
void GfxDevice::SetShaderPropertiesShared(const ShaderPropertySheet& properties) { SetShaderPropertiesCopied(properties); }

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const void* source, size_t sourceSize, CreateGpuProgramOutput& output)
{
    // With no service installed the result is null and output is left as the caller passed it, so
    // callers must test the result before reading output.
    const GfxDeviceServices& services = GetGfxDeviceServices();
    return services.createGpuProgram != nullptr ? services.createGpuProgram(programType, source, sourceSize, output) : nullptr;
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    // A null program is accepted and ignored. With no service installed the program is not
    // released here.
    if (program != nullptr && services.destroyGpuProgram != nullptr)
        services.destroyGpuProgram(program);
}

void GfxDevice::UpdateConstantBuffer(int32_t, size_t, const void*) {}

// ---- buffers and draws ----------------------------------------------------------------

VertexDeclaration* GfxDevice::GetVertexDeclaration(const VertexChannelsInfo&) { return nullptr; }
// Draws nothing by default, which goes with GetVertexDeclaration returning null above.
void GfxDevice::DrawBuffers(GfxBuffer*, const VertexStreamSource*, int32_t, const DrawBuffersRange*, int32_t, VertexDeclaration*, uint32_t) {}
void GfxDevice::DrawBuffersIndirect(GfxBuffer*, const VertexStreamSource*, int32_t, VertexDeclaration*, GfxPrimitiveType, ComputeBufferID, uint32_t,
                                    uint32_t)
{
}

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    // A buffer has one pair of links and can be in the ring only once. Linking it again first
    // takes it out, which moves it to the front instead of corrupting its old neighbours.
    if (buffer->IsInList())
        UnlinkBuffer(buffer);
    // Inserts directly behind the head, so the newest buffer comes first: linking A and then B
    // gives head, B, A, and GetFirstBuffer returns B. The buffer's own links are set before the
    // head's m_Next is overwritten, because they are read from it. No lock is taken here.
    buffer->m_Prev = &m_BufferListHead;
    buffer->m_Next = m_BufferListHead.m_Next;
    m_BufferListHead.m_Next->m_Prev = buffer;
    m_BufferListHead.m_Next = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    // Unlinking twice, or unlinking a buffer that was never linked, does nothing.
    if (!buffer->IsInList())
        return;
    buffer->m_Prev->m_Next = buffer->m_Next;
    buffer->m_Next->m_Prev = buffer->m_Prev;
    // Cleared links are what IsInList tests. They also stop a walk: GetNextBuffer on an unlinked
    // buffer returns null, so a loop that unlinks or deletes as it goes must fetch the next buffer
    // first.
    buffer->m_Prev = nullptr;
    buffer->m_Next = nullptr;
}

GfxBuffer* GfxDevice::GetFirstBuffer() const
{
    return m_BufferListHead.m_Next != &m_BufferListHead ? m_BufferListHead.m_Next : nullptr;
}

GfxBuffer* GfxDevice::GetNextBuffer(const GfxBuffer* buffer) const
{
    return buffer->m_Next != &m_BufferListHead ? buffer->m_Next : nullptr;
}

// ---- geometry jobs and dynamic batching ------------------------------------------------
// In GfxDeviceGeometryJobs.cpp and GfxDeviceDynamicBatching.cpp.

// ---- passes, shared data and GPU skinning ------------------------------------------------

void GfxDevice::NotifySetPass() { ++m_Stats.GetDrawStats().setPassCalls; }

void GfxDevice::ReleaseSharedMeshData(SharedMeshData* data)
{
    // Null data and an unset hook both make this a no-op; the two release functions below follow
    // the same pattern.
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (data != nullptr && services.releaseSharedMeshData != nullptr)
        services.releaseSharedMeshData(data);
}

void GfxDevice::ReleaseSharedArrayData(SharedArrayData* data)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (data != nullptr && services.releaseSharedArrayData != nullptr)
        services.releaseSharedArrayData(data);
}

void GfxDevice::ReleaseThreadSharedObject(ThreadSharedObjectBase* object)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (object != nullptr && services.releaseThreadSharedObject != nullptr)
        services.releaseThreadSharedObject(object);
}

// Without GPU skinning there is no pose buffer, and the three functions that follow accept
// whatever they are given and do nothing. Callers must be ready for the null.
GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer() { return nullptr; }
void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) {}
void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*) {}
void GfxDevice::SkinOnGPU(const SkinMeshInfo&, GfxBuffer*, GPUSkinPoseBuffer*, GfxBuffer*, uint32_t, uint32_t, uint32_t, bool) {}

// ---- textures -------------------------------------------------------------------------

TextureID GfxDevice::CreateTextureID() { return ::CreateTextureID(); }
// Frees nothing by default. CreateTextureID above needs its leading colons: without them the
// member would find itself and recurse without end.
void GfxDevice::FreeTextureID(TextureID) {}
// The native pointer goes into TextureIdMap through a static call, so the entry is not kept in
// this device. The dimension is ignored here.
void GfxDevice::RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension) { TextureIdMap::UpdateTexture(texture, nativeTexture); }
bool GfxDevice::UnregisterNativeTexture(TextureID texture) { return TextureIdMap::RemoveTexture(texture); }
void GfxDevice::UploadTexture2DArray(TextureID, const uint8_t*, uint64_t, int32_t, int32_t, int32_t, uint32_t, int32_t, uint32_t) {}
void GfxDevice::UploadTextureCubeArray(TextureID, const uint8_t*, uint64_t, int32_t, int32_t, uint32_t, int32_t, uint32_t) {}
void GfxDevice::GenerateMips(RenderSurfaceBase*) {}
void GfxDevice::CopyTexture(TextureID, TextureID) {}
void GfxDevice::CopyTextureRegion(TextureID, int32_t, int32_t, TextureID, int32_t, int32_t, int32_t, int32_t) {}
void GfxDevice::CopyTextureRect(TextureID, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, TextureID, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t)
{
}
// One sample means no multisampling, whatever count was asked for.
int32_t GfxDevice::GetSupportedMSAASampleCount(int32_t, int32_t, uint32_t, int32_t, uint32_t) { return 1; }
void GfxDevice::UploadTextureSubData3D(TextureID, int32_t, int32_t, int32_t, const uint8_t*, uint32_t, uint32_t) {}

// ---- frames, synchronisation and thread ownership --------------------------------------------

void GfxDevice::SyncGraphicsJobs() {}
// The index is dropped; a back end that needs it must override this instead of PresentFrame.
void GfxDevice::PresentFrameWithIndex(int32_t) { PresentFrame(); }

void GfxDevice::DynamicVBOEndFrame(uint32_t frameNumber)
{
    // Ending a frame is done by opening the next one on the streaming buffer. GetDynamicVBO
    // creates the buffer if there is none yet, so even a frame without dynamic geometry can bring
    // it into being. The test covers a back end whose CreateDynamicVBO returns null.
    if (DynamicVBO* vbo = GetDynamicVBO())
        vbo->BeginFrame(frameNumber);
}

bool GfxDevice::HandleInvalidState() { return true; }
void GfxDevice::ReservedHookA() {}
void GfxDevice::FinishRendering() {}
// The three fence functions belong together: both getters give 0 and the wait returns at once. A
// back end that overrides one with real fences needs to override the others too.
uint32_t GfxDevice::InsertCPUFence() { return 0; }
uint32_t GfxDevice::GetNextCPUFence() { return 0; }
void GfxDevice::WaitOnCPUFence(uint32_t) {}
void GfxDevice::AcquireThreadOwnership() {}
void GfxDevice::ReleaseThreadOwnership() {}

// ---- immediate-mode geometry -------------------------------------------------------------

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    // The builder exists from construction until ReleaseDeviceObjects. After that, this and the
    // other immediate-mode calls below are silently ignored.
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->AddVertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->SetNormal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->SetColor(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->SetTexCoordAll(x, y, z);
}

void GfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->SetTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateBegin(GfxPrimitiveType type, uint32_t channelMask)
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->Begin(type, channelMask);
}

void GfxDevice::ImmediateEnd()
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->End();
}

// ---- read-back, grabs and draw hooks -------------------------------------------------------

void GfxDevice::AfterDrawCall() {}
void GfxDevice::ResetFullState(const void*) {}

// ---- frame statistics ----------------------------------------------------------------

void GfxDevice::ResetFrameStats() { m_Stats.ResetFrameStats(); }
void GfxDevice::BeginFrameStats() { m_Stats.BeginFrameStats(); }
void GfxDevice::EndFrameStats() { m_Stats.EndFrameStats(); }
// There is a single saved slot, so saves do not nest: a second save before the restore replaces
// the first. Restoring overwrites what m_Stats counted since the save, which keeps the work in
// between out of the frame's figures.
void GfxDevice::SaveFrameStats() { m_SavedStats.CopyFrameStatsFrom(m_Stats); }
void GfxDevice::RestoreFrameStats() { m_Stats.CopyFrameStatsFrom(m_SavedStats); }
void GfxDevice::SyncFrameStats() {}

// ---- depth bias, object names and hooks ---------------------------------------------------

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    // Only records the values and marks the state as changed; nothing is sent to the graphics API
    // here.
    m_State.globalDepthBias = bias;
    m_State.globalSlopeDepthBias = slopeBias;
    m_State.stateChanged = true;
}

void GfxDevice::GetGlobalDepthBias(float& bias, float& slopeBias) const
{
    bias = m_State.globalDepthBias;
    slopeBias = m_State.globalSlopeDepthBias;
}

void GfxDevice::SetTextureName(TextureID, const char*) {}
void GfxDevice::SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
void GfxDevice::SetBufferName(GfxBuffer*, const char*) {}
void GfxDevice::SetGpuProgramName(GpuProgram*, const char*) {}
void GfxDevice::SetDrawBatchKind(int32_t) {}
void GfxDevice::BeforeComputeDispatch() {}
void GfxDevice::KickRenderThread() {}

// ---- defaults, native objects and plug-ins --------------------------------------------------

RenderTextureFormat GfxDevice::GetDefaultRenderTextureFormat() const { return kDefaultRenderTextureFormat; }
RenderTextureFormat GfxDevice::GetDefaultHDRRenderTextureFormat() const { return kDefaultHDRRenderTextureFormat; }
// The native getters return null by default, so plug-in code that asks for these objects must
// handle null.
void* GfxDevice::GetNativeGfxDevice() { return nullptr; }
void* GfxDevice::GetNativeTexturePointer(TextureID) { return nullptr; }
void* GfxDevice::GetNativeGfxBufferPointer(GfxBuffer*) { return nullptr; }
void* GfxDevice::GetNativeGfxBufferObject(GfxBuffer*) { return nullptr; }
void* GfxDevice::GetNativeBufferPointer(ComputeBufferID) { return nullptr; }
// The base class knows no proxies, so a surface, null included, resolves to itself.
RenderSurfaceBase* GfxDevice::ResolveRenderSurfaceProxy(RenderSurfaceBase* surface) { return surface; }

void GfxDevice::IssuePluginEventAndData(GfxPluginRenderEventAndDataFunc callback, int32_t eventID, void* data)
{
    // Unlike IssuePluginEvent, this runs the callback without the BeginPluginEvent and
    // EndPluginEvent bracket, so the cached state is kept across the call.
    if (callback != nullptr)
        callback(eventID, data);
}

void GfxDevice::IssuePluginCustomBlit(GfxPluginRenderEventAndDataFunc callback, GfxPluginCustomBlitParams* params)
{
    // A custom blit is an ordinary event with data: the callback tells it apart by the fixed event
    // number and reads params through the untyped pointer. The call is direct, so params need only
    // live until it returns here.
    IssuePluginEventAndData(callback, kPluginCustomBlitEvent, params);
}

void GfxDevice::IssueRenderEventToPlugins(int32_t eventID)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if (IsGfxDevice() && services.issueRenderEventToPlugins != nullptr)
        services.issueRenderEventToPlugins(eventID);
}

void GfxDevice::IssuePluginEvent(GfxPluginRenderEventFunc callback, int32_t eventID)
{
    // The bracket runs even when the callback is null, so this call always invalidates the cached
    // state.
    BeginPluginEvent();
    if (callback != nullptr)
        callback(eventID);
    EndPluginEvent();
}

// ---- compute ------------------------------------------------------------------------
// Back ends without compute keep these defaults: nothing is bound or run.

ComputeBufferID GfxDevice::CreateComputeBufferID() { return ::CreateComputeBufferID(); }
void GfxDevice::FreeComputeBufferID(ComputeBufferID) {}
void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, size_t, size_t) {}
void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, size_t, size_t) {}
void GfxDevice::SetComputeBufferCounter(ComputeBufferID, uint32_t) {}
void GfxDevice::CopyComputeBuffer(ComputeBufferID, ComputeBufferID, uint32_t) {}
void GfxDevice::SetRandomWriteTargetTexture(int32_t, TextureID) {}
void GfxDevice::SetRandomWriteTargetBuffer(int32_t, ComputeBufferID) {}
void GfxDevice::ClearRandomWriteTargets() {}
bool GfxDevice::HasActiveRandomWriteTarget() const { return false; }
ComputeProgramHandle* GfxDevice::CreateComputeProgram(const uint8_t*, size_t) { return nullptr; }
void GfxDevice::DestroyComputeProgram(ComputeProgramHandle*&) {}
void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle*, void*, void*, void*, bool) {}
// The handle array is not written by default. A caller that reads the handles afterwards sees its
// own initial values, so it must have set them, for example to null.
void GfxDevice::CreateComputeConstantBuffers(uint32_t, const uint32_t*, ComputeConstantBufferHandle**) {}
void GfxDevice::DestroyComputeConstantBuffers(uint32_t, ComputeConstantBufferHandle**) {}
void GfxDevice::SetComputeUniform(ComputeProgramHandle*, const ComputeKernelUniform&, size_t, const void*) {}
void GfxDevice::UpdateComputeConstantBuffers(uint32_t, ComputeConstantBufferHandle* const*, uint32_t, size_t, const uint8_t*, const uint32_t*,
                                             const uint32_t*, const int32_t*)
{
}
void GfxDevice::UpdateComputeResources(uint32_t, const TextureID*, const int32_t*, const uint32_t*, uint32_t, const uint32_t*, uint32_t,
                                       const ComputeBufferID*, const int32_t*, const uint64_t*, uint32_t, const TextureID*, const int32_t*,
                                       const uint32_t*, const uint32_t*, const uint64_t*)
{
}
void GfxDevice::BeginComputeEncoding(ComputeProgramHandle*) {}
void GfxDevice::DispatchComputeProgram(ComputeProgramHandle*, uint32_t, uint32_t, uint32_t) {}
void GfxDevice::DispatchComputeProgramIndirect(ComputeProgramHandle*, ComputeBufferID, uint32_t) {}
void GfxDevice::DrawNullGeometry(GfxPrimitiveType, int32_t, int32_t) {}
void GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t) {}
void GfxDevice::DrawIndexedNullGeometry(GfxPrimitiveType, GfxBuffer*, int32_t, int32_t, uint32_t) {}
void GfxDevice::DrawIndexedNullGeometryIndirect(GfxPrimitiveType, GfxBuffer*, ComputeBufferID, uint32_t) {}

// ---- stereo, VR and reserved queries ------------------------------------------------------

void GfxDevice::SetStereoTarget(int32_t) {}
void GfxDevice::SetSinglePassStereo(int32_t) {}

void GfxDevice::SetStereoScaleOffset(float scaleX, float scaleY, float offsetX, float offsetY)
{
    // The values are kept twice, in the shader vector as (scaleX, scaleY, offsetX, offsetY) and in
    // m_State, and each copy has its own changed flag. A scale of 0.5 by 1 with an offset of 0.5
    // by 0 gives the vector (0.5, 1, 0.5, 0). A change to one copy must be made to the other as
    // well.
    m_BuiltinParams.Vector(kShaderVecStereoScaleOffset) = Vector4f(scaleX, scaleY, offsetX, offsetY);
    m_State.stereoScale[0] = scaleX;
    m_State.stereoScale[1] = scaleY;
    m_State.stereoOffset[0] = offsetX;
    m_State.stereoOffset[1] = offsetY;
    m_BuiltinParams.dirty = true;
    m_State.stateChanged = true;
}

// This program installs no VR module, so there is nobody to forward to.
void GfxDevice::ForwardToVRModule(uint32_t, uint32_t) {}
bool GfxDevice::ReservedQueryA() { return true; }
void* GfxDevice::GetDeviceCacheKey() { return nullptr; }
bool GfxDevice::ReservedQueryB() { return false; }

// ---- displays, uploads, snapshots and device objects -----------------------------------------

bool GfxDevice::SetActiveDisplay(int32_t) { return false; }

void GfxDevice::ExecuteAsyncUploads(int32_t timeSliceMilliseconds, int32_t bufferSizeMegabytes, TextureID stopAfter)
{
    const GfxDeviceServices& services = GetGfxDeviceServices();
    // Without the service no upload runs, and the caller is not told.
    if (services.runAsyncUploads != nullptr)
        services.runAsyncUploads(*this, timeSliceMilliseconds, bufferSizeMegabytes, stopAfter);
}

void GfxDevice::SyncAsyncUpload(TextureID texture, const AsyncUploadCommand* command, uint64_t fence, int32_t bufferSizeMegabytes)
{
    // Steps of 2 ms, so that even a time slice of 0 finishes the upload.
    constexpr int32_t kSyncStepMilliseconds = 2;
    const GfxDeviceServices& services = GetGfxDeviceServices();
    // Both hooks are needed: without the first the loop could not tell when to stop, and without
    // the second nothing would move the upload on. In that case the function returns without
    // waiting.
    if (services.isAsyncUploadDone == nullptr || services.runAsyncUploads == nullptr)
        return;
    while (!services.isAsyncUploadDone(command, fence))
    {
        services.runAsyncUploads(*this, kSyncStepMilliseconds, bufferSizeMegabytes, texture);
        // Checked again before the wait, since the step just run may have finished the upload.
        // Waiting for another read at that point could block for data that nobody needs.
        if (services.isAsyncUploadDone(command, fence))
            break;
        // Sleeping until a read arrives is optional; without this hook the loop goes straight to
        // its next step.
        if (services.waitForAsyncUploadRead != nullptr)
            services.waitForAsyncUploadRead();
    }
}

bool GfxDevice::HasGeometryJobFences() const { return false; }
bool GfxDevice::EndsDynamicVBOFrameInRender() const { return true; }

void GfxDevice::ExecuteAsyncCommands(const JobFence& fence, GfxAsyncCommand* const* commands, uint32_t count, GfxAsyncCommandFunc function,
                                     void* userData)
{
    // The commands may still be being written by jobs until this fence is done, so it comes before
    // the first access to the array. It is waited for even when count is 0, and the const fence is
    // left uncleared for its owner.
    SyncFenceNoClear(fence);
    for (uint32_t i = 0; i < count; ++i)
    {
        GfxAsyncCommand* command = commands[i];
        // Set before the function runs, so that the function can reach the device through the
        // command.
        command->device = this;
        if (function != nullptr)
            function(*command, userData);
        // Release comes last because it may free the command, which must not be touched
        // afterwards. It runs even when no function was given, so commands are not left behind.
        if (command->release != nullptr)
            command->release(command);
    }
}

GfxDeviceSideCopy* GfxDevice::CreateDeviceSideCopy(const void*) { return nullptr; }
// No copy is made: the handle simply points to the caller's record, which must therefore outlive
// its use through the handle. DestroyDeviceSideCopy accordingly clears the handle and frees
// nothing.
void GfxDevice::UpdateDeviceSideCopy(GfxDeviceSideCopy*& handle, GfxDeviceSideCopy* record) { handle = record; }
void GfxDevice::DestroyDeviceSideCopy(GfxDeviceSideCopy*& handle) { handle = nullptr; }

// ---- the streaming buffer and device objects --------------------------------------------------

DynamicVBO* GfxDevice::GetDynamicVBO()
{
    // Acquire pairs with the release store below: a thread that sees the
    // pointer sees the buffer it points to.
    if (DynamicVBO* vbo = __atomic_load_n(&m_DynamicVBO, __ATOMIC_ACQUIRE))
        return vbo;
    // Only threads that found no buffer get here. If two arrive together, the second waits and
    // then finds the pointer stored by the first, which is why it is read again. The relaxed load
    // is enough because the lock already orders it after that store.
    Mutex::AutoLock lock(s_DynamicVBOMutex);
    DynamicVBO* vbo = __atomic_load_n(&m_DynamicVBO, __ATOMIC_RELAXED);
    if (vbo == nullptr)
    {
        vbo = CreateDynamicVBO();
        // Published only once the buffer is fully built, since other threads read the pointer
        // without the lock. If creation gave null, null is stored and the next call tries again.
        __atomic_store_n(&m_DynamicVBO, vbo, __ATOMIC_RELEASE);
    }
    return vbo;
}

// Never creates the buffer, so it suits code that only has something to do when one exists. The
// result may be null.
DynamicVBO* GfxDevice::GetDynamicVBOIfExists() const { return __atomic_load_n(&m_DynamicVBO, __ATOMIC_ACQUIRE); }


void GfxDevice::ReleaseDynamicVBO()
{
    Mutex::AutoLock lock(s_DynamicVBOMutex);
    // The pointer is taken out before the object is deleted, so new callers cannot pick up a dying
    // buffer, and a later GetDynamicVBO makes a new one. Pointers fetched earlier become invalid,
    // so no thread may still be using them.
    DynamicVBO* vbo = __atomic_exchange_n(&m_DynamicVBO, nullptr, __ATOMIC_ACQ_REL);
    KESTU_DELETE(vbo, kMemGfxDevice);
}

void GfxDevice::ReleaseDeviceObjects()
{
    KESTU_DELETE(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
    // The destructor only unlinks listed buffers and does not delete these, so this function has
    // to run before the device is destroyed. The loop variable is a reference to the array entry;
    // setting it to null lets a second call pass over it.
    for (GfxBuffer*& buffer : m_DefaultChannelBuffers)
    {
        if (buffer != nullptr)
            DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

// ---- the threadable device ---------------------------------------------------------------

void GfxThreadableDevice::OnRenderThreadStart(bool) {}

// ---- reloading after a lost context ---------------------------------------------------------

void RecreateGraphicsResources(uint32_t flags)
{
    // Each flag is handled on its own, and several can be combined. Textures come first and render
    // textures last. Asking for shaders only logs an error, and the remaining flags are still
    // processed.
    const GfxDeviceServices& services = GetGfxDeviceServices();
    if ((flags & kReloadTextures) != 0 && services.reloadTextures != nullptr)
        services.reloadTextures();
    if ((flags & kReloadShaders) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & kReloadRenderTextures) != 0)
    {
        // The back buffer is activated before the render textures are recreated, so that none of
        // them is the current target while it is being replaced.
        if (services.setBackBufferActive != nullptr)
            services.setBackBufferActive();
        if (services.recreateRenderTextures != nullptr)
            services.recreateRenderTextures();
    }
}

GfxDeviceServices& GetGfxDeviceServices()
{
    // One table for the whole program, with all hooks null until somebody fills them in; this is
    // why callers test a hook before using it. C++ makes the first initialisation safe between
    // threads, but later writes through the returned reference are not synchronised, so hooks
    // should be installed before other threads use a device.
    static GfxDeviceServices services = {};
    return services;
}
