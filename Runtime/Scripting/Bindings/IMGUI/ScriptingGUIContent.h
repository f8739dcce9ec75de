#pragma once
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct GUIContent;

// A script GUIContent (fields m_Text, m_Image, m_Tooltip) as the GUI's
// native content: the texts copied to 16 bits, the image as its texture's
// instance ID (0 for none or a destroyed one). A null content logs the
// warning "GUIContent is null. Use GUIContent.none." and reads as empty, as
// does a field the class lacks. Main thread.
void GUIContentFromScripting(ScriptingObjectPtr managed, GUIContent& content);
