#include "Scripts/Engine/IMGUI/GUILayoutNodes.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/LibraryHelpers.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
constexpr int32_t kMarginIndex = 1;
constexpr int32_t kPaddingIndex = 2;

enum : int32_t
{
    kParamFixedWidth = 0,
    kParamFixedHeight = 1,
    kParamMinWidth = 2,
    kParamMaxWidth = 3,
    kParamMinHeight = 4,
    kParamMaxHeight = 5,
    kParamStretchWidth = 6,
    kParamStretchHeight = 7,
    kParamSpacing = 13,
};

// The two axes of the passes: the width pass reads lefts and rights, the
// height pass tops and bottoms.
struct LayoutAxis
{
    float GUILayoutNode_t::*min;
    float GUILayoutNode_t::*max;
    int32_t GUILayoutNode_t::*stretch;
    float GUILayoutContainer_t::*childrenMin;
    float GUILayoutContainer_t::*childrenMax;
    int32_t GUILayoutContainer_t::*childStretch;
    bool GUILayoutContainer_t::*padForced;
    int32_t (*start)(RectOffset_t*);
    int32_t (*end)(RectOffset_t*);
    void (*setStart)(RectOffset_t*, int32_t);
    void (*setEnd)(RectOffset_t*, int32_t);
    float (*fixedSize)(GUIStyle_t*);
    bool (*stretchFlag)(GUIStyle_t*);
    float Rect_t::*position;
    float Rect_t::*size;
    bool stacksWhenVertical;  // the axis along which a vertical container stacks
};

const LayoutAxis kWidthAxis{&GUILayoutNode_t::minWidth,
                            &GUILayoutNode_t::maxWidth,
                            &GUILayoutNode_t::stretchWidth,
                            &GUILayoutContainer_t::m_ChildrenMinWidth,
                            &GUILayoutContainer_t::m_ChildrenMaxWidth,
                            &GUILayoutContainer_t::childStretchX,
                            &GUILayoutContainer_t::m_PadHorizontally,
                            RectOffset_get_left,
                            RectOffset_get_right,
                            RectOffset_set_left,
                            RectOffset_set_right,
                            GUIStyle_get_fixedWidth,
                            GUIStyle_get_stretchWidth,
                            &Rect_t::x,
                            &Rect_t::width,
                            false};
const LayoutAxis kHeightAxis{&GUILayoutNode_t::minHeight,
                             &GUILayoutNode_t::maxHeight,
                             &GUILayoutNode_t::stretchHeight,
                             &GUILayoutContainer_t::m_ChildrenMinHeight,
                             &GUILayoutContainer_t::m_ChildrenMaxHeight,
                             &GUILayoutContainer_t::childStretchY,
                             &GUILayoutContainer_t::m_PadVertically,
                             RectOffset_get_top,
                             RectOffset_get_bottom,
                             RectOffset_set_top,
                             RectOffset_set_bottom,
                             GUIStyle_get_fixedHeight,
                             GUIStyle_get_stretchHeight,
                             &Rect_t::y,
                             &Rect_t::height,
                             true};

GUILayoutNode_t* ChildAt(GUILayoutContainer_t* self, int32_t index)
{
    return static_cast<GUILayoutNode_t*>(vurdel::CheckNotNull(*static_cast<VurdelObject**>(vurdel::ListElementAddress(self->children, index))));
}
int32_t ChildCount(GUILayoutContainer_t* self) { return static_cast<VurdelList*>(vurdel::CheckNotNull(self->children))->size; }
bool IsSpacer(GUILayoutNode_t* node) { return node->m_Style == GUILayoutUtility_get_spacerStyle(); }
bool HasStyle(GUILayoutNode_t* node) { return node->m_Style != GUIStyle_get_none(); }

template <typename Body>
Body Slot(GUILayoutNode_t* node, const VurdelMethod* declared)
{
    return reinterpret_cast<Body>(VirtualBody(vurdel::CheckNotNull(node), declared));
}

