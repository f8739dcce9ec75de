#pragma once
#include <cstdint>

#include "Scripts/Engine/DeclarativeAttributes.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Scripts/UI/Controls/AxisControl.h"

// KestuEngine.UI.Scrollbar: a thumb sliding along its track (the thumb's
// parent). The value is a fraction 0..1, stepped on reading when the bar
// has steps; it is dragged by the thumb, paged by a press held beside the
// thumb, stepped by navigation, and raised through fractionChanged.
// Main thread.
namespace KestuEngine::UI
{
// A KestuTypedEvent<float>.
struct ScrollbarValueEvent_t : KestuTypedEventOf_t<1>
{
};

struct Scrollbar_t : Selectable_t
{
    vurdel::Ref<RectTransform_t> m_ThumbRect;
    int32_t m_IncreaseDirection;  // GrowthDirection
    float m_Fraction;             // unstepped
    float m_ThumbSize;
    int32_t m_StepCount;
    vurdel::Ref<ScrollbarValueEvent_t> m_FractionChanged;
    vurdel::Ref<RectTransform_t> m_TrackRect;
    Vector2_t m_GrabOffset;  // from the thumb's centre
    DrivenPropertiesTracker_t m_DrivenTracker;
    vurdel::Ref<VurdelObject> m_RepeatRoutine;
    bool m_PressedOffThumb;
};

// The paging of one held press.
struct ScrollbarPageSteps_t : VurdelObject
{
    vurdel::Ref<Scrollbar_t> m_Bar;
    vurdel::Ref<EventSystems::PointerEventRecord_t> m_Record;
    vurdel::Ref<VurdelObject> m_Current;
};

VurdelClass* ScrollbarClass();
float Scrollbar_get_fraction(Scrollbar_t* self);
void Scrollbar_set_fraction(Scrollbar_t* self, float value);
void Scrollbar_set_thumbRect(Scrollbar_t* self, RectTransform_t* value);
void Scrollbar_set_increaseDirection(Scrollbar_t* self, int32_t value);
void Scrollbar_set_thumbSize(Scrollbar_t* self, float value);
void Scrollbar_set_stepCount(Scrollbar_t* self, int32_t value);
float Scrollbar_get_stepLength(Scrollbar_t* self);
// Stores the value clamped; nothing more when the stored value before
// equals the stepped value after.
void Scrollbar_AssignFraction(Scrollbar_t* self, float value, bool notify);
void Scrollbar_RefreshThumb(Scrollbar_t* self);
void Scrollbar_ChangeDirection(Scrollbar_t* self, int32_t direction, bool flipLayout);
}
