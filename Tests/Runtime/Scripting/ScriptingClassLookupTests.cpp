/*
 * Looks up classes and methods by assembly, namespace and a path such as Outer/Inner, in which a
 * slash leads to a nested class. Failed lookups must return null, and the reporting variants must
 * also log the full path.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
void Run() {}

// Built on the first call and kept, so further calls don't add the pair to the shared image again.
// The outer class comes first because the inner one is attached to it.
ScriptingClassPtr InnerClass()
{
    static ScriptingClassPtr inner = [] {
        ScriptingImagePtr image = GetScriptingTestClasses().image;
        vurdel::ClassBuilder outer(image, "KestuEngine.Tests", "Outer");
        ScriptingClassPtr outerClass = outer.Build();
        vurdel::ClassBuilder builder(image, "KestuEngine.Tests", "Inner");
        return builder.NestedIn(outerClass).Method(vurdel::StaticMethod("Run", &Run, nullptr, {})).Build();
    }();
    return inner;
}

TEST(ScriptingClassLookup, NestedPathsAreFoundPartByPartAndMissingPartsReported)
{
    ScriptingClassPtr inner = InnerClass();
    ASSERT_NE(inner, nullptr);
    CapturedLog log;
    EXPECT_EQ(FindScriptingClass("KestuEngine.dll", "KestuEngine.Tests", "Outer/Inner"), inner);
    EXPECT_NE(FindScriptingMethod("KestuEngine.dll", "KestuEngine.Tests", "Outer/Inner", "Run"), nullptr);
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_EQ(FindScriptingClass("KestuEngine.dll", "KestuEngine.Tests", "Outer/Missing"), nullptr);
    EXPECT_EQ(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.Tests.Outer/Missing"), 1u);
    // Here the first part is missing; in the next case the path goes on below an existing class.
    EXPECT_EQ(FindScriptingClassSilent("KestuEngine.dll", "KestuEngine.Tests", "Missing/Inner"), nullptr);
    EXPECT_EQ(FindScriptingClassSilent("KestuEngine.dll", "KestuEngine.Tests", "Outer/Inner/Deeper"), nullptr);
    // The class is found this time, so the message names the method.
    EXPECT_EQ(FindScriptingMethod("KestuEngine.dll", "KestuEngine.Tests", "Outer/Inner", "Walk"), nullptr);
    EXPECT_EQ(log.CountContaining("Unable to find method Walk in [KestuEngine.dll]KestuEngine.Tests.Outer/Inner"), 1u);
}
}
