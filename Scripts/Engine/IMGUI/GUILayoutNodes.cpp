/*
 * Sizes and places a tree of layout nodes, one axis at a time. Requested limits and a style give
 * each node its minimum, maximum and stretch weight. Measuring a container first measures its
 * children, then folds their limits and margins into its own; arranging it records its rectangle
 * and deals the space out to the children. Both passes run one shared body per axis, steered by
 * tables of member pointers, and reach children through virtual dispatch, so nested containers
 * recurse. An axis must be measured before it is arranged, because arranging reads the totals and
 * outer margins that measuring stored.
 */
#include "Scripts/Engine/IMGUI/GUILayout.h"

#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
// Looks up the body that the object's own class supplies for the virtual method Body stands for.
// Function must spell out Body's exact signature, because the reinterpret_cast checks nothing.
template <auto Body, typename Function>
Function LayoutVirtual(VurdelObject* object)
{
    return reinterpret_cast<Function>(VirtualBody(object, vurdel::tMethodOf<Body>));
}

// ---- GUILayoutParam and GUIAutoLayout ---------------------------------------
void GUILayoutParam_ctor(GUILayoutParam_t* self, int32_t type, VurdelObject* value)
{
    self->type = type;
    self->value = value;
}

// ---- GUILayoutNode ----------------------------------------------------------
float LayoutFloatValue(GUILayoutParam_t* param) { return vurdel::UnboxValue<float>(param->value, vurdel::Corlib().single); }
// Stretch weights and spacing travel as boxed int32, sizes as boxed float; a parameter must be
// boxed to suit its kind, as the unboxing here names the exact type.
int32_t LayoutIntValue(GUILayoutParam_t* param) { return vurdel::UnboxValue<int32_t>(param->value, vurdel::Corlib().int32); }

// One axis of a size request: both limits fixed, the minimum raised (the
// maximum follows when below it), the maximum lowered (the minimum follows
// when above it); fixing or capping ends stretching.
void LayoutFixLimit(float& minimum, float& maximum, int32_t& stretch, float value)
{
    // A later stretch parameter can still turn stretching back on, since parameters apply in array
    // order.
    minimum = maximum = value;
    stretch = 0;
}
// Takes no stretch argument because a minimum alone does not end stretching at this point. With
// limits 0 and 0, a minimum of 50 gives 50 and 50, so the maximum no longer reads as unset.
void LayoutRaiseMinimum(float& minimum, float& maximum, float value)
{
    minimum = value;
    if (maximum < minimum)
        maximum = minimum;
}
// With limits 120 and 300, a maximum of 80 gives 80 and 80: the newer request wins over the older
// minimum.
void LayoutLowerMaximum(float& minimum, float& maximum, int32_t& stretch, float value)
{
    maximum = value;
    if (minimum > maximum)
        minimum = maximum;
    stretch = 0;
}

// Both stretch weights are zeroed only as a starting state; set_style at the end runs AdoptStyle,
// which overwrites them from the style.
void GUILayoutNode_ctor(GUILayoutNode_t* self, float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ctor);
    self->rect = Rect_t{0.0f, 0.0f, 0.0f, 0.0f};
    self->minWidth = minWidth;
    self->maxWidth = maxWidth;
    self->minHeight = minHeight;
    self->maxHeight = maxHeight;
    self->stretchWidth = 0;
    self->stretchHeight = 0;
    if (style == nullptr)
        style = GUIStyle_get_none();
    // This dispatches virtually, so a derived class's AdoptStyle runs while the base constructor
    // is still executing. Whatever that override touches has to exist before this constructor is
    // called.
    GUILayoutNode_set_style(self, style);
}

RectOffset_t* GUILayoutNode_GetMargin(GUILayoutNode_t* self) { return GUIStyle_get_margin(static_cast<GUIStyle_t*>(vurdel::CheckNotNull(self->m_Style))); }
// A plain node has nothing to measure: its limits come straight from the constructor and the
// applied parameters. Containers override both measure passes.
void GUILayoutNode_MeasureWidth(GUILayoutNode_t*) {}
void GUILayoutNode_MeasureHeight(GUILayoutNode_t*) {}
// Writes only the horizontal half of the rectangle; the vertical half keeps its value until the
// vertical pass.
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
// A fixed size beats the style's stretch flag: a fixed width of 80 with stretching on still yields
// weight 0. Both weights are overwritten, so adopting a style after applying parameters discards
// any stretch those had set.
void GUILayoutNode_AdoptStyle(GUILayoutNode_t* self, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_AdoptStyle);
    self->stretchWidth = GUIStyle_get_fixedWidth(style) == 0.0f && GUIStyle_get_stretchWidth(style) ? 1 : 0;
    self->stretchHeight = GUIStyle_get_fixedHeight(style) == 0.0f && GUIStyle_get_stretchHeight(style) ? 1 : 0;
    self->m_Style = style;
}