void GUILayoutNode_MeasureWidth(GUILayoutNode_t*) {}
void GUILayoutNode_MeasureHeight(GUILayoutNode_t*) {}
void GUILayoutNode_ArrangeHorizontally(GUILayoutNode_t* self, float x, float width)
{
    self->rect.x = x;
    self->rect.width = width;
}
void GUILayoutNode_ArrangeVertically(GUILayoutNode_t* self, float y, float height)
{
    self->rect.y = y;
    self->rect.height = height;
}
RectOffset_t* GUILayoutNode_GetMargin(GUILayoutNode_t* self) { return GUIStyle_GetOffset(self->m_Style, kMarginIndex); }
RectOffset_t* GUILayoutContainer_GetMargin(GUILayoutContainer_t* self) { return self->m_OuterMargin; }

void GUILayoutNode_AdoptStyle(GUILayoutNode_t* self, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_AdoptStyle);
    self->stretchWidth = GUIStyle_get_fixedWidth(style) == 0.0f && GUIStyle_get_stretchWidth(style) ? 1 : 0;
    self->stretchHeight = GUIStyle_get_fixedHeight(style) == 0.0f && GUIStyle_get_stretchHeight(style) ? 1 : 0;
    self->m_Style = style;
}
void GUILayoutContainer_AdoptStyle(GUILayoutContainer_t* self, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_AdoptStyle);
    GUILayoutNode_AdoptStyle(self, style);
    RectOffset_t* margin = GUIStyle_GetOffset(style, kMarginIndex);
    RectOffset_set_left(self->m_OuterMargin, RectOffset_get_left(margin));
    RectOffset_set_right(self->m_OuterMargin, RectOffset_get_right(margin));
    RectOffset_set_top(self->m_OuterMargin, RectOffset_get_top(margin));
    RectOffset_set_bottom(self->m_OuterMargin, RectOffset_get_bottom(margin));
}

float FloatParam(GUILayoutParam_t* param) { return vurdel::UnboxValue<float>(param->value, vurdel::Corlib().single); }
int32_t IntParam(GUILayoutParam_t* param) { return vurdel::UnboxValue<int32_t>(param->value, vurdel::Corlib().int32); }
GUILayoutParam_t* ParamAt(VurdelArray* options, uintptr_t index)
{
    return static_cast<GUILayoutParam_t*>(vurdel::CheckNotNull(vurdel::ArrayAt<VurdelObject*>(options, static_cast<intptr_t>(index))));
}

// The limit requests of one axis; a maximum stops the node stretching.
void SetFixed(GUILayoutNode_t* node, const LayoutAxis& axis, float value)
{
    node->*axis.min = node->*axis.max = value;
    node->*axis.stretch = 0;
}
void SetMinimum(GUILayoutNode_t* node, const LayoutAxis& axis, float value)
{
    node->*axis.min = value;
    node->*axis.max = std::max(node->*axis.max, value);
}
void SetMaximum(GUILayoutNode_t* node, const LayoutAxis& axis, float value)
{
    node->*axis.max = value;
    node->*axis.min = std::min(node->*axis.min, value);
    node->*axis.stretch = 0;
}

void GUILayoutNode_ApplyParams(GUILayoutNode_t* self, VurdelArray* options)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ApplyParams);
    if (options == nullptr)
        return;
    for (uintptr_t i = 0; i < vurdel_array_length(options); ++i)
    {
        GUILayoutParam_t* param = ParamAt(options, i);
        switch (param->type)
        {
        case kParamFixedWidth:
            SetFixed(self, kWidthAxis, FloatParam(param));
            break;
        case kParamFixedHeight:
            SetFixed(self, kHeightAxis, FloatParam(param));
            break;
        case kParamMinWidth:
            SetMinimum(self, kWidthAxis, FloatParam(param));
            break;
        case kParamMaxWidth:
            SetMaximum(self, kWidthAxis, FloatParam(param));
            break;
        case kParamMinHeight:
            SetMinimum(self, kHeightAxis, FloatParam(param));
            break;
        case kParamMaxHeight:
            SetMaximum(self, kHeightAxis, FloatParam(param));
            break;
        case kParamStretchWidth:
            self->stretchWidth = IntParam(param);
            break;
        case kParamStretchHeight:
            self->stretchHeight = IntParam(param);
            break;
        default:
            break;
        }
    }
    if (self->maxWidth != 0.0f && self->maxWidth < self->minWidth)
        self->maxWidth = self->minWidth;
    if (self->maxHeight != 0.0f && self->maxHeight < self->minHeight)
        self->maxHeight = self->minHeight;
}

