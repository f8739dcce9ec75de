/*
 * Writes the default resources file into a test folder and checks that three script assets load
 * from fixed local file IDs with the expected class and assembly names.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tools/Content/MeshWriter.h"

namespace
{
class BuiltinScriptsWriter : public DataFolderTest
{
};

TEST_F(BuiltinScriptsWriter, TheBuiltinResourcesHoldTheThreeScriptAssetsAtTheirRows)
{
    std::string error;
    ASSERT_TRUE(WriteBuiltinResources(FullPath("kestu default resources"), error)) << error;
    struct Case
    {
        int64_t localFileID;
        const char* name;
    };
    // One name per row serves for two checks, as the asset's name and its script class name must
    // be the same.
    const Case cases[] = {{11997, "StyleSheet"}, {11998, "DeveloperConsole"}, {12001, "GUISkin"}};
    for (const Case& c : cases)
    {
        Object* object = PPtr<Object>(GetPersistentManager().GetInstanceIDForPath("kestu default resources", c.localFileID)).Get();
        ASSERT_NE(object, nullptr) << c.name;
        // Asserted before the cast below, which would otherwise read an object of another type as
        // a script.
        ASSERT_EQ(object->GetTypeRecord(), &NativeType::VurdelScript) << c.name;
        const VurdelScript& script = *static_cast<VurdelScript*>(object);
        EXPECT_STREQ(script.GetName(), c.name);
        EXPECT_STREQ(script.GetScriptClassName(), c.name);
        EXPECT_EQ(script.m_AssemblyName, "KestuEngine.dll");
    }
}
} // namespace
