#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/WarmUp/ShaderVariantCollection.h"
#include "Tests/Runtime/Player/PlayerStartupTest.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderTestSupport.h"
#include "Tools/Content/MeshWriter.h"

namespace
{
using Lines = std::vector<std::string>;
// The error shader's row in the built-in resource table.
constexpr int64_t kErrorShaderFileID = 17;

// The built-in resources beside the data, as the player finds them, and a
// recording device whose programs the fake back end makes.
class GraphicsStartup : public PlayerStartupTest
{
protected:
    void SetUp() override
    {
        std::string error;
        std::filesystem::create_directories(m_Folder.Join(kDataFolderName));
        ASSERT_TRUE(WriteBuiltinResources(m_Folder.Join(kBuiltinResourcesFile), error)) << error;
        RegisterBuiltinResourceFiles(m_Folder.Path().c_str());
        m_SavedCaps = GetGraphicsCaps();
        InstallFakeProgramDevice(m_Device);
        m_ErrorShader = GetPersistentManager().GetInstanceIDForPath(kBuiltinResourceFileName, kErrorShaderFileID);
    }
    void TearDown() override
    {
        ReleaseEngineGraphics();
        RemoveFakeProgramDevice(m_SavedCaps);
    }

    RecordingGfxDevice m_Device{kGfxRendererOpenGLES3x};
    GraphicsCaps m_SavedCaps;
    InstanceID m_ErrorShader = kInstanceIDNone;
};

// Graphics start-up runs once a process: each case runs it in a child
// process of its own (the test binary again, up to the statement) and
// reports there what it found wrong.
template <class Body>
void InFreshProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = body();
            std::fprintf(stderr, "%s\n", wrong.c_str());
            std::fflush(stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GraphicsStartup, TheErrorShaderIsLoadedBeforeAnyMaterialAsksForIt)
{
    InFreshProcess([this]() -> std::string {
        if (Object::IDToPointer(m_ErrorShader) != nullptr)
            return "the error shader was loaded before the start-up";
        if (!InitializeEngineGraphics())
            return "the start-up failed";
        Object* loaded = Object::IDToPointer(m_ErrorShader);
        if (loaded == nullptr || loaded->GetTypeRecord() != &NativeType::Shader)
            return "no error shader after the start-up";
        const Shader& shader = *static_cast<Shader*>(loaded);
        if (std::string(shader.GetName()) != "Hidden/InternalErrorShader")
            return std::string("the error shader is named ") + shader.GetName();
        if (shader.GetRuntimeShader() == nullptr || shader.GetRuntimeShader() != Shader::GetDefaultRuntimeShader())
            return "its run-time shader is not the default one";
        return {};
    });
}

TEST_F(GraphicsStartup, APreloadedCollectionMakesAndDrawsItsProgramsBeforeTheFirstFrame)
{
    InFreshProcess([this]() -> std::string {
        GraphicsSettings& settings = InstallManager<GraphicsSettings>(kManagerSlotGraphicsSettings);
        ShaderVariantCollection* collection = NewTestObject<ShaderVariantCollection>();
        ShaderVariantCollection::Variant always;
        always.passType = Plexform::kLightModeAlways;
        collection->GetShaders()[PPtr<Shader>(m_ErrorShader)].push_back(always);
        settings.m_PreloadedShaders.push_back(ShaderVariantCollectionReference{collection->GetInstanceID()});

        if (!InitializeEngineGraphics())
            return "the start-up failed";
        if (!collection->IsWarmedUp())
            return "the collection was not warmed up";
        const Lines calls = m_Device.LogOf({"BeginFrame", "CreateGpuProgram", "SetShadersMainThread", "DrawBuffers", "EndFrame"});
        std::string seen;
        for (const std::string& call : calls)
            seen += call.substr(0, call.find('(')) + " ";
        // The programs made as the shader was read, then the warm-up's own
        // frame: the pass set and the zero triangle drawn with it.
        const std::string expected = "CreateGpuProgram CreateGpuProgram BeginFrame SetShadersMainThread DrawBuffers EndFrame ";
        if (seen != expected)
            return "calls: " + seen;
        return {};
    });
}
} // namespace
