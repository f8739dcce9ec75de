#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

// Automatic layout: nodes that GUI code adds while the layout pass runs,
// sized and placed afterwards in four passes (widths measured bottom-up and
// handed out top-down, then the same for heights). Margins and paddings are
// integers, sizes floats.
namespace KestuEngine
{
struct GUILayoutNode_t : VurdelObject
{
    float minWidth, maxWidth;
    float minHeight, maxHeight;
    Rect_t rect;
    int32_t stretchWidth, stretchHeight;
    GUIStyle_t* m_Style;
    struct Statics
    {
        int32_t s_Indent;
    };
};

struct GUILayoutContainer_t : GUILayoutNode_t
{
    VurdelList* children;  // List<GUILayoutNode>
    bool vertical;
    bool resetOrigin;
    float spacing;
    bool windowed;
    int32_t windowID;
    int32_t nextChild;
    int32_t childStretchX, childStretchY;
    bool m_PadHorizontally, m_PadVertically;
    float m_ChildrenMinWidth, m_ChildrenMaxWidth, m_ChildrenMinHeight, m_ChildrenMaxHeight;
    RectOffset_t* m_OuterMargin;
};

// One layout request: kinds 0 to 5 carry a boxed float, 6, 7 and 13 a boxed int.
struct GUILayoutParam_t : VurdelObject
{
    int32_t type;
    VurdelObject* value;
};

// The layout utility's style for spaces: a node with exactly this style is
// a spacer (GUILayoutUtility.h).
GUIStyle_t* GUILayoutUtility_get_spacerStyle();

void GUILayoutNode_ctor(GUILayoutNode_t* self, float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style);
GUILayoutNode_t* NewGUILayoutNode(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style);
void GUILayoutContainer_ctor(GUILayoutContainer_t* self);
GUILayoutContainer_t* NewGUILayoutContainer(bool vertical);
void GUILayoutContainer_Add(GUILayoutContainer_t* self, GUILayoutNode_t* child);
void GUILayoutContainer_RewindChildren(GUILayoutContainer_t* self);
GUILayoutParam_t* NewGUILayoutParam(int32_t type, VurdelObject* value);
GUILayoutParam_t* GUIAutoLayout_Width(float width);
GUILayoutParam_t* GUIAutoLayout_Height(float height);

// A container's own passes, for the classes that refine them.
void GUILayoutContainer_MeasureWidth(GUILayoutContainer_t* self);
void GUILayoutContainer_MeasureHeight(GUILayoutContainer_t* self);
void GUILayoutContainer_ArrangeHorizontally(GUILayoutContainer_t* self, float x, float width);
void GUILayoutContainer_ArrangeVertically(GUILayoutContainer_t* self, float y, float height);

// The virtual operations, dispatched through the node's class.
void GUILayoutNode_set_style(GUILayoutNode_t* self, GUIStyle_t* value);
RectOffset_t* GUILayout_GetMargin(GUILayoutNode_t* node);
void GUILayout_MeasureWidth(GUILayoutNode_t* node);
void GUILayout_MeasureHeight(GUILayoutNode_t* node);
void GUILayout_ArrangeHorizontally(GUILayoutNode_t* node, float x, float width);
void GUILayout_ArrangeVertically(GUILayoutNode_t* node, float y, float height);
void GUILayout_ApplyParams(GUILayoutNode_t* node, VurdelArray* options);
}