// Parameters take effect in array order and later ones win. Starting from limits 0 and 0, minimum
// 120 then maximum 80 ends at 80 and 80, while maximum 80 then minimum 120 ends at 120 and 120. A
// null array leaves the node untouched.
void GUILayoutNode_ApplyParams(GUILayoutNode_t* self, VurdelArray* params)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ApplyParams);
    if (params == nullptr)
        return;
    for (uintptr_t i = 0; i < params->maxLength; ++i)
    {
        auto* param = static_cast<GUILayoutParam_t*>(vurdel::CheckNotNull(vurdel::ArrayAt<GUILayoutParam_t*>(params, static_cast<intptr_t>(i))));
        switch (param->type)
        {
            case kLayoutFixedWidth: LayoutFixLimit(self->minWidth, self->maxWidth, self->stretchWidth, LayoutFloatValue(param)); break;
            case kLayoutFixedHeight: LayoutFixLimit(self->minHeight, self->maxHeight, self->stretchHeight, LayoutFloatValue(param)); break;
            case kLayoutMinWidth: LayoutRaiseMinimum(self->minWidth, self->maxWidth, LayoutFloatValue(param)); break;
            case kLayoutMaxWidth: LayoutLowerMaximum(self->minWidth, self->maxWidth, self->stretchWidth, LayoutFloatValue(param)); break;
            case kLayoutMinHeight: LayoutRaiseMinimum(self->minHeight, self->maxHeight, LayoutFloatValue(param)); break;
            case kLayoutMaxHeight: LayoutLowerMaximum(self->minHeight, self->maxHeight, self->stretchHeight, LayoutFloatValue(param)); break;
            case kLayoutStretchWidth: self->stretchWidth = LayoutIntValue(param); break;
            case kLayoutStretchHeight: self->stretchHeight = LayoutIntValue(param); break;
            // Kinds that mean nothing to a plain node, such as spacing, pass through silently; the
            // container's override handles that one in its own loop.
            default: break;
        }
    }
    // A maximum of 0 stands for no limit and must survive, hence the test against zero. This
    // catches limits that were handed to the constructor out of order, such as 50 and 20, which
    // become 50 and 50.
    if (self->maxWidth != 0.0f && self->maxWidth < self->minWidth)
        self->maxWidth = self->minWidth;
    if (self->maxHeight != 0.0f && self->maxHeight < self->minHeight)
        self->maxHeight = self->minHeight;
}

// Every label is looked up on the node class, including those only a container prints, so the
// constants have to be declared there under exactly the names passed in.
VurdelString* LayoutLiteral(const char* name) { return ClassLiteral(vurdel::ClassOf<GUILayoutNode_t>(), name); }

// Repeats the unit once per level of the shared indent counter, which GUILayoutContainer_ToString
// raises around its children.
VurdelString* IndentText()
{
    VurdelString* text = vurdel::NewString("");
    VurdelString* unit = LayoutLiteral("IndentUnit");
    for (int32_t i = 0; i < StaticsOf<GUILayoutNode_t>().s_Indent; ++i)
        text = vurdel::ConcatStrings(text, unit);
    return text;
}

VurdelObject* BoxedFloat(float value) { return vurdel::Box(vurdel::Corlib().single, &value); }

// Prints edges rather than sizes: a node at x 10 with width 90 reads "x 10 to 100". The order of
// the six arguments must match the placeholders in NodeFormatText.
VurdelString* GUILayoutNode_ToString(GUILayoutNode_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutNode_ToString);
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 6);
    VurdelString* styleName = self->m_Style != nullptr ? GUIStyle_get_name(self->m_Style) : LayoutLiteral("NoStyleText");
    vurdel::ArraySetReference(args, 0, styleName);
    vurdel::ArraySetReference(args, 1, vurdel::NewString(vurdel::GetClassFullName(self->klass).c_str()));
    vurdel::ArraySetReference(args, 2, BoxedFloat(self->rect.x));
    vurdel::ArraySetReference(args, 3, BoxedFloat(self->rect.x + self->rect.width));
    vurdel::ArraySetReference(args, 4, BoxedFloat(self->rect.y));
    vurdel::ArraySetReference(args, 5, BoxedFloat(self->rect.y + self->rect.height));
    VurdelString* text = vurdel::ConcatStrings(IndentText(), KestuString_Format(LayoutLiteral("NodeFormatText"), args));
    // Appends a label and then its value to the captured text, so the order of the calls below is
    // the order of the output.
    auto part = [&](const char* label, VurdelObject* value) {
        text = vurdel::ConcatStrings(text, LayoutLiteral(label));
        text = vurdel::ConcatStrings(text, vurdel::ObjectToString(value));
    };
    part("MinWidthLabel", BoxedFloat(self->minWidth));
    part("MaxWidthLabel", BoxedFloat(self->maxWidth));
    if (self->stretchWidth != 0)
        text = vurdel::ConcatStrings(text, LayoutLiteral("StretchMark"));
    part("MinHeightLabel", BoxedFloat(self->minHeight));
    part("MaxHeightLabel", BoxedFloat(self->maxHeight));
    if (self->stretchHeight != 0)
        text = vurdel::ConcatStrings(text, LayoutLiteral("StretchMark"));
    return text;
}

