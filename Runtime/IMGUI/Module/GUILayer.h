#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

class GUIElement;

// The camera component that draws the registered GUI elements after its
// camera has rendered, and finds the element under a screen point.
class GUILayer : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(GUILayer, Behaviour)

public:
    explicit GUILayer(MemoryLabel label);
    ~GUILayer() override;

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The elements whose game object's layer is in the mask, smaller local z first.
    void RenderGUILayer(uint32_t cullingMask, const Rectf& cameraPixelRect);
    // The element of greatest local z under the screen position, or null.
    GUIElement* HitTest(const Vector2f& screenPosition);

    static void InitializeClass();
    static void CleanupClass();
};
