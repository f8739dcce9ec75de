#include <gtest/gtest.h>

#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Tests/Runtime/Scripting/FullLogCapture.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"

namespace
{
TEST(ManagedAttributeManager, QueriesAskTheScriptingApiWithTheClassesType)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    CreateManagedAttributeManager();
    ManagedAttributeManager& manager = GetManagedAttributeManager();
    FullLogCapture log;
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(classes.derived), classes.base);
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(classes.base), nullptr);
    ScriptingArrayPtr required = manager.GetRequiredComponents(classes.derived);
    ASSERT_NE(required, nullptr);
    ASSERT_EQ(ScriptingArrayLength(required), 2u);
    EXPECT_EQ(ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(*ScriptingArrayGetReference(required, 1))), classes.point);
    EXPECT_EQ(manager.GetDefaultExecutionOrder(classes.derived), 7);
    EXPECT_TRUE(log.Entries().empty());

    // Each failing query logs its exception under instance ID 0 and answers neutrally.
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(classes.thrower), nullptr);
    EXPECT_EQ(manager.GetRequiredComponents(classes.thrower), nullptr);
    EXPECT_EQ(manager.GetDefaultExecutionOrder(classes.thrower), 0);
    ASSERT_EQ(log.Entries().size(), 3u);
    for (const FullLogCapture::Entry& entry : log.Entries())
    {
        EXPECT_EQ(entry.message, "InvalidOperationException: attribute helper failed");
        EXPECT_EQ(entry.instanceID, 0);
        EXPECT_EQ(entry.mode, 0x20104u);
    }
    DestroyManagedAttributeManager();
}

TEST(ManagedAttributeManager, RequiredComponentsAreTheClassesOfTheReturnedTypesInOrder)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    FullLogCapture log;
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    GetRequiredComponentClasses(classes.derived, required);
    ASSERT_EQ(required.size(), 2u);
    EXPECT_EQ(required[0], classes.base);
    EXPECT_EQ(required[1], classes.point);
    required.clear();
    GetRequiredComponentClasses(classes.base, required);
    GetRequiredComponentClasses(classes.thrower, required);
    EXPECT_TRUE(required.empty());
    EXPECT_EQ(log.Entries().size(), 1u) << "the exception is logged";
    DestroyManagedAttributeManager();
}
}