void GUILayoutContainer_ApplyParams(GUILayoutContainer_t* self, VurdelArray* options)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ApplyParams);
    GUILayoutNode_ApplyParams(self, options);
    if (options == nullptr)
        return;
    for (uintptr_t i = 0; i < vurdel_array_length(options); ++i)
    {
        GUILayoutParam_t* param = ParamAt(options, i);
        switch (param->type)
        {
        case kParamFixedWidth:
        case kParamMinWidth:
        case kParamMaxWidth:
            self->m_PadVertically = true;
            break;
        case kParamFixedHeight:
        case kParamMinHeight:
        case kParamMaxHeight:
            self->m_PadHorizontally = true;
            break;
        case kParamSpacing:
            self->spacing = static_cast<float>(IntParam(param));
            break;
        default:
            break;
        }
    }
}

void Measure(GUILayoutNode_t* node, const LayoutAxis& axis)
{
    if (&axis == &kWidthAxis)
        GUILayout_MeasureWidth(node);
    else
        GUILayout_MeasureHeight(node);
}
void Arrange(GUILayoutNode_t* node, const LayoutAxis& axis, float position, float size)
{
    if (&axis == &kWidthAxis)
        GUILayout_ArrangeHorizontally(node, position, size);
    else
        GUILayout_ArrangeVertically(node, position, size);
}

// One measure pass of a container along the axis.
void MeasureContainer(GUILayoutContainer_t* self, const LayoutAxis& axis)
{
    RectOffset_t* padding = GUIStyle_GetOffset(self->m_Style, kPaddingIndex);
    const int32_t count = ChildCount(self);
    if (count == 0)
    {
        self->*axis.min = self->*axis.max = static_cast<float>(axis.start(padding) + axis.end(padding));
        return;
    }
    float& childrenMin = self->*axis.childrenMin;
    float& childrenMax = self->*axis.childrenMax;
    int32_t& childStretch = self->*axis.childStretch;
    childrenMin = childrenMax = 0.0f;
    childStretch = 0;
    int32_t startMargin = 0, endMargin = 0;
    const bool stacking = self->vertical == axis.stacksWhenVertical;
    if (!stacking)
    {
        // Every child spans the axis: the widest decides.
        const bool bareExtents = &axis == &kHeightAxis;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutNode_t* child = ChildAt(self, i);
            Measure(child, axis);
            RectOffset_t* margin = GUILayout_GetMargin(child);
            if (IsSpacer(child))
            {
                childStretch += child->*axis.stretch;
                continue;
            }
            const int32_t childStart = axis.start(margin), childEnd = axis.end(margin);
            startMargin = first ? childStart : std::min(startMargin, childStart);
            endMargin = first ? childEnd : std::min(endMargin, childEnd);
            first = false;
            const float marginSum = bareExtents ? 0.0f : static_cast<float>(childStart + childEnd);
            childrenMin = std::max(childrenMin, child->*axis.min + marginSum);
            childrenMax = std::max(childrenMax, child->*axis.max + marginSum);
            childStretch += child->*axis.stretch;
        }
        if (!bareExtents)
        {
            childrenMin -= static_cast<float>(startMargin + endMargin);
            childrenMax -= static_cast<float>(startMargin + endMargin);
        }
    }
    else
    {
        // Children follow one another: their sizes, gaps and spacing add up.
        int32_t lastEnd = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutNode_t* child = ChildAt(self, i);
            Measure(child, axis);
            RectOffset_t* margin = GUILayout_GetMargin(child);
            if (i == 0)
                startMargin = axis.start(margin);
            if (IsSpacer(child))
            {
                childrenMin += child->*axis.min;
                childrenMax += child->*axis.max;
                childStretch += child->*axis.stretch;
                continue;
            }
            const int32_t gap = first ? 0 : std::max(lastEnd, axis.start(margin));
            first = false;
            childrenMin += child->*axis.min + self->spacing + static_cast<float>(gap);
            childrenMax += child->*axis.max + self->spacing + static_cast<float>(gap);
            lastEnd = axis.end(margin);
            childStretch += child->*axis.stretch;
        }
        childrenMin -= self->spacing;
        childrenMax -= self->spacing;
        endMargin = lastEnd;
    }

    int32_t padStart = 0, padEnd = 0;
    if (HasStyle(self) || self->*axis.padForced)
    {
        padStart = std::max(axis.start(padding), startMargin);
        padEnd = std::max(axis.end(padding), endMargin);
    }
    else
    {
        axis.setStart(self->m_OuterMargin, startMargin);
        axis.setEnd(self->m_OuterMargin, endMargin);
    }
    const float pads = static_cast<float>(padStart + padEnd);
    self->*axis.min = std::max(self->*axis.min, childrenMin + pads);
    if (self->*axis.max == 0.0f)
    {
        self->*axis.stretch += childStretch + (axis.stretchFlag(self->m_Style) ? 1 : 0);
        self->*axis.max = childrenMax + pads;
    }
    else
    {
        self->*axis.stretch = 0;
    }
    self->*axis.max = std::max(self->*axis.max, self->*axis.min);
    const float fixed = axis.fixedSize(self->m_Style);
    if (fixed != 0.0f)
    {
        self->*axis.min = self->*axis.max = fixed;
        self->*axis.stretch = 0;
    }
}

