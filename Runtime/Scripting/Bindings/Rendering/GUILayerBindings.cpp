/*
 * Hit-tests a GUI layer at a screen position and returns the wrapper of the element found, or
 * null.
 */
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/IMGUI/Module/GUIElement.h"
#include "Runtime/IMGUI/Module/GUILayer.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

ScriptingObjectPtr GUILayerBindings::INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition)
{
    // Only x and y take part in the test; z is dropped.
    GUIElement* element = ScriptingObjectToNativeOrThrow<GUILayer>(&self)->HitTest(Vector2f(screenPosition->x, screenPosition->y));
    // The null test must come first, since GetElementObject() is called on the element.
    return element != nullptr ? GetOrCreateScriptingWrapper(&element->GetElementObject()) : nullptr;
}
