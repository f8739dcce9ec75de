#pragma once
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Tests/Runtime/IMGUI/Module/GUITestWorld.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingTestImage.h"

// Loads the binding test image before the scripted world reads the images.
struct IMGUIBindingImageLoaded
{
    IMGUIBindingImageLoaded() { GetIMGUIBindingTestImage(); }
};

// The GUI module over the scripted world, with script events and styles
// made through their Init calls and freed after the case, and the built-in
// resources emptied again.
class IMGUIBindingsTest : private IMGUIBindingImageLoaded, public GUITest
{
protected:
    void TearDown() override;

    ScriptingObjectPtr NewEvent(int32_t display);
    ScriptingObjectPtr NewStyle();
    ScriptingObjectPtr NewStyleState();
    static InputEvent& NativeEvent(ScriptingObjectPtr event);
    static GUIStyle& NativeStyle(ScriptingObjectPtr style);
    // The built-in resources in place with the skin at its row, a Game.Skin
    // object with its managed object; answers that object.
    ScriptingObjectPtr MakeBuiltinSkin();

private:
    std::vector<ScriptingObjectPtr> m_Events;
    std::vector<ScriptingObjectPtr> m_Styles;
    std::vector<ScriptingObjectPtr> m_States;
    InstanceID m_Skin = kInstanceIDNone;
};
