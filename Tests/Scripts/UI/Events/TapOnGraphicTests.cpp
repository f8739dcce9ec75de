/*
 * Plays one tap through real canvas raycasting and checks the pointer calls that reach a receiver
 * on the graphic. The test builds a canvas with a graphic, puts the event system and its module on
 * one object and points the module at the scripted input source. Each frame then takes its touches
 * as an argument and returns just the pointer lines of the journal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Tests/Scripts/UI/Events/InputModuleTest.h"
#include "Tests/Scripts/UI/Events/RaycastWorldTest.h"
#include "Tests/Scripts/UI/Events/ScriptedInputSource.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;
using Journal = std::vector<std::string>;

namespace
{
// The whole road of a tap: the standalone module reads the finger, the
// event system raycasts through a canvas's graphic raycaster, and the
// receiver on the graphic hears the press, the release and the click.
class TapOnGraphic : public RaycastWorldTest
{
protected:
    // The journal is cleared before the frame runs, so the result covers this frame alone. Lines
    // without "Pointer" in them are dropped.
    Journal Frame(const std::vector<Touch_t>& touches)
    {
        ScriptedInput().touches = touches;
        ReceiverJournal().clear();
        RunFrame();
        UpdateCanvases();
        Journal pointer;
        for (const std::string& line : ReceiverJournal())
            if (line.find("Pointer") != std::string::npos)
                pointer.push_back(line);
        return pointer;
    }
};

TEST_F(TapOnGraphic, ATapOnTheCentreOfAGraphicPressesReleasesAndClicksItOnce)
{
    ::UI::Canvas& canvas = MakeCanvas("overlay", ::UI::kRenderModeScreenOverlay);
    AddGraphicRaycaster(canvas);
    // The screen's centre (400, 300) is the canvas's origin.
    KestuEngine::UI::Graphic_t* graphic = AddGraphic(canvas, 0, 0, 120, 60);
    // The receiver has to sit on the native game object, which is reached from the script graphic
    // through its native component.
    GameObject& target = static_cast<Kestu::Component*>(Object_GetNativePtr(graphic))->GetGameObject();
    AddReceiver(target, "PressReceiver");
    AddReceiver(target, "ClickReceiver");

    GameObject& holder = MakeGameObject("event system");
    AddScript<EventSystem_t>(holder, EventSystemClass());
    auto* module = AddScript<StandaloneInputModule_t>(holder, StandaloneInputModuleClass());
    // The scripted source is declared in the same image as the stub raycaster, so that class leads
    // to the image.
    VurdelClass* sourceClass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "ScriptedSource");
    module->m_SourceOverride = AddScript<InputSource_t>(holder, sourceClass);
    UpdateCanvases();

    // A frame without touches comes first so that the module is already active when the finger
    // lands.
    EXPECT_EQ(Frame({}), Journal{}) << "the activation frame";
    EXPECT_EQ(Frame({MakeTouch(0, 400, 300, kBegan)}), (Journal{"graphic:HandlePointerPressed"}));
    // A resting finger must not repeat the press.
    EXPECT_EQ(Frame({MakeTouch(0, 400, 300, kStationary)}), Journal{});
    EXPECT_EQ(Frame({MakeTouch(0, 400, 300, kEnded)}), (Journal{"graphic:HandlePointerReleased", "graphic:HandlePointerClicked"}));
    EXPECT_EQ(Frame({}), Journal{});
}
}