// ---- GUILayoutContainer -----------------------------------------------------
GUILayoutNode_t* ChildAt(GUILayoutContainer_t* self, int32_t index)
{
    // The list hands back the address of the slot, hence the extra dereference before the null
    // check.
    return static_cast<GUILayoutNode_t*>(vurdel::CheckNotNull(*static_cast<VurdelObject**>(vurdel::ListElementAddress(self->children, index))));
}
int32_t ChildCount(GUILayoutContainer_t* self) { return static_cast<VurdelList*>(vurdel::CheckNotNull(self->children))->size; }
// Spacers are recognised by identity with the one shared spacer style, not by its contents; a copy
// of that style would be treated as an ordinary child.
bool IsSpacer(GUILayoutNode_t* node) { return node->m_Style == GUILayoutUtility_get_spacerStyle(); }
// Likewise an identity test: a container counts as unstyled only while it holds the shared none
// style object itself.
bool HasStyle(GUILayoutContainer_t* self) { return self->m_Style != GUIStyle_get_none(); }
int32_t Horizontal(RectOffset_t* offset) { return RectOffset_get_left(offset) + RectOffset_get_right(offset); }
int32_t Vertical(RectOffset_t* offset) { return RectOffset_get_top(offset) + RectOffset_get_bottom(offset); }

// The outer margin has to be created before the node constructor runs, because that constructor
// adopts the style and the container's AdoptStyle writes into m_OuterMargin.
void GUILayoutContainer_ctor(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ctor);
    self->children = vurdel::NewList(vurdel::ClassOf<GUILayoutNode_t>());
    self->vertical = true;
    self->windowID = -1;
    self->childStretchX = 100;
    self->childStretchY = 100;
    // These totals only hold until the first measure of a non-empty container, which resets and
    // recomputes them.
    self->m_ChildrenMinWidth = 100.0f;
    self->m_ChildrenMaxWidth = 100.0f;
    self->m_ChildrenMinHeight = 100.0f;
    self->m_ChildrenMaxHeight = 100.0f;
    auto* margin = static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>()));
    RectOffset_ctor(margin);
    self->m_OuterMargin = margin;
    // Maximums of 0 mark both axes as unlimited, which MeasureContainer tests for before it takes
    // a maximum from the children.
    GUILayoutNode_ctor(self, 0.0f, 0.0f, 0.0f, 0.0f, GUIStyle_get_none());
}

// Hands out the live object, not a copy. For an unstyled container its edges change during the
// measure passes, so a caller should read them after measuring that axis.
RectOffset_t* GUILayoutContainer_GetMargin(GUILayoutContainer_t* self) { return self->m_OuterMargin; }

// Copies the four edges instead of keeping a reference to the style's margin. Measuring an
// unstyled container writes its children's margins into m_OuterMargin, and with a shared object
// that would alter the style for each of its other users.
void GUILayoutContainer_AdoptStyle(GUILayoutContainer_t* self, GUIStyle_t* style)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_AdoptStyle);
    GUILayoutNode_AdoptStyle(self, style);
    RectOffset_t* margin = GUIStyle_get_margin(style);
    RectOffset_set_left(self->m_OuterMargin, RectOffset_get_left(margin));
    RectOffset_set_right(self->m_OuterMargin, RectOffset_get_right(margin));
    RectOffset_set_top(self->m_OuterMargin, RectOffset_get_top(margin));
    RectOffset_set_bottom(self->m_OuterMargin, RectOffset_get_bottom(margin));
}

// The base pass settles limits and stretch first; this second walk over the same array picks up
// only what concerns a container. As there, the last spacing entry wins.
void GUILayoutContainer_ApplyParams(GUILayoutContainer_t* self, VurdelArray* params)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ApplyParams);
    GUILayoutNode_ApplyParams(self, params);
    if (params == nullptr)
        return;
    for (uintptr_t i = 0; i < params->maxLength; ++i)
    {
        auto* param = static_cast<GUILayoutParam_t*>(vurdel::CheckNotNull(vurdel::ArrayAt<GUILayoutParam_t*>(params, static_cast<intptr_t>(i))));
        switch (param->type)
        {
            case kLayoutFixedWidth:
            case kLayoutMinWidth:
            case kLayoutMaxWidth: self->m_PadVertically = true; break;
            case kLayoutFixedHeight:
            case kLayoutMinHeight:
            case kLayoutMaxHeight: self->m_PadHorizontally = true; break;
            case kLayoutSpacing: self->spacing = static_cast<float>(LayoutIntValue(param)); break;
            default: break;
        }
    }
}

// One axis of the measure passes: widths with left/right, or heights with
// top/bottom. The container's stacking axis sums the children; the other
// takes the largest.
struct MeasureAxis
{
    // Pointers to members let one body serve both axes. The tables below are filled by position,
    // so a field added or moved here must be added or moved in both of them.
    float GUILayoutNode_t::*minimum;
    float GUILayoutNode_t::*maximum;
    int32_t GUILayoutNode_t::*stretch;
    float GUILayoutContainer_t::*childrenMin;
    float GUILayoutContainer_t::*childrenMax;
    int32_t GUILayoutContainer_t::*childStretch;
    // When set, even an unstyled container takes padding on this axis instead of passing its
    // children's margins outwards.
    bool GUILayoutContainer_t::*padFlag;
    int32_t (*nearEdge)(RectOffset_t*);
    int32_t (*farEdge)(RectOffset_t*);
    void (*setNearEdge)(RectOffset_t*, int32_t);
    void (*setFarEdge)(RectOffset_t*, int32_t);
    int32_t (*sum)(RectOffset_t*);
    // Points at the virtual wrapper, so a nested container measures its own subtree before its
    // limits are read.
    void (*measureChild)(GUILayoutNode_t*);
    float (*fixedSize)(GUIStyle_t*);
    bool (*stretchFlag)(GUIStyle_t*);
    bool stacks;        // whether a vertical container stacks along this axis
    bool spansCountMargins;  // whether spanning children count with their margins
};

