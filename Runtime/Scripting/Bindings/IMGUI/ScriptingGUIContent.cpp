/*
 * Fills a native GUIContent from a script one by looking up its fields by name in the object's
 * class and reading the references at their offsets.
 */
#include "Runtime/Scripting/Bindings/IMGUI/ScriptingGUIContent.h"

#include <cstdint>

#include "Runtime/IMGUI/Module/GUIContent.h"
#include "Runtime/IMGUI/Module/GUIStyleDrawing.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// The offset counts from the start of the managed object, which must not be null here; only a
// missing field gives null.
ScriptingObjectPtr ReferenceField(ScriptingObjectPtr managed, const char* name)
{
    ScriptingFieldPtr field = ScriptingClassGetField(ScriptingObjectGetClass(managed), name);
    return field != nullptr ? ScriptingRefGet(reinterpret_cast<const uint8_t*>(managed) + ScriptingFieldGetOffset(field)) : nullptr;
}

UTF16String TextField(ScriptingObjectPtr managed, const char* name)
{
    // The cast is unchecked, so name must denote a string field.
    const core::string text = ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ReferenceField(managed, name)));
    return UTF16String(text.c_str());
}
}

void GUIContentFromScripting(ScriptingObjectPtr managed, GUIContent& content)
{
    if (managed == nullptr)
    {
        // Returns before the field reads, which need an object, and overwrites whatever content
        // held before.
        content = GUIContentOrEmpty(nullptr);
        return;
    }
    content.text = TextField(managed, "m_Text");
    content.tooltip = TextField(managed, "m_Tooltip");
    content.image = ScriptingObjectGetInstanceID(ReferenceField(managed, "m_Image"));
}
