/*
 * Exercises the table that maps internal-call names to native functions: adding, looking up by
 * full name or by the name without its parameter list, replacing, and the exception for a name
 * that has no entry. Two names go in during static initialisation; the first test reads one back
 * and the third overwrites the other. The table outlives each test, so every name added here is
 * still present for the tests that run later.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
// The different return values keep these functions from being identical, so a linker that folds
// equal functions cannot give two of them one address and blur the pointer comparisons below.
int32_t EarlyBody() { return 1; }
int32_t ReplacedBody() { return 2; }
int32_t ReplacementBody() { return 3; }

// Static initialisation runs before main, so before the test environment
// starts the runtime.
const bool s_RegisteredBeforeInit = [] {
    vurdel_add_internal_call("Tests.Calls::Early", reinterpret_cast<const void*>(&EarlyBody));
    vurdel_add_internal_call("Tests.Calls::Replaced", reinterpret_cast<const void*>(&ReplacedBody));
    // A null current thread is the evidence that both names went in before the runtime started;
    // the first test asserts the stored result.
    return vurdel_thread_current() == nullptr;
}();

TEST(VurdelInternalCalls, ACallAddedBeforeInitResolvesByFullAndByShortName)
{
    EXPECT_TRUE(s_RegisteredBeforeInit);
    const void* early = reinterpret_cast<const void*>(&EarlyBody);
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Early"), early);
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Early()"), early);
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Early(System.Int32,Tests.Point&)"), early);
    // The fallback compares whole names: a prefix such as Earl or a longer name such as Early2
    // finds nothing.
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Earl"), nullptr);
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Early2()"), nullptr);
    EXPECT_EQ(vurdel_resolve_internal_call(nullptr), nullptr);
}

TEST(VurdelInternalCalls, TheFullNameWinsOverTheShortOne)
{
    const void* full = reinterpret_cast<const void*>(&ReplacementBody);
    vurdel_add_internal_call("Tests.Calls::Overload(System.Int32)", full);
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Overload(System.Int32)"), full);
    // The entry was stored with its parameter list, so the Single overload matches neither by full
    // name nor by the bare name.
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Overload(System.Single)"), nullptr);
}

TEST(VurdelInternalCalls, AddingANameAgainReplacesItsFunction)
{
    vurdel_add_internal_call("Tests.Calls::Replaced", reinterpret_cast<const void*>(&ReplacementBody));
    EXPECT_EQ(vurdel_resolve_internal_call("Tests.Calls::Replaced()"), reinterpret_cast<const void*>(&ReplacementBody));
}

void CallsMissing()
{
    vurdel::ResolveInternalCallOrRaise("Tests.Calls::Missing(System.String)");
}

TEST(VurdelInternalCalls, AMissingCallRaisesMissingMethodWithTheWholeName)
{
    static VurdelClass* const calls = [] {
        vurdel::ClassBuilder builder(GetTestClasses().image, "Tests", "Calls");
        return builder.Method(vurdel::StaticMethod("CallMissing", &CallsMissing, nullptr, {})).Build();
    }();
    ASSERT_NE(calls, nullptr);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        VurdelException* exception = nullptr;
        vurdel_runtime_invoke(vurdel::FindMethod(calls, "CallMissing"), nullptr, nullptr, &exception);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().missingMethodException);
        EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(exception)), "Tests.Calls::Missing(System.String)");
    }
}
}
