#pragma once
#include <string>

#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Tests/Scripts/Engine/ScriptEngineTest.h"

// The engine's internal calls and the GUI's per-display states, made for
// each case and dropped after it.
class IMGUIScriptTest : public ScriptEngineTest
{
protected:
    void SetUp() override { CreateGUIStates(); }
    void TearDown() override { DestroyGUIStates(); }
};

inline VurdelString* String(const char* text) { return vurdel_string_new_wrapper(text); }
