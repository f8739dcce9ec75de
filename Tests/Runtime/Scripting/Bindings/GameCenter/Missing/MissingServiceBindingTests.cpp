/*
 * Runs the sign-in and player bindings while the platform service is configured as missing, and
 * checks that they still answer. The fixture's constructor sets the service up before a test body
 * runs, and each call then goes through the internal-call registry by its full name, so the
 * registered name is tested together with the function behind it. Callbacks made to script are
 * recorded as text with their frame and thread, which the test compares.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/GameKit/GameService.h"
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
template <typename Result, typename... Args>
Result Platform(const char* method, Args... arguments)
{
    return CallInternalCall<Result>((std::string("KestuEngine.SocialPlatforms.GameCenter.GameCenterPlatform::") + method).c_str(), arguments...);
}

// The bridge of this binary is made while the service is missing.
class MissingServiceBindings : public GameCenterTest
{
protected:
    // CallInternalCall is given names, so the list is registered once before the suite's first
    // test.
    static void SetUpTestSuite() { RegisterInternalCallList(); }

    MissingServiceBindings()
    {
        GameServiceOptions options;
        options.missing = true;
        options.holdCompletions = true;
        ConfigureGameService(options);
    }
};

TEST_F(MissingServiceBindings, SignInReportsNotSupportedAndThePlayerQueriesAnswerFalseAndEmpty)
{
    Platform<void>("Internal_Authenticate");
    EXPECT_EQ(CallTexts(), std::vector<std::string>{"AuthenticateCallbackWrapper(0, \"GameCenter is not supported\")"});
    // The same frame and the main thread show that the failure is reported during the call itself.
    EXPECT_EQ(Calls()[0].frame, Frame());
    EXPECT_EQ(Calls()[0].thread, MainThreadName());
    EXPECT_FALSE(Platform<bool>("Internal_Authenticated"));
    EXPECT_FALSE(Platform<bool>("Internal_Underage"));
    for (const char* query : {"Internal_UserName", "Internal_UserID"})
    {
        ScriptingStringPtr text = Platform<ScriptingStringPtr>(query);
        // A missing name or ID is an empty string, not null; the assert stops the test before a
        // null is converted.
        ASSERT_NE(text, nullptr) << query;
        EXPECT_EQ(ScriptingStringToString(text), core::string("")) << query;
    }
    Platform<void>("Internal_ReportScore", int64_t{1200}, ScriptingStringNew("best"), NewCallback(1));
    EXPECT_EQ(Drain(), 0);
    EXPECT_EQ(RunFramesUntilIdle(), 0);
    // Still the sign-in's callback alone: the score report was given callback 1 and adds no call.
    EXPECT_EQ(Calls().size(), 1u);
}
}
