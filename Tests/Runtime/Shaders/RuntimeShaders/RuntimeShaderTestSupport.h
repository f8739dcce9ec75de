#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// A GLSL program of the recording device's fake back end: unsupported when
// its code contains "unsupported", combined (kind 6) when it contains
// "combined".
class FakeGpuProgram : public GpuProgram
{
public:
    FakeGpuProgram(int32_t type, const std::string& code) : programType(type)
    {
        SetNotSupported(code.find("unsupported") != std::string::npos);
        if (code.find("combined") != std::string::npos)
            SetImplementationKind(kGpuProgramKindCombinedGLSL);
    }
    int32_t programType;
};

inline std::atomic<int> g_FakeProgramsMade{0};

inline GpuProgram* MakeFakeGpuProgram(int32_t type, const void* blob, size_t size, CreateGpuProgramOutput&)
{
    g_FakeProgramsMade.fetch_add(1, std::memory_order_relaxed);
    const std::string code = blob != nullptr ? std::string(static_cast<const char*>(blob), size) : std::string();
    return KESTU_NEW(FakeGpuProgram, kMemGfxDevice)(type, code);
}

// The device as the global and the real device, the OpenGL ES 3.0 program
// type listed, tier 3, and the fake program maker; the removal puts the
// saved capabilities back.
inline void InstallFakeProgramDevice(GfxDevice& device)
{
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    InstallGpuProgramServices();
    RegisterGlslGpuProgramConstructor(&MakeFakeGpuProgram);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.shaderProgramTypeCount = 1;
    caps.gles.shaderProgramTypes[0] = kGpuProgramGLES3;
    caps.activeTier = kGraphicsTier3;
    caps.maxTexUnits = 8;
    caps.maxRandomWrites = 0;
    g_FakeProgramsMade = 0;
}
inline void RemoveFakeProgramDevice(const GraphicsCaps& savedCaps)
{
    RegisterGlslGpuProgramConstructor(nullptr);
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}

// A recording device of the renderer installed as above for each test.
class RecordingDeviceTest : public ::testing::Test
{
protected:
    explicit RecordingDeviceTest(GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : m_Device(renderer) {}

    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        InstallFakeProgramDevice(m_Device);
    }
    void TearDown() override { RemoveFakeProgramDevice(m_SavedCaps); }

    RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

inline ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(ShaderKeywordMap::Create(name));
    return set;
}

inline dynamic_array<uint8_t> CodeBytes(const char* text)
{
    dynamic_array<uint8_t> code;
    code.assign(reinterpret_cast<const uint8_t*>(text), reinterpret_cast<const uint8_t*>(text) + std::strlen(text));
    return code;
}
