#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/InternalCalls/TestBindings.h"
#include "Tests/Runtime/Scripting/ScriptingTestClasses.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
// Translated callers as the translator writes them.
int32_t Transform_get_childCount(ScriptingObjectPtr self)
{
    return KESTU_ICALL(TestInternalCalls, "KestuEngine.Transform::get_childCount()")(self);
}

void Transform_Scale(ScriptingObjectPtr self, int32_t factor)
{
    KESTU_ICALL(TestInternalCalls, "KestuEngine.Transform::INTERNAL_CALL_Scale(KestuEngine.Transform,System.Int32&)")(self, &factor);
}

int32_t Unregistered_Missing(int32_t value)
{
    return KESTU_ICALL(UnregisteredTestInternalCalls, "KestuEngine.Tests.Unregistered::Missing(System.Int32)")(value);
}

// The callers' names are found at compile time, parameter lists aside.
static_assert(FindInternalCallIndex(InternalCallTable<TestInternalCalls>::names, "KestuEngine.Transform::get_childCount()") == 0);
static_assert(FindInternalCallIndex(InternalCallTable<TestInternalCalls>::names, "KestuEngine.Transform::get_childCount") == 0);
static_assert(FindInternalCallIndex(InternalCallTable<TestInternalCalls>::names, "KestuEngine.Transform::get_child()") == kInternalCallNotFound);
static_assert(FindInternalCallIndex(InternalCallTable<TestInternalCalls>::names, "KestuEngine.Transform::get_childCountX()") == kInternalCallNotFound);
static_assert(InternalCallTable<TestInternalCalls>::count == 4);

int32_t ReplacedBody(ScriptingObjectPtr) { return -1; }
int32_t ReplacementBody(ScriptingObjectPtr) { return -2; }

// A managed engine object bound to a plain native record.
ScriptingObjectPtr BoundObject(TestCounter& counter)
{
    ScriptingObjectPtr object = ScriptingObjectNew(GetScriptingTestClasses().engineObject);
    ScriptingObjectSetCachedPtr(object, &counter);
    return object;
}

TEST(InternalCallRegistry, ANameRegisteredBeforeTheRuntimeStartedResolvesAfterIt)
{
    EXPECT_TRUE(TestInternalCallsWereRegisteredBeforeRuntimeStart());
    EXPECT_NE(vurdel_thread_current(), nullptr);
    EXPECT_EQ(ResolveInternalCall("KestuEngine.Tests.Raise::Argument"), reinterpret_cast<const void*>(&RaiseBindingsForTests::RaiseArgument));
    EXPECT_GE(GetLinkedInternalCallCount(), InternalCallTable<TestInternalCalls>::count);
}

TEST(InternalCallRegistry, ACallerNameWithItsParameterListResolvesThroughTheSecondLookup)
{
    EXPECT_EQ(ResolveInternalCall("KestuEngine.Transform::get_childCount()"),
              reinterpret_cast<const void*>(&TransformBindingsForTests::get_childCount));
    TestCounter counter{3};
    EXPECT_EQ(Transform_get_childCount(BoundObject(counter)), 3);
    Transform_Scale(BoundObject(counter), 5);
    EXPECT_EQ(counter.count, 15);
    // The test helper calls by the full name, as the caller does.
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Transform::get_childCount()", BoundObject(counter)), 15);
}

TEST(InternalCallRegistry, AnUnregisteredCallerRaisesMissingMethodOnEveryCall)
{
    for (int call = 0; call < 2; ++call)
    {
        const CaughtScriptingException caught = CatchScriptingException([] { Unregistered_Missing(1); });
        EXPECT_EQ(caught.className, "System.MissingMethodException");
        EXPECT_EQ(caught.message, "KestuEngine.Tests.Unregistered::Missing(System.Int32)");
    }
    // The slot stayed empty: a later registration is found.
    RegisterInternalCall("KestuEngine.Tests.Unregistered::Missing", reinterpret_cast<const void*>(&UnregisteredBindingsForTests::Missing));
    EXPECT_EQ(Unregistered_Missing(9), 9);
}

TEST(InternalCallRegistry, ASecondRegistrationOfANameReplacesTheFirst)
{
    RegisterInternalCall("KestuEngine.Tests.Twice::get_value", reinterpret_cast<const void*>(&ReplacedBody));
    RegisterInternalCall("KestuEngine.Tests.Twice::get_value", reinterpret_cast<const void*>(&ReplacementBody));
    EXPECT_EQ(CallInternalCall<int32_t>("KestuEngine.Tests.Twice::get_value()", ScriptingObjectPtr(nullptr)), -2);
}

TEST(InternalCallSelf, NullAndDestroyedSelvesRaiseTheSameEmptyNullReference)
{
    TestCounter counter{1};
    ScriptingObjectPtr destroyed = BoundObject(counter);
    // Destroying the native object clears the managed object's pointer cache.
    ScriptingObjectSetCachedPtr(destroyed, nullptr);
    for (ScriptingObjectPtr self : {ScriptingObjectPtr(nullptr), destroyed})
    {
        const CaughtScriptingException caught = CatchScriptingException([self] { Transform_get_childCount(self); });
        EXPECT_EQ(caught.className, "System.NullReferenceException");
        EXPECT_EQ(caught.message, "");
    }
}

TEST(InternalCallExceptions, ANullArgumentRaisesNullReferenceWithNullText)
{
    TestCounter counter{1};
    ScriptingObjectPtr self = BoundObject(counter);
    const CaughtScriptingException caught = CatchScriptingException([self] {
        CallInternalCall<void>("KestuEngine.Transform::INTERNAL_CALL_Scale", self, static_cast<int32_t*>(nullptr));
    });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "(null)");
}

TEST(InternalCallExceptions, FormattedMessagesKeepAtMost5119Bytes)
{
    struct Case
    {
        int32_t length;
        size_t delivered;
    };
    for (const Case& c : {Case{6000, 5119}, Case{5119, 5119}, Case{12, 12}})
    {
        const CaughtScriptingException caught =
            CatchScriptingException([&c] { CallInternalCall<void>("KestuEngine.Tests.Raise::Argument(System.Int32)", c.length); });
        EXPECT_EQ(caught.className, "System.ArgumentException");
        EXPECT_EQ(caught.message, std::string(c.delivered, 'a')) << c.length;
    }
}

TEST(InternalCallExceptions, KestuExceptionComesFromTheEngineImage)
{
    ScriptingStringPtr text = ScriptingStringNew("x");
    const CaughtScriptingException caught =
        CatchScriptingException([text] { CallInternalCall<void>("KestuEngine.Tests.Raise::Kestu(System.String)", text); });
    EXPECT_EQ(caught.className, "KestuEngine.KestuException");
    EXPECT_EQ(caught.message, "kestu: x");
}
}
