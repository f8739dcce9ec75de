#pragma once
#include <cstdint>

#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/AxisControl.h"

// KestuEngine.UI.Slider: a value between two bounds, optionally whole
// numbers, shown by a fill (a rect stretched to the value, or an image
// filled to its fraction) and a knob at the value. A press jumps to the
// pressed point unless it grabs the knob, drags follow the pointer,
// navigation steps the value, and onValueChanged raises it. Main thread.
namespace KestuEngine::UI
{
struct Image_t;

// A KestuTypedEvent<float>.
struct SliderValueEvent_t : KestuTypedEventOf_t<1>
{
};

struct Slider_t : Selectable_t
{
    vurdel::Ref<RectTransform_t> m_FillBarRect;
    vurdel::Ref<RectTransform_t> m_KnobRect;
    int32_t m_IncreaseDirection;  // GrowthDirection
    float m_LowerBound;
    float m_UpperBound;
    bool m_IntegersOnly;
    float m_CurrentValue;
    vurdel::Ref<SliderValueEvent_t> m_CurrentValueChanged;
    vurdel::Ref<Image_t> m_FillImage;  // the fill's Image, or none
    vurdel::Ref<Transform_t> m_FillTransform;
    vurdel::Ref<Transform_t> m_KnobTransform;
    vurdel::Ref<RectTransform_t> m_FillTrackRect;
    vurdel::Ref<RectTransform_t> m_KnobTrackRect;
    Vector2_t m_GrabOffset;  // in the knob's local space
    DrivenPropertiesTracker_t m_DrivenTracker;
};

VurdelClass* SliderClass();
// The two are virtual; with whole numbers the value reads as the nearest
// integer (halves to even).
float Slider_get_currentValue(Slider_t* self);
void Slider_AssignCurrentValue(Slider_t* self, float value, bool notify);
void Slider_set_currentValue(Slider_t* self, float value);
float Slider_get_normalizedAmount(Slider_t* self);
void Slider_set_normalizedAmount(Slider_t* self, float value);
float Slider_get_stepLength(Slider_t* self);
void Slider_set_lowerBound(Slider_t* self, float value);
void Slider_set_upperBound(Slider_t* self, float value);
void Slider_set_integersOnly(Slider_t* self, bool value);
void Slider_set_increaseDirection(Slider_t* self, int32_t value);
void Slider_set_fillBarRect(Slider_t* self, RectTransform_t* value);
void Slider_set_knobRect(Slider_t* self, RectTransform_t* value);
// Clamped to the bounds, then rounded when whole numbers only.
float Slider_ConstrainValue(Slider_t* self, float value);
void Slider_RefreshFillAndKnob(Slider_t* self);
void Slider_ChangeDirection(Slider_t* self, int32_t direction, bool flipLayout);
}
