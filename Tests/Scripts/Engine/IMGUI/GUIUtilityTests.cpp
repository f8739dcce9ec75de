#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIScriptTest.h"

using namespace KestuEngine;

namespace
{
struct DerivedExit_t : GUIExitException_t
{
};
struct TargetedPanel_t : VurdelObject
{
};
void TargetedPanel_OnGUI(TargetedPanel_t*) {}
void TargetedPanel_Other(TargetedPanel_t*) {}
}

VURDEL_CLASS(DerivedExit_t, "KestuEngine.IMGUIScriptTests.dll", "public class KestuEngine.Tests.DerivedExit : GUIExitException") {}
VURDEL_CLASS(TargetedPanel_t, "KestuEngine.IMGUIScriptTests.dll", "public class KestuEngine.Tests.TargetedPanel")
{
    VURDEL_METHOD("[GUITarget(6)] private void OnGUI()", TargetedPanel_OnGUI);
    VURDEL_METHOD("[Obsolete(\"not a target\")] public void Other()", TargetedPanel_Other);
}

namespace
{
using ScriptGUIUtility = IMGUIScriptTest;

VurdelException* NewException(VurdelClass* klass, VurdelException* inner = nullptr)
{
    auto* exception = static_cast<VurdelException*>(vurdel::NewObject(klass));
    exception->innerException = inner;
    return exception;
}

TEST_F(ScriptGUIUtility, TheExitExceptionIsRecognisedThroughInvocationWrappersOnlyAsItsOwnClass)
{
    VurdelClass* wrapper = vurdel::Corlib().targetInvocationException;
    VurdelClass* exit = vurdel::ClassOf<GUIExitException_t>();
    const struct
    {
        const char* what;
        VurdelException* exception;
        bool recognised;
    } cases[] = {
        {"the exit exception", NewException(exit), true},
        {"inside two wrappers", NewException(wrapper, NewException(wrapper, NewException(exit))), true},
        {"a wrapper without inner exception", NewException(wrapper), false},
        {"a subclass", NewException(vurdel::ClassOf<DerivedExit_t>()), false},
        {"another exception holding it", NewException(vurdel::Corlib().invalidOperationException, NewException(exit)), false},
        {"no exception", nullptr, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GUIUtility_IsGUIExitException(c.exception), c.recognised) << c.what;
        EXPECT_EQ(GUIUtility_EndGUIFromException(c.exception), c.recognised) << c.what;
    }
}

TEST_F(ScriptGUIUtility, DisplayTargetsComeFromTheMethodsOwnAttribute)
{
    VurdelReflectionType* panel = TypeObject(vurdel::ClassOf<TargetedPanel_t>());
    const struct
    {
        const char* method;
        int32_t value;
    } cases[] = {{"OnGUI", 6}, {"Other", -1}, {"Missing", -1}};
    for (const auto& c : cases)
    {
        int32_t value = 0;
        const CaughtScriptingException caught =
            CatchScriptingException([&] { value = GUITargetAttribute_GetGUITargetAttrValue(panel, String(c.method)); });
        EXPECT_FALSE(caught.Raised()) << c.method << ": " << caught.className << " " << caught.message;
        EXPECT_EQ(value, c.value) << c.method;
    }
}

TEST_F(ScriptGUIUtility, WithoutHandlersEventsAndContainerExceptionsAreNotTaken)
{
    EXPECT_FALSE(GUIUtility_ProcessEvent(1, nullptr));
    EXPECT_FALSE(GUIUtility_EndContainerGUIFromException(NewException(vurdel::ClassOf<GUIExitException_t>())));
    GUIUtility_TakeCapture();
    GUIUtility_RemoveCapture();
}

TEST_F(ScriptGUIUtility, TheSkinIsOnlyReachableInsideAGUICallback)
{
    const CaughtScriptingException outside = CatchScriptingException([] { GUI_get_skin(); });
    EXPECT_EQ(outside.className, "System.ArgumentException");
    EXPECT_EQ(CatchScriptingException([] { GUI_set_skin(nullptr); }).className, "System.ArgumentException");
}
}