void ArrangeContainer(GUILayoutContainer_t* self, const LayoutAxis& axis, float position, float size)
{
    self->rect.*axis.position = position;
    self->rect.*axis.size = size;
    const int32_t count = ChildCount(self);
    if (count == 0)
        return;
    float origin = self->resetOrigin ? 0.0f : position;
    RectOffset_t* padding = GUIStyle_GetOffset(self->m_Style, kPaddingIndex);
    const bool stacking = self->vertical == axis.stacksWhenVertical;
    if (!stacking)
    {
        const bool styled = HasStyle(self);
        if (!styled)
        {
            origin -= static_cast<float>(axis.start(self->m_OuterMargin));
            size += static_cast<float>(axis.start(self->m_OuterMargin) + axis.end(self->m_OuterMargin));
        }
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutNode_t* child = ChildAt(self, i);
            RectOffset_t* margin = GUILayout_GetMargin(child);
            float childPosition, childSize;
            if (styled)
            {
                const int32_t start = std::max(axis.start(margin), axis.start(padding));
                const int32_t end = std::max(axis.end(margin), axis.end(padding));
                childPosition = origin + static_cast<float>(start);
                childSize = size - static_cast<float>(end) - static_cast<float>(start);
            }
            else
            {
                childPosition = origin + static_cast<float>(axis.start(margin));
                childSize = size - static_cast<float>(axis.start(margin) + axis.end(margin));
            }
            if (child->*axis.stretch <= 0)
            {
                if (childSize < child->*axis.min)
                    childSize = child->*axis.min;
                else if (childSize > child->*axis.max)
                    childSize = child->*axis.max;
            }
            Arrange(child, axis, childPosition, childSize);
        }
        return;
    }

    if (HasStyle(self))
    {
        const int32_t padStart = std::max(axis.start(padding), axis.start(GUILayout_GetMargin(ChildAt(self, 0))));
        const int32_t padEnd = std::max(axis.end(padding), axis.end(GUILayout_GetMargin(ChildAt(self, count - 1))));
        origin += static_cast<float>(padStart);
        size -= static_cast<float>(padStart + padEnd);
    }
    const float childrenMin = self->*axis.childrenMin;
    const float childrenMax = self->*axis.childrenMax;
    const float available = size - self->spacing * static_cast<float>(count - 1);
    const float t = childrenMin == childrenMax ? 0.0f : Mathf_Clamp01((available - childrenMin) / (childrenMax - childrenMin));
    float extraPerShare = 0.0f;
    if (available > childrenMax && self->*axis.childStretch >= 1)
        extraPerShare = (available - childrenMax) / static_cast<float>(self->*axis.childStretch);
    float running = origin;
    int32_t lastEnd = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutNode_t* child = ChildAt(self, i);
        float childSize = Mathf_Lerp(child->*axis.min, child->*axis.max, t);
        if (!IsSpacer(child))
        {
            RectOffset_t* margin = GUILayout_GetMargin(child);
            if (!first)
                running += static_cast<float>(std::max(lastEnd, axis.start(margin)));
            lastEnd = axis.end(margin);
            first = false;
        }
        childSize += extraPerShare * static_cast<float>(child->*axis.stretch);
        Arrange(child, axis, Mathf_Round(running), Mathf_Round(childSize));
        running += childSize + self->spacing;
    }
}

