/*
 * Follows calls across the border between scripts and the engine in both directions. The first
 * case wraps a native animator in its managed object, calls the script members on it and reads the
 * effect back from the native animator and its controller playable. The second calls the native
 * binding directly and reads the managed records it fills. Both use the Walker controller from the
 * shared fixture, whose four parameters provide the expected values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Scripting/Bindings/Animation/AnimationBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/Animator.h"
#include "Tests/Runtime/Animation/ControllerRuntime/ControllerTestSupport.h"
#include "Tests/Scripts/Engine/Animation/AnimatorScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

using namespace KestuEngine;

namespace
{
TEST_F(AnimatorScripts, TheScriptsSpeedTriggersAndBoundPlayablesReachTheAnimator)
{
    Animator& animator = MakeAnimator(Walker());
    // The wrapper belongs to the native animator made above, so what the managed members change
    // can be read back from that same object.
    auto* managed = static_cast<Animator_t*>(GetOrCreateScriptingWrapper(&animator));
    ASSERT_NE(managed, nullptr);
    EXPECT_TRUE(Animator_get_hasBoundPlayables(managed));
    Animator_set_speed(managed, 1.5f);
    EXPECT_EQ(animator.GetSpeed(), 1.5f);

    // Triggers live in the controller playable and not in the animator object, so the case looks
    // there for the result. The cast gives null for another playable type, which the next line
    // rules out.
    auto* playable = dynamic_cast<AnimatorControllerPlayable*>(animator.GetControllerPlayable());
    ASSERT_NE(playable, nullptr);
    bool jump = false;
    Animator_SetTrigger(managed, ScriptingStringNew("Jump"));
    // A trigger is read through the boolean getter. Its status is asserted first, because on
    // failure jump might simply keep its old value.
    ASSERT_EQ(playable->GetBool(controllerbuilder::NameID("Jump"), jump), kParameterSucceeded);
    EXPECT_TRUE(jump);
    Animator_ResetTrigger(managed, ScriptingStringNew("Jump"));
    ASSERT_EQ(playable->GetBool(controllerbuilder::NameID("Jump"), jump), kParameterSucceeded);
    EXPECT_FALSE(jump);

    // Null and empty names both hash to 0 without an exception, unlike the null animator at the
    // end of the case.
    EXPECT_EQ(Animator_StringToHash(nullptr), 0);
    EXPECT_EQ(Animator_StringToHash(ScriptingStringNew("")), 0);
    EXPECT_EQ(Animator_StringToHash(ScriptingStringNew("Jump")), static_cast<int32_t>(controllerbuilder::NameID("Jump")));
    EXPECT_EQ(CatchScriptingException([] { Animator_set_speed(nullptr, 1.0f); }).className, "System.NullReferenceException");
}

TEST_F(AnimatorScripts, TheNativeSideFillsTheEngineAssemblysParameterRecords)
{
    AnimatorController& controller = Walker();
    PlayableGraph* graph = GetDirectorManager()->CreateGraph();
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&controller);
    const PlayableHandle handle = playable->GetHandle();
    // The binding is called as a plain function with a native handle, so no script member stands
    // between the filling and the check.
    ScriptingArrayPtr array = AnimatorControllerPlayableBindings::INTERNAL_CALL_GetParametersArrayInternal(&handle);
    // The length is asserted because the loop below reads exactly four elements.
    ASSERT_EQ(ScriptingArrayLength(array), 4u);
    struct Expected
    {
        const char* name;
        int32_t type;
        float defaultFloat;
        int32_t defaultInt;
        bool defaultBool;
    };
    // Each row has one meaningful default and leaves the others at zero: Speed has 0.5 as a float,
    // Lives has 3 as an integer and Grounded has true. Jump, a trigger, has none set, so stray
    // values in unused fields would show up.
    const Expected expected[] = {{"Speed", 1, 0.5f, 0, false}, {"Lives", 3, 0.0f, 3, false}, {"Grounded", 4, 0.0f, 0, true}, {"Jump", 9, 0.0f, 0, false}};
    for (size_t i = 0; i < 4; ++i)
    {
        const auto* parameter = static_cast<const AnimatorControllerParameter_t*>(*ScriptingArrayGetReference(array, i));
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(ScriptingStringToString(parameter->name), expected[i].name);
        EXPECT_EQ(parameter->type, expected[i].type) << expected[i].name;
        EXPECT_EQ(parameter->defaultFloat, expected[i].defaultFloat) << expected[i].name;
        EXPECT_EQ(parameter->defaultInt, expected[i].defaultInt) << expected[i].name;
        EXPECT_EQ(parameter->defaultBool, expected[i].defaultBool) << expected[i].name;
    }
}
}
