/*
 * Follows a GUI callback from BeginGUI to EndGUI and checks what each end leaves behind: the
 * current skin, the layout cache, the temporary contents and the calls noted in Heard. It also
 * covers the exception that leaves a GUI early and the lookup of the GUI target attribute. The
 * fixture supplies a default skin and makes its own event current, so a test steers the frame by
 * writing to that event.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUIEvent.h"
#include "Scripts/Engine/IMGUI/GUIFrame.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/IMGUIScriptSupport.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Scripts/Engine/IMGUI/IMGUIStandIns.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
struct FrameTestImage
{
    VurdelClass* leaveEarly;  // derives from GUIExitException
    VurdelClass* panel;       // OnGUI without attribute
};

const FrameTestImage& TestImage()
{
    // Built by the first test that asks and kept for the rest of the run, so the class pointers
    // stay the same between tests.
    static const FrameTestImage image = [] {
        vurdel::ImageBuilder builder("Assembly - GUIFrameTests.dll", "KestuEngine");
        builder.Class("public class Game.LeaveEarly : GUIExitException");
        builder.Class("public class Game.Panel : VurdelBehaviour");
        VurdelImage* built = BuildTestImageOrAbort(builder, "the GUI frame test image");
        return FrameTestImage{vurdel_class_from_name(built, "Game", "LeaveEarly"), vurdel_class_from_name(built, "Game", "Panel")};
    }();
    return image;
}

class FrameScripts : public IMGUIScriptTest
{
protected:
    void SetUp() override
    {
        IMGUIScriptTest::SetUp();
        m_DefaultSkin = Keep(GUISkin_New());
        // BeginGUI and the skin getter are expected to hand out this object, so it must be in
        // place before a test calls them.
        Answers().defaultSkin = m_DefaultSkin;
        m_Event = Keep(static_cast<Event_t*>(vurdel::NewObject(vurdel::ClassOf<Event_t>())));
        Event_ctor(m_Event);
        // Set directly, without a delivery, so that the code under test finds m_Event as the
        // current event.
        StaticsOf<Event_t>().s_Current = m_Event;
    }
    void TearDown() override
    {
        // Done before the record is released, so the static never refers to an event whose record
        // is gone.
        StaticsOf<Event_t>().s_Current = nullptr;
        vurdel::Invoke(LibraryMethod(vurdel::ClassOf<Event_t>(), "Cleanup", 0), m_Event, nullptr);
        IMGUIScriptTest::TearDown();
    }
    // Builds the exception that reflection puts around one thrown by an invoked method. The inner
    // exception may be null, which one test uses as an empty wrapper.
    VurdelException* Wrapped(VurdelException* inner)
    {
        VurdelException* wrapper = vurdel::NewException(vurdel::Corlib().targetInvocationException, "wrapper");
        wrapper->innerException = inner;
        return wrapper;
    }

    GUISkin_t* m_DefaultSkin = nullptr;
    Event_t* m_Event = nullptr;
};

TEST_F(FrameScripts, TheExitExceptionIsRecognisedThroughWrappersButNotItsSubclassesOrAnEmptyWrapper)
{
    VurdelException* exit = vurdel::NewException(EngineTypeClass("GUIExitException"), "leave");
    // Two wrappers deep, so looking at just the first inner exception would not be enough.
    EXPECT_TRUE(GUIUtility_IsGUIExitException(Wrapped(Wrapped(exit))));
    EXPECT_TRUE(GUIUtility_IsGUIExitException(exit));
    EXPECT_FALSE(GUIUtility_IsGUIExitException(Wrapped(nullptr)));
    // LeaveEarly derives from the exit exception and is still refused: the class has to match
    // exactly.
    EXPECT_FALSE(GUIUtility_IsGUIExitException(Wrapped(vurdel::NewException(TestImage().leaveEarly, "subclass"))));
    EXPECT_FALSE(GUIUtility_IsGUIExitException(nullptr));
    // Cleared so that the list shows only what EndGUIFromException does, which is a single
    // "ExitGUI".
    Heard().clear();
    EXPECT_TRUE(GUIUtility_EndGUIFromException(Wrapped(exit)));
    EXPECT_EQ(Heard(), std::vector<std::string>{"ExitGUI"});
}

TEST_F(FrameScripts, EndGUIWithoutLayoutTypeRunsNoLayoutButRestoresTheOwnersCacheAndTemporaries)
{
    NativeEvent(m_Event).type = kGUIEventLayout;
    GUIUtility_BeginGUI(0, 77, 1);
    // Read after BeginGUI has selected the owner's cache. The pointer is kept to check later that
    // the same root has come back.
    GUILayoutContainer_t* ownerRoot = GUILayoutUtility_get_current()->m_Root;
    // All four sizes are 10, so the width becomes 10 once a layout runs and stays 0 until then.
    // That makes the width a marker for whether EndGUI did a layout.
    GUILayoutNode_t* child = Keep(GUILayoutNode_New(10, 10, 10, 10, nullptr));
    GUILayoutContainer_Add(ownerRoot, child);
    // Switches to another cache in the middle of the callback, so EndGUI has something to undo.
    GUILayoutUtility_SelectCache(5, true);
    GUIContent_TempText(vurdel::NewString("kept until the end"));
    Heard().clear();
    GUIUtility_EndGUI(0);
    EXPECT_EQ(GUILayoutUtility_get_current()->m_Root, ownerRoot);
    // Layout type 0 skips the layout, so the width is still 0 even though the current event is a
    // layout event.
    EXPECT_EQ(child->rect.width, 0.0f);
    EXPECT_EQ(StaticsOf<GUIContent_t>().s_Text->m_Text, nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{"ExitGUI"});
    // Layout type 1 does run the layout on the restored root, and the child gets its width of 10.
    GUIUtility_EndGUI(1);
    EXPECT_EQ(child->rect.width, 10.0f);
}

TEST_F(FrameScripts, BeginGUIMakesTheDefaultSkinCurrentAndClearsChanged)
{
    GUIUtility_BeginGUI(3, 1, 0);
    EXPECT_EQ(GUI_get_skin(), m_DefaultSkin);
    EXPECT_EQ(StaticsOf<GUISkin_t>().s_Current, m_DefaultSkin);
    // The 3 is the first argument of BeginGUI, passed on when the default skin is fetched;
    // "changed 0" is the reset of the changed flag.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"DefaultSkin 3", "changed 0"}));
}

TEST_F(FrameScripts, ADestroyedSkinSetAsTheSkinMakesTheDefaultSkinCurrent)
{
    GUISkin_t* dead = Keep(GUISkin_New());
    // The managed object still exists and is not null; only its native pointer is gone.
    // GUI_set_skin therefore has to check more than the reference to fall back to the default
    // skin.
    dead->m_NativePtr = nullptr;
    GUI_set_skin(dead);
    EXPECT_EQ(GUI_get_skin(), m_DefaultSkin);
}

TEST_F(FrameScripts, TheSkinOutsideAGUICallbackRaisesAnArgumentException)
{
    // A depth of 0 means that no GUI callback is running.
    Answers().guiDepth = 0;
    try
    {
        GUI_get_skin();
        // Reached only when nothing was raised; without it the test would pass in that case.
        ADD_FAILURE() << "no exception";
    }
    catch (const VurdelManagedException& raised)
    {
        EXPECT_EQ(raised.GetException()->klass, vurdel::Corlib().argumentException);
    }
}

TEST_F(FrameScripts, TheTargetAttributeValueIsMinusOneWithoutTheAttributeOrTheMethod)
{
    VurdelReflectionType* panel = TypeObject(TestImage().panel);
    // A missing value is reported as -1, not as an exception.
    EXPECT_EQ(GUITargetAttribute_GetGUITargetAttrValue(panel, vurdel::NewString("OnGUI")), -1);
    EXPECT_EQ(GUITargetAttribute_GetGUITargetAttrValue(TypeObject(vurdel::ClassOf<GUIStyle_t>()), vurdel::NewString("ToString")), -1);
}
}
