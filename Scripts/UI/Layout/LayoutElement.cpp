/*
 * Holds the sizes, skip switch and priority set by hand on one object, and answers a layout pass
 * straight from those fields without computing anything. A setter goes through Assign, which
 * stores the value and, when it differed, calls Element_RequestRelayout; the enable, disable,
 * animation and parent hooks are bound to that same function. It queues the layout of the object's
 * own rect as long as the component is live. The class block at the end ties the functions to the
 * method signatures they are called by.
 */
#include "Scripts/UI/Layout/LayoutElement.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

namespace KestuEngine::UI
{
namespace
{
using Element = LayoutElement_t;

// A new element has no say in any size: -1 is negative and so leaves that size to the other
// providers, whereas 0 would be a real size of nothing. Priority 1 stands above the 0 that layout
// groups report, so sizes set here are meant to count before those of a group on the same object.
void LayoutElement_ctor(Element* self)
{
    VURDEL_RECEIVER(LayoutElement_ctor);
    self->m_WidthMinimum = -1.0f;
    self->m_HeightMinimum = -1.0f;
    self->m_WidthPreferred = -1.0f;
    self->m_HeightPreferred = -1.0f;
    self->m_WidthFlexible = -1.0f;
    self->m_HeightFlexible = -1.0f;
    self->m_Priority = 1;
}

// When the component is not live nothing is queued. A value set in that state is still stored, and
// OnEnable, bound to this function, makes the request later.
void Element_RequestRelayout(Element* self)
{
    VURDEL_METHOD_FRAME(Element_RequestRelayout);
    if (UIComponent_IsLive(self))
        LayoutRebuildJob_QueueLayoutOf(AsRectTransform(Component_get_transform(self)));
}

// The value is stored first and the live test comes only in the request, so setting an equal value
// costs no layout. T is deduced from the field and the value alike, so both need exactly the same
// type; an int passed for a float field does not compile.
template <typename T>
void Assign(Element* self, T* field, T value)
{
    if (PropertySetTools_AssignValue(field, value))
        Element_RequestRelayout(self);
}

// The getters hand out the fields as they stand: a negative size is neither clamped nor replaced,
// because the reader has to see it to know that the size is left open.
bool get_skipsLayout(Element* self) { VURDEL_RECEIVER(get_skipsLayout); return self->m_SkipLayout; }
float get_widthMinimum(Element* self) { VURDEL_RECEIVER(get_widthMinimum); return self->m_WidthMinimum; }
float get_heightMinimum(Element* self) { VURDEL_RECEIVER(get_heightMinimum); return self->m_HeightMinimum; }
float get_widthPreferred(Element* self) { VURDEL_RECEIVER(get_widthPreferred); return self->m_WidthPreferred; }
float get_heightPreferred(Element* self) { VURDEL_RECEIVER(get_heightPreferred); return self->m_HeightPreferred; }
float get_widthFlexible(Element* self) { VURDEL_RECEIVER(get_widthFlexible); return self->m_WidthFlexible; }
float get_heightFlexible(Element* self) { VURDEL_RECEIVER(get_heightFlexible); return self->m_HeightFlexible; }
int32_t get_providerPriority(Element* self) { VURDEL_RECEIVER(get_providerPriority); return self->m_Priority; }
// The sizes are plain fields, so there is nothing to prepare on either axis.
void ComputeInputs(Element*) {}
}

void LayoutElement_set_skipsLayout(Element* self, bool value) { VURDEL_RECEIVER(LayoutElement_set_skipsLayout); Assign(self, &self->m_SkipLayout, value); }
// A negative value is valid input in the size setters: it withdraws the size again.
void LayoutElement_set_widthMinimum(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_widthMinimum); Assign(self, &self->m_WidthMinimum, value); }
void LayoutElement_set_heightMinimum(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_heightMinimum); Assign(self, &self->m_HeightMinimum, value); }
void LayoutElement_set_widthPreferred(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_widthPreferred); Assign(self, &self->m_WidthPreferred, value); }
void LayoutElement_set_heightPreferred(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_heightPreferred); Assign(self, &self->m_HeightPreferred, value); }
void LayoutElement_set_widthFlexible(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_widthFlexible); Assign(self, &self->m_WidthFlexible, value); }
void LayoutElement_set_heightFlexible(Element* self, float value) { VURDEL_RECEIVER(LayoutElement_set_heightFlexible); Assign(self, &self->m_HeightFlexible, value); }
void LayoutElement_set_providerPriority(Element* self, int32_t value) { VURDEL_RECEIVER(LayoutElement_set_providerPriority); Assign(self, &self->m_Priority, value); }

