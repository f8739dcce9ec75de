/*
 * Builds an image of small script classes with attributes and asks the engine what it reads from
 * them. Some questions go through ManagedAttributeManager, others straight to the
 * AttributeHelperEngine entry points. The image is made on first use and kept for the whole run,
 * and GameClass fetches its classes by short name. The expected answers rest on inheritance: C and
 * Plain derive from B, and ToolChild derives from Tool.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/EngineObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/EngineCallbacks/EngineCallbackTest.h"

using namespace KestuEngine;

namespace attribute_query_tests
{
// Script classes whose attributes the engine asks about; X and Y are the
// components they require.
VurdelImage* AttributeImage()
{
    // The lambda runs once, on the first call. A failed build aborts the process with the
    // builder's message, because no test here could give a meaningful result without these
    // classes.
    static VurdelImage* image = [] {
        vurdel::ImageBuilder builder("Assembly - Attributes.dll", "KestuEngine");
        builder.Class("public class Game.X : VurdelBehaviour");
        builder.Class("public class Game.Y : VurdelBehaviour");
        builder.Class("[RequiredComponents(typeof(Game.X))] public class Game.Direct : VurdelBehaviour");
        // Two attributes on one class, with a null and a second X in the latter. The expected list
        // X, Y, X shows that the null is dropped while the repeated X stays.
        builder.Class("[RequiredComponents(typeof(Game.X))] [RequiredComponents(typeof(Game.Y), null, typeof(Game.X))] public class Game.Twice : VurdelBehaviour");
        builder.Class("[RequiredComponents(typeof(Game.Y))] [DisallowMultipleInclusion] [DefaultExecutionOrder(5)] public class Game.B : VurdelBehaviour");
        // Repeats DisallowMultipleInclusion, which B already has, so that the tests can see which
        // of the two classes is reported. It has no execution order of its own, so any value read
        // for C has to come from B.
        builder.Class("[RequiredComponents(typeof(Game.X))] [DisallowMultipleInclusion] public class Game.C : Game.B");
        builder.Class("public class Game.Plain : Game.B");
        builder.Class("[EditorScript] public class Game.Tool : VurdelBehaviour");
        builder.Class("public class Game.ToolChild : Game.Tool");
        std::string error;
        VurdelImage* built = builder.Build(&error);
        if (built == nullptr)
        {
            std::fprintf(stderr, "the attribute test image did not build: %s\n", error.c_str());
            std::abort();
        }
        return built;
    }();
    return image;
}

// A null name gives a null class instead of a lookup.
ScriptingClassPtr GameClass(const char* name) { return name != nullptr ? vurdel_class_from_name(AttributeImage(), "Game", name) : nullptr; }

// The class names of the types the engine got, "null" for a null element.
std::vector<std::string> Names(ScriptingArrayPtr types)
{
    std::vector<std::string> names;
    // The X row hands in a null array and expects an empty list, so the loop depends on a length
    // of 0 for null.
    for (uint32_t i = 0; i < ScriptingArrayLength(types); ++i)
    {
        // Each slot holds a type object, which is turned back into its class. A null slot yields a
        // null class and is written as "null", so it stays visible in the comparison.
        ScriptingClassPtr klass = ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemTypeObjectPtr>(*ScriptingArrayGetReference(types, i)));
        names.push_back(klass != nullptr ? klass->name : "null");
    }
    return names;
}

using AttributeQueryTest = EngineCallbackTest;

TEST_F(AttributeQueryTest, RequiredComponentsAsTheEngineAsksForThem)
{
    struct Case
    {
        const char* klass;
        // True when the engine should get a null array, which is told apart from an array without
        // elements.
        bool none;
        std::vector<std::string> required;
    } cases[] = {
        // Right below VurdelBehaviour with one attribute: its three types, nulls kept.
        {"Direct", false, {"X", "null", "null"}},
        // Own requirements first, then the base's, nulls left out.
        {"C", false, {"X", "Y"}},
        // The base's single attribute is the short form again.
        {"Plain", false, {"Y", "null", "null"}},
        {"Twice", false, {"X", "Y", "X"}},
        {"X", true, {}},
    };
    ManagedAttributeManager& manager = GetManagedAttributeManager();
    for (const Case& c : cases)
    {
        ScriptingArrayPtr types = manager.GetRequiredComponents(GameClass(c.klass));
        EXPECT_EQ(types == nullptr, c.none) << c.klass;
        EXPECT_EQ(Names(types), c.required) << c.klass;
    }
    // The behaviour base is where the walk ends, so asking about it directly gives null.
    EXPECT_EQ(manager.GetRequiredComponents(vurdel::ClassOf<VurdelBehaviour_t>()), nullptr);
}

TEST_F(AttributeQueryTest, TheTypeNearestToTheBehaviourBaseDisallowsMultipleInclusion)
{
    ManagedAttributeManager& manager = GetManagedAttributeManager();
    // C and B both carry the attribute and B wins, because it lies closer to the behaviour base.
    // Plain has no attribute itself and gets the same answer.
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(GameClass("C")), GameClass("B"));
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(GameClass("Plain")), GameClass("B"));
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(GameClass("Direct")), nullptr);
    EXPECT_EQ(manager.GetParentTypeDisallowingMultipleInclusion(vurdel::ClassOf<VurdelBehaviour_t>()), nullptr);
}

TEST_F(AttributeQueryTest, TheDefaultExecutionOrderIsInherited)
{
    ManagedAttributeManager& manager = GetManagedAttributeManager();
    EXPECT_EQ(manager.GetDefaultExecutionOrder(GameClass("B")), 5);
    EXPECT_EQ(manager.GetDefaultExecutionOrder(GameClass("C")), 5);
    // Direct has no order on its chain, so the answer falls back to 0.
    EXPECT_EQ(manager.GetDefaultExecutionOrder(GameClass("Direct")), 0);
}

TEST_F(AttributeQueryTest, EditorScriptsAreFoundAlongTheWalk)
{
    // ToolChild has no attribute of its own; the true answer comes from its base class Tool.
    EXPECT_TRUE(AttributeHelperEngine_CheckIsEditorScript(TypeObject(GameClass("ToolChild"))));
    EXPECT_FALSE(AttributeHelperEngine_CheckIsEditorScript(TypeObject(GameClass("C"))));
    EXPECT_FALSE(AttributeHelperEngine_CheckIsEditorScript(TypeObject(vurdel::ClassOf<VurdelBehaviour_t>())));
    // The entry points accept a null type and answer false or null instead of raising.
    EXPECT_FALSE(AttributeHelperEngine_CheckIsEditorScript(nullptr));
    EXPECT_EQ(AttributeHelperEngine_GetRequiredComponents(nullptr), nullptr);
    EXPECT_EQ(AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}
}
