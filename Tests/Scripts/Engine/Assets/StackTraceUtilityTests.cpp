/*
 * Tests how call stacks become text, from live frames, from frame records built by hand, from text
 * in the runtime's form and from chains of exceptions. The project folder is static state that
 * shortens file paths in both the frame formatter and the post-processing, so the fixture sets it
 * before each test and some tests replace it. Probe methods push real frames and note their own
 * line numbers, which keeps the expected text right when the file is edited.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/StackTraceUtility.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
// Filled in while the probes run, so a test must read them after the call.
int32_t s_WhereLine = 0;
int32_t s_RaiseLine = 0;

// Translated bodies whose frames carry their file and line.
VurdelString* FrameProbe_Where()
{
    // The frame and __LINE__ have to stay on one source line. Split over two, the noted number
    // would differ from the one the frame reports.
    VURDEL_METHOD_FRAME(FrameProbe_Where); s_WhereLine = __LINE__;
    return StackTraceUtility_ExtractStackTrace();
}
void FrameProbe_Raise(int32_t)
{
    // The frame must be in place before the raise, because the exception's stack text is expected
    // to name this line.
    VURDEL_METHOD_FRAME(FrameProbe_Raise); s_RaiseLine = __LINE__;
    vurdel::RaiseInvalidOperation("probe");
}
}

VURDEL_TYPE("KestuEngine.StackTraceTests.dll", "internal static class Tests.FrameProbe")
{
    VURDEL_METHOD("public static string Where()", FrameProbe_Where);
    VURDEL_METHOD("public static void Raise(int count)", FrameProbe_Raise);
}

namespace
{
// A method of a class laid out by hand, for frames of any class.
struct HandMadeMethod
{
    // Fills in just what the formatter needs: names, the declaring class and two parameters. The
    // second is by reference, so each method built here prints as "(Int32, Vector3&)".
    HandMadeMethod(const char* namespaze, const char* className, const char* methodName)
    {
        klass.name = className;
        klass.namespaze = namespaze;
        vector3.klass = vurdel::ClassOf<Vector3_t>();
        vector3.byref = true;
        int32.klass = vurdel::Corlib().int32;
        parameters[0].name = "count";
        parameters[0].type = &int32;
        parameters[1].name = "at";
        parameters[1].type = &vector3;
        method.name = methodName;
        method.klass = &klass;
        method.parameters = parameters;
        method.parameterCount = 2;
    }
    // The method points at the class and parameters inside the same object. A copy would still
    // point into the original.
    HandMadeMethod(const HandMadeMethod&) = delete;

    // The braces zero each structure, so fields the constructor does not set are null or 0.
    VurdelClass klass{};
    VurdelType int32{};
    VurdelType vector3{};
    VurdelParameter parameters[2]{};
    VurdelMethod method{};
};

class StackTraceScripts : public RecordedCallsTest
{
protected:
    void SetUp() override
    {
        RecordedCallsTest::SetUp();
        // Static state that an earlier test may have replaced, so it is set again for each test.
        SetFolder("C:\\Work\\Game\\");
    }
    static void SetFolder(const char* folder) { StackTraceUtility_SetProjectFolder(vurdel::NewString(folder)); }
    static std::string Postprocess(const char* text, bool strip = true)
    {
        // Null text is passed as a null string and not as an empty one, so the null case really
        // reaches the method.
        return Text(StackTraceUtility_PostprocessStacktrace(text != nullptr ? vurdel::NewString(text) : nullptr, strip));
    }
    // An exception raised inside a frame of the method, with its stack.
    template <auto Body>
    static VurdelException* RaisedIn(VurdelClass* klass, const char* message)
    {
        // Pushes a frame for the method without running its body, so the stack of the exception
        // raised below names that method.
        VurdelFrameScope frame(vurdel::tMethodOf<Body>);
        return CatchScriptingException([&] { vurdel::RaiseNew(klass, message); }).exception;
    }
};

TEST_F(StackTraceScripts, EachFrameIsOneLineOfClassMethodParametersAndLocation)
{
    HandMadeMethod ship("Game", "Ship", "Fire");
    HandMadeMethod global("", "Ship", "Fire");
    HandMadeMethod debug("KestuEngine", "Debug", "Log");
    HandMadeMethod gameDebug("Game", "Debug", "Log");
    HandMadeMethod print("KestuEngine", "VurdelBehaviour", "print");
    HandMadeMethod other("KestuEngine", "VurdelBehaviour", "Invoke");
    HandMadeMethod assertion("KestuEngine.Assertions", "Assert", "IsTrue");
    HandMadeMethod homeless("Game", "Ship", "Fire");
    // Cleared after construction to get a method without a declaring type; such a frame gives no
    // text at all.
    homeless.method.klass = nullptr;
    // The location is left out when there is no file, when class and namespace together are those
    // of a logging class, or for one exempt method. KestuEngine.Debug therefore loses it while
    // Game.Debug keeps it, and VurdelBehaviour:print loses it while VurdelBehaviour:Invoke keeps
    // it.
    const struct
    {
        const char* what;
        StackFrameRecord frame;
        const char* line;
    } cases[] = {
        {"a frame with its location", {&ship.method, "Assets/Ship.cs", 12}, "Game.Ship:Fire(Int32, Vector3&) (at Assets/Ship.cs:12)\n"},
        {"a class without namespace", {&global.method, "Ship.cs", 3}, "Ship:Fire(Int32, Vector3&) (at Ship.cs:3)\n"},
        {"a frame without file", {&ship.method, nullptr, 12}, "Game.Ship:Fire(Int32, Vector3&)\n"},
        {"a logging class", {&debug.method, "Debug.cs", 40}, "KestuEngine.Debug:Log(Int32, Vector3&)\n"},
        {"a logging class's name elsewhere", {&gameDebug.method, "Debug.cs", 40}, "Game.Debug:Log(Int32, Vector3&) (at Debug.cs:40)\n"},
        {"the class of its own namespace", {&assertion.method, "Assert.cs", 8}, "KestuEngine.Assertions.Assert:IsTrue(Int32, Vector3&)\n"},
        {"the exempt method", {&print.method, "Behaviour.cs", 5}, "KestuEngine.VurdelBehaviour:print(Int32, Vector3&)\n"},
        {"another method of its class", {&other.method, "Behaviour.cs", 5}, "KestuEngine.VurdelBehaviour:Invoke(Int32, Vector3&) (at Behaviour.cs:5)\n"},
        {"a method without declaring type", {&homeless.method, "Ship.cs", 1}, ""},
        {"no method", {nullptr, "Ship.cs", 1}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStackFrames(&c.frame, 1), c.line) << c.what;
}

TEST_F(StackTraceScripts, TheProjectFolderIsCutByItsLengthKeepingTheFilesOwnSeparators)
{
    HandMadeMethod ship("Game", "Ship", "Fire");
    // Slashes and backslashes count as equal when the folder is matched. "C:\Work\Game\" is 13
    // characters, so 13 are cut from "C:/Work/Game/Assets/Ship.cs" and "Assets/Ship.cs" is left
    // with its own slashes. A path outside the folder stays whole.
    const struct
    {
        const char* folder;
        const char* file;
        const char* line;
    } cases[] = {
        {"C:\\Work\\Game\\", "C:\\Work\\Game\\Assets\\Ship.cs", "Game.Ship:Fire(Int32, Vector3&) (at Assets\\Ship.cs:7)\n"},
        {"C:\\Work\\Game\\", "C:/Work/Game/Assets/Ship.cs", "Game.Ship:Fire(Int32, Vector3&) (at Assets/Ship.cs:7)\n"},
        {"C:\\Work\\Game\\", "D:\\Other\\Ship.cs", "Game.Ship:Fire(Int32, Vector3&) (at D:\\Other\\Ship.cs:7)\n"},
        {"/nowhere/", "C:\\Work\\Game\\Assets\\Ship.cs", "Game.Ship:Fire(Int32, Vector3&) (at C:\\Work\\Game\\Assets\\Ship.cs:7)\n"},
    };
    for (const auto& c : cases)
    {
        // The last case sets a folder that does not match, so the path shortened in the first case
        // now stays whole.
        SetFolder(c.folder);
        const StackFrameRecord frame{&ship.method, c.file, 7};
        EXPECT_EQ(FormatStackFrames(&frame, 1), c.line) << c.folder << " " << c.file;
    }
}

TEST_F(StackTraceScripts, ExtractStackTraceStartsAtItsCaller)
{
    HandMadeMethod ship("Game", "Ship", "Fire");
    HandMadeMethod update("Game", "Ship", "Update");
    // The scopes nest like calls: Update was entered first and Fire is the innermost, so Fire
    // comes first in the text. The frames carry no file, so no location is printed.
    VurdelFrameScope outer(&update.method);
    VurdelFrameScope inner(&ship.method);
    EXPECT_EQ(Text(StackTraceUtility_ExtractStackTrace()), "Game.Ship:Fire(Int32, Vector3&)\nGame.Ship:Update(Int32, Vector3&)\n");
}

TEST_F(StackTraceScripts, ATranslatedFrameNamesItsSourceFileAndLine)
{
    // A folder that does not match the path of this source file, so the path appears in full.
    SetFolder("/nowhere/");
    const std::string where = Text(FrameProbe_Where());
    EXPECT_EQ(where, "Tests.FrameProbe:Where() (at Tests/Scripts/Engine/Assets/StackTraceUtilityTests.cpp:" + std::to_string(s_WhereLine) + ")\n");

    VurdelException* raised = CatchScriptingException([] { FrameProbe_Raise(1); }).exception;
    ASSERT_NE(raised, nullptr);
    // The runtime writes "at", dots and full type names, with the location after "in:". The
    // engine's own form above has a colon before the method and short type names.
    const std::string runtimeForm = Text(vurdel_exception_get_stack_trace(raised));
    EXPECT_EQ(runtimeForm, "at Tests.FrameProbe.Raise(System.Int32) in: Tests/Scripts/Engine/Assets/StackTraceUtilityTests.cpp:" +
                               std::to_string(s_RaiseLine) + "\n");
    // Post-processing changes the prefix and the location but leaves the method text as it was, so
    // the dot and System.Int32 remain.
    EXPECT_EQ(Postprocess(runtimeForm.c_str()),
              "Tests.FrameProbe.Raise(System.Int32) (at Tests/Scripts/Engine/Assets/StackTraceUtilityTests.cpp:" + std::to_string(s_RaiseLine) + ")\n");
}

TEST_F(StackTraceScripts, PostprocessingRewritesTheRuntimesFormIntoTheEngines)
{
    // Stripping decides about system frames, engine-internal lines and the end at the coroutine
    // dispatch, which also discards the frames after it, here Game.Later. In a run of system
    // frames List.Add goes and Array.Copy stays without its location, as the last step before
    // script code. Unlike the frame formatter, this path turns backslashes into slashes.
    const struct
    {
        const char* what;
        const char* input;
        bool strip;
        const char* output;
    } cases[] = {
        {"null", nullptr, true, ""},
        {"only empty lines", "\n  \n\t\n", true, ""},
        {"a script frame with its location", "  at Game.Ship.Update() in: C:\\Work\\Game\\Assets\\Ship.cs:42\n", true,
         "Game.Ship.Update() (at Assets/Ship.cs:42)\n"},
        {"a run of system frames keeps its last, without location",
         "at System.Collections.List.Add(T) in: list.cs:10\nat System.Array.Copy(Array) in: array.cs:20\nat Game.Ship.Update()\n", true,
         "System.Array.Copy(Array)\nGame.Ship.Update()\n"},
        {"without stripping system frames stay", "at System.Array.Copy(Array) in: array.cs:20\nat Game.Ship.Update()\n", false,
         "System.Array.Copy(Array) (at array.cs:20)\nGame.Ship.Update()\n"},
        {"the address block and the unknown text go", "at Game.Ship.Fire() [0x0001c] in: <unknown>Ship.cs:9\n", true, "Game.Ship.Fire() (at Ship.cs:9)\n"},
        {"native transitions and logging frames are dropped",
         "(native transition) at Game.Ship.Fire()\nat KestuEngine.DebugLogHandler.Internal_Log(LogType)\nat Game.Ship.Fire()\n", true, "Game.Ship.Fire()\n"},
        {"engine-internal lines are dropped when stripping", "[engine internal]\nat Game.Ship.Fire()\n", true, "Game.Ship.Fire()\n"},
        {"engine-internal lines stay otherwise", "[engine internal]\nat Game.Ship.Fire()\n", false, "[engine internal]\nGame.Ship.Fire()\n"},
        {"stripping stops at the coroutine dispatch", "at Game.Ship.Step()\nat KestuEngine.SetupCoroutine.InvokeMoveNext(IEnumerator)\nat Game.Later()\n", true,
         "Game.Ship.Step()\n"},
        {"backslashes become slashes", "at Game.Ship.Fire() in: D:\\Other\\Ship.cs:1\n", true, "Game.Ship.Fire() (at D:/Other/Ship.cs:1)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Postprocess(c.input, c.strip), c.output) << c.what;
}

TEST_F(StackTraceScripts, PostprocessingNeedsAProjectFolder)
{
    // Replaces the folder the fixture has set; the next test's SetUp puts it back.
    SetFolder("");
    EXPECT_EQ(CatchScriptingException([] { Postprocess("at Game.Ship.Fire()\n"); }).className, "System.ArgumentException");
}

TEST_F(StackTraceScripts, AnExceptionChainListsTheInnermostStackFirst)
{
    // One inner exception serves both cases, while the outer one is raised anew for each message.
    VurdelException* inner = RaisedIn<&Mesh_get_vertices>(vurdel::Corlib().argumentException, "inner");
    const struct
    {
        const char* outerMessage;
        const char* rethrow;
    } cases[] = {
        {"outer", "Rethrow as System.InvalidOperationException: outer\n"},
        {"  \t", "Rethrow as System.InvalidOperationException\n"},
    };
    for (const auto& c : cases)
    {
        VurdelException* outer = RaisedIn<&Mesh_SetVertices>(vurdel::Corlib().invalidOperationException, c.outerMessage);
        // Links the chain by hand, since the two exceptions were raised separately.
        outer->innerException = inner;
        VurdelString* message = nullptr;
        VurdelString* stackTrace = nullptr;
        StackTraceUtility_ExtractStringFromExceptionInternal(outer, &message, &stackTrace);

        // The expected stacks are read from the exceptions themselves, so the test fixes their
        // order and the text between them but not their content.
        const std::string innerStack = Text(vurdel_exception_get_stack_trace(inner));
        const std::string outerStack = Text(vurdel_exception_get_stack_trace(outer));
        // Without these two checks, empty stacks could satisfy the comparison below and say
        // nothing about the order.
        ASSERT_NE(innerStack.find("get_vertices"), std::string::npos);
        ASSERT_NE(outerStack.find("SetVertices"), std::string::npos);
        // The message is that of the innermost exception, with its class name in front. The outer
        // message appears only in the rethrow line.
        EXPECT_EQ(Text(message), "System.ArgumentException: inner");
        EXPECT_EQ(Text(stackTrace), innerStack + "\n" + c.rethrow + outerStack + "\n") << c.outerMessage;
    }
}

TEST_F(StackTraceScripts, OnlyAnExceptionCanBeExtracted)
{
    VurdelString* message = nullptr;
    VurdelString* stackTrace = nullptr;
    const CaughtScriptingException none = CatchScriptingException([&] { StackTraceUtility_ExtractStringFromExceptionInternal(nullptr, &message, &stackTrace); });
    EXPECT_EQ(none.className, "System.ArgumentException");
    EXPECT_EQ(none.message, "An exception object is required");
    // A string is a managed object but not an exception, and it must get a different message from
    // the null case.
    VurdelObject* text = reinterpret_cast<VurdelObject*>(vurdel::NewString("no"));
    const CaughtScriptingException other = CatchScriptingException([&] { StackTraceUtility_ExtractStringFromExceptionInternal(text, &message, &stackTrace); });
    EXPECT_EQ(other.message, "The object is not an exception");
}

TEST_F(StackTraceScripts, ASystemFrameIsToldByItsPrefix)
{
    // The text may start with the type name itself or with the "at" of a stack line.
    EXPECT_TRUE(StackTraceUtility_IsSystemStacktraceType(reinterpret_cast<VurdelObject*>(vurdel::NewString("System.Array.Copy"))));
    EXPECT_TRUE(StackTraceUtility_IsSystemStacktraceType(reinterpret_cast<VurdelObject*>(vurdel::NewString("at Vurdel.Runtime.Invoke"))));
    EXPECT_FALSE(StackTraceUtility_IsSystemStacktraceType(reinterpret_cast<VurdelObject*>(vurdel::NewString("Game.Ship.Fire"))));
    // The parameter is a plain object that must be a string. Another class fails the cast, while
    // null gets through the cast and fails when it is used, hence the two different exceptions.
    EXPECT_EQ(CatchScriptingException([] { StackTraceUtility_IsSystemStacktraceType(vurdel::NewObject(vurdel::ClassOf<Mesh_t>())); }).className,
              "System.InvalidCastException");
    EXPECT_EQ(CatchScriptingException([] { StackTraceUtility_IsSystemStacktraceType(nullptr); }).className, "System.NullReferenceException");
}
}