// The parent hooks queue the layout of the old chain, then of the new one.
VURDEL_CLASS(LayoutElement_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Layout/Layout Element\", 140)] [RequiredComponents(typeof(RectTransform))] "
             "public class KestuEngine.UI.LayoutElement : UIComponent, ILayoutProvider, ILayoutSkip")
{
    // Serialized values are kept under the field names in these strings, so a renamed field needs
    // its old name declared, or saved values no longer reach it.
    VURDEL_FIELD("[SerializeField] private bool m_SkipLayout", m_SkipLayout);
    VURDEL_FIELD("[SerializeField] private float m_WidthMinimum", m_WidthMinimum);
    VURDEL_FIELD("[SerializeField] private float m_HeightMinimum", m_HeightMinimum);
    VURDEL_FIELD("[SerializeField] private float m_WidthPreferred", m_WidthPreferred);
    VURDEL_FIELD("[SerializeField] private float m_HeightPreferred", m_HeightPreferred);
    VURDEL_FIELD("[SerializeField] private float m_WidthFlexible", m_WidthFlexible);
    VURDEL_FIELD("[SerializeField] private float m_HeightFlexible", m_HeightFlexible);
    VURDEL_FIELD("[SerializeField] private int m_Priority", m_Priority);
    VURDEL_METHOD("protected .ctor()", LayoutElement_ctor);
    VURDEL_METHOD("public virtual bool get_skipsLayout()", get_skipsLayout);
    VURDEL_METHOD("public virtual void set_skipsLayout(bool value)", LayoutElement_set_skipsLayout);
    // One empty body serves both axes; the interface still needs a method for each.
    VURDEL_METHOD("public virtual void ComputeWidthInputs()", ComputeInputs);
    VURDEL_METHOD("public virtual void ComputeHeightInputs()", ComputeInputs);
    VURDEL_METHOD("public virtual float get_widthMinimum()", get_widthMinimum);
    VURDEL_METHOD("public virtual void set_widthMinimum(float value)", LayoutElement_set_widthMinimum);
    VURDEL_METHOD("public virtual float get_heightMinimum()", get_heightMinimum);
    VURDEL_METHOD("public virtual void set_heightMinimum(float value)", LayoutElement_set_heightMinimum);
    VURDEL_METHOD("public virtual float get_widthPreferred()", get_widthPreferred);
    VURDEL_METHOD("public virtual void set_widthPreferred(float value)", LayoutElement_set_widthPreferred);
    VURDEL_METHOD("public virtual float get_heightPreferred()", get_heightPreferred);
    VURDEL_METHOD("public virtual void set_heightPreferred(float value)", LayoutElement_set_heightPreferred);
    VURDEL_METHOD("public virtual float get_widthFlexible()", get_widthFlexible);
    VURDEL_METHOD("public virtual void set_widthFlexible(float value)", LayoutElement_set_widthFlexible);
    VURDEL_METHOD("public virtual float get_heightFlexible()", get_heightFlexible);
    VURDEL_METHOD("public virtual void set_heightFlexible(float value)", LayoutElement_set_heightFlexible);
    VURDEL_METHOD("public virtual int get_providerPriority()", get_providerPriority);
    VURDEL_METHOD("public virtual void set_providerPriority(int value)", LayoutElement_set_providerPriority);
    VURDEL_METHOD("protected override void OnEnable()", Element_RequestRelayout);
    VURDEL_METHOD("protected override void OnDisable()", Element_RequestRelayout);
    // An animation writes the fields directly and passes by the setters, so the request has to
    // come from this hook.
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", Element_RequestRelayout);
    VURDEL_METHOD("protected override void OnBeforeTransformParentChanged()", Element_RequestRelayout);
    VURDEL_METHOD("protected override void OnTransformParentChanged()", Element_RequestRelayout);
    VURDEL_METHOD("protected void RequestRelayout()", Element_RequestRelayout);
}
}