// With stacks false, a vertical container takes its widest child and a horizontal one adds its
// children's widths up.
const MeasureAxis kWidthAxis{&GUILayoutNode_t::minWidth, &GUILayoutNode_t::maxWidth, &GUILayoutNode_t::stretchWidth,
                             &GUILayoutContainer_t::m_ChildrenMinWidth, &GUILayoutContainer_t::m_ChildrenMaxWidth,
                             &GUILayoutContainer_t::childStretchX, &GUILayoutContainer_t::m_PadHorizontally, &RectOffset_get_left,
                             &RectOffset_get_right, &RectOffset_set_left, &RectOffset_set_right, &Horizontal,
                             &GUILayoutNode_MeasureWidthVirtual, &GUIStyle_get_fixedWidth, &GUIStyle_get_stretchWidth, false, true};
// Heights mirror widths except for the last flag: in a horizontal container the tallest child
// counts by its bare height, and its margins enter only through the smallest near and far edges.
const MeasureAxis kHeightAxis{&GUILayoutNode_t::minHeight, &GUILayoutNode_t::maxHeight, &GUILayoutNode_t::stretchHeight,
                              &GUILayoutContainer_t::m_ChildrenMinHeight, &GUILayoutContainer_t::m_ChildrenMaxHeight,
                              &GUILayoutContainer_t::childStretchY, &GUILayoutContainer_t::m_PadVertically, &RectOffset_get_top,
                              &RectOffset_get_bottom, &RectOffset_set_top, &RectOffset_set_bottom, &Vertical,
                              &GUILayoutNode_MeasureHeightVirtual, &GUIStyle_get_fixedHeight, &GUIStyle_get_stretchHeight, true, false};

// Folds the children into the container's limits in three steps: sum or maximise their extents,
// decide whether their edge margins become padding or outer margin, then reconcile the result with
// the requested limits and the style's fixed size. It isn't repeatable on the same container: the
// maximum it stores is normally nonzero, so a second run would take it for a requested limit and
// clear the stretch weight.
void MeasureContainer(GUILayoutContainer_t* self, const MeasureAxis& axis)
{
    GUIStyle_t* style = self->m_Style;
    const int32_t count = ChildCount(self);
    if (count == 0)
    {
        // An empty container is just its padding: edges of 6 and 6 give both limits 12. The
        // children totals stay as they were, which does no harm when arranging, since
        // ArrangeContainer also stops at zero children.
        const float padding = static_cast<float>(axis.sum(GUIStyle_get_padding(style)));
        self->*axis.minimum = padding;
        self->*axis.maximum = padding;
        return;
    }
    float& childrenMin = self->*axis.childrenMin;
    float& childrenMax = self->*axis.childrenMax;
    int32_t& childStretch = self->*axis.childStretch;
    // The totals are accumulated through references into the container, so leftovers from an
    // earlier run must be cleared first.
    childrenMin = 0.0f;
    childrenMax = 0.0f;
    childStretch = 0;
    int32_t near = 0;
    int32_t far = 0;
    // The container stacks along this axis when the two flags agree, so a difference means its
    // children span it. ArrangeContainer makes the same choice and the two must stay in step.
    if (self->vertical != axis.stacks)
    {
        // Children side by side along the other axis: the largest counts.
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutNode_t* child = ChildAt(self, i);
            // Measuring has to come before the margin is read: an unstyled nested container only
            // learns its outer margin while it is measured.
            axis.measureChild(child);
            RectOffset_t* margin = GUILayoutNode_GetMarginVirtual(child);
            if (IsSpacer(child))
            {
                // Across the stacking direction a spacer takes no room and must not pull the
                // smallest margins down; only its stretch weight counts.
                childStretch += child->*axis.stretch;
                continue;
            }
            const int32_t childNear = axis.nearEdge(margin);
            const int32_t childFar = axis.farEdge(margin);
            // Keeps the smallest margin on each side, the part common to all children other than
            // spacers. The first of these sets the value, as starting the minimum from 0 would pin
            // it there.
            near = first ? childNear : std::min(near, childNear);
            far = first ? childFar : std::min(far, childFar);
            first = false;
            const float margins = axis.spansCountMargins ? static_cast<float>(axis.sum(margin)) : 0.0f;
            childrenMin = std::max(childrenMin, child->*axis.minimum + margins);
            childrenMax = std::max(childrenMax, child->*axis.maximum + margins);
            childStretch += child->*axis.stretch;
        }
        if (axis.spansCountMargins)
        {
            // Removes the shared margins again, since they are added back as padding or passed
            // outwards. Children of width 100 with margins 4 and 4, and width 80 with margins 15
            // and 15, need max(108, 110) = 110; less 4 + 4 that leaves 102.
            childrenMin -= static_cast<float>(near + far);
            childrenMax -= static_cast<float>(near + far);
        }
    }
    else
    {
        // Children one after another: their extents, spacing and the larger
        // of each pair of facing margins add up.
        int32_t lastFar = 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutNode_t* child = ChildAt(self, i);
            axis.measureChild(child);
            RectOffset_t* margin = GUILayoutNode_GetMarginVirtual(child);
            if (i == 0)
                near = axis.nearEdge(margin);
            if (IsSpacer(child))
            {
                childrenMin += child->*axis.minimum;
                childrenMax += child->*axis.maximum;
                childStretch += child->*axis.stretch;
                continue;
            }
            // Facing margins overlap instead of adding: a far margin of 4 followed by a near
            // margin of 10 leaves a gap of 10, not 14. The first such child gets no gap here
            // because its near margin is the container's edge, handled through near.
            const int32_t gap = first ? 0 : std::max(lastFar, axis.nearEdge(margin));
            first = false;
            childrenMin += child->*axis.minimum + self->spacing + static_cast<float>(gap);
            childrenMax += child->*axis.maximum + self->spacing + static_cast<float>(gap);
            lastFar = axis.farEdge(margin);
            childStretch += child->*axis.stretch;
        }
        // Each ordinary child added one spacing, but spacing belongs only between children. Three
        // children of 20 with spacing 5 and no margins sum to 75, and taking one off gives 70.
        childrenMin -= self->spacing;
        childrenMax -= self->spacing;
        far = lastFar;
    }
    int32_t nearPadding = 0;
    int32_t farPadding = 0;
    // Padding and edge margins overlap too: padding 6 against a child margin of 4 reserves 6. In
    // this case the outer margin keeps what AdoptStyle copied from the style.
    if (HasStyle(self) || self->*axis.padFlag)
    {
        RectOffset_t* padding = GUIStyle_get_padding(style);
        nearPadding = std::max(axis.nearEdge(padding), near);
        farPadding = std::max(axis.farEdge(padding), far);
    }
    else
    {
        // Without padding the children's edge margins become the container's own, so the parent
        // can collapse them against its neighbours as though the container were not there.
        axis.setNearEdge(self->m_OuterMargin, near);
        axis.setFarEdge(self->m_OuterMargin, far);
    }
    const float paddings = static_cast<float>(nearPadding + farPadding);
    float& minimum = self->*axis.minimum;
    float& maximum = self->*axis.maximum;
    // The requested minimum is a floor, not a replacement: content needing 70 plus paddings of 12
    // raises a minimum of 50 to 82 but leaves one of 100 alone.
    minimum = std::max(minimum, childrenMin + paddings);
    // Zero means no maximum was requested, so the children decide it and their stretch weights
    // carry up to the parent. Any other maximum, including one raised along with a minimum, ends
    // stretching.
    if (maximum == 0.0f)
    {
        self->*axis.stretch += childStretch + (axis.stretchFlag(style) ? 1 : 0);
        maximum = childrenMax + paddings;
    }
    else
        self->*axis.stretch = 0;
    // Content may need more than the requested maximum; the minimum wins, so that the limits never
    // cross.
    maximum = std::max(maximum, minimum);
    // A fixed size in the style comes last and overrides both the content and the applied
    // parameters.
    const float fixed = axis.fixedSize(style);
    if (fixed != 0.0f)
    {
        minimum = fixed;
        maximum = fixed;
        self->*axis.stretch = 0;
    }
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

