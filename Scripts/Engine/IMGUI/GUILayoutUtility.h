#pragma once
#include <cstdint>

#include "Scripts/Engine/IMGUI/GUILayoutNodes.h"

// One layout tree per GUI owner and one per window: a fresh tree in every
// layout pass, kept for the later events of the frame, and the four passes
// run over the tree, the window trees and the free-standing containers.
namespace KestuEngine
{
struct GUILayoutCache_t : VurdelObject
{
    GUILayoutContainer_t* m_Root;
    VurdelList* m_Stack;  // List<GUILayoutContainer>: the open containers, the root first
    GUILayoutContainer_t* m_FreeContainers;
};

struct GUILayoutUtility_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* s_LayoutCaches;  // Dictionary<int, GUILayoutCache> by owner instance ID
        VurdelObject* s_WindowCaches;  // Dictionary<int, GUILayoutCache> by window ID
        GUILayoutCache_t* s_Current;
        GUIStyle_t* s_SpacerStyle;
    };
};

GUILayoutCache_t* GUILayoutUtility_SelectCache(int32_t id, bool isWindow);
void GUILayoutUtility_BeginLayout(int32_t instanceID);
void GUILayoutUtility_BeginWindowLayout(int32_t windowID, GUIStyle_t* style, VurdelArray* options);
void GUILayoutUtility_RunLayout();
void GUILayoutUtility_LayoutToScreen();
void GUILayoutUtility_LayoutFreeContainers(GUILayoutContainer_t* holder);
void GUILayoutUtility_LayoutFreeContainer(GUILayoutContainer_t* container);
GUILayoutCache_t* GUILayoutUtility_get_current();
}
