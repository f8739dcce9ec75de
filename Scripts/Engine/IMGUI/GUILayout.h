#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/ScriptValueTypes.h"

// Automatic layout: nodes with size limits and stretch weights, containers
// that stack their children vertically or side by side, the scroll container
// whose content may outgrow its view, and the utility that keeps one tree
// per GUI owner and window and runs the four passes over it (widths
// measured bottom-up, handed out top-down, then the same for heights).
// Margins and paddings are integers, sizes floats. Main thread.
namespace KestuEngine
{
// GUILayoutParam kinds.
enum GUILayoutParamKind : int32_t
{
    kLayoutFixedWidth = 0,
    kLayoutFixedHeight = 1,
    kLayoutMinWidth = 2,
    kLayoutMaxWidth = 3,
    kLayoutMinHeight = 4,
    kLayoutMaxHeight = 5,
    kLayoutStretchWidth = 6,
    kLayoutStretchHeight = 7,
    kLayoutSpacing = 13,
};

struct GUILayoutParam_t : VurdelObject
{
    int32_t type;
    vurdel::Ref<VurdelObject> value;  // a boxed float or int32, by kind
};

struct GUILayoutNode_t : VurdelObject
{
    struct Statics
    {
        int32_t s_Indent;
    };
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect_t rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    vurdel::Ref<GUIStyle_t> m_Style;
};

struct GUILayoutContainer_t : GUILayoutNode_t
{
    vurdel::Ref<VurdelList> children;  // List<GUILayoutNode>
    bool vertical;
    bool resetOrigin;
    float spacing;
    bool windowed;
    int32_t windowID;
    int32_t nextChild;
    int32_t childStretchX;
    int32_t childStretchY;
    bool m_PadHorizontally;
    bool m_PadVertically;
    float m_ChildrenMinWidth;
    float m_ChildrenMaxWidth;
    float m_ChildrenMinHeight;
    float m_ChildrenMaxHeight;
    vurdel::Ref<RectOffset_t> m_OuterMargin;
};

struct GUIScrollContainer_t : GUILayoutContainer_t
{
    float m_ContentMinWidth;
    float m_ContentMaxWidth;
    float m_ContentMinHeight;
    float m_ContentMaxHeight;
    float m_ClientWidth;
    float m_ClientHeight;
    bool m_ScrollsHorizontally;
    bool m_ScrollsVertically;
    bool m_ShowsHorizontalBar;
    bool m_ShowsVerticalBar;
    vurdel::Ref<GUIStyle_t> m_HorizontalBarStyle;
    vurdel::Ref<GUIStyle_t> m_VerticalBarStyle;
};

struct GUILayoutCache_t : VurdelObject
{
    vurdel::Ref<GUILayoutContainer_t> m_Root;
    vurdel::Ref<VurdelStack> m_Stack;  // Stack<GUILayoutContainer>
    vurdel::Ref<GUILayoutContainer_t> m_FreeContainers;
};

struct GUIAutoLayout_t : VurdelObject
{
};

struct GUILayoutUtility_t : VurdelObject
{
    struct Statics
    {
        VurdelDictionary* s_LayoutCaches;  // Dictionary<int, GUILayoutCache>
        VurdelDictionary* s_WindowCaches;
        GUILayoutCache_t* s_Current;
        GUIStyle_t* s_SpacerStyle;
    };
};

GUILayoutParam_t* GUIAutoLayout_Width(float width);
GUILayoutParam_t* GUIAutoLayout_Height(float height);
GUILayoutParam_t* GUILayoutParam_New(int32_t type, VurdelObject* value);

GUILayoutNode_t* GUILayoutNode_New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style);
GUIStyle_t* GUILayoutNode_get_style(GUILayoutNode_t* self);
void GUILayoutNode_set_style(GUILayoutNode_t* self, GUIStyle_t* value);
// The virtual passes, dispatched through the node's class.
RectOffset_t* GUILayoutNode_GetMarginVirtual(GUILayoutNode_t* node);
void GUILayoutNode_MeasureWidthVirtual(GUILayoutNode_t* node);
void GUILayoutNode_MeasureHeightVirtual(GUILayoutNode_t* node);
void GUILayoutNode_ArrangeHorizontallyVirtual(GUILayoutNode_t* node, float x, float width);
void GUILayoutNode_ArrangeVerticallyVirtual(GUILayoutNode_t* node, float y, float height);
void GUILayoutNode_ApplyParamsVirtual(GUILayoutNode_t* node, VurdelArray* params);

GUILayoutContainer_t* GUILayoutContainer_New();
void GUILayoutContainer_Add(GUILayoutContainer_t* self, GUILayoutNode_t* node);
void GUILayoutContainer_RewindChildrenOf(GUILayoutContainer_t* self);
// The container's own constructor and passes, for the scroll container's
// overrides to run under their own.
void GUILayoutContainer_Construct(GUILayoutContainer_t* self);
void GUILayoutContainer_OwnMeasureWidth(GUILayoutContainer_t* self);
void GUILayoutContainer_OwnMeasureHeight(GUILayoutContainer_t* self);
void GUILayoutContainer_OwnArrangeHorizontally(GUILayoutContainer_t* self, float x, float width);
void GUILayoutContainer_OwnArrangeVertically(GUILayoutContainer_t* self, float y, float height);
GUIScrollContainer_t* GUIScrollContainer_New();

GUILayoutCache_t* GUILayoutUtility_SelectCache(int32_t id, bool isWindow);
void GUILayoutUtility_BeginLayout(int32_t instanceID);
void GUILayoutUtility_BeginWindowLayout(int32_t windowID, GUIStyle_t* style, VurdelArray* params);
void GUILayoutUtility_RunLayout();
void GUILayoutUtility_LayoutToScreen();
void GUILayoutUtility_LayoutFreeContainer(GUILayoutContainer_t* container);
GUILayoutCache_t* GUILayoutUtility_get_current();
GUIStyle_t* GUILayoutUtility_get_spacerStyle();
}
