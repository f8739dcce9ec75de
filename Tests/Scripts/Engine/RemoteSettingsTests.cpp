/*
 * Raises the RemoteSettings.Updated event and checks which handlers run, in what order, and what
 * happens when one throws. Two static handlers write their names to a shared list; Handler wraps
 * one of them in an UpdatedEventHandler delegate, and CallByName fires the event through a lookup
 * by image, namespace, class and method name. The engine image has to be registered as loaded
 * before that lookup can work.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Scripts/Engine/RemoteSettings.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"
#include "Tests/Support/CapturedLog.h"

using namespace KestuEngine;

namespace
{
std::vector<std::string>& HandlerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}
void RemoteSettingsHandlers_Reload() { HandlerCalls().push_back("reload"); }
void RemoteSettingsHandlers_Fail()
{
    // Recorded before the raise, so the test can see that the handler did run.
    HandlerCalls().push_back("fail");
    vurdel::RaiseInvalidOperation("reload failed");
}
}

VURDEL_TYPE("KestuEngine.RemoteSettingsTests.dll", "internal static class KestuEngine.Tests.RemoteSettingsHandlers")
{
    VURDEL_METHOD("public static void Reload()", RemoteSettingsHandlers_Reload);
    VURDEL_METHOD("public static void Fail()", RemoteSettingsHandlers_Fail);
}

namespace
{
class RemoteSettingsClass : public ScriptEngineTest
{
protected:
    // The connect client finds the class by name among the loaded images.
    static void SetUpTestSuite()
    {
        // The base set-up goes first, since the lines below open the engine assembly from the
        // current domain.
        ScriptEngineTest::SetUpTestSuite();
        dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
        images.push_back(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll")));
        SetLoadedScriptingImages(images);
    }
    void SetUp() override { HandlerCalls().clear(); }
    // The event is a static field that outlives the test, and a handler left on it would run in
    // the next one.
    void TearDown() override { StaticsOf<RemoteSettings_t>().Updated = nullptr; }

    template <auto Body>
    static VurdelObject* Handler()
    {
        const VurdelClass* settings = vurdel::ClassOf<RemoteSettings_t>();
        // The delegate type is nested in RemoteSettings, so it is found by walking that class's
        // nested types.
        for (uint32_t i = 0; i < settings->nestedTypeCount; ++i)
        {
            if (std::string(settings->nestedTypes[i]->name) == "UpdatedEventHandler")
                return vurdel::NewDelegate(settings->nestedTypes[i], nullptr, vurdel::tMethodOf<Body>);
        }
        ADD_FAILURE() << "RemoteSettings declares no UpdatedEventHandler";
        return nullptr;
    }
    // As the connect client calls it: by name, without arguments.
    static ScriptingExceptionPtr CallByName()
    {
        ScriptMethodCall call;
        call.InitStaticByNames("KestuEngine.dll", "KestuEngine", "RemoteSettings", "CallOnUpdate");
        ScriptingExceptionPtr exception = nullptr;
        call.Invoke(&exception);
        return exception;
    }
};

TEST_F(RemoteSettingsClass, CallOnUpdateRaisesUpdatedInTheOrderCombined)
{
    // With no handler attached the event is null, and the call must simply do nothing.
    CallByName();
    EXPECT_TRUE(HandlerCalls().empty());

    VurdelObject* reload = Handler<&RemoteSettingsHandlers_Reload>();
    RemoteSettings_add_Updated(reload);
    // Adding the same delegate twice keeps both entries, so one raise calls it twice. The single
    // remove further down takes off one entry and leaves the other.
    RemoteSettings_add_Updated(reload);
    CallByName();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"reload", "reload"}));

    HandlerCalls().clear();
    RemoteSettings_remove_Updated(reload);
    RemoteSettings_CallOnUpdate();
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"reload"}));
}

TEST_F(RemoteSettingsClass, AHandlerThatThrowsStopsTheRestAndTheCallReportsIt)
{
    // The failing handler goes first: "reload" missing from the list then proves that the
    // exception ended the chain.
    RemoteSettings_add_Updated(Handler<&RemoteSettingsHandlers_Fail>());
    RemoteSettings_add_Updated(Handler<&RemoteSettingsHandlers_Reload>());
    CapturedLog log;
    EXPECT_NE(CallByName(), nullptr);
    EXPECT_EQ(HandlerCalls(), (std::vector<std::string>{"fail"}));
}
} // namespace