// One axis of the arrange passes.
struct ArrangeAxis
{
    // Filled by position like the measure tables, and naming the same totals, so that each arrange
    // pass reads what the measure pass of its axis wrote.
    float GUILayoutNode_t::*minimum;
    float GUILayoutNode_t::*maximum;
    int32_t GUILayoutNode_t::*stretch;
    float GUILayoutContainer_t::*childrenMin;
    float GUILayoutContainer_t::*childrenMax;
    int32_t GUILayoutContainer_t::*childStretch;
    int32_t (*nearEdge)(RectOffset_t*);
    int32_t (*farEdge)(RectOffset_t*);
    int32_t (*sum)(RectOffset_t*);
    // Must be the plain node's body, not the virtual wrapper: dispatching on the container would
    // lead straight back into its own arrange pass without end.
    void (*arrangeSelf)(GUILayoutNode_t*, float, float);
    // Children do go through virtual dispatch, so a nested container places its own subtree in
    // turn.
    void (*arrangeChild)(GUILayoutNode_t*, float, float);
    bool stacks;
};

const ArrangeAxis kHorizontalAxis{&GUILayoutNode_t::minWidth, &GUILayoutNode_t::maxWidth, &GUILayoutNode_t::stretchWidth,
                                  &GUILayoutContainer_t::m_ChildrenMinWidth, &GUILayoutContainer_t::m_ChildrenMaxWidth,
                                  &GUILayoutContainer_t::childStretchX, &RectOffset_get_left, &RectOffset_get_right, &Horizontal,
                                  &GUILayoutNode_ArrangeHorizontally, &GUILayoutNode_ArrangeHorizontallyVirtual, false};
const ArrangeAxis kVerticalAxis{&GUILayoutNode_t::minHeight, &GUILayoutNode_t::maxHeight, &GUILayoutNode_t::stretchHeight,
                                &GUILayoutContainer_t::m_ChildrenMinHeight, &GUILayoutContainer_t::m_ChildrenMaxHeight,
                                &GUILayoutContainer_t::childStretchY, &RectOffset_get_top, &RectOffset_get_bottom, &Vertical,
                                &GUILayoutNode_ArrangeVertically, &GUILayoutNode_ArrangeVerticallyVirtual, true};

