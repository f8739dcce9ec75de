#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Shaders/ShaderObject/ContentShaderSupport.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Content shaders on Mesa's OpenGL ES: the GLSL programs registered, a
// script mapper and a pass context of the test's own where none is there,
// and the device in a frame. Objects kept in m_Made go after the test, the
// last first. The including target defines KESTU_SOURCE_DIR.
class GlesShaderTest : public GlesDeviceTest
{
protected:
    using GlesDeviceTest::GlesDeviceTest;

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGlslGpuProgramsGLES();
        StaticMeshVertexFormat::InitializeAll();
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        if (GetGlobalPassContextPtr() == nullptr)
        {
            CreateGlobalPassContext();
            m_OwnsContext = true;
        }
        device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
        device->BeginFrame();
    }
    void TearDown() override
    {
        if (device != nullptr && Ready())
            device->EndFrame();
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                Object::DestroyObjectImmediately(object);
        }
        Shader::DestroyDefaultRuntimeShader();
        if (m_OwnsContext)
            DestroyGlobalPassContext();
        if (m_Mapper != nullptr)
        {
            SetGameManager(kManagerSlotScriptMapper, nullptr);
            Object::DestroyObjectImmediately(m_Mapper);
        }
        GlesDeviceTest::TearDown();
    }
    // Set up (not skipped): the device is in its frame.
    bool Ready() const { return m_Mapper != nullptr; }

    Shader* ReadContentShader(const char* file)
    {
        std::string error;
        Shader* shader = ::ReadContentShader(KESTU_SOURCE_DIR, file, error);
        EXPECT_NE(shader, nullptr) << error;
        if (shader != nullptr)
            m_Made.push_back(shader->GetInstanceID());
        return shader;
    }
    // A 4 x 4 texture of one colour, point-sampled.
    Texture2D* FlatTexture(ColorRGBA32 color)
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        m_Made.push_back(texture->GetInstanceID());
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
        const std::vector<ColorRGBA32> pixels(16, color);
        texture->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
        texture->SetFilterMode(0);
        texture->Apply();
        return texture;
    }

    std::vector<InstanceID> m_Made;

private:
    ScriptMapper* m_Mapper = nullptr;
    bool m_OwnsContext = false;
};
