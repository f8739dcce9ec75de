#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/InstanceID.h"

class Object;

// What a screen-space GUI element offers the GUI layers. The element is a
// component; the registry below lists it by instance ID.
class GUIElement
{
public:
    virtual ~GUIElement() = default;
    // Draws into the camera's pixel rect; may change the world matrix it is
    // handed, which the next element then gets.
    virtual void RenderGUIElement(const Rectf& cameraPixelRect, Matrix4x4f& worldMatrix) = 0;
    // The element's rectangle in screen pixels for the camera's pixel rect.
    virtual Rectf GetScreenRect(const Rectf& cameraPixelRect) = 0;
    virtual Object& GetElementObject() = 0;
};

// The GUI elements, by ascending instance ID. Additions and removals wait in
// order until the next layer draw applies them. Main thread.
void AddGUIElement(InstanceID element);
void RemoveGUIElement(InstanceID element);
// The pending changes applied; the listed elements in set order.
const dynamic_array<InstanceID>& GetGUIElements();
