/*
 * Prepares a GLES device, script mapper and pass context for shader tests, and tracks the objects
 * a test makes so they can be destroyed while the device still exists. The mapper pointer doubles
 * as the sign that set-up got through, and both Ready and TearDown rely on it. Shaders and
 * textures made by the helpers are registered through Keep.
 */
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"

#include <string>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ContentShaderSupport.h"

void GlesContentTest::SetUp()
{
    GlesDeviceTest::SetUp();
    // Leaves the mapper null, so TearDown does not end a frame that never began.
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

void GlesContentTest::TearDown()
{
    if (device != nullptr && m_Mapper != nullptr)
    {
        device->EndFrame();
        AfterFrame();
    }
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        // IDs are kept instead of pointers, so an object the test has already destroyed is passed
        // over and not destroyed twice.
        if (Object* object = Object::IDToPointer(*it))
            Object::DestroyObjectImmediately(object);
    }
    m_Made.clear();
    Shader::DestroyDefaultRuntimeShader();
    if (m_OwnsContext)
        DestroyGlobalPassContext();
    if (m_Mapper != nullptr)
    {
        // The slot is cleared first so that it never refers to a destroyed mapper.
        SetGameManager(kManagerSlotScriptMapper, nullptr);
        Object::DestroyObjectImmediately(m_Mapper);
    }
    GlesDeviceTest::TearDown();
}

void GlesContentTest::KeepObject(Object* object)
{
    // Null is ignored, so Keep can wrap a call that may fail.
    if (object != nullptr)
        m_Made.push_back(object->GetInstanceID());
}

Shader* GlesContentTest::ReadContentShader(const char* file)
{
    std::string error;
    Shader* shader = Keep(::ReadContentShader(KESTU_SOURCE_DIR, file, error));
    // Records a failure but lets the test go on, so callers must expect null.
    EXPECT_NE(shader, nullptr) << error;
    return shader;
}

Shader* GlesContentTest::MapContentShader(const char* file)
{
    Shader* shader = ReadContentShader(file);
    if (shader != nullptr)
    {
        m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader->GetInstanceID()), core::string(shader->GetName()));
        // The entry above is added to the object-to-name map directly, so the name index has to be
        // rebuilt to include it.
        m_Mapper->m_Shaders.RebuildNameIndex();
    }
    return shader;
}

Texture2D* GlesContentTest::FlatTexture(ColorRGBA32 color)
{
    Texture2D* texture = Keep(NewTestObject<Texture2D>());
    texture->Reset();
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1));
    // One entry for each of the 4 x 4 pixels.
    const std::vector<ColorRGBA32> pixels(16, color);
    texture->SetPixels32(0, pixels.data(), static_cast<int32_t>(pixels.size()));
    texture->SetFilterMode(0);
    texture->Apply();
    return texture;
}
