#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The script image "Assembly - IMGUIBindingTests.dll": the script classes
// that hold the GUI's native records (event, style, style state: a native
// pointer first), the GUI content (m_Text, m_Image, m_Tooltip) and a skin
// script. Built on first use, after the engine's image.
struct IMGUIBindingTestImage
{
    ScriptingClassPtr event;
    ScriptingClassPtr style;
    ScriptingClassPtr styleState;
    ScriptingClassPtr content;
    ScriptingClassPtr skin;  // Game.Skin : ScriptableObject, with the styles box and label
};
const IMGUIBindingTestImage& GetIMGUIBindingTestImage();

// A new GUI content of the texts and no image.
ScriptingObjectPtr NewGUIContent(const char* text, const char* tooltip = "");
