/*
 * Checks what ends up in the process-wide crash record when a script exception goes unhandled,
 * when graphics start up and when the session changes. The exception tests call the recording
 * function directly, each on a cleared record, while the last test goes through the global
 * callback lists and so also covers registering and removing the hooks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/CrashContext/CrashContext.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Keeps a text that was never recorded apart from an empty one, and avoids building a std::string
// from null, which is undefined.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// The record keeps its texts for the life of the process; a case that starts
// afresh gives the earlier ones back itself.
CrashContextRecord& FreshRecord()
{
    CrashContextRecord& record = GetCrashContextRecord();
    // The texts must be freed before the assignment below overwrites their pointers. Entries that
    // were never filled are null, which free accepts.
    for (const char* text : record.exceptionTexts)
        std::free(const_cast<char*>(text));
    record = CrashContextRecord();
    return record;
}

TEST(CrashContext, AnUnhandledExceptionLeavesItsThreeTextsAndTheFlag)
{
    CrashContextRecord& record = FreshRecord();
    RecordUnhandledScriptException(ScriptingStringNew("System.InvalidOperationException"), ScriptingStringNew("bad state"),
                                   ScriptingStringNew("at Game.Update ()"));
    EXPECT_EQ(record.hasUnhandledException, 1);
    EXPECT_EQ(Text(record.exceptionTexts[0]), "System.InvalidOperationException");
    EXPECT_EQ(Text(record.exceptionTexts[1]), "bad state");
    EXPECT_EQ(Text(record.exceptionTexts[2]), "at Game.Update ()");
}

TEST(CrashContext, NullStringsAreStoredAsEmptyTexts)
{
    CrashContextRecord& record = FreshRecord();
    // The middle string is real, so the test also shows that a null neighbour doesn't shift or
    // drop it.
    RecordUnhandledScriptException(nullptr, ScriptingStringNew("m"), nullptr);
    EXPECT_EQ(Text(record.exceptionTexts[0]), "");
    EXPECT_EQ(Text(record.exceptionTexts[1]), "m");
    EXPECT_EQ(Text(record.exceptionTexts[2]), "");
}

TEST(CrashContext, TheHooksJoinTheGraphicsAndSessionListsAtStartUpAndLeaveAtCleanUp)
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    RunRuntimeInitializeCallbacks();
    ASSERT_TRUE(callbacks.afterEngineGraphicsInit.IsRegistered(&GraphicsInitializedCrashCollector));
    ASSERT_TRUE(callbacks.sessionStateChanged.IsRegistered(&SessionStateCrashCollector));

    // The collector reads the name when the callback runs, so it has to be set before Invoke.
    GetGraphicsCaps().rendererString = "llvmpipe";
    callbacks.afterEngineGraphicsInit.Invoke();
    // This number is far above 4294967295, so it would come out wrong if the identifier passed
    // through 32 bits on its way to text.
    callbacks.sessionStateChanged.Invoke(1, 1234567890123ull, 0);
    EXPECT_EQ(Text(GetCrashContextRecord().graphicsRendererName), "llvmpipe");
    EXPECT_EQ(Text(GetCrashContextRecord().sessionIdentifier), "1234567890123");
    callbacks.sessionStateChanged.Invoke(2, 77, 500);
    EXPECT_EQ(Text(GetCrashContextRecord().sessionIdentifier), "77");

    UnregisterCrashContextHooks();
    EXPECT_FALSE(callbacks.afterEngineGraphicsInit.IsRegistered(&GraphicsInitializedCrashCollector));
    EXPECT_FALSE(callbacks.sessionStateChanged.IsRegistered(&SessionStateCrashCollector));
}
}