VurdelString* Literal(const char* constantName) { return ClassLiteral(vurdel::ClassOf<GUILayoutNode_t>(), constantName); }
VurdelObject* BoxedFloat(float value) { return vurdel::Box(vurdel::Corlib().single, &value); }

VurdelString* FormatLiteral(const char* constantName, std::initializer_list<VurdelObject*> values)
{
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, static_cast<intptr_t>(values.size()));
    intptr_t index = 0;
    for (VurdelObject* value : values)
        vurdel::ArraySetReference(args, index++, value);
    return KestuString_Format(Literal(constantName), args);
}

VurdelString* Indentation()
{
    VurdelString* indent = Literal("IndentText");
    VurdelString* parts[64];
    const int32_t depth = std::clamp(StaticsOf<GUILayoutNode_t>().s_Indent, 0, 64);
    for (int32_t i = 0; i < depth; ++i)
        parts[i] = indent;
    return ConcatParts(parts, static_cast<size_t>(depth));
}

VurdelString* GUILayoutNode_ToString(GUILayoutNode_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ToString);
    VurdelString* styleName = self->m_Style != nullptr ? GUIStyle_get_name(self->m_Style) : Literal("NoStyleText");
    VurdelString* typeName = vurdel_string_new_wrapper(vurdel_class_get_name(self->klass));
    const Rect_t& r = self->rect;
    VurdelString* parts[] = {
        Indentation(),
        FormatLiteral("NodeText", {styleName, typeName, BoxedFloat(r.x), BoxedFloat(r.x + r.width), BoxedFloat(r.y), BoxedFloat(r.y + r.height)}),
        FormatLiteral("WidthText", {BoxedFloat(self->minWidth), BoxedFloat(self->maxWidth)}),
        self->stretchWidth != 0 ? Literal("StretchMark") : nullptr,
        FormatLiteral("HeightText", {BoxedFloat(self->minHeight), BoxedFloat(self->maxHeight)}),
        self->stretchHeight != 0 ? Literal("StretchMark") : nullptr,
    };
    return ConcatParts(parts, sizeof(parts) / sizeof(parts[0]));
}

VurdelString* GUILayoutContainer_ToString(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ToString);
    VurdelString* opening[] = {GUILayoutNode_ToString(self), Literal("ChildrenLabel"), vurdel::ObjectToString(BoxedFloat(self->m_ChildrenMinHeight)),
                               Literal("OpenLabel")};
    VurdelString* text = ConcatParts(opening, 4);
    int32_t& indent = StaticsOf<GUILayoutNode_t>().s_Indent;
    indent += 4;
    for (int32_t i = 0; i < ChildCount(self); ++i)
    {
        VurdelString* parts[] = {text, vurdel::ObjectToString(ChildAt(self, i)), Literal("SeparatorLabel")};
        text = ConcatParts(parts, 3);
    }
    indent -= 4;
    VurdelString* closing[] = {text, Indentation(), Literal("CloseLabel")};
    return ConcatParts(closing, 3);
}

