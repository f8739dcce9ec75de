/*
 * Builds, connects and tears down the client device, and implements its mirrored state setters. A
 * setter first updates the base class or a member, then either encodes a command into the current
 * stream or calls the real device. The constructor creates two stream states and the back-buffer
 * records, and ConnectToRealDevice copies the answers that later queries need. UseStreamState
 * decides which stream the encoders reach, so it has to run before the first command. The
 * destructor depends on its order: device objects first, then the worker, the streams, the state
 * caches and the back-buffer records.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

#include <cstring>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/threaded/GfxClientWorker.h"
#include "Runtime/GfxDevice/threaded/GfxCommandEncoders.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientGate.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedVertexDeclaration.h"

// The record is zeroed raw memory on a 16-byte boundary and no constructor runs, so a member whose
// starting value is not zero has to be set here. It must go back through FreeClientRenderSurface,
// not through delete.
ClientRenderSurface* AllocClientRenderSurface(bool colorSurface, bool backBuffer)
{
    void* memory = AllocateWithLabel(sizeof(ClientRenderSurface), 16, kMemGfxThread, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(ClientRenderSurface));
    ClientRenderSurface* surface = static_cast<ClientRenderSurface*>(memory);
    surface->samples = 1;
    surface->dimension = kTexDim2D;
    surface->colorSurface = colorSurface;
    surface->backBuffer = backBuffer;
    return surface;
}

void FreeClientRenderSurface(ClientRenderSurface* surface)
{
    if (surface != nullptr)
        FreeWithLabel(surface, kMemGfxThread);
}

// Only a threaded client gives stream 0 a ring, of ringSize bytes; otherwise that stream is an
// object on which Create was not called. The growable recording stream is made in both modes.
// m_Serializing starts equal to threaded, so a direct client begins by calling the real device.
GfxDeviceClient::GfxDeviceClient(MemoryLabel label, bool threaded, uint32_t flags, uint32_t ringSize)
    : GfxDevice(label), m_Flags(flags), m_Threaded(threaded), m_Serializing(threaded)
{
    MarkStateChanged();
    AcquireThreadedVertexDeclarationCache();
    m_StreamStates[0].stream = new ThreadedStreamBuffer();
    if (threaded)
    {
        m_StreamStates[0].stream->Create(ThreadedStreamBuffer::kModeThreaded, ringSize, label);
        // Zeroed once, so that even the bytes a wrap skips compare equal between runs.
        std::memset(const_cast<void*>(m_StreamStates[0].stream->GetBuffer()), 0, ringSize);
    }
    m_StreamStates[1].stream = new ThreadedStreamBuffer();
    m_StreamStates[1].stream->Create(ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxThread);
    // Copies the stream pointer into the writer, so the streams must already exist.
    UseStreamState(0);
    m_BackBufferColor = AllocClientRenderSurface(true, true);
    m_BackBufferDepth = AllocClientRenderSurface(false, true);
    SetBackBufferSurfaces(m_BackBufferColor, m_BackBufferDepth);
}

GfxDeviceClient::~GfxDeviceClient()
{
    // Comes first, while the stream, the worker and the real device still exist.
    ReleaseDeviceObjects();
    if (m_Threaded && m_RealDevice != nullptr)
    {
        // Written after the objects were released; the wait keeps the ring alive until the worker
        // has answered.
        GfxEncode::Quit(Writer());
        WaitForWorkerReply();
    }
    // The worker ends its thread and destroys the real device it was handed.
    if (m_OwnedWorker != nullptr)
        KESTU_DELETE(m_OwnedWorker, kMemGfxDevice);
    if (m_RealDevice != nullptr)
        GetThreadedVertexDeclarationCache().ForgetRealDeclarations(*m_RealDevice);
    ReleaseThreadedVertexDeclarationCache();
    for (ClientStreamState& state : m_StreamStates)
        delete state.stream;
    for (auto& entry : m_BlendStates)
        delete entry.second;
    for (auto& entry : m_DepthStates)
        delete entry.second;
    for (auto& entry : m_StencilStates)
        delete entry.second;
    for (auto& entry : m_RasterStates)
        delete entry.second;
    // Applies to a registered device when no worker was set; with a worker, the device is not the
    // client's to destroy.
    if (m_DestroysRealDevice && m_Worker == nullptr)
        DestroyRealGfxDevice();
    // The base class was given both records, so its back-buffer surfaces are cleared before the
    // records are freed.
    SetBackBufferSurfaces(nullptr, nullptr);
    FreeClientRenderSurface(m_BackBufferColor);
    FreeClientRenderSurface(m_BackBufferDepth);
}

// Copies values once, so later changes on the real device are not seen here. With null, projection
// inversion is set to true, one frame is buffered, the cache key is null, and the back-buffer
// records keep the realSurface they had.
void GfxDeviceClient::ConnectToRealDevice(GfxDevice* realDevice, bool registered)
{
    m_RealDevice = realDevice;
    m_DestroysRealDevice = registered;
    // The worker's device decides; fixed from its creation.
    SetInvertsProjection(realDevice == nullptr || realDevice->InvertsProjection());
    if (realDevice == nullptr)
    {
        SetRenderer(kGfxRendererNull);
        GfxDevice::SetMaxBufferedFrames(1);
        m_DeviceCacheKey = nullptr;
        return;
    }
    SetRenderer(realDevice->GetRenderer());
    // Names the base version because the override would also send the value back to the device it
    // came from.
    GfxDevice::SetMaxBufferedFrames(realDevice->GetMaxBufferedFrames());
    SetClientConnectionWord(realDevice->GetClientConnectionWord());
    m_DeviceCacheKey = realDevice->GetDeviceCacheKey();
    m_BackBufferColor->realSurface = realDevice->GetBackBufferColorSurface().object;
    m_BackBufferDepth->realSurface = realDevice->GetBackBufferDepthSurface().object;
}

// Switches everything that describes the current stream together. The recording flag is read at
// the time of the call, so a change of recording state must come first. notReplayable is passed by
// address, so the writer reaches the flag of the chosen state.
void GfxDeviceClient::UseStreamState(int index)
{
    m_CurrentState = &m_StreamStates[index];
    m_CurrentStream = m_CurrentState->stream;
    m_Writer.stream = m_CurrentStream;
    m_Writer.recording = IsRecording();
    m_Writer.notReplayable = &m_CurrentState->notReplayable;
}

void GfxDeviceClient::WaitForWorkerReply()
{
    if (m_Worker != nullptr)
        m_Worker->WaitForReply();
}

bool GfxDeviceClient::StatisticsActive() const { return GetFrameStats().IsInFrame(); }

void GfxDeviceClient::MarkTracking(ClientRenderSurface* surface, ClientSurfaceTracking state)
{
    // An empty target slot, or a call outside a statistics frame, changes nothing, so callers need
    // not test for null.
    if (surface != nullptr && StatisticsActive())
        surface->tracking = state;
}

// ---- lifetime, state invalidation and frame pacing ----

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    MarkStateChanged();
    CLIENT_GATE(S, InvalidateState(Writer()), InvalidateState());
}

int32_t GfxDeviceClient::GetContextLevel() const { return m_RealDevice != nullptr ? m_RealDevice->GetContextLevel() : 0; }

void GfxDeviceClient::SetMaxBufferedFrames(int32_t count)
{
    GfxDevice::SetMaxBufferedFrames(count);
    CLIENT_GATE(S, SetMaxBufferedFrames(Writer(), static_cast<uint32_t>(count)), SetMaxBufferedFrames(count));
}

int32_t GfxDeviceClient::GetRenderJobCount() const { return m_RealDevice != nullptr ? m_RealDevice->GetRenderJobCount() : 0; }
int32_t GfxDeviceClient::GetMinRenderJobBatchSize() const { return m_RealDevice != nullptr ? m_RealDevice->GetMinRenderJobBatchSize() : 0; }

// ---- clear and projection flip ----

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    if (StatisticsActive())
    {
        // Bit 0 marks the colour surfaces; bit 1 or bit 2 marks the depth surface. With clearFlags
        // 5, 5 & 1 is 1 and 5 & 6 is 4, so both kinds are marked; with 2 only depth is.
        if ((clearFlags & 1) != 0)
        {
            for (int index = 0; index < m_ActiveColorCount && index < kMaxSupportedRenderTargets; ++index)
                MarkTracking(m_ActiveColorSurfaces[index], kSurfaceCleared);
        }
        if ((clearFlags & 6) != 0)
            MarkTracking(m_ActiveDepthSurface, kSurfaceCleared);
    }
    if (WritesS())
        GfxEncode::Clear(Writer(), GfxClearRecord{clearFlags, color.r, color.g, color.b, color.a, depth, stencil});
    else
        CLIENT_DIRECT(Clear(clearFlags, color, depth, stencil));
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool invert)
{
    // A repeated value ends here and sends nothing. The base is updated after this test, since
    // updating it earlier would make each change look like a repeat.
    if (GetRenderState().invertProjectionMatrix == invert)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    CLIENT_GATE(S, SetInvertProjectionMatrix(Writer(), invert ? 1 : 0), SetInvertProjectionMatrix(invert));
}

// ---- render-state setters and mirrors ----

void GfxDeviceClient::SetStencilRefBits(int32_t bits)
{
    GfxDevice::SetStencilRefBits(bits);
    // No command is sent from here; the bits stay with the current stream, and the other stream
    // keeps its own.
    m_CurrentState->stencilRefBits = bits;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    CLIENT_GATE(S, SetSRGBWrite(Writer(), enable ? 1 : 0), SetSRGBWrite(enable));
}

bool GfxDeviceClient::GetSRGBWrite() { return m_SRGBWrite; }

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    GetMutableRenderState().userBackfaceMode = enable;
    MarkStateChanged();
    CLIENT_GATE(S, SetUserBackfaceMode(Writer(), enable ? 1 : 0), SetUserBackfaceMode(enable));
}

void GfxDeviceClient::SetForceCullMode(CullMode mode)
{
    GetMutableRenderState().forceCullMode = mode;
    MarkStateChanged();
    CLIENT_GATE(S, SetForceCullMode(Writer(), static_cast<uint32_t>(mode)), SetForceCullMode(mode));
}

void GfxDeviceClient::SetWireframe(bool wireframe)
{
    m_Wireframe = wireframe;
    CLIENT_GATE(S, SetWireframe(Writer(), wireframe ? 1 : 0), SetWireframe(wireframe));
}

bool GfxDeviceClient::GetWireframe() const { return m_Wireframe; }

// ---- transforms: the base computes here too, so the getters answer at once ----

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetWorldMatrix(matrix);
    CLIENT_GATE(S, SetWorldMatrix(Writer(), matrix), SetWorldMatrix(matrix));
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    CLIENT_GATE(S, SetViewMatrix(Writer(), matrix), SetViewMatrix(matrix));
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetProjectionMatrix(matrix);
    CLIENT_GATE(S, SetProjectionMatrix(Writer(), matrix), SetProjectionMatrix(matrix));
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    CLIENT_GATE(S, UpdateViewProjectionMatrix(Writer()), UpdateViewProjectionMatrix());
}

// ---- viewport and scissor ----

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (WritesS())
        GfxEncode::SetViewport(Writer(), GfxRectRecord{rect.x, rect.y, rect.width, rect.height});
    else
        CLIENT_DIRECT(SetViewport(rect));
}

RectInt GfxDeviceClient::GetViewport() const { return m_Viewport; }

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_ScissorRect = rect;
    m_ScissorEnabled = 1;
    if (WritesS())
        GfxEncode::SetScissorRect(Writer(), GfxRectRecord{rect.x, rect.y, rect.width, rect.height});
    else
        CLIENT_DIRECT(SetScissorRect(rect));
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = 0;
    CLIENT_GATE(S, DisableScissor(Writer()), DisableScissor());
}

// The member has three values: -1 before the first call, 0 after DisableScissor and 1 after
// SetScissorRect. Testing for 1 makes the starting value read as disabled.
bool GfxDeviceClient::IsScissorEnabled() const { return m_ScissorEnabled == 1; }
RectInt GfxDeviceClient::GetScissorRect() const { return m_ScissorRect; }

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GetMutableRenderState().globalDepthBias = bias;
    GetMutableRenderState().globalSlopeDepthBias = slopeBias;
    MarkStateChanged();
    CLIENT_GATE(S, SetGlobalDepthBias(Writer(), bias, slopeBias), SetGlobalDepthBias(bias, slopeBias));
}

// ---- stereo, VR and reserved queries ----

void GfxDeviceClient::SetSinglePassStereo(int32_t mode)
{
    if (GetRenderState().singlePassStereo == mode)
        return;
    GetMutableRenderState().singlePassStereo = mode;
    MarkStateChanged();
    CLIENT_GATE(S, SetSinglePassStereo(Writer(), static_cast<uint32_t>(mode)), SetSinglePassStereo(mode));
}

bool GfxDeviceClient::ReservedQueryA() { return m_RealDevice != nullptr && m_RealDevice->ReservedQueryA(); }
void* GfxDeviceClient::GetDeviceCacheKey() { return m_DeviceCacheKey; }

bool GfxDeviceClient::SetActiveDisplay(int32_t displayIndex)
{
    // Answered before the device has tried: a failure shows later, not here.
    CLIENT_GATE(S, SetActiveDisplay(Writer(), static_cast<uint32_t>(displayIndex)), SetActiveDisplay(displayIndex));
    return true;
}

bool GfxDeviceClient::EndsDynamicVBOFrameInRender() const
{
    // A missing service counts as graphics jobs being off, so the answer is then true; it is false
    // only when the function exists and returns true.
    bool (*graphicsJobs)() = GetGfxDeviceServices().graphicsJobsEnabled;
    return !(graphicsJobs != nullptr && graphicsJobs());
}

void GfxDeviceClient::CopyStateFrom(const GfxDevice& other)
{
    if (&other == this)
        return;
    GfxDevice::CopyStateFrom(other);
    // The active surfaces are not taken over from the other device. With the count at 0, Clear
    // marks no colour surface until targets are set again.
    for (ClientRenderSurface*& surface : m_ActiveColorSurfaces)
        surface = nullptr;
    m_ActiveDepthSurface = nullptr;
    m_ActiveColorCount = 0;
    // Another kind of device has no such mirror, so this client then keeps its own value.
    if (const GfxDeviceClient* client = dynamic_cast<const GfxDeviceClient*>(&other))
        m_SRGBWrite = client->m_SRGBWrite;
}
