/*
 * Writes the built-in resources and the global managers into a test's data folder, then loads
 * objects back by file path and local file ID and compares them with what the writers were meant
 * to store. The fixture puts a recording OpenGL ES 3 device in place before a test body runs, so a
 * loaded shader has a device to build on. A file has to be written before the lookup that reads
 * it, and the script mapper also needs its path remap set first.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/BuiltinShadersWriter.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
using BuiltinShadersWriter = ContentWriterTest;

TEST_F(BuiltinShadersWriter, TheErrorAndClearShadersHaveSources)
{
    const std::vector<BuiltinShaderSource> sources = BuiltinShaderSources();
    // The size is asserted before the list is indexed below. Order matters here as well: names[i]
    // is expected to belong to sources[i].
    ASSERT_GE(sources.size(), 2u);
    EXPECT_EQ(sources[0].resourceName, "Internal-ErrorShader.shader");
    EXPECT_EQ(sources[0].localFileID, 17);
    EXPECT_EQ(sources[1].resourceName, "Internal-Clear.shader");
    EXPECT_EQ(sources[1].localFileID, 68);
    const std::vector<std::string> names = BuiltinShaderNames(sources);
    EXPECT_EQ(names[0], "Hidden/InternalErrorShader");
    EXPECT_EQ(names[1], "Hidden/Internal-Clear");
}

TEST_F(BuiltinShadersWriter, TheBuiltinResourcesHoldTheShadersAtTheirRows)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    struct Case
    {
        int64_t localFileID;
        const char* name;
        size_t passes;
    };
    const Case cases[] = {{17, "Hidden/InternalErrorShader", 1}, {68, "Hidden/Internal-Clear", 8}};
    for (const Case& c : cases)
    {
        Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("kestu default resources", c.localFileID)).Get();
        ASSERT_NE(object, nullptr) << c.name;
        // Comparing the type record first is what makes the static_cast below valid.
        ASSERT_EQ(object->GetTypeRecord(), &NativeType::Shader) << c.name;
        Shader& shader = *static_cast<Shader*>(object);
        EXPECT_STREQ(shader.GetName(), c.name);
        // Loading built its run-time shader and let the parsed form go.
        EXPECT_FALSE(shader.NeedsParse()) << c.name;
        EXPECT_EQ(shader.GetParsedForm(), nullptr) << c.name;
        // Passes are counted only when the shader built a run-time shader of its own; with none,
        // or with the default one, the case ends at the checks above.
        if (const Plexform::RuntimeShader* runtime = shader.GetRuntimeShader(); runtime != nullptr && !shader.UsesDefaultRuntimeShader())
            EXPECT_EQ(runtime->GetSubShader(runtime->GetActiveSubShaderIndex())->GetPassCount(), static_cast<int32_t>(c.passes)) << c.name;
    }
}
} // namespace

namespace
{
TEST_F(BuiltinShadersWriter, TheScriptMapperListsEveryShaderOfTheData)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    ASSERT_TRUE(WriteGlobalManagers(FullPath("globalgamemanagers"), {kManagerSlotScriptMapper}, error)) << error;
    // Maps the built-in file's own name to the copy just written. This comes before the mapper
    // loads, so that its shader references can be followed to that copy.
    GetPersistentManager().SetPathRemap(kBuiltinResourceFileName, FullPath("kestu default resources").c_str());
    // Local file IDs in the managers file are one above the slot number: slot 0 is object 1.
    Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("globalgamemanagers", kManagerSlotScriptMapper + 1)).Get();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetTypeRecord(), &NativeType::ScriptMapper);
    const ScriptMapper& mapper = *static_cast<ScriptMapper*>(object);
    // The extra shaders count towards the total although no extra file is written here, so the
    // loop below resolves only names from the built-in file.
    EXPECT_EQ(mapper.m_Shaders.m_ObjectToName.size(), BuiltinShaderSources().size() + BuiltinExtraShaderSources().size());
    for (const char* name : {"Hidden/InternalErrorShader", "Hidden/Internal-Clear"})
    {
        Shader* shader = mapper.FindShader(core::string(name));
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_STREQ(shader->GetName(), name);
    }
}
} // namespace
