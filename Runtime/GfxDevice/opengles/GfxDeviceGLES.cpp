/*
 * Creates, runs and tears down the OpenGL ES device. The factory turns a renderer into a context
 * level, and Init builds the context map, layer, state, textures and compute before it activates
 * the first context. SetActiveContext switches the record that framebuffer work goes through.
 * InvalidateState brings GL and the cached values back to known defaults after a plug-in event or
 * a lost context. The destructor takes the parts down in an order set by which of them hold
 * objects of the others.
 */
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RendererChange.h"
#include "Runtime/GfxDevice/WorldTriangleCulling.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBuffers.h"
#include "Runtime/GfxDevice/opengles/GlesCompute.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesDeviceTextures.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesShellGlue.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"

namespace
{
// Where plug-in GL errors are reported from: the device's own source.
constexpr const char* kPluginErrorSource = "Runtime/GfxDevice/opengles/GfxDeviceGLES";
// Reported as the line of a plug-in error: 370 means the error was already there before the
// plug-in ran, 375 that it showed up afterwards.
constexpr int32_t kPluginErrorLineBefore = 370;
constexpr int32_t kPluginErrorLineAfter = 375;

const char* const kLevelNames[kGlesMaxContextLevel + 1] = {
    " <OpenGL>",     " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>", " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>",
    " <OpenGL 4.0>", " <OpenGL 4.1>",    " <OpenGL 4.2>",    " <OpenGL 4.3>",    " <OpenGL 4.4>",        " <OpenGL 4.5>",
};
const char* const kClampedLevelNames[kGlesMaxContextLevel + 1] = {
    " <OpenGL>",
    " <OpenGL ES 2.0 (no extensions)>",
    " <OpenGL ES 3.0 (no extensions)>",
    " <OpenGL ES 3.1 (no extensions)>",
    " <OpenGL ES 3.1 AEP (no extensions)>",
    " <OpenGL 3.2 (no extensions)>",
    " <OpenGL 3.3 (no extensions)>",
    " <OpenGL 4.0 (no extensions)>",
    " <OpenGL 4.1 (no extensions)>",
    " <OpenGL 4.2 (no extensions)>",
    " <OpenGL 4.3 (no extensions)>",
    " <OpenGL 4.4 (no extensions)>",
    " <OpenGL 4.5 (no extensions)>",
};

GfxDeviceRenderer RendererForLevel(int32_t level, GfxDeviceRenderer current)
{
    // The exact ES 2.0 test comes before the wider ES test, so that level keeps its own renderer.
    // A level that matches none of the three leaves the current renderer as it is.
    if (level == kGfxLevelES2)
        return kGfxRendererOpenGLES20;
    if (IsGfxLevelES(level))
        return kGfxRendererOpenGLES3x;
    if (IsGfxLevelCore(level))
        return kGfxRendererOpenGLCore;
    return current;
}

GfxDevice* CreateDeviceForFactory(GfxDeviceRenderer renderer, uint32_t backEndFlags)
{
    return CreateGfxDeviceGLES(renderer, backEndFlags);
}
} // namespace

const char* GetContextLevelName(int32_t level)
{
    // Level 0, negative levels and levels past the tables use entry 0, which keeps the index in
    // bounds. Level 2, for example, names OpenGL ES 3.0, with or without the extensions remark.
    if (level <= 0 || level > kGlesMaxContextLevel)
        return kLevelNames[0];
    return HasCommandLineArgument("force-clamped") ? kClampedLevelNames[level] : kLevelNames[level];
}

