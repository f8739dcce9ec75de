#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// LocalNotification and RemoteNotification: each managed object owns one
// native notification through its pointer; everything but the fire date's
// conversion is an internal call. Fire dates cross as seconds since
// 2001-01-01 00:00:00 UTC.
namespace KestuEngine
{
struct LocalNotification_t : VurdelObject
{
    struct Statics
    {
        int64_t m_NSReferenceDateTicks;  // ticks of 2001-01-01 00:00:00 UTC
    };
    void* notificationWrapper;  // 0 without a native notification
};

struct RemoteNotification_t : VurdelObject
{
    void* notificationWrapper;  // set by the engine
};

// 2001-01-01 00:00:00, the platform's reference date, in ticks.
inline constexpr int64_t kNotificationReferenceTicks = 631139040000000000;
inline constexpr int64_t kNotificationTicksPerSecond = 10000000;

void LocalNotification_ctor(LocalNotification_t* self);
// Unspecified kind; the seconds' fraction is truncated to whole ticks.
vurdel::DateTimeValue LocalNotification_get_fireDate(LocalNotification_t* self);
// A local or unspecified date is taken as local time and converted first.
void LocalNotification_set_fireDate(LocalNotification_t* self, vurdel::DateTimeValue value);
// On "GC Finalizer".
void LocalNotification_Finalize(LocalNotification_t* self);

void RemoteNotification_ctor(RemoteNotification_t* self);
void RemoteNotification_Finalize(RemoteNotification_t* self);
}
