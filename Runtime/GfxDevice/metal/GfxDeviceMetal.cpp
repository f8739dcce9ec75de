/*
 * Brings the Metal back end up and down. The factory registered here loads the Metal classes,
 * takes the device object, fills the capabilities and only then constructs the device, whose
 * constructor reads both. The constructor builds the shared MetalDeviceState and gives it hooks
 * that call back into the device; the destructor takes things down so that the state goes last.
 * Functions from the shell arrive through one glue table.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "PlatformLayer/Metal/MTLDevice.h"
#include "PlatformLayer/Metal/MTLFrameworkBundle.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"
#include "Runtime/GfxDevice/metal/MetalClassTable.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/MetalShellGlue.h"

namespace
{
constexpr const char* kMetalFrameworkPath = "/System/Library/Frameworks/Metal.framework";
constexpr int32_t kPluginEventInitialize = 0;
constexpr int32_t kPluginEventShutdown = 1;

// Starts zeroed and is filled through GetMetalShellGlue, so every entry is tested for null before
// it is called.
MetalShellGlue s_Glue = {};

// The plug-in table is there whatever back end runs; it needs no device.
const RegisterRuntimeInitializeAndCleanup s_PluginInterfaceRegistration([](void*) { RegisterMetalPluginInterface(); }, nullptr, 0);

GfxDevice* CreateDeviceForFactory(GfxDeviceRenderer, uint32_t) { return CreateGfxDeviceMetal(); }

void SendPluginEvent(void* device, int32_t event)
{
    if (s_Glue.sendPluginDeviceEvent != nullptr)
        s_Glue.sendPluginDeviceEvent(device, kGfxRendererMetal, event);
}
} // namespace

MetalShellGlue& GetMetalShellGlue() { return s_Glue; }

GfxDevice* CreateGfxDeviceMetal()
{
    MTLRef<MTLFrameworkBundle> bundle(s_Glue.metalBundle != nullptr ? s_Glue.metalBundle() : nullptr);
    // Without a bundle from the shell, the system framework is opened by its path.
    if (!bundle)
        bundle = MTLFrameworkBundle::bundleWithPath(kMetalFrameworkPath);
    LoadMetalClasses(bundle.get());
    if (s_Glue.initMainDisplayRendering != nullptr)
        s_Glue.initMainDisplayRendering();
    MTLDevice* device = s_Glue.metalDevice != nullptr ? s_Glue.metalDevice() : nullptr;
    // Stored before construction because the device constructor fetches the object from there and
    // dereferences it.
    SetMetalDeviceObject(device);
    if (device == nullptr)
        return nullptr;
    // Has to precede the constructor, which copies several of these flags into the device state.
    InitMetalCaps(GetGraphicsCaps(), *device);
    void* memory = NewWithLabel(sizeof(GfxDeviceMetal), kMemGfxDevice, 16, __FILE__, __LINE__);
    return new (memory) GfxDeviceMetal(kMemGfxDevice);
}

void RegisterGfxDeviceMetal()
{
    RegisterMetalGpuProgramConstructor(&CreateGpuProgramMetal);
    RegisterGfxDeviceFactory(kGfxRendererMetal, &CreateDeviceForFactory);
}

MTLCommandBuffer* GetCurrentMetalCommandBuffer()
{
    // The cast gives null both when there is no device and when another back end is running.
    auto* device = dynamic_cast<GfxDeviceMetal*>(GetRealGfxDevicePtr());
    return device != nullptr ? device->GetState().commands.GetCommandBuffer() : nullptr;
}

GfxDeviceMetal::GfxDeviceMetal(MemoryLabel label) : GfxThreadableDevice(label), m_Caches(*GetMetalDeviceObject())
{
    MTLDevice* metal = GetMetalDeviceObject();
    // The shell's queue is preferred; the device makes its own only when the shell offers none.
    MTLRef<MTLCommandQueue> queue(s_Glue.commandQueue != nullptr ? s_Glue.commandQueue() : nullptr);
    if (!queue)
        queue = metal->newCommandQueue();
    m_State = std::make_unique<MetalDeviceState>(*this, metal, queue.get());
    m_State->caps.hasMultisampleDepthResolve = GetGraphicsCaps().metal.hasMultisampleDepthResolve;
    m_State->caps.hasMemorylessStorage = GetGraphicsCaps().hasMemorylessSurfaces;
    m_State->caps.hasUsageFlags = GetGraphicsCaps().metal.hasTextureUsage;
    m_State->caps.hasFullTextureViews = GetGraphicsCaps().metal.hasTextureViewsOfLevelAndSlice;
    // These hooks capture the device itself. They live in m_State, which the destructor resets
    // while the device still exists.
    m_State->hooks.endRenderPass = [this] { EndRenderPass(); };
    m_State->hooks.ensureRenderPass = [this] { EnsureRenderPass(); };
    m_State->hooks.dropConstantRegion = [this] { m_Constants.DropChunk(); };
    m_State->hooks.takeConstantRegion = [this] { m_Constants.StartFrame(); };
    // Answers null when the shell has no queue, even though the device then runs on a queue of its
    // own.
    m_State->hooks.mainDisplayQueue = [] { return s_Glue.commandQueue != nullptr ? s_Glue.commandQueue() : nullptr; };
    m_State->hooks.startFrameRendering = [] {
        if (s_Glue.startFrameRendering != nullptr)
            s_Glue.startFrameRendering();
    };
    m_State->hooks.adoptMainDisplaySurfaces = [this] { AdoptMainDisplaySurfaces(); };

    SetRenderer(kGfxRendererMetal);
    SetThreadableShaders(true);
    GetMutableRenderState().globalDepthBias = 0.0f;
    GetMutableRenderState().globalSlopeDepthBias = 0.0f;
    GetMutableRenderState().userBackfaceMode = false;
    MarkStateChanged();
    SetMaxBufferedFrames(static_cast<int32_t>(kMetalFramesInFlight));
    // These pointers lead into m_State, so they hold only as long as that object does.
    SetBackBufferSurfaces(&m_State->backBufferColor, &m_State->backBufferDepth);
    m_Setup.color[0] = &m_State->backBufferColor;
    m_Setup.depth = &m_State->backBufferDepth;
    m_Setup.colorCount = 1;
    m_Setup.cubemapFace = -1;
    SyncReadbackTargets();

    m_Constants.SetScratch(m_State->scratch.get());
    m_Constants.Reserve(0);
    ClearRandomWriteTargets();
    InvalidateState();
    ResetFrameStats();
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_NullVertexBuffer = metal->newBufferWithBytes(ones, sizeof(ones), 0);
    // Sent last, when the device is fully set up.
    SendPluginEvent(metal, kPluginEventInitialize);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // Plug-ins hear of the shutdown first, while all device objects still exist.
    SendPluginEvent(nullptr, kPluginEventShutdown);
    DestroyClearShader();
    if (m_State->commands.GetCommandBuffer() != nullptr)
    {
        // Metal requires open encoders to be ended before their command buffer is committed.
        EndRenderPass();
        m_State->commands.Commit(true);
    }
    ReleaseDynamicVBO();
    ReleaseDeviceObjects();
    m_VertexDeclarations.Clear();
    m_Constants.DropChunk();
    // Purged after the releases above, since buffers still in flight wait in this list when they
    // are let go. The state follows last because those objects reach into it while they are
    // destroyed.
    m_State->delayedRelease.Purge(true);
    m_State.reset();
}

void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_CurrentPipeline = nullptr;
    m_CurrentComputePipeline = nullptr;
    // No 8-bit stencil reference equals -1, so the remembered value matches no real one.
    m_StencilRef = -1;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    // An unchanged value returns early and leaves the raster and depth-stencil states marked as
    // they were.
    if (GetRenderState().invertProjectionMatrix == invert)
        return;
    GfxThreadableDevice::SetInvertProjectionMatrix(invert);
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
}