int32_t GetGlesLevelForRenderer(GfxDeviceRenderer renderer, int32_t selectedRenderingAPI)
{
    // An unlisted renderer keeps level 0. Only the ES 3.x renderer is adjusted by the shell's API:
    // 5 gives level 4, while 0 or 6 falls outside the range and leaves ES 3.1 AEP.
    int32_t level = 0;
    switch (renderer)
    {
        case kGfxRendererOpenGLES20: level = kGfxLevelES2; break;
        case kGfxRendererOpenGLES3x: level = kGfxLevelES31AEP; break;
        case kGfxRendererOpenGLCore: level = kGfxLevelCore45; break;
        default: break;
    }
    // The shell's API picks the ES generation: API 2 runs level 1, API 3 level 2.
    if (level == kGfxLevelES31AEP && selectedRenderingAPI >= 2 && selectedRenderingAPI <= 5)
        level = selectedRenderingAPI - 1;
    return level;
}

GfxDevice* CreateGfxDeviceGLES(GfxDeviceRenderer renderer, uint32_t)
{
    const GlesShellGlue& glue = GetGlesShellGlue();
    // A shell without this callback counts as API 0, which leaves the renderer's own level
    // unchanged.
    const int32_t api = glue.selectedRenderingAPI != nullptr ? glue.selectedRenderingAPI() : 0;
    const int32_t level = GetGlesLevelForRenderer(renderer, api);
    GfxDeviceGLES* device = KESTU_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (!device->Init(level))
    {
        KESTU_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    // The caller owns the device from here on.
    return device;
}

void RegisterGfxDeviceGLES()
{
    RegisterGlslGpuProgramsGLES();
    // The three renderers share one function; the level is worked out from the renderer when a
    // device is created, not at registration.
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, CreateDeviceForFactory);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES3x, CreateDeviceForFactory);
    RegisterGfxDeviceFactory(kGfxRendererOpenGLCore, CreateDeviceForFactory);
}

// The context map, state, textures and compute stay null until Init. The constant buffer set is
// made here already, on the shared buffer pool.
GfxDeviceGLES::GfxDeviceGLES()
    : GfxThreadableDevice(kMemGfxDevice), m_Contexts(nullptr), m_State(nullptr), m_Textures(nullptr),
      m_ConstantBuffers(KESTU_NEW(GlesConstantBufferSet, kMemGfxDevice)(GlesBufferPool::Get())), m_Compute(nullptr), m_Level(0),
      m_CurrentProgram(nullptr), m_CurrentParameters(nullptr), m_BuiltinMatrices(), m_Viewport(), m_Scissor(), m_ScissorEnabled(false),
      m_InvertWinding(false), m_SRGBWriteRequested(false), m_SRGBWriteApplied(0), m_PendingMipmaps(kMemGfxDevice), m_ValueScratch(kMemGfxDevice)
{
    SetThreadableShaders(true);
    // OpenGL ES draws render textures the way it samples them.
    SetInvertsProjection(false);
    // The query is registered under this object, which is what makes the cast valid. The
    // destructor removes it, so it does not outlive the device.
    SetWorldTriangleCullingQuery(this, [](const GfxDevice& device, WorldTriangleCulling& out) {
        return static_cast<const GfxDeviceGLES&>(device).GetWorldTriangleCulling(out);
    });
}