// Gives each child the full extent of the container less margins or padding. Spacers get no
// special treatment here, as no space is shared out in this direction.
void ArrangeSpanning(GUILayoutContainer_t* self, const ArrangeAxis& axis, float origin, float size, int32_t count)
{
    const bool styled = HasStyle(self);
    RectOffset_t* padding = styled ? GUIStyle_get_padding(self->m_Style) : nullptr;
    if (!styled)
    {
        // Widens the span by the margins that measuring passed outwards, so that subtracting each
        // child's own margin doesn't count them twice. At origin 50, size 100 and outer margins 4
        // and 4 the span is 46 and 108; a child with margins 10 and 10 then lands at 56 with
        // extent 88.
        origin -= static_cast<float>(axis.nearEdge(self->m_OuterMargin));
        size += static_cast<float>(axis.sum(self->m_OuterMargin));
    }
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutNode_t* child = ChildAt(self, i);
        RectOffset_t* margin = GUILayoutNode_GetMarginVirtual(child);
        float position;
        float extent;
        if (styled)
        {
            // Per child, the larger of margin and padding applies on each side, the same overlap
            // rule as in measuring.
            const int32_t near = std::max(axis.nearEdge(margin), axis.nearEdge(padding));
            const int32_t far = std::max(axis.farEdge(margin), axis.farEdge(padding));
            position = origin + static_cast<float>(near);
            extent = size - static_cast<float>(far) - static_cast<float>(near);
        }
        else
        {
            position = origin + static_cast<float>(axis.nearEdge(margin));
            extent = size - static_cast<float>(axis.sum(margin));
        }
        // Only children that don't stretch are held to their limits: with 200 on offer and a
        // maximum of 120, such a child gets 120, while one with weight 1 takes all 200. The
        // minimum may push a child past the container's edge.
        if (child->*axis.stretch <= 0)
        {
            if (extent < child->*axis.minimum)
                extent = child->*axis.minimum;
            else if (extent > child->*axis.maximum)
                extent = child->*axis.maximum;
        }
        axis.arrangeChild(child, position, extent);
    }
}

// Shares the extent out along the stacking direction: every child gets its minimum, then all grow
// towards their maximums at the same rate, and only what is left beyond that goes out by stretch
// weight. Needs count of at least 1, which ArrangeContainer ensures, because the first and last
// children are read for the edges.
void ArrangeStacked(GUILayoutContainer_t* self, const ArrangeAxis& axis, float origin, float size, int32_t count)
{
    if (HasStyle(self))
    {
        RectOffset_t* padding = GUIStyle_get_padding(self->m_Style);
        // Only a styled container insets its children. An unstyled one passed the edge margins to
        // its parent, which has already left room for them.
        const int32_t near = std::max(axis.nearEdge(padding), axis.nearEdge(GUILayoutNode_GetMarginVirtual(ChildAt(self, 0))));
        const int32_t far = std::max(axis.farEdge(padding), axis.farEdge(GUILayoutNode_GetMarginVirtual(ChildAt(self, count - 1))));
        origin += static_cast<float>(near);
        size -= static_cast<float>(near + far);
    }
    const float available = size - self->spacing * static_cast<float>(count - 1);
    const float childrenMin = self->*axis.childrenMin;
    const float childrenMax = self->*axis.childrenMax;
    // With spacing 0, children totals of 100 and 200 and 150 available, t is 0.5, so a child
    // ranging from 20 to 60 gets 40. The equality test avoids dividing by zero, and the clamp
    // keeps children at their minimums, overflowing if need be, when space is short.
    const float t = childrenMin == childrenMax ? 0.0f : Mathf_Clamp01((available - childrenMin) / (childrenMax - childrenMin));
    float extraPerShare = 0.0f;
    // Stretching starts only once all maximums are met. With 300 available, a maximum total of 200
    // and weights adding up to 2, each share is worth 50. The test for at least 1 also guards the
    // division.
    if (available > childrenMax && self->*axis.childStretch >= 1)
        extraPerShare = (available - childrenMax) / static_cast<float>(self->*axis.childStretch);
    float running = origin;
    int32_t lastFar = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutNode_t* child = ChildAt(self, i);
        float extent = Mathf_Lerp(child->*axis.minimum, child->*axis.maximum, t);
        if (!IsSpacer(child))
        {
            RectOffset_t* margin = GUILayoutNode_GetMarginVirtual(child);
            // Collapses facing margins exactly as the measure pass did; the two rules must change
            // together or the children won't fill the space computed for them.
            running += static_cast<float>(first ? 0 : std::max(lastFar, axis.nearEdge(margin)));
            lastFar = axis.farEdge(margin);
            first = false;
        }
        extent += extraPerShare * static_cast<float>(child->*axis.stretch);
        // Only the values handed to the child are rounded; running keeps its fraction so errors
        // don't build up. Extents of 33.4 start at 0, 33.4 and 66.8 and are placed at 0, 33 and
        // 67, where summing rounded extents would give 66.
        axis.arrangeChild(child, Mathf_Round(running), Mathf_Round(extent));
        running += extent + self->spacing;
    }
}

void ArrangeContainer(GUILayoutContainer_t* self, const ArrangeAxis& axis, float position, float size)
{
    // The container's own rectangle is recorded even when it has no children to place.
    axis.arrangeSelf(self, position, size);
    const int32_t count = ChildCount(self);
    if (count == 0)
        return;
    // With resetOrigin the children are placed in coordinates that start at the container's
    // corner; otherwise they share the container's own coordinate space.
    const float origin = self->resetOrigin ? 0.0f : position;
    if (self->vertical == axis.stacks)
        ArrangeStacked(self, axis, origin, size, count);
    else
        ArrangeSpanning(self, axis, origin, size, count);
}

