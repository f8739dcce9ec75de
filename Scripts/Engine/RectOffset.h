#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// RectOffset: a handle on a native record of four int32 edge offsets. One
// made by its parameterless constructor owns its record and frees it when
// finalised; one a style makes for its offsets shares the style's record
// (the style is m_SourceStyle) and never frees it.
namespace KestuEngine
{
struct RectOffset_t : VurdelObject
{
    void* m_NativeOffset;
    vurdel::Ref<VurdelObject> m_SourceStyle;  // null when this handle owns the record
};

void RectOffset_ctor(RectOffset_t* self);
void RectOffset_ctorShared(RectOffset_t* self, VurdelObject* sourceStyle, void* source);
void RectOffset_Finalize(RectOffset_t* self);
int32_t RectOffset_get_left(RectOffset_t* self);
void RectOffset_set_left(RectOffset_t* self, int32_t value);
int32_t RectOffset_get_right(RectOffset_t* self);
void RectOffset_set_right(RectOffset_t* self, int32_t value);
int32_t RectOffset_get_top(RectOffset_t* self);
void RectOffset_set_top(RectOffset_t* self, int32_t value);
int32_t RectOffset_get_bottom(RectOffset_t* self);
void RectOffset_set_bottom(RectOffset_t* self, int32_t value);
int32_t RectOffset_get_horizontal(RectOffset_t* self);
int32_t RectOffset_get_vertical(RectOffset_t* self);
VurdelString* RectOffset_ToString(RectOffset_t* self);
}
