/*
 * Keeps the global state that shader passes are set up with, and writes the time values shaders
 * read. One context is created and destroyed with the runtime and reached through a reference or a
 * pointer that may be null. The time functions are separate from it: they turn a time and the
 * frame's delta times into vectors in the device's built-in parameters.
 */
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
ShaderPassContext* s_GlobalPassContext = nullptr;

// The context lives from the runtime's start to its clean-up, so that it
// exists before the graphics start and outlives their release.
const RegisterRuntimeInitializeAndCleanup s_GlobalPassContextLifetime([](void*) { CreateGlobalPassContext(); },
                                                                      [](void*) { DestroyGlobalPassContext(); }, 0, nullptr);

// The range shaders see the frame's delta times in.
constexpr float kMinShaderDeltaTime = 0.005f;
constexpr float kMaxShaderDeltaTime = 0.2f;
}

ShaderPassContext::ShaderPassContext() : properties(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader))
{
}

// Gives back the reference held since the constructor.
ShaderPassContext::~ShaderPassContext()
{
    properties->Release();
}

void ShaderPassContext::CopyFrom(const ShaderPassContext& other)
{
    word = other.word;
    keywords = other.keywords;
    // Copies the values into this context's own sheet, so that each context goes on releasing its
    // own.
    properties->CopyFrom(*other.properties);
    passesSetStencil = other.passesSetStencil;
    jobifiedRendering = other.jobifiedRendering;
}

void CreateGlobalPassContext()
{
    if (s_GlobalPassContext == nullptr)
        s_GlobalPassContext = KESTU_NEW(ShaderPassContext, kMemShader)();
}

void DestroyGlobalPassContext()
{
    if (s_GlobalPassContext != nullptr)
        KESTU_DELETE(s_GlobalPassContext, kMemShader);
    s_GlobalPassContext = nullptr;
}

// May only be called while the context exists; elsewhere use the pointer form and test it.
ShaderPassContext& GetGlobalPassContext()
{
    return *s_GlobalPassContext;
}

ShaderPassContext* GetGlobalPassContextPtr()
{
    return s_GlobalPassContext;
}

void WriteShaderTimeParameters(BuiltinShaderParamValues& builtins, float t, float deltaTime, float smoothDeltaTime)
{
    // The lower bound also keeps the reciprocal finite: a delta of 0 becomes 0.005, and its
    // reciprocal 200.
    const float dt = std::clamp(deltaTime, kMinShaderDeltaTime, kMaxShaderDeltaTime);
    const float sdt = std::clamp(smoothDeltaTime, kMinShaderDeltaTime, kMaxShaderDeltaTime);
    // A time of 10 gives 0.5, 10, 20 and 30.
    builtins.Vector(kShaderVecTime) = Vector4f(t * 0.05f, t, 2.0f * t, 3.0f * t);
    builtins.Vector(kShaderVecSinTime) = Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    builtins.Vector(kShaderVecCosTime) = Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    const float pi = 3.1415927f;
    // Wraps multiples of the time at pi: a time of 4 gives about 0.858 in the first component.
    builtins.Vector(kShaderVecPiTime) = Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    builtins.Vector(kShaderVecDeltaTime) = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
    builtins.dirty = true;
}

void SetShaderTimeParameters(float time)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const TimeManager* timeManager = GetTimeManagerPtr();
    float t = time;
    // A negative time asks for the time since the level was loaded, or 0 without a time manager.
    if (t < 0.0f)
        t = timeManager != nullptr ? static_cast<float>(timeManager->GetTimeSinceLevelLoad()) : 0.0f;
    // Without a time manager both deltas are 0 and get raised to the lower bound.
    WriteShaderTimeParameters(device->GetBuiltinParamValues(), t, timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f,
                              timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f);
}