GUIStyle_t* GUILayoutNode_get_style(GUILayoutNode_t* self) { return static_cast<GUILayoutNode_t*>(vurdel::CheckNotNull(self))->m_Style; }
}

void GUILayoutContainer_MeasureWidth(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_MeasureWidth);
    MeasureContainer(self, kWidthAxis);
}
void GUILayoutContainer_MeasureHeight(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_MeasureHeight);
    MeasureContainer(self, kHeightAxis);
}
void GUILayoutContainer_ArrangeHorizontally(GUILayoutContainer_t* self, float x, float width)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ArrangeHorizontally);
    ArrangeContainer(self, kWidthAxis, x, width);
}
void GUILayoutContainer_ArrangeVertically(GUILayoutContainer_t* self, float y, float height)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ArrangeVertically);
    ArrangeContainer(self, kHeightAxis, y, height);
}

void GUILayoutNode_ctor(GUILayoutNode_t* self, float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ctor);
    self->rect = Rect_t{0.0f, 0.0f, 0.0f, 0.0f};
    self->minWidth = minWidth;
    self->maxWidth = maxWidth;
    self->minHeight = minHeight;
    self->maxHeight = maxHeight;
    self->stretchWidth = self->stretchHeight = 0;
    GUILayoutNode_set_style(self, style != nullptr ? style : GUIStyle_get_none());
}

GUILayoutNode_t* NewGUILayoutNode(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style)
{
    auto* node = static_cast<GUILayoutNode_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutNode_t>()));
    GUILayoutNode_ctor(node, minWidth, maxWidth, minHeight, maxHeight, style);
    return node;
}

// The fields are set before the base constructor, whose style assignment
// already copies the margin into m_OuterMargin.
void GUILayoutContainer_ctor(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ctor);
    self->children = vurdel::NewList(vurdel::ClassOf<GUILayoutNode_t>());
    self->vertical = true;
    self->resetOrigin = false;
    self->spacing = 0.0f;
    self->windowed = false;
    self->windowID = -1;
    self->nextChild = 0;
    self->childStretchX = self->childStretchY = 100;
    self->m_PadHorizontally = self->m_PadVertically = false;
    self->m_ChildrenMinWidth = self->m_ChildrenMaxWidth = self->m_ChildrenMinHeight = self->m_ChildrenMaxHeight = 100.0f;
    auto* margin = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
    RectOffset_ctor(margin);
    self->m_OuterMargin = margin;
    GUILayoutNode_ctor(self, 0.0f, 0.0f, 0.0f, 0.0f, GUIStyle_get_none());
}

GUILayoutContainer_t* NewGUILayoutContainer(bool vertical)
{
    auto* container = static_cast<GUILayoutContainer_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutContainer_t>()));
    GUILayoutContainer_ctor(container);
    container->vertical = vertical;
    return container;
}

void GUILayoutContainer_Add(GUILayoutContainer_t* self, GUILayoutNode_t* child) { vurdel::ListAdd(self->children, &child); }
void GUILayoutContainer_RewindChildren(GUILayoutContainer_t* self) { self->nextChild = 0; }

GUILayoutParam_t* NewGUILayoutParam(int32_t type, VurdelObject* value)
{
    auto* param = static_cast<GUILayoutParam_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutParam_t>()));
    param->type = type;
    param->value = value;
    return param;
}
GUILayoutParam_t* GUIAutoLayout_Width(float width) { return NewGUILayoutParam(kParamFixedWidth, vurdel::Box(vurdel::Corlib().single, &width)); }
GUILayoutParam_t* GUIAutoLayout_Height(float height) { return NewGUILayoutParam(kParamFixedHeight, vurdel::Box(vurdel::Corlib().single, &height)); }

