/*
 * Builds the scene the input module tests run on and steps it a frame at a time. SetUpModule has
 * to run first, since it fills in the system and module pointers. Frame empties the shared
 * receiver journal, runs the engine and returns what was written, so a test compares that frame's
 * events alone.
 */
#include "Tests/Scripts/UI/Events/InputModuleTest.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Scripts/UI/Events/InputSource.h"
#include "Scripts/UI/Events/StandaloneInputModule.h"
#include "Scripts/UI/Events/TouchInputModule.h"

using namespace KestuEngine;
using namespace KestuEngine::EventSystems;

void InputModuleTest::SetUpModule(VurdelClass* moduleClass)
{
    system = static_cast<EventSystem_t*>(AddScriptComponent(holder, EventSystemClass()));
    module = static_cast<PointerInputModuleBase_t*>(AddScriptComponent(holder, moduleClass));
    VurdelClass* sourceClass = vurdel_class_from_name(vurdel_class_get_image(StubRaycasterClass()), "Tests", "ScriptedSource");
    module->m_SourceOverride = static_cast<InputSource_t*>(AddScriptComponent(holder, sourceClass));
    // m_ForceActivation is set on the concrete type, so the base pointer is cast by way of
    // VurdelObject to the type that fits moduleClass. Whatever is not the standalone class is
    // taken to be the touch module.
    if (moduleClass == StandaloneInputModuleClass())
        static_cast<StandaloneInputModule_t*>(static_cast<VurdelObject*>(module))->m_ForceActivation = true;
    else
        static_cast<TouchInputModule_t*>(static_cast<VurdelObject*>(module))->m_ForceActivation = true;
    AddHitArea(Managed(panel), Rect_t{0, 0, 200, 200}, 0);
    AddHitArea(Managed(button), Rect_t{10, 10, 50, 50}, 1);
    AddHitArea(Managed(other), Rect_t{100, 10, 50, 50}, 1);
    Frame();
}

InputModuleTest::Journal InputModuleTest::Frame(double seconds)
{
    ReceiverJournal().clear();
    RunFrame(seconds);
    ScriptedInputState& state = ScriptedInput();
    for (int i = 0; i < 3; ++i)
        state.wentDown[i] = state.wentUp[i] = false;
    state.buttonsDown.clear();
    return ReceiverJournal();
}

InputModuleTest::Journal InputModuleTest::TouchFrame(float x, float y, int32_t phase, double seconds)
{
    ScriptedInput().touches = {MakeTouch(0, x, y, phase)};
    Journal journal = Frame(seconds);
    // Frame leaves the touches in place, so without this the finger would still be reported in a
    // later plain Frame call.
    ScriptedInput().touches.clear();
    return journal;
}

InputModuleTest::Journal InputModuleTest::Containing(const Journal& journal, const std::string& text)
{
    Journal found;
    for (const std::string& line : journal)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

PointerEventRecord_t* InputModuleTest::Record(int32_t key) { return PointerInputModuleBase_PeekRecord(module, key); }
