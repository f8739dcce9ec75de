/*
 * Checks that written player data refers to the shaders and materials of the extra built-in
 * resources file. Most tests write the data through the fixture, get one manager object back and
 * follow its references; the particle test looks its material up by path instead. Names show that
 * the right asset loaded, and instance IDs, derived from a file path and a local file ID, show
 * that it came from the expected row. The last test calls the writer directly and covers its
 * failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Tools/Content/ContentWriterTest.h"
#include "Tools/Content/BuiltinExtraWriter.h"
#include "Tools/Content/MeshWriter.h"
#include "Tools/Content/PlayerDataWriter.h"

namespace
{
class BuiltinExtraWriter : public ContentWriterTest
{
protected:
    // Passes a list of one slot. The result is a plain Object pointer, so the tests check it for
    // null before they cast it to the manager they asked for.
    Object* WriteDataWithManager(int slot) { return WriteDataWithManagers({slot}); }
};

TEST_F(BuiltinExtraWriter, ThePlayersDataGivesTheCopyAndCanvasShadersByName)
{
    Object* object = WriteDataWithManager(kManagerSlotScriptMapper);
    ASSERT_NE(object, nullptr);
    // static_cast checks nothing at run time, so the type record is compared first; a wrong slot
    // then stops the test instead of being read as a ScriptMapper.
    ASSERT_EQ(object->GetTypeRecord(), &NativeType::ScriptMapper);
    const ScriptMapper& mapper = *static_cast<ScriptMapper*>(object);
    struct Case
    {
        const char* name;
        int64_t localFileID;
    };
    // Each entry ties a name to a row of the extra file: {"UI/Default", 4} demands that the shader
    // found by that name has the instance ID the persistent manager gives for local file ID 4.
    const Case cases[] = {{"Hidden/BlitCopy", 1}, {"Hidden/BlitCopyDepth", 2}, {"Hidden/VR/BlitCopyFromTexArray", 3}, {"UI/Default", 4}, {"UI/DefaultETC1", 5},
                           {"Hidden/Internal-ScreenSpaceShadows", kScreenSpaceShadowsExtraFileID}, {"Particles/Default", kParticleShaderExtraFileID}};
    for (const Case& c : cases)
    {
        Shader* shader = mapper.FindShader(core::string(c.name));
        // A missing shader ends the test here, because the lines below dereference it; the later
        // mismatches are only recorded, so the remaining cases still run.
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_STREQ(shader->GetName(), c.name);
        // The name alone would also match a shader of that name from another file; the instance ID
        // rules that out.
        EXPECT_EQ(shader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, c.localFileID)) << c.name;
    }
    // The row shaders still come from the built-in resources.
    Shader* errorShader = mapper.FindShader(core::string("Hidden/InternalErrorShader"));
    ASSERT_NE(errorShader, nullptr);
    // The same mapper has to serve both files: this shader must resolve to row 17 of the default
    // resources, not to a row of the extra file.
    EXPECT_EQ(errorShader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinResourceFileName, 17));
}

// The forward loop collects screen-space shadows with the shader the
// graphics settings name: the data names the extra file's collection shader
// there, with the slot on; every built-in step without a shader stays off.
TEST_F(BuiltinExtraWriter, TheGraphicsSettingsNameTheScreenSpaceShadowShader)
{
    Object* object = WriteDataWithManager(kManagerSlotGraphicsSettings);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetTypeRecord(), &NativeType::GraphicsSettings);
    const GraphicsSettings& settings = *static_cast<GraphicsSettings*>(object);
    const BuiltinShaderSettings& slot = settings.GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows);
    EXPECT_EQ(slot.m_Mode, 1);
    // Get resolves the stored reference to the object, so a slot that names a row which does not
    // load fails at the next line.
    Shader* shader = slot.m_Shader.Get();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Hidden/Internal-ScreenSpaceShadows");
    EXPECT_EQ(shader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kScreenSpaceShadowsExtraFileID));
    // Goes through the whole range of types, so a slot switched on by mistake fails too. The
    // expected mode is 1 for screen-space shadows and 0 for the others, and the streamed type
    // tells which slot broke.
    for (int32_t type = 0; type < kBuiltinShaderTypeCount; ++type)
        EXPECT_EQ(settings.GetBuiltinShaderSettings(type).m_Mode, type == kBuiltinShaderScreenSpaceShadows ? 1 : 0) << type;
    // The deferred paths' steps are named, switched off.
    const std::pair<int32_t, const char*> named[] = {{kBuiltinShaderDeferred, "Hidden/Internal-DeferredShading"},
                                                     {kBuiltinShaderDeferredReflections, "Hidden/Internal-DeferredReflections"},
                                                     {kBuiltinShaderLegacyDeferred, "Hidden/Internal-PrePassLighting"},
                                                     {kBuiltinShaderDepthNormals, "Hidden/Internal-CombineDepthNormals"},
                                                     {kBuiltinShaderMotionVectors, "Hidden/Internal-MotionVectors"}};
    // Mode and shader are independent: the loop above found these slots at 0, yet each must still
    // hold a reference that loads the named shader.
    for (const auto& [type, name] : named)
    {
        Shader* step = settings.GetBuiltinShaderSettings(type).m_Shader.Get();
        ASSERT_NE(step, nullptr) << name;
        EXPECT_STREQ(step->GetName(), name);
    }
}

// New sprite renderers take the graphics settings' sprites default
// material: the data names the extra file's material, whose shader is the
// sprites' shader of the same file.
TEST_F(BuiltinExtraWriter, TheGraphicsSettingsNameTheSpritesDefaultMaterial)
{
    Object* object = WriteDataWithManager(kManagerSlotGraphicsSettings);
    ASSERT_NE(object, nullptr);
    const GraphicsSettings& settings = *static_cast<GraphicsSettings*>(object);
    const InstanceID id = settings.GetSpritesDefaultMaterial(false);
    // The ID is compared before the material is loaded, so a wrong reference and a material that
    // does not load show up as different failures.
    EXPECT_EQ(id, GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kSpritesDefaultMaterialExtraFileID));
    Material* material = PPtr<Material>(id).Get();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Sprites/Default");
    // Closes the chain from settings to material to shader: both links must end in the extra file,
    // each at its own row.
    EXPECT_EQ(shader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kSpriteShaderExtraFileID));
}

// The game's particle renderers draw with the particles' default material,
// whose shader is the particles' shader of the same file.
TEST_F(BuiltinExtraWriter, TheParticlesDefaultMaterialUsesTheParticleShader)
{
    // The settings object itself is not used; the call is there to write the data before the
    // material is looked up by path.
    ASSERT_NE(WriteDataWithManager(kManagerSlotGraphicsSettings), nullptr);
    Material* material = PPtr<Material>(GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kParticlesDefaultMaterialExtraFileID)).Get();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Particles-Default");
    Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Particles/Default");
    // The same row that the mapper test expects for "Particles/Default", reached here through the
    // material instead of by name.
    EXPECT_EQ(shader->GetInstanceID(), GetPersistentManager().GetInstanceIDForPath(kBuiltinExtraResourcesPath, kParticleShaderExtraFileID));
}

// Gives the writer a source folder that this test never creates. The call has to return false, put
// a recognisable phrase in the error and leave no file at the target path.
TEST_F(BuiltinExtraWriter, AMissingSourceIsReportedAndNothingIsWritten)
{
    std::string error;
    EXPECT_FALSE(WriteBuiltinExtraResources(FullPath(kBuiltinExtraResourcesPath), error, FullPath("no shaders")));
    // Only a part of the message is matched, so its other wording can change; the full text is
    // printed on failure.
    EXPECT_NE(error.find("extra built-in shaders"), std::string::npos) << error;
    // Even an empty or partial file would fail this, so the source has to be found missing before
    // the target is created.
    EXPECT_FALSE(std::filesystem::exists(FullPath(kBuiltinExtraResourcesPath)));
}
} // namespace
