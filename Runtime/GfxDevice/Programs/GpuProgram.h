#pragma once
// A back end's compiled form of one shader sub-program, the program types a
// sub-program may carry, and the creation rule every back end shares.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"

// The API and language a sub-program's blob was made for.
enum GpuProgramType : int32_t
{
    kGpuProgramInvalid = 0,
    kGpuProgramNone = 1,
    kGpuProgramGLES31AEP = 2,
    kGpuProgramGLES31 = 3,
    kGpuProgramGLES3 = 4,
    kGpuProgramGLES = 5,
    kGpuProgramGLCore32 = 6, // desktop core levels: lowest
    kGpuProgramGLCore41 = 7, // middle
    kGpuProgramGLCore43 = 8, // highest
    kGpuProgramFirstOtherPlatform = 9,
    kGpuProgramLastOtherPlatform = 22,
    kGpuProgramMetalVS = 23,
    kGpuProgramMetalFS = 24,
    kGpuProgramOtherPlatform25 = 25,
    kGpuProgramTypeCount = 26, // this and above: invalid
};

// Binding words a program carries: two blocks of four.
constexpr int kGpuProgramBindingBlockWords = 4;
constexpr int kGpuProgramBindingWords = 2 * kGpuProgramBindingBlockWords;

// Implementation kinds (a bit per stage the one program holds): the OpenGL
// ES back end's programs hold the vertex and fragment stages together.
constexpr int32_t kGpuProgramKindUnset = -1;
constexpr int32_t kGpuProgramKindCombinedGLSL = 6;

class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram();
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // True while the back end has not marked the program unusable.
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t GetImplementationKind() const { return m_ImplementationKind; }
    bool GetSecondFlag() const { return m_SecondFlag; }
    int32_t GetProgramKind() const { return m_ProgramKind; }
    const int32_t* GetBindingWords() const { return m_BindingWords; }
    // Copies two blocks of four: the first into words 0 to 3, the second into 4 to 7.
    void SetBindingWords(const int32_t (&first)[kGpuProgramBindingBlockWords], const int32_t (&second)[kGpuProgramBindingBlockWords]);

protected:
    void SetImplementationKind(int32_t kind) { m_ImplementationKind = kind; }
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }
    void SetSecondFlag(bool flag) { m_SecondFlag = flag; }
    void SetProgramKind(int32_t kind) { m_ProgramKind = kind; }

private:
    int32_t m_ImplementationKind = kGpuProgramKindUnset;
    bool m_NotSupported = false;
    bool m_SecondFlag = false;
    int32_t m_ProgramKind = 1;
    int32_t m_BindingWords[kGpuProgramBindingWords];
};

// What a sub-program hands the device with its blob when it asks for a
// program, and what the back end hands back.
struct CreateGpuProgramOutput
{
    CreateGpuProgramOutput() = default;
    // Destroys the parameters the back end made and did not hand over.
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // Made by the back end (label GfxDevice) when it reflects its own
    // parameters; the caller takes it over with TakeOutParameters.
    GpuProgramParameters* outParameters = nullptr;
    // The channel mask of the bound vertex attributes, -1 when not reported.
    int32_t outChannelMask = -1;
    // Receives the ids of the material properties the program reads.
    PropertyNameSet* names = nullptr;
    // For messages.
    const char* shaderName = nullptr;
    int32_t bindingWords[2][kGpuProgramBindingBlockWords] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // The parameters read from the stored sub-program.
    GpuProgramParameters parameters;
    // Derived by the sub-program from its keywords and program type.
    bool pluginHandled = false;

    GpuProgramParameters* TakeOutParameters()
    {
        GpuProgramParameters* taken = outParameters;
        outParameters = nullptr;
        return taken;
    }
};

// The back ends' program constructors, registered at their start-up (null
// removes). A GLSL constructor gets the creation record; a Metal one only the
// blob, the binding words are copied in afterwards. Both make their program
// under the GfxDevice label. Main thread.
using GlslGpuProgramConstructor = GpuProgram* (*)(int32_t programType, const void* blob, size_t blobSize, CreateGpuProgramOutput& output);
using MetalGpuProgramConstructor = GpuProgram* (*)(int32_t programType, const void* blob, size_t blobSize);
void RegisterGlslGpuProgramConstructor(GlslGpuProgramConstructor constructor);
void RegisterMetalGpuProgramConstructor(MetalGpuProgramConstructor constructor);

// The device operation's shared body: the program of the type for the real
// device's renderer, or null. An unrecognised type logs a warning. The
// device's thread.
GpuProgram* CreateGpuProgram(int32_t programType, const void* blob, size_t blobSize, CreateGpuProgramOutput& output);
// True when programs of the type are never made on the real device.
bool ShouldSkipProgramType(int32_t programType);
// The same two for a given renderer and the OpenGL ES capabilities' list of
// GLSL types.
GpuProgram* CreateGpuProgramForRenderer(GfxDeviceRenderer renderer, const int32_t* glslTypes, int32_t glslTypeCount, int32_t programType,
                                        const void* blob, size_t blobSize, CreateGpuProgramOutput& output);
bool ShouldSkipProgramTypeForRenderer(GfxDeviceRenderer renderer, const int32_t* glslTypes, int32_t glslTypeCount, int32_t programType);
// The real device's renderer, kGfxRendererNull without a device. Any thread.
GfxDeviceRenderer GetRealRendererType();
// Deletes a program made by a back-end constructor (label GfxDevice).
void DeleteGpuProgram(GpuProgram* program);

// Installs CreateGpuProgram and DeleteGpuProgram as the device's program
// services, and removes them. Run by the runtime start-up and clean-up;
// tests without it call them themselves. Main thread.
void InstallGpuProgramServices();
void RemoveGpuProgramServices();