bool GfxDeviceGLES::Init(int32_t level)
{
    const GlesShellGlue& glue = GetGlesShellGlue();
    // The shell's context has to exist before the layer's Init, which settles the level the driver
    // can give.
    if (glue.createMasterGraphicsContext != nullptr)
        glue.createMasterGraphicsContext(glue.selectedRenderingAPI != nullptr ? glue.selectedRenderingAPI() : 0);

    SetRenderer(RendererForLevel(level, GetRenderer()));
    // The map only stores references at this point, so it can be built before the layer is
    // initialised. Its first record is made by SetActiveContext below.
    m_Contexts = KESTU_NEW(GfxContextMapGLES, kMemGfxDevice)(*this, m_Layer);
    m_Layer.Init(level);
    // The layer may lower the level to what the driver gives.
    m_Level = GetGraphicsCaps().gles.contextLevel;
    m_State = KESTU_NEW(DeviceStateGLES, kMemGfxDevice)(m_Layer);
    SetCurrentDeviceStateGLES(m_State);
    m_Textures = KESTU_NEW(GlesDeviceTextures, kMemGfxDevice)(m_Layer);
    m_Compute = KESTU_NEW(GlesCompute, kMemGfxDevice)(m_Layer, GlesBufferPool::Get(), m_Barriers, *m_Textures);

    // Needs the map, state and textures made above. The map is still empty, so this registers the
    // thread's context as the master, under key 1 rather than under its handle.
    SetActiveContext(GfxContextMapGLES::kCurrentThreadContext);
    m_Layer.InsertDebugMarker("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The handle is 64 bits wide: printed whole.
    PrintConsoleMessage("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %lld\n",
                        IsGfxLevelES(m_Level) ? " ES " : " ", gles.glVersionMajor, gles.glVersionMinor, GetContextLevelName(m_Level),
                        static_cast<long long>(m_Layer.GetCurrentContext()));

    BuildDefaultState();
    InvalidateState();
    SetGlobalDepthBias(0.0f, 0.0f);
    GetMutableRenderState().userBackfaceMode = false;
    MarkStateChanged();
    m_Barriers.Reset();
    NotifyRendererChange(nullptr, GetRenderer(), kRendererInitialized);
    return true;
}

void GfxDeviceGLES::BuildDefaultState()
{
    // The state objects start as GL's defaults; GL is brought to them first.
    m_State->ResetStateObjects(*m_Contexts);
    m_Textures->InvalidateUnits();
    m_Barriers.Reset();
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    SetWorldTriangleCullingQuery(this, nullptr);
    const GlesShellGlue& glue = GetGlesShellGlue();
    // Deleting GL objects needs a current context that knows them, so the master is made current
    // before anything is released.
    if (glue.makeMasterContextCurrent != nullptr)
        glue.makeMasterContextCurrent();
    NotifyRendererChange(nullptr, GetRenderer(), kRendererShuttingDown);
    ReleaseDeviceObjects();
    // The set was built on the buffer pool, so it is emptied while the pool still exists, although
    // the set itself is deleted later.
    m_ConstantBuffers->Clear();
    ReleaseDynamicVBO();
    // Compute holds pooled buffers and texture views: it goes before both.
    KESTU_DELETE(m_Compute, kMemGfxDevice);
    GlesBufferPool::Destroy();
    m_VertexDeclarations.Clear();
    KESTU_DELETE(m_Textures, kMemGfxDevice);
    KESTU_DELETE(m_Contexts, kMemGfxDevice);
    if (glue.releaseMasterContextObjects != nullptr)
        glue.releaseMasterContextObjects();
    // The global is cleared only while it still points at this device's state; one that another
    // device has installed stays in place. The layer below is treated the same way.
    if (GetCurrentDeviceStateGLES() == m_State)
        SetCurrentDeviceStateGLES(nullptr);
    KESTU_DELETE(m_State, kMemGfxDevice);
    KESTU_DELETE(m_ConstantBuffers, kMemGfxDevice);
    if (GetCurrentGlesLayer() == &m_Layer)
        SetCurrentGlesLayer(nullptr);
}

void GfxDeviceGLES::SetActiveContext(uint64_t key)
{
    // Activate comes first because the state reset asks the map for the current defaults and
    // GetFramebufferState dereferences the current record. Pending mipmaps are generated before
    // ResetToBackBuffer, so the back buffer is selected last.
    m_Contexts->Activate(key);
    m_State->ResetStateObjects(*m_Contexts);
    m_Textures->InvalidateUnits();
    GeneratePendingMipmaps();
    FramebufferGLES& framebuffer = GetFramebufferState();
    framebuffer.ResetToBackBuffer();
}

FramebufferGLES& GfxDeviceGLES::GetFramebufferState()
{
    // Needs a current record. After ForgetCurrent there is none until the next activation, so a
    // caller that can run in that gap must test for it first, as InvalidateState does.
    return m_Contexts->GetCurrent()->GetFramebuffer();
}

void GfxDeviceGLES::InstallBackBufferSurfaces()
{
    FramebufferGLES& framebuffer = GetFramebufferState();
    // The pointers lead into the current context's record, so they are valid only while it lives.
    // Another context has a pair of its own.
    SetBackBufferSurfaces(framebuffer.GetBackBufferColor(), framebuffer.GetBackBufferDepth());
}

int32_t GfxDeviceGLES::GetContextLevel() const
{
    return m_Level;
}

void GfxDeviceGLES::InvalidateState()
{
    GfxThreadableDevice::InvalidateState();
    m_State->transformDirty = true;
    m_State->ResetStateObjects(*m_Contexts);
    m_Textures->InvalidateUnits();
    // Cleared before ApplyFrontFace, which reads it.
    m_InvertWinding = false;
    m_SRGBWriteRequested = false;
    m_SRGBWriteApplied = 0;
    ApplyFrontFace();
    // No context is current between a lost context and the shell's next activation.
    if (m_Contexts->GetCurrent() != nullptr)
        GetFramebufferState().MarkDirty();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Two flips cancel out: equal flags give clockwise front faces, and one flag set alone gives
    // counter-clockwise. With both false, as at the end of Init, the result is GL_CW.
    m_Layer.GetEntryPoints().glFrontFace(m_InvertWinding == GetRenderState().userBackfaceMode ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::BeginPluginEvent()
{
    // Binding is deferred, so without this the plug-in would draw into whatever framebuffer was
    // bound before. The check that follows reports errors left by the device's own calls, which
    // keeps them apart from the plug-in's.
    GetFramebufferState().ApplyPendingRenderTargets();
    m_Layer.CheckError("OPENGL NATIVE PLUG-IN ERROR", kPluginErrorSource, kPluginErrorLineBefore);
}

void GfxDeviceGLES::EndPluginEvent()
{
    m_Layer.CheckError("OPENGL NATIVE PLUG-IN ERROR", kPluginErrorSource, kPluginErrorLineAfter);
    // The plug-in may have changed GL state without the device knowing, so the cached values can
    // no longer be relied on.
    InvalidateState();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    const GlesShellGlue& glue = GetGlesShellGlue();
    // Stays 0 when the shell has no isContextLost; the context then counts as intact and only the
    // state is reset.
    uint8_t lost = 0;
    if (glue.isContextLost != nullptr)
        glue.isContextLost(&lost);
    if (lost != 0)
        RecreateObjectsAfterContextLoss();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    m_Layer.Submit(0);
}

void GfxDeviceGLES::FlushCommands()
{
    m_Layer.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    const GlesShellGlue& glue = GetGlesShellGlue();
    if (glue.makeMasterContextCurrent != nullptr)
        glue.makeMasterContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    // Submitting needs the context, so it happens before the shell releases it.
    if (IsValidState())
        m_Layer.Submit(0);
    const GlesShellGlue& glue = GetGlesShellGlue();
    if (glue.releaseCurrentContext != nullptr)
        glue.releaseCurrentContext();
}

void GfxDeviceGLES::RecreateObjectsAfterContextLoss()
{
    GlesBufferPool::Get().ForgetAll();
    ReleaseDynamicVBO();
    GetDynamicVBO();
    RecreateGraphicsResources(kReloadRenderTextures | kReloadShaders | kReloadTextures);
    // The records stay in the map and only their framebuffers and blit programs are dropped.
    // PeekDefaultVertexArray hands over the stored name without asking GL about it, where
    // GetDefaultVertexArray could generate a new one.
    m_Contexts->ForEach([this](GfxContextGLES& context) {
        context.GetFramebuffer().ForgetFramebuffers();
        context.GetFramebuffer().DestroyBlitProgram();
        m_Layer.BindVertexArray(context.PeekDefaultVertexArray());
    });
    // Comes before InvalidateState, which then resets with kGlesNoObject as the defaults and skips
    // MarkDirty. The next activation finds the old record again instead of returning early.
    m_Contexts->ForgetCurrent();
    InvalidateState();
}
