/*
 * Decides whether a shader blob of a given program type can become a program on the current
 * renderer, and passes accepted blobs to the constructor a back end registered. The
 * renderer-taking functions hold the rules; the shorter forms feed them the real device's renderer
 * and its OpenGL ES type list. The skip test and the creation path apply the same type rules, so a
 * change to one belongs in the other too. Runtime start-up publishes creation and deletion through
 * the shared device services, and clean-up withdraws them.
 */
#include "Runtime/GfxDevice/Programs/GpuProgram.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Both pointers are constant-initialised, so a registration made during another unit's static
// initialisation is not overwritten. While one is null, creation for its types returns null
// without a warning.
GlslGpuProgramConstructor s_GlslConstructor = nullptr;
MetalGpuProgramConstructor s_MetalConstructor = nullptr;

bool IsGlslRenderer(GfxDeviceRenderer renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

bool IsListedGlslType(const int32_t* types, int32_t count, int32_t programType)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (types[i] == programType)
            return true;
    }
    return false;
}

// Relies on the GLSL types staying contiguous in the enum, 2 to 8.
bool IsGlslType(int32_t type) { return type >= kGpuProgramGLES31AEP && type <= kGpuProgramGLCore43; }
bool IsMetalType(int32_t type) { return type == kGpuProgramMetalVS || type == kGpuProgramMetalFS; }
bool IsOtherPlatformType(int32_t type)
{
    // The Metal types 23 and 24 sit between the range 9 to 22 and the lone 25, hence the separate
    // test.
    return (type >= kGpuProgramFirstOtherPlatform && type <= kGpuProgramLastOtherPlatform) || type == kGpuProgramOtherPlatform25;
}

const RegisterRuntimeInitializeAndCleanup s_GpuProgramServicesLifetime([](void*) { InstallGpuProgramServices(); },
                                                                       [](void*) { RemoveGpuProgramServices(); }, 0);
}

GpuProgram::GpuProgram()
{
    for (int32_t& word : m_BindingWords)
        word = -1;
}

GpuProgram::~GpuProgram() = default;

void GpuProgram::SetBindingWords(const int32_t (&first)[kGpuProgramBindingBlockWords], const int32_t (&second)[kGpuProgramBindingBlockWords])
{
    for (int i = 0; i < kGpuProgramBindingBlockWords; ++i)
    {
        m_BindingWords[i] = first[i];
        m_BindingWords[kGpuProgramBindingBlockWords + i] = second[i];
    }
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    // TakeOutParameters nulls the pointer, so parameters the caller has taken over are not deleted
    // here a second time.
    if (outParameters != nullptr)
        KESTU_DELETE(outParameters, kMemGfxDevice);
}

void RegisterGlslGpuProgramConstructor(GlslGpuProgramConstructor constructor) { s_GlslConstructor = constructor; }
void RegisterMetalGpuProgramConstructor(MetalGpuProgramConstructor constructor) { s_MetalConstructor = constructor; }

GpuProgram* CreateGpuProgramForRenderer(GfxDeviceRenderer renderer, const int32_t* glslTypes, int32_t glslTypeCount, int32_t programType,
                                        const void* blob, size_t blobSize, CreateGpuProgramOutput& output)
{
    // Known types that are never made here return null quietly; only a type matching no group,
    // such as 0 or 26, reaches the warning at the end.
    if (programType == kGpuProgramNone || IsOtherPlatformType(programType))
        return nullptr;
    if (IsGlslType(programType))
    {
        // Being an OpenGL renderer is not enough, the device must also list the exact type: with a
        // list of 6 and 7, a blob of type 8 gives null.
        if (!IsGlslRenderer(renderer) || !IsListedGlslType(glslTypes, glslTypeCount, programType) || s_GlslConstructor == nullptr)
            return nullptr;
        return s_GlslConstructor(programType, blob, blobSize, output);
    }
    if (IsMetalType(programType))
    {
        if (renderer != kGfxRendererMetal || s_MetalConstructor == nullptr)
            return nullptr;
        // This constructor never sees the output record, so the binding words are copied into the
        // finished program, and only if there is one.
        GpuProgram* program = s_MetalConstructor(programType, blob, blobSize);
        if (program != nullptr)
            program->SetBindingWords(output.bindingWords[0], output.bindingWords[1]);
        return program;
    }
    WarningString("GpuProgram creation error: shader program type is unrecognised. You might have a precompiled shader asset from an old Kestu version.");
    return nullptr;
}

bool ShouldSkipProgramTypeForRenderer(GfxDeviceRenderer renderer, const int32_t* glslTypes, int32_t glslTypeCount, int32_t programType)
{
    // Without a device nothing is skipped, not even kGpuProgramNone, although creation returns
    // null for that renderer. The test also ignores whether a constructor is registered, so a
    // false result does not promise a program.
    if (renderer == kGfxRendererNull)
        return false;
    if (programType == kGpuProgramNone || IsOtherPlatformType(programType))
        return true;
    if (IsGlslType(programType))
        return !IsGlslRenderer(renderer) || !IsListedGlslType(glslTypes, glslTypeCount, programType);
    if (IsMetalType(programType))
        return renderer != kGfxRendererMetal;
    // Unknown types are attempted, so that creation reports them.
    return false;
}

GpuProgram* CreateGpuProgram(int32_t programType, const void* blob, size_t blobSize, CreateGpuProgramOutput& output)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // The GLES list is passed whatever the renderer is; it is consulted for GLSL types only.
    return CreateGpuProgramForRenderer(GetRealRendererType(), gles.shaderProgramTypes, gles.shaderProgramTypeCount, programType, blob, blobSize, output);
}

bool ShouldSkipProgramType(int32_t programType)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    return ShouldSkipProgramTypeForRenderer(GetRealRendererType(), gles.shaderProgramTypes, gles.shaderProgramTypeCount, programType);
}

GfxDeviceRenderer GetRealRendererType()
{
    GfxDevice* device = GetRealGfxDevicePtr();
    return device != nullptr ? device->GetRenderer() : kGfxRendererNull;
}

// The label must match the one the back-end constructors allocate under.
void DeleteGpuProgram(GpuProgram* program) { KESTU_DELETE(program, kMemGfxDevice); }

void InstallGpuProgramServices()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.createGpuProgram = &CreateGpuProgram;
    services.destroyGpuProgram = &DeleteGpuProgram;
}

// Both entries are null afterwards, so programs to be destroyed through the services must be
// released before this runs.
void RemoveGpuProgramServices()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.createGpuProgram = nullptr;
    services.destroyGpuProgram = nullptr;
}
