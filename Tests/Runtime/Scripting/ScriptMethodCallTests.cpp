/*
 * Exercises the record that collects arguments for a managed method and then invokes it. A call is
 * initialised with a method, filled through the Add functions and invoked; exceptions come back
 * through a pointer and are logged as well unless the record says otherwise. The managed methods
 * are native test functions that record what they receive or count their calls. Copying, clamping
 * and the limit on arguments are checked on the record itself, partly without any method.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/FullLogCapture.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"

namespace
{
// The count of -1 accepts a method with any number of parameters, so one helper serves them all. A
// missing name fails the test but still returns null.
ScriptingMethodPtr ScriptMethod(const char* name)
{
    ScriptingMethodPtr method = ScriptingFindMethod(GetScriptingTestClasses().script, name, -1);
    EXPECT_NE(method, nullptr) << name;
    return method;
}

// Eleven arguments, one of each kind, go to a method that stores what it got. The first checks
// look at the record before the call, the later ones at what arrived.
TEST(ScriptMethodCall, ArgumentsOfEveryKindReachTheMethodInOrder)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    ScriptingObjectPtr object = ScriptingObjectNew(classes.base);
    ScriptingArrayPtr array = ScriptingArrayNew(vurdel::Corlib().int32, 3);
    // Passed by address, as are the two variables below, so all three must stay alive until the
    // call has returned.
    ScriptPoint point{5, 6};
    int32_t written = 0;
    int marker = 0;

    ScriptMethodCall call;
    call.InitStatic(ScriptMethod("Record"));
    call.AddBool(true);
    call.AddInt(21);
    call.AddFloat(1.5f);
    call.AddString("text");
    call.AddObject(object);
    call.AddStruct(&point);
    call.AddArray(array);
    call.AddEnum(3);
    // Needs more than 32 bits, so a value cut to an int on the way would arrive as 0.
    call.AddInt64(int64_t(1) << 40);
    call.AddIntPtr(&marker);
    call.AddByRef(&written);
    EXPECT_EQ(call.GetArgumentCount(), 11);
    EXPECT_TRUE(call.ArgumentCountMatches());
    // The kinds follow the order of the Add calls; 3 and 11 do not occur among them.
    const int32_t expectedKinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(call.m_ArgumentKinds[i], expectedKinds[i]) << i;
    EXPECT_EQ(call.m_Arguments[5], &point);   // a value goes by the caller's address
    EXPECT_EQ(call.m_Arguments[4], object);   // an object as itself
    EXPECT_EQ(call.m_Arguments[1], &call.m_ArgumentValues[1]);  // inline values from the record

    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(call.Invoke(&exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    const RecordedArguments& recorded = GetRecordedArguments();
    EXPECT_TRUE(recorded.flag);
    EXPECT_EQ(recorded.number, 21);
    EXPECT_EQ(recorded.real, 1.5f);
    EXPECT_EQ(recorded.text, "text");
    EXPECT_EQ(recorded.object, object);
    EXPECT_EQ(recorded.point.y, 6);
    EXPECT_EQ(recorded.array, array);
    EXPECT_EQ(recorded.enumValue, 3);
    EXPECT_EQ(recorded.wide, int64_t(1) << 40);
    EXPECT_EQ(recorded.pointer, &marker);
    // The method wrote through the reference straight into the caller's variable.
    EXPECT_EQ(written, 42);
}

TEST(ScriptMethodCall, AScriptMethodThatThrowsIsLoggedOnceWithItsStackTraceAndTheCallReportsTheException)
{
    // Fetched before the capture begins, so that messages from building the classes could not
    // enter the count.
    GetScriptingTestClasses();
    FullLogCapture log;
    ScriptMethodCall call;
    call.InitStatic(ScriptMethod("Throw"));
    // Comes back as the instance ID of the log entry, which links the message to an object.
    call.m_ContextInstanceID = 1234;
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(call.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(exception)), vurdel::Corlib().argumentException);

    ASSERT_EQ(log.Entries().size(), 1u);
    const FullLogCapture::Entry& entry = log.Entries()[0];
    EXPECT_EQ(entry.message, "ArgumentException: script failed");
    EXPECT_EQ(entry.rawStackTrace, "at KestuEngine.Tests.Script.Fail(System.String)\nat KestuEngine.Tests.Script.Throw()\n");
    // The processed trace has lost the "at " in front of each line and gained a marker that proves
    // the processing step ran.
    EXPECT_EQ(entry.stackTrace, "processed:KestuEngine.Tests.Script.Fail(System.String)\nKestuEngine.Tests.Script.Throw()\n");
    EXPECT_EQ(entry.file, "currently not available on vurdel");
    EXPECT_EQ(entry.line, -1);
    EXPECT_EQ(entry.mode, 0x20104u);
    EXPECT_EQ(entry.instanceID, 1234);
    EXPECT_EQ(LogTypeFromMode(entry.mode), kLogTypeException);

    // Logging and reporting are separate: with the flag cleared the caller still receives the
    // exception, but the log stays at one entry.
    call.m_LogException = 0;
    EXPECT_EQ(call.Invoke(&exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);  // not logged with the flag cleared
}

// A caller that ignores the exception still gets a defined value: false from a method that threw
// instead of returning true, and 0 where a number was expected.
TEST(ScriptMethodCall, TypedInvokesGiveNeutralValuesAfterAnException)
{
    GetScriptingTestClasses();
    FullLogCapture log;
    ScriptingExceptionPtr exception = nullptr;
    struct Case
    {
        const char* method;
        bool expected;
        bool throws;
    };
    for (const Case& c : {Case{"ReturnTrue", true, false}, Case{"ReturnFalse", false, false}, Case{"ThrowInsteadOfTrue", false, true}})
    {
        ScriptMethodCall call;
        call.InitStatic(ScriptMethod(c.method));
        EXPECT_EQ(call.InvokeReturningBool(&exception), c.expected) << c.method;
        EXPECT_EQ(exception != nullptr, c.throws) << c.method;
    }
    ScriptMethodCall seven;
    seven.InitStatic(ScriptMethod("ReturnSeven"));
    EXPECT_EQ(seven.InvokeReturningInt(&exception), 7);
    ScriptMethodCall failing;
    failing.InitStatic(ScriptMethod("Throw"));
    EXPECT_EQ(failing.InvokeReturningInt(&exception), 0);
    EXPECT_NE(exception, nullptr);
    // One entry for each of the two methods that threw.
    EXPECT_EQ(log.Entries().size(), 2u);
}

// Clamping cuts a list that is too long and never fills up a short one: three arguments become one
// for a method with one parameter and stay three for a method with five.
TEST(ScriptMethodCall, SurplusArgumentsAreClampedAndMismatchedCountsAreNotCalled)
{
    GetScriptingTestClasses();
    ScriptMethodCall clampOne;
    clampOne.InitStatic(ScriptMethod("CountedOne"));
    ScriptMethodCall clampFive;
    clampFive.InitStatic(ScriptMethod("CountedFive"));
    for (ScriptMethodCall* call : {&clampOne, &clampFive})
    {
        call->AddInt(1);
        call->AddInt(2);
        call->AddInt(3);
        call->ClampArgumentCount();
    }
    EXPECT_EQ(clampOne.GetArgumentCount(), 1);
    EXPECT_EQ(clampFive.GetArgumentCount(), 3);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(clampOne.InvokeReturningInt(&exception), 1);

    // The counter runs on across calls, including the clamped one above, so the checks compare
    // with its value at this point.
    const int before = GetCountedCalls();
    ScriptMethodCall mismatched;
    mismatched.InitStatic(ScriptMethod("CountedThree"));
    mismatched.AddInt(1);
    mismatched.AddInt(2);
    EXPECT_FALSE(mismatched.ArgumentCountMatches());
    // The refused call leaves its arguments in place, so adding the third one below is enough to
    // make it valid.
    EXPECT_EQ(mismatched.InvokeIfArgumentCountMatches(nullptr), nullptr);
    EXPECT_EQ(GetCountedCalls(), before);
    mismatched.AddInt(3);
    ScriptingObjectPtr result = mismatched.InvokeIfArgumentCountMatches(nullptr);
    ASSERT_NE(result, nullptr);
    // The result arrives as a boxed integer and has to be unboxed: 1 + 2 + 3 gives 6.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(result)), 6);
    EXPECT_EQ(GetCountedCalls(), before + 1);
}

TEST(ScriptMethodCall, CopiedArgumentsLiveInTheCopyAndBooleansAreNormalised)
{
    int variable = 0;
    ScriptMethodCall source;
    // No method is needed, as neither record is ever invoked.
    source.InitStatic(nullptr);
    source.AddBool(true);
    source.AddInt(-5);
    source.AddByRef(&variable);
    source.AddBool(true);
    *static_cast<uint8_t*>(source.m_Arguments[3]) = 2;  // a byte no Boolean add writes

    ScriptMethodCall copy;
    copy.InitStatic(nullptr);
    // An argument from before the copy. It must be gone afterwards, or the count would be 5
    // instead of 4.
    copy.AddFloat(9.0f);
    ScriptMethodCall::ClearAndCopyArguments(copy, source);
    EXPECT_EQ(copy.GetArgumentCount(), 4);
    // Inline values have to point into the copy's own storage; a pointer taken over from the
    // source would dangle once the source is gone.
    EXPECT_EQ(copy.m_Arguments[0], &copy.m_ArgumentValues[0]);
    EXPECT_EQ(*static_cast<uint8_t*>(copy.m_Arguments[0]), 1);
    EXPECT_EQ(*static_cast<int32_t*>(copy.m_Arguments[1]), -5);
    // A reference keeps its address, since it names the caller's variable and not storage of the
    // record.
    EXPECT_EQ(copy.m_Arguments[2], &variable);
    // Only a byte of exactly 1 is copied as true. The 2 planted above becomes 0, where a test for
    // non-zero would have made it 1.
    EXPECT_EQ(*static_cast<uint8_t*>(copy.m_Arguments[3]), 0);
    EXPECT_EQ(copy.m_ArgumentKinds[2], kScriptArgumentByRef);

    // Assigning a record to itself must not clear the arguments before they are read.
    ScriptMethodCall::AssignArguments(copy, copy);
    EXPECT_EQ(copy.GetArgumentCount(), 4);
}

// One record is initialised again and again, so each step also shows that the method of the step
// before was replaced.
TEST(ScriptMethodCall, InitialisationFindsMethodsByName)
{
    const ScriptingTestClasses& classes = GetScriptingTestClasses();
    ScriptMethodCall call;
    call.InitStaticByNames("KestuEngine.dll", "KestuEngine.Tests", "Script", "ReturnSeven");
    EXPECT_EQ(call.m_Method, ScriptMethod("ReturnSeven"));
    EXPECT_EQ(call.m_LogException, 1);
    EXPECT_EQ(call.m_ContextInstanceID, 0);
    call.InitStaticByNames("KestuEngine.dll", "KestuEngine.Tests", "NoSuchClass", "ReturnSeven");
    // A failed lookup has to overwrite the method found above; keeping it would invoke the wrong
    // one later.
    EXPECT_EQ(call.m_Method, nullptr);
    call.InitStaticByNames("KestuEngine.dll", "KestuEngine.Tests", "Script", "NoSuchMethod");
    EXPECT_EQ(call.m_Method, nullptr);

    ScriptingObjectPtr derived = ScriptingObjectNew(classes.derived);
    call.InitByName(derived, "Shared");  // found in the base class
    EXPECT_EQ(call.m_Target, derived);
    call.AddInt(11);
    ScriptingExceptionPtr exception = nullptr;
    EXPECT_EQ(call.InvokeReturningInt(&exception), 11);
    // Without an object there is no class to search, so the method ends up null.
    call.InitByName(nullptr, "Shared");
    EXPECT_EQ(call.m_Method, nullptr);

    ScriptPoint point{20, 22};
    // The target is the address of a plain struct rather than an object, and the method adds its
    // two fields: 20 + 22.
    call.InitWithTargetReference(&point, ScriptingFindMethod(classes.point, "Sum", 0));
    EXPECT_EQ(call.InvokeReturningInt(&exception), 42);

    call.InitStaticInClass(classes.script, "ReturnTrue");
    EXPECT_TRUE(call.InvokeReturningBool(&exception));
}

// The record has room for twelve arguments. The thirteenth is dropped with one assertion in the
// log, and the twelve before it stay.
TEST(ScriptMethodCall, AThirteenthArgumentIsRefused)
{
    FullLogCapture log;
    ScriptMethodCall call;
    call.InitStatic(nullptr);
    for (int i = 0; i < 13; ++i)
        call.AddInt(i);
    EXPECT_EQ(call.GetArgumentCount(), 12);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(LogTypeFromMode(log.Entries()[0].mode), kLogTypeAssert);
}
}