void GUILayoutNode_set_style(GUILayoutNode_t* self, GUIStyle_t* value)
{
    static_cast<GUILayoutNode_t*>(vurdel::CheckNotNull(self))->m_Style = value;
    Slot<void (*)(GUILayoutNode_t*, GUIStyle_t*)>(self, vurdel::tMethodOf<&GUILayoutNode_AdoptStyle>)(self, value);
}
RectOffset_t* GUILayout_GetMargin(GUILayoutNode_t* node)
{
    return Slot<RectOffset_t* (*)(GUILayoutNode_t*)>(node, vurdel::tMethodOf<&GUILayoutNode_GetMargin>)(node);
}
void GUILayout_MeasureWidth(GUILayoutNode_t* node)
{
    Slot<void (*)(GUILayoutNode_t*)>(node, vurdel::tMethodOf<&GUILayoutNode_MeasureWidth>)(node);
}
void GUILayout_MeasureHeight(GUILayoutNode_t* node)
{
    Slot<void (*)(GUILayoutNode_t*)>(node, vurdel::tMethodOf<&GUILayoutNode_MeasureHeight>)(node);
}
void GUILayout_ArrangeHorizontally(GUILayoutNode_t* node, float x, float width)
{
    Slot<void (*)(GUILayoutNode_t*, float, float)>(node, vurdel::tMethodOf<&GUILayoutNode_ArrangeHorizontally>)(node, x, width);
}
void GUILayout_ArrangeVertically(GUILayoutNode_t* node, float y, float height)
{
    Slot<void (*)(GUILayoutNode_t*, float, float)>(node, vurdel::tMethodOf<&GUILayoutNode_ArrangeVertically>)(node, y, height);
}
void GUILayout_ApplyParams(GUILayoutNode_t* node, VurdelArray* options)
{
    Slot<void (*)(GUILayoutNode_t*, VurdelArray*)>(node, vurdel::tMethodOf<&GUILayoutNode_ApplyParams>)(node, options);
}

VURDEL_CLASS(GUILayoutNode_t, "KestuEngine.dll", "internal class KestuEngine.GUILayoutNode")
{
    VURDEL_FIELD("public float minWidth", minWidth);
    VURDEL_FIELD("public float maxWidth", maxWidth);
    VURDEL_FIELD("public float minHeight", minHeight);
    VURDEL_FIELD("public float maxHeight", maxHeight);
    VURDEL_FIELD("public Rect rect", rect);
    VURDEL_FIELD("public int stretchWidth", stretchWidth);
    VURDEL_FIELD("public int stretchHeight", stretchHeight);
    VURDEL_FIELD("private GUIStyle m_Style", m_Style);
    VURDEL_CONSTANT("private const string IndentText = \" \"");
    VURDEL_CONSTANT("private const string NoStyleText = \"(no style)\"");
    VURDEL_CONSTANT("private const string NodeText = \"{0} {1} x {2}-{3} y {4}-{5}\"");
    VURDEL_CONSTANT("private const string WidthText = \", width {0}-{1}\"");
    VURDEL_CONSTANT("private const string HeightText = \", height {0}-{1}\"");
    VURDEL_CONSTANT("private const string StretchMark = \" stretching\"");
    VURDEL_CONSTANT("private const string ChildrenLabel = \", children at least \"");
    VURDEL_CONSTANT("private const string OpenLabel = \" high {\\n\"");
    VURDEL_CONSTANT("private const string SeparatorLabel = \"\\n\"");
    VURDEL_CONSTANT("private const string CloseLabel = \"}\"");
    VURDEL_STATIC_FIELD("protected static int s_Indent", s_Indent);
    VURDEL_METHOD("public override string ToString()", GUILayoutNode_ToString);
    VURDEL_METHOD("public .ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)", GUILayoutNode_ctor);
    VURDEL_METHOD("public GUIStyle get_style()", GUILayoutNode_get_style);
    VURDEL_METHOD("public void set_style(GUIStyle value)", GUILayoutNode_set_style);
    VURDEL_METHOD("public virtual RectOffset GetMargin()", GUILayoutNode_GetMargin);
    VURDEL_METHOD("public virtual void MeasureWidth()", GUILayoutNode_MeasureWidth);
    VURDEL_METHOD("public virtual void MeasureHeight()", GUILayoutNode_MeasureHeight);
    VURDEL_METHOD("public virtual void ArrangeHorizontally(float x, float width)", GUILayoutNode_ArrangeHorizontally);
    VURDEL_METHOD("public virtual void ArrangeVertically(float y, float height)", GUILayoutNode_ArrangeVertically);
    VURDEL_METHOD("protected virtual void AdoptStyle(GUIStyle style)", GUILayoutNode_AdoptStyle);
    VURDEL_METHOD("public virtual void ApplyParams(GUILayoutParam[] options)", GUILayoutNode_ApplyParams);
}

