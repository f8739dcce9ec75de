#pragma once
#include <string>
#include <vector>

#include "Scripts/UI/Events/EventSystem.h"
#include "Scripts/UI/Events/PointerInputModuleBase.h"
#include "Tests/Scripts/UI/Events/ScriptedInputSource.h"
#include "Tests/Scripts/UI/Events/TestReceivers.h"
#include "Tests/Scripts/UI/Events/UIEventsTest.h"

// The touch phases the timelines use.
inline constexpr int32_t kBegan = 0;
inline constexpr int32_t kMoved = 1;
inline constexpr int32_t kStationary = 2;
inline constexpr int32_t kEnded = 3;

// An event system with one input module of the class on "system", reading
// the scripted source, and a screen of a panel (0..200 square) holding a
// button (10..60) and another child (100..150, both 10..60 high) that the
// stub raycasters hit, the children above the panel. The module is forced
// active and has had its activation frame.
class InputModuleTest : public UIEventsTest
{
protected:
    using Journal = std::vector<std::string>;

    void SetUpModule(VurdelClass* moduleClass);
    // One frame of the given length with the scripted state as it is; the
    // journal of that frame. The one-frame fields of the state (went down,
    // went up, buttons down) are cleared after it.
    Journal Frame(double seconds = 0.02);
    // A frame with this one touch of finger 0.
    Journal TouchFrame(float x, float y, int32_t phase, double seconds = 0.02);
    // The frame's journal lines that contain the text.
    static Journal Containing(const Journal& journal, const std::string& text);

    KestuEngine::EventSystems::PointerEventRecord_t* Record(int32_t key);

    GameObject& holder = MakeGameObject("system");
    GameObject& panel = MakeGameObject("panel");
    GameObject& button = MakeGameObject("button", &panel);
    GameObject& other = MakeGameObject("other", &panel);
    KestuEngine::EventSystems::EventSystem_t* system = nullptr;
    KestuEngine::EventSystems::PointerInputModuleBase_t* module = nullptr;
};
