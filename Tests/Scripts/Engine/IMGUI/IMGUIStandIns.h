#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Input/GUI/InputEvent.h"

// What the stand-ins of the GUI's internal calls heard, one line per call
// ("ExitGUI", "DrawCursor 1 1 1 1"), and what they answer.
std::vector<std::string>& Heard();

struct GUIAnswers
{
    int32_t guiDepth = 1;
    float lineHeight = 0.0f;
    float flashSpeed = 0.5f;   // the platform's cursor blink period
    float flashOffset = 0.0f;
    float realtime = 0.0f;
    int32_t screenWidth = 1024;
    int32_t screenHeight = 768;
    VurdelObject* defaultSkin = nullptr;  // kept by the test
    int32_t hotControl = 0;
    int32_t keyboardControl = 0;
};
GUIAnswers& Answers();

// The stand-ins are registered once; each case starts with nothing heard
// and the default answers.
class IMGUIScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Kept alive through a strong handle until the case ends.
    template <typename T>
    T* Keep(T* object)
    {
        m_Kept.push_back(vurdel_gchandle_new(reinterpret_cast<VurdelObject*>(object), false));
        return object;
    }
    // The native event record behind a script event.
    static InputEvent& NativeEvent(VurdelObject* event);

private:
    std::vector<VurdelGCHandle> m_Kept;
};

inline std::string Text(VurdelString* string) { return string != nullptr ? vurdel::ToUTF8(string) : std::string("(null)"); }
