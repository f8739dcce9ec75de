#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Tests/Runtime/Shaders/ShaderObject/ShaderObjectTestSupport.h"

using Lines = std::vector<std::string>;

// A fake program whose code "channels=N" reports the vertex channels N, so
// that the channel set a pass application answers names the pass.
inline GpuProgram* MakeChannelReportingProgram(int32_t type, const void* blob, size_t size, CreateGpuProgramOutput& output)
{
    const std::string code = blob != nullptr ? std::string(static_cast<const char*>(blob), size) : std::string();
    const size_t at = code.find("channels=");
    if (at != std::string::npos)
        output.outChannelMask = std::atoi(code.c_str() + at + 9);
    return KESTU_NEW(FakeGpuProgram, kMemGfxDevice)(type, code);
}

// Writer-made shaders on the recording device (vertex stage active, the
// streaming buffer in a frame, static vertex formats resolved), with GLSL
// texts "channelsN.glsl" whose programs report channel set N.
class DrawingTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        Thread::RecordMainThread();
        RegisterGlslGpuProgramConstructor(&MakeChannelReportingProgram);
        StaticMeshVertexFormat::InitializeAll();
        GetGraphicsCaps().hasNativeQuad = true;
        m_Device.activeShaderStages = 1u << kShaderVertex;
        m_Device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        for (int channels = 1; channels <= 16; ++channels)
            TemporaryFolder::WriteFile(m_Folder.Join("channels" + std::to_string(channels) + ".glsl"),
                                       "#ifdef VERTEX\nchannels=" + std::to_string(channels) + "\n#endif\n");
        m_Device.ClearLog();
    }

    // A clear shader of the pass count; pass k reports channel set k + 1.
    Shader* LoadClearShader(int passCount)
    {
        std::string passes;
        for (int k = 0; k < passCount; ++k)
            passes += (k == 0 ? "" : ", ") + NormalPass("P" + std::to_string(k), "channels" + std::to_string(k + 1) + ".glsl");
        return Load(OneSubShader("Hidden/Internal-Clear", passes));
    }

    // Lines whose name is one of the names, from the log since the last clear.
    Lines Of(std::initializer_list<const char*> names) const { return m_Device.LogOf(names); }
};
