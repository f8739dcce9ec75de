/*
 * Gives the virtual input cases their own touch and hardware sources and their own input manager
 * in place of the process's. The constructor saves the manager's static state and swaps in the new
 * objects, and the destructor puts the saved state back, so axes and buttons made by one case do
 * not reach the next.
 */
#pragma once
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/VirtualInput/VirtualInputManager.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Makes a new managed string per call, so cases that look an axis up with a second Name of the
// same text rely on names matching by content.
inline VurdelString* Name(const char* text) { return vurdel::NewString(text); }

// Each case starts from a fresh pair of sources with the touch source
// active, and an input manager whose axes the case sets.
class VirtualInput : public GameScriptsTest
{
protected:
    VirtualInput() : input(*NewTestObject<InputManager>())
    {
        SetGameManager(kManagerSlotInputManager, &input);
        // Starts with no axes, so a case meets only those it adds.
        input.GetAxes().clear();
        VirtualInputManager_t::Statics& statics = KestuEngine::StaticsOf<VirtualInputManager_t>();
        original = statics;
        // The process's own sources stay alive while the case's stand in.
        keptTouch = vurdel_gchandle_new(original.touchSource, false);
        keptHardware = vurdel_gchandle_new(original.hardwareSource, false);
        statics.touchSource = NewSource<TouchInputSource_t>();
        statics.hardwareSource = NewSource<HardwareInputSource_t>();
        // Without this the manager would go on answering from the process's own source and not
        // from the new one.
        statics.activeSource = statics.touchSource;
    }
    ~VirtualInput() override
    {
        // Restored before the handles are freed, so the original sources stay reachable
        // throughout.
        KestuEngine::StaticsOf<VirtualInputManager_t>() = original;
        vurdel_gchandle_free(keptTouch);
        vurdel_gchandle_free(keptHardware);
        // The slot is emptied before the manager is destroyed, so no lookup can find it dead.
        SetGameManager(kManagerSlotInputManager, nullptr);
        Object::DestroyObjectImmediately(&input);
    }

    template <typename Source>
    static Source* NewSource()
    {
        auto* source = static_cast<Source*>(vurdel::NewObject(vurdel::ClassOf<Source>()));
        vurdel_runtime_object_init(source);
        return source;
    }

    InputManager& input;
    VirtualInputManager_t::Statics original{};
    VurdelGCHandle keptTouch{};
    VurdelGCHandle keptHardware{};
};