VURDEL_CLASS(GUILayoutContainer_t, "KestuEngine.dll", "internal class KestuEngine.GUILayoutContainer : GUILayoutNode")
{
    VURDEL_FIELD("public List<GUILayoutNode> children", children);
    VURDEL_FIELD("public bool vertical", vertical);
    VURDEL_FIELD("public bool resetOrigin", resetOrigin);
    VURDEL_FIELD("public float spacing", spacing);
    VURDEL_FIELD("public bool windowed", windowed);
    VURDEL_FIELD("public int windowID", windowID);
    VURDEL_FIELD("public int nextChild", nextChild);
    VURDEL_FIELD("protected int childStretchX", childStretchX);
    VURDEL_FIELD("protected int childStretchY", childStretchY);
    VURDEL_FIELD("private bool m_PadHorizontally", m_PadHorizontally);
    VURDEL_FIELD("private bool m_PadVertically", m_PadVertically);
    VURDEL_FIELD("protected float m_ChildrenMinWidth", m_ChildrenMinWidth);
    VURDEL_FIELD("protected float m_ChildrenMaxWidth", m_ChildrenMaxWidth);
    VURDEL_FIELD("protected float m_ChildrenMinHeight", m_ChildrenMinHeight);
    VURDEL_FIELD("protected float m_ChildrenMaxHeight", m_ChildrenMaxHeight);
    VURDEL_FIELD("private readonly RectOffset m_OuterMargin", m_OuterMargin);
    VURDEL_METHOD("public .ctor()", GUILayoutContainer_ctor);
    VURDEL_METHOD("public void RewindChildren()", GUILayoutContainer_RewindChildren);
    VURDEL_METHOD("public override string ToString()", GUILayoutContainer_ToString);
    VURDEL_METHOD("public override RectOffset GetMargin()", GUILayoutContainer_GetMargin);
    VURDEL_METHOD("public override void MeasureWidth()", GUILayoutContainer_MeasureWidth);
    VURDEL_METHOD("public override void MeasureHeight()", GUILayoutContainer_MeasureHeight);
    VURDEL_METHOD("public override void ArrangeHorizontally(float x, float width)", GUILayoutContainer_ArrangeHorizontally);
    VURDEL_METHOD("public override void ArrangeVertically(float y, float height)", GUILayoutContainer_ArrangeVertically);
    VURDEL_METHOD("protected override void AdoptStyle(GUIStyle style)", GUILayoutContainer_AdoptStyle);
    VURDEL_METHOD("public override void ApplyParams(GUILayoutParam[] options)", GUILayoutContainer_ApplyParams);
}

VURDEL_CLASS(GUILayoutParam_t, "KestuEngine.dll", "public sealed class KestuEngine.GUILayoutParam")
{
    VURDEL_FIELD("internal int type", type);
    VURDEL_FIELD("internal object value", value);
}

VURDEL_TYPE("KestuEngine.dll", "public static class KestuEngine.GUIAutoLayout")
{
    VURDEL_METHOD("public static GUILayoutParam Width(float width)", GUIAutoLayout_Width);
    VURDEL_METHOD("public static GUILayoutParam Height(float height)", GUIAutoLayout_Height);
}
}
