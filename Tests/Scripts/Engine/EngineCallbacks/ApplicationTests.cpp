/*
 * Attaches script handlers to the Application events and fires those events through the entry
 * points the engine uses. Each handler appends a line to one shared list, so comparing the list
 * shows who was called, with which values and in which order. The base fixture empties the list
 * before each test, and this fixture resets the Application statics afterwards. The last test
 * starts further out, from the player's low memory notice and its frame loop.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/EngineCallbacks/EngineCallbackTest.h"

using namespace KestuEngine;

namespace application_tests
{
// Declared ahead because the handlers need it, while its body needs the fixture, and the fixture
// in turn names the handlers as template arguments.
std::vector<std::string>& Heard();

void ApplicationHandlers_LowMemory() { Heard().push_back("low memory"); }
void ApplicationHandlers_BeforeRender() { Heard().push_back("before render"); }
// The stack trace is ignored and the type is written as its number, so the text "hello" with type
// 3 becomes "main hello 3". The "main" and "threaded" prefixes tell the two log handlers apart in
// the shared list.
void ApplicationHandlers_Log(VurdelString* condition, VurdelString*, int32_t type)
{
    Heard().push_back("main " + vurdel::ToUTF8(condition) + " " + std::to_string(type));
}
void ApplicationHandlers_Threaded(VurdelString* condition, VurdelString*, int32_t type)
{
    Heard().push_back("threaded " + vurdel::ToUTF8(condition) + " " + std::to_string(type));
}

// Ties each script signature to its C++ function. Handler later refers to the method through that
// same function, so a handler used in a delegate needs a line here.
VURDEL_TYPE("KestuEngine.ApplicationTests.dll", "internal static class KestuEngine.Tests.ApplicationHandlers")
{
    VURDEL_METHOD("public static void LowMemory()", ApplicationHandlers_LowMemory);
    VURDEL_METHOD("public static void BeforeRender()", ApplicationHandlers_BeforeRender);
    VURDEL_METHOD("public static void Log(string condition, string stackTrace, LogType type)", ApplicationHandlers_Log);
    VURDEL_METHOD("public static void Threaded(string condition, string stackTrace, LogType type)", ApplicationHandlers_Threaded);
}

class ApplicationTest : public EngineCallbackTest
{
protected:
    // The statics hold the attached handlers. Without this reset a handler added by one test would
    // still be called in the next and add unexpected lines to the list.
    void TearDown() override { StaticsOf<Application_t>() = {}; }

    // The function is a template argument, so the method record is chosen at compile time. The
    // delegate's target is null because the handlers are static methods.
    template <auto Body>
    static VurdelObject* Handler(const char* namespaze, const char* delegateClass)
    {
        return vurdel::NewDelegate(EngineClass(namespaze, delegateClass), nullptr, vurdel::tMethodOf<Body>);
    }
    static VurdelObject* LogHandler() { return Handler<&ApplicationHandlers_Log>("KestuEngine", "Application/LogCallback"); }
    static VurdelObject* ThreadedHandler() { return Handler<&ApplicationHandlers_Threaded>("KestuEngine", "Application/LogCallback"); }
};

std::vector<std::string>& Heard() { return EngineCallbackTest::Seen(); }

TEST_F(ApplicationTest, MobileIsEightElevenEighteenToTwentyAndTwentyThree)
{
    // The false rows include 9, 10, 17, 21, 22 and 24, the direct neighbours of the true values. A
    // plain range check from 8 to 23 would fail on four of them.
    struct Case
    {
        int32_t platform;
        bool mobile;
    } cases[] = {{8, true},   {11, true},  {18, true},  {19, true},  {20, true},  {23, true}, {9, false},
                 {10, false}, {21, false}, {22, false}, {0, false},  {17, false}, {24, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Application_IsMobilePlatformNumber(c.platform), c.mobile) << c.platform;
    EXPECT_EQ(Application_get_platform(), 8);
    EXPECT_TRUE(Application_get_isMobilePlatform());
    EXPECT_TRUE(Application_get_isPlaying());
    EXPECT_FALSE(Application_get_isEditor());
}

TEST_F(ApplicationTest, TheLogCallbackCallsTheMainThreadHandlerOnlyWhenTheFlagSaysSo)
{
    VurdelString* text = vurdel::NewString("hello");
    Application_add_logMessageReceived(LogHandler());
    Application_add_logMessageReceivedThreaded(ThreadedHandler());
    // The last argument is the main thread flag. With false, the main handler stays silent
    // although it is attached, and the threaded one still hears the message.
    Application_CallLogCallback(text, nullptr, 2, false);
    EXPECT_EQ(Heard(), std::vector<std::string>{"threaded hello 2"});

    Heard().clear();
    Application_CallLogCallback(text, nullptr, 3, true);
    // The order matters here as well: the main thread handler is called before the threaded one.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"main hello 3", "threaded hello 3"}));

    Heard().clear();
    // Emptying the field directly leaves just the main handler attached, so the call has to get
    // past a missing threaded handler.
    StaticsOf<Application_t>().threadedLogHandler = nullptr;
    Application_CallLogCallback(text, nullptr, 0, true);
    EXPECT_EQ(Heard(), std::vector<std::string>{"main hello 0"});
}

TEST_F(ApplicationTest, RemovedOrMissingHandlersAreNotCalled)
{
    // No handler has been attached yet, so these three calls meet empty events and must return
    // without raising. A line from any of them would show up in the check at the end.
    Application_InvokeOnBeforeRender();
    Application_CallLowMemory();
    Application_CallLogCallback(vurdel::NewString("unheard"), nullptr, 3, true);
    VurdelObject* lowMemory = Handler<&ApplicationHandlers_LowMemory>("KestuEngine", "Application/LowMemoryCallback");
    Application_add_lowMemory(lowMemory);
    // Removing the same delegate that was just added leaves the event empty again, so the next
    // call has nobody to reach.
    Application_remove_lowMemory(lowMemory);
    Application_CallLowMemory();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ApplicationTest, TheEngineFindsTheEntryPointsAndClassesItNames)
{
    const CoreModuleScriptingClasses& classes = GetCoreModuleScriptingClasses();
    // Compares method pointers, so each table entry must be the very method bound to that C++
    // function and not just some method that was found.
    EXPECT_EQ(classes.application_CallLowMemory, vurdel::tMethodOf<&Application_CallLowMemory>);
    EXPECT_EQ(classes.application_CallLogCallback, vurdel::tMethodOf<&Application_CallLogCallback>);
    EXPECT_EQ(classes.application_InvokeOnBeforeRender, vurdel::tMethodOf<&Application_InvokeOnBeforeRender>);
    // These methods and the classes below are checked for presence alone; a null means that the
    // lookup by name failed.
    for (ScriptingMethodPtr method : {classes.cullingGroup_SendEvents, classes.native_CSSNodeMeasureInvoke, classes.attributeHelperEngine_CheckIsEditorScript,
                                      classes.attributeHelperEngine_GetDefaultExecutionOrderFor, classes.attributeHelperEngine_GetRequiredComponents,
                                      classes.attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion})
        EXPECT_NE(method, nullptr);
    for (ScriptingClassPtr klass : {classes.animationCurve, classes.asyncOperation, classes.assetBundleRequest, classes.assetBundleCreateRequest,
                                    classes.assemblyIsEditorAssembly, classes.contextMenu, classes.coroutine, classes.bounds, classes.color,
                                    classes.color32, classes.component, classes.behaviour, classes.defaultExecutionOrder, classes.keyframe,
                                    classes.readOnlyAttribute, classes.writeOnlyAttribute, classes.kestuEventBase})
        EXPECT_NE(klass, nullptr);
}

TEST_F(ApplicationTest, ThePlayersLowMemoryWarningAndFrameReachTheScriptsHandlersOnce)
{
    Application_add_lowMemory(Handler<&ApplicationHandlers_LowMemory>("KestuEngine", "Application/LowMemoryCallback"));
    Application_add_onBeforeRender(Handler<&ApplicationHandlers_BeforeRender>("KestuEngine.Events", "KestuEventCallback"));
    NotifyLowMemory();
    // Comparing with a one-element list also proves that the handler ran once; a second call would
    // add a second line.
    EXPECT_EQ(Heard(), std::vector<std::string>{"low memory"});

    Heard().clear();
    // A copy of the whole callback table, which other tests share. Registering the core steps
    // overwrites entries in it, so the copy is written back before the result is checked.
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    RegisterCorePlayerLoopCallbacks();
    // The frame's before-render step, which runs the hook the core steps filled.
    GetPlayerLoopCallbacks()[kPlayerLoopBeforeRenderHooks]();
    GetPlayerLoopCallbacks() = saved;
    EXPECT_EQ(Heard(), std::vector<std::string>{"before render"});
}
}
