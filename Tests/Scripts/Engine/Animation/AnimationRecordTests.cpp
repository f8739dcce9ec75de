/*
 * Checks the plain data records that scripts receive from animation: events, state and transition
 * infos, and controller parameters. Records are allocated as managed objects or zeroed structs,
 * their fields are written directly, and the script members are then called to read, compare or
 * hash them. Reads that make no sense for an event are judged by the error log, while null names
 * are judged by the exception raised. No animator or controller is built here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/Animator.h"
#include "Tests/Scripts/Engine/Animation/AnimatorScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
using AnimationRecords = AnimatorScripts;

AnimationEvent_t* NewEvent()
{
    // Allocating and constructing are separate steps. The cases count on a finished event having a
    // non-null functionName, since ComputeHash raises on a null one.
    auto* event = static_cast<AnimationEvent_t*>(ScriptingObjectNew(vurdel::ClassOf<AnimationEvent_t>()));
    AnimationEvent_ctor(event);
    return event;
}

// Expected values use the runtime's own string hash, so the cases pin down how hashes are combined
// and not what a given text hashes to.
int32_t StringHash(const char* text) { return vurdel::ObjectHashCode(reinterpret_cast<VurdelObject*>(vurdel::NewString(text))); }

TEST_F(AnimationRecords, ANewEventWasFiredByNothingAndItsSenderReadsNoneAfterOneError)
{
    AnimationEvent_t* event = NewEvent();
    EXPECT_FALSE(AnimationEvent_get_firedByLegacyAnimation(event));
    EXPECT_FALSE(AnimationEvent_get_firedByAnimator(event));
    // The log is cleared before each read that is counted, so a size of one means exactly one
    // error from that read.
    log.Clear();
    EXPECT_EQ(AnimationEvent_get_stateSender(event), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    log.Clear();
    // A wrong read does not raise: it logs an error and answers with an empty record, here with
    // clip ID 0.
    const AnimatorClipInfo_t clip = AnimationEvent_get_senderClipInfo(event);
    EXPECT_EQ(clip.clipInstanceID, 0);
    EXPECT_EQ(log.Entries().size(), 1u);

    // An event the animator fired answers its infos quietly, but not a state sender.
    event->firedBy = 2;
    event->senderStateInfo.nameHash = 42;
    log.Clear();
    EXPECT_EQ(AnimationEvent_get_senderStateInfo(event).nameHash, 42);
    EXPECT_TRUE(AnimationEvent_get_firedByAnimator(event));
    EXPECT_TRUE(log.Entries().empty());
    AnimationEvent_get_stateSender(event);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(AnimationRecords, DataAndStringParameterAreOneText)
{
    AnimationEvent_t* event = NewEvent();
    EXPECT_EQ(ScriptingStringToString(AnimationEvent_get_stringParameter(event)), "");
    AnimationEvent_set_stringParameter(event, vurdel::NewString("footstep"));
    // Both sides are pointers, so this requires the getter to return the very string held in the
    // field and not an equal copy.
    EXPECT_EQ(event->stringParameter, AnimationEvent_get_stringParameter(event));
    EXPECT_EQ(ScriptingStringToString(event->stringParameter), "footstep");
}

TEST_F(AnimationRecords, TheEventHashMixesTheNameHashWithTheTimeBits)
{
    AnimationEvent_t* empty = NewEvent();
    // A new event has time 0, whose bits are all zero, which leaves the name hash times 33. The
    // product is taken in uint32_t because it may wrap, and signed overflow is undefined in C++.
    EXPECT_EQ(AnimationEvent_ComputeHash(empty), static_cast<int32_t>(static_cast<uint32_t>(StringHash("")) * 33u));

    AnimationEvent_t* a = NewEvent();
    AnimationEvent_t* b = NewEvent();
    // Two separate string objects with equal text are used, so the matching hashes below have to
    // come from the characters and not from the object's identity.
    a->functionName = vurdel::NewString("Step");
    b->functionName = vurdel::NewString("Step");
    a->time = b->time = 0.5f;
    EXPECT_EQ(AnimationEvent_ComputeHash(a), AnimationEvent_ComputeHash(b));
    // 0.5f is 0x3F000000.
    EXPECT_EQ(AnimationEvent_ComputeHash(a), static_cast<int32_t>(static_cast<uint32_t>(StringHash("Step")) * 33u + 0x3F000000u));
    // 0.25f is 0x3E800000, so the two sums now differ by 0x00800000 although the names still
    // agree.
    b->time = 0.25f;
    EXPECT_NE(AnimationEvent_ComputeHash(a), AnimationEvent_ComputeHash(b));
    a->functionName = nullptr;
    EXPECT_EQ(CatchScriptingException([&] { AnimationEvent_ComputeHash(a); }).className, "System.NullReferenceException");
}

TEST_F(AnimationRecords, StateInfoMatchesANameByAnyOfItsThreeHashes)
{
    AnimatorStateInfo_t info{};
    info.fullPathHash = Animator_StringToHash(vurdel::NewString("Base Layer.Idle"));
    info.nameHash = Animator_StringToHash(vurdel::NewString("Idle"));
    info.pathHash = Animator_StringToHash(vurdel::NewString("Base Layer"));
    info.tagHash = Animator_StringToHash(vurdel::NewString("Rest"));
    // The full path, the short name and the layer path each match on their own. The name is hashed
    // whole, so "Other.Idle" fails below even though its last part equals the short name.
    for (const char* name : {"Base Layer.Idle", "Idle", "Base Layer"})
        EXPECT_TRUE(AnimatorStateInfo_IsName(&info, vurdel::NewString(name))) << name;
    EXPECT_FALSE(AnimatorStateInfo_IsName(&info, vurdel::NewString("Other.Idle")));
    EXPECT_TRUE(AnimatorStateInfo_IsTag(&info, vurdel::NewString("Rest")));
    // "Idle" is the state's name hash, which shows that the tag test looks at the tag alone.
    EXPECT_FALSE(AnimatorStateInfo_IsTag(&info, vurdel::NewString("Idle")));

    AnimatorTransitionInfo_t transition{};
    EXPECT_FALSE(transition.anyState);
    transition.nameHash = Animator_StringToHash(vurdel::NewString("ToMove"));
    transition.userNameHash = Animator_StringToHash(vurdel::NewString("Dash"));
    EXPECT_TRUE(AnimatorTransitionInfo_IsName(&transition, vurdel::NewString("ToMove")));
    EXPECT_TRUE(AnimatorTransitionInfo_IsUserName(&transition, vurdel::NewString("Dash")));
    // A transition keeps its own name and the user's name apart: "ToMove" matches the first and
    // must not match the second.
    EXPECT_FALSE(AnimatorTransitionInfo_IsUserName(&transition, vurdel::NewString("ToMove")));
}

TEST_F(AnimationRecords, ParametersCompareFieldByFieldAndNaNDefaultsNeverMatch)
{
    // Every call builds a new object, so an equal result comes from comparing fields and not from
    // comparing pointers.
    auto make = [](const char* name, float defaultFloat) {
        auto* parameter = static_cast<AnimatorControllerParameter_t*>(ScriptingObjectNew(vurdel::ClassOf<AnimatorControllerParameter_t>()));
        parameter->name = name != nullptr ? vurdel::NewString(name) : nullptr;
        parameter->type = 1;
        parameter->defaultFloat = defaultFloat;
        return parameter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(AnimatorControllerParameter_Equals(make("Speed", 0.5f), make("Speed", 0.5f)));
    // NaN is unequal to itself, so two records built from the same values still differ.
    EXPECT_FALSE(AnimatorControllerParameter_Equals(make("Speed", nan), make("Speed", nan)));
    EXPECT_FALSE(AnimatorControllerParameter_Equals(make("Speed", 0.5f), make("Lives", 0.5f)));
    EXPECT_TRUE(AnimatorControllerParameter_Equals(make(nullptr, 0.5f), make(nullptr, 0.5f)));
    EXPECT_FALSE(AnimatorControllerParameter_Equals(make("Speed", 0.5f), nullptr));
    // An object of another class yields false without an exception, even when its text equals the
    // parameter's name.
    EXPECT_FALSE(AnimatorControllerParameter_Equals(make("Speed", 0.5f), reinterpret_cast<VurdelObject*>(vurdel::NewString("Speed"))));
    // The hash is that of the name alone. A null name therefore raises here, although Equals above
    // accepts two null names as equal.
    EXPECT_EQ(AnimatorControllerParameter_GetHashCode(make("Speed", 0.5f)), StringHash("Speed"));
    EXPECT_EQ(CatchScriptingException([&] { AnimatorControllerParameter_GetHashCode(make(nullptr, 0.0f)); }).className,
              "System.NullReferenceException");
}
}