void GUILayoutContainer_ArrangeHorizontally(GUILayoutContainer_t* self, float x, float width)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ArrangeHorizontally);
    ArrangeContainer(self, kHorizontalAxis, x, width);
}
void GUILayoutContainer_ArrangeVertically(GUILayoutContainer_t* self, float y, float height)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ArrangeVertically);
    ArrangeContainer(self, kVerticalAxis, y, height);
}

// Moves only the cursor back to the first child; the list and the measured totals stay.
void GUILayoutContainer_RewindChildren(GUILayoutContainer_t* self) { self->nextChild = 0; }

VurdelString* GUILayoutContainer_ToString(GUILayoutContainer_t* self)
{
    VURDEL_METHOD_FRAME(GUILayoutContainer_ToString);
    VurdelString* text = GUILayoutNode_ToString(self);
    text = vurdel::ConcatStrings(text, LayoutLiteral("ChildrenHeightLabel"));
    text = vurdel::ConcatStrings(text, vurdel::ObjectToString(BoxedFloat(self->m_ChildrenMinHeight)));
    text = vurdel::ConcatStrings(text, LayoutLiteral("ChildrenOpenLabel"));
    // The counter is a static shared by all nodes. It is raised so that each child's IndentText
    // prints deeper, and lowered before the closing brace so that the brace lines up with the
    // container's own line.
    int32_t& indent = StaticsOf<GUILayoutNode_t>().s_Indent;
    indent += 4;
    for (int32_t i = 0; i < ChildCount(self); ++i)
    {
        text = vurdel::ConcatStrings(text, vurdel::ObjectToString(ChildAt(self, i)));
        text = vurdel::ConcatStrings(text, LayoutLiteral("ChildSeparator"));
    }
    indent -= 4;
    text = vurdel::ConcatStrings(text, IndentText());
    return vurdel::ConcatStrings(text, LayoutLiteral("ContainerCloseLabel"));
}
}

GUILayoutParam_t* GUILayoutParam_New(int32_t type, VurdelObject* value)
{
    auto* param = static_cast<GUILayoutParam_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutParam_t>()));
    GUILayoutParam_ctor(param, type, value);
    return param;
}
// Boxes the size as a float because LayoutFloatValue unboxes that type for this kind.
GUILayoutParam_t* GUIAutoLayout_Width(float width) { return GUILayoutParam_New(kLayoutFixedWidth, vurdel::Box(vurdel::Corlib().single, &width)); }
GUILayoutParam_t* GUIAutoLayout_Height(float height) { return GUILayoutParam_New(kLayoutFixedHeight, vurdel::Box(vurdel::Corlib().single, &height)); }

GUILayoutNode_t* GUILayoutNode_New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle_t* style)
{
    auto* node = static_cast<GUILayoutNode_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutNode_t>()));
    GUILayoutNode_ctor(node, minWidth, maxWidth, minHeight, maxHeight, style);
    return node;
}
GUIStyle_t* GUILayoutNode_get_style(GUILayoutNode_t* self) { return self->m_Style; }
// The assignment comes first and AdoptStyle stores the style again. The dispatch lets a container
// refresh its outer margin as well as its stretch weights.
void GUILayoutNode_set_style(GUILayoutNode_t* self, GUIStyle_t* value)
{
    self->m_Style = value;
    LayoutVirtual<&GUILayoutNode_AdoptStyle, void (*)(GUILayoutNode_t*, GUIStyle_t*)>(self)(self, value);
}

// This and the wrappers below are the way to call a pass on a node whose class isn't known;
// calling the plain body directly would skip a container's override.
RectOffset_t* GUILayoutNode_GetMarginVirtual(GUILayoutNode_t* node)
{
    return LayoutVirtual<&GUILayoutNode_GetMargin, RectOffset_t* (*)(GUILayoutNode_t*)>(node)(node);
}
void GUILayoutNode_MeasureWidthVirtual(GUILayoutNode_t* node) { LayoutVirtual<&GUILayoutNode_MeasureWidth, void (*)(GUILayoutNode_t*)>(node)(node); }
void GUILayoutNode_MeasureHeightVirtual(GUILayoutNode_t* node) { LayoutVirtual<&GUILayoutNode_MeasureHeight, void (*)(GUILayoutNode_t*)>(node)(node); }
void GUILayoutNode_ArrangeHorizontallyVirtual(GUILayoutNode_t* node, float x, float width)
{
    LayoutVirtual<&GUILayoutNode_ArrangeHorizontally, void (*)(GUILayoutNode_t*, float, float)>(node)(node, x, width);
}
void GUILayoutNode_ArrangeVerticallyVirtual(GUILayoutNode_t* node, float y, float height)
{
    LayoutVirtual<&GUILayoutNode_ArrangeVertically, void (*)(GUILayoutNode_t*, float, float)>(node)(node, y, height);
}
void GUILayoutNode_ApplyParamsVirtual(GUILayoutNode_t* node, VurdelArray* params)
{
    LayoutVirtual<&GUILayoutNode_ApplyParams, void (*)(GUILayoutNode_t*, VurdelArray*)>(node)(node, params);
}

GUILayoutContainer_t* GUILayoutContainer_New()
{
    auto* container = static_cast<GUILayoutContainer_t*>(vurdel::NewObject(vurdel::ClassOf<GUILayoutContainer_t>()));
    GUILayoutContainer_ctor(container);
    return container;
}
// These forwarders call the container's bodies directly. An override that used the virtual
// wrappers on itself instead would only re-enter itself.
void GUILayoutContainer_Construct(GUILayoutContainer_t* self) { GUILayoutContainer_ctor(self); }
void GUILayoutContainer_OwnMeasureWidth(GUILayoutContainer_t* self) { GUILayoutContainer_MeasureWidth(self); }
void GUILayoutContainer_OwnMeasureHeight(GUILayoutContainer_t* self) { GUILayoutContainer_MeasureHeight(self); }
void GUILayoutContainer_OwnArrangeHorizontally(GUILayoutContainer_t* self, float x, float width) { GUILayoutContainer_ArrangeHorizontally(self, x, width); }
void GUILayoutContainer_OwnArrangeVertically(GUILayoutContainer_t* self, float y, float height) { GUILayoutContainer_ArrangeVertically(self, y, height); }
void GUILayoutContainer_RewindChildrenOf(GUILayoutContainer_t* self) { GUILayoutContainer_RewindChildren(self); }

// Appends without touching limits or totals, so the container's sizes don't reflect the new child
// until the next measure pass. The list is given the address of a local holding the reference.
void GUILayoutContainer_Add(GUILayoutContainer_t* self, GUILayoutNode_t* node)
{
    VurdelObject* element = node;
    vurdel::ListAdd(self->children, &element);
}

VURDEL_CLASS(GUILayoutParam_t, "KestuEngine.dll", "internal sealed class KestuEngine.GUILayoutParam")
{
    VURDEL_FIELD("internal int type", type);
    VURDEL_FIELD("internal object value", value);
    VURDEL_METHOD("internal .ctor(int type, object value)", GUILayoutParam_ctor);
}

VURDEL_CLASS(GUILayoutNode_t, "KestuEngine.dll", "internal class KestuEngine.GUILayoutNode")
{
    // LayoutLiteral finds these by name, so renaming one means changing the matching string in the
    // ToString code; the container's labels live here for the same reason.
    VURDEL_CONSTANT("private const string IndentUnit = \" \"");
    VURDEL_CONSTANT("private const string NoStyleText = \"(no style)\"");
    VURDEL_CONSTANT("private const string NodeFormatText = \"{0} {1}: x {2} to {3}, y {4} to {5}\"");
    VURDEL_CONSTANT("private const string MinWidthLabel = \" | width \"");
    VURDEL_CONSTANT("private const string MaxWidthLabel = \" to \"");
    VURDEL_CONSTANT("private const string MinHeightLabel = \", height \"");
    VURDEL_CONSTANT("private const string MaxHeightLabel = \" to \"");
    VURDEL_CONSTANT("private const string StretchMark = \" (stretch)\"");
    VURDEL_CONSTANT("private const string ChildrenHeightLabel = \", children height \"");
    VURDEL_CONSTANT("private const string ChildrenOpenLabel = \" {\\n\"");
    VURDEL_CONSTANT("private const string ChildSeparator = \"\\n\"");
    VURDEL_CONSTANT("private const string ContainerCloseLabel = \"}\"");
    VURDEL_FIELD("public float minWidth", minWidth);
    VURDEL_FIELD("public float maxWidth", maxWidth);
    VURDEL_FIELD("public float minHeight", minHeight);
    VURDEL_FIELD("public float maxHeight", maxHeight);
    VURDEL_FIELD("public Rect rect", rect);
    VURDEL_FIELD("public int stretchWidth", stretchWidth);
    VURDEL_FIELD("public int stretchHeight", stretchHeight);
    VURDEL_FIELD("private GUIStyle m_Style", m_Style);
    VURDEL_STATIC_FIELD("protected static int s_Indent", s_Indent);
    VURDEL_METHOD("public .ctor(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)", GUILayoutNode_ctor);
    VURDEL_METHOD("public GUIStyle get_style()", GUILayoutNode_get_style);
    VURDEL_METHOD("public void set_style(GUIStyle value)", GUILayoutNode_set_style);
    VURDEL_METHOD("public override string ToString()", GUILayoutNode_ToString);
    // The virtual entries from here on pair with the bodies named in the LayoutVirtual calls, so a
    // signature changed here must also change in the function type given there.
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
    // The overrides cover margin, both measure and both arrange passes, style adoption and
    // parameters, which is what lets a container stand wherever a plain node is expected.
    VURDEL_METHOD("public override RectOffset GetMargin()", GUILayoutContainer_GetMargin);
    VURDEL_METHOD("public override void MeasureWidth()", GUILayoutContainer_MeasureWidth);
    VURDEL_METHOD("public override void MeasureHeight()", GUILayoutContainer_MeasureHeight);
    VURDEL_METHOD("public override void ArrangeHorizontally(float x, float width)", GUILayoutContainer_ArrangeHorizontally);
    VURDEL_METHOD("public override void ArrangeVertically(float y, float height)", GUILayoutContainer_ArrangeVertically);
    VURDEL_METHOD("protected override void AdoptStyle(GUIStyle style)", GUILayoutContainer_AdoptStyle);
    VURDEL_METHOD("public override void ApplyParams(GUILayoutParam[] options)", GUILayoutContainer_ApplyParams);
    VURDEL_METHOD("public override string ToString()", GUILayoutContainer_ToString);
}
}
