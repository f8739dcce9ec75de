/*
 * Keeps a date in one 64-bit word, with the tick count in the low 62 bits and the kind in the top
 * two. Constructors, arithmetic and conversions pass through Pack, which rejects an out-of-range
 * tick count or kind, while TicksOf and KindOf take the word apart again. Calendar fields become
 * ticks through DaysBefore, and ToString runs that same function backwards by searching for the
 * year and month. Conversion to universal time asks the C library for the zone's offset.
 */
#include <cmath>
#include <cstdio>
#include <ctime>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.DateTime: ticks and a kind, built from ticks or from calendar
// fields, moved by seconds, turned into universal time, and the local time
// now.
namespace vurdel
{
namespace
{
constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
constexpr int kKindShift = 62;
// kMaxTicks is below 2^62, so a valid tick count never reaches the kind bits.
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;

int64_t TicksOf(const DateTimeValue* self) { return static_cast<int64_t>(static_cast<uint64_t>(self->ticks) & kTicksMask); }
// The shift is done unsigned because kind 2 sets the sign bit; a signed shift would give -2
// instead of 2.
int32_t KindOf(const DateTimeValue* self) { return static_cast<int32_t>(static_cast<uint64_t>(self->ticks) >> kKindShift); }

DateTimeValue Pack(int64_t ticks, int32_t kind)
{
    if (ticks < 0 || ticks > kMaxTicks)
        RaiseArgument("The ticks lie outside the range of dates.");
    if (kind < 0 || kind > 2)
        RaiseArgument("The date kind is not one of Unspecified, Utc and Local.");
    return DateTimeValue{static_cast<int64_t>(static_cast<uint64_t>(ticks) | (static_cast<uint64_t>(kind) << kKindShift))};
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 0001-01-01 to the first of the month, the proleptic Gregorian way.
int64_t DaysBefore(int64_t year, int32_t month)
{
    // Day counts of a common year; the leap day is added separately for months after February.
    // March 2000 gives 729635 + 499 - 19 + 4 + 59 + 1 = 730179.
    static const int32_t kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

constexpr int64_t kUnixEpochTicks = 621355968000000000;  // 1970-01-01 00:00:00

// The local zone's offset from universal time, in seconds, at that moment.
int64_t LocalOffsetAt(int64_t unixSeconds)
{
    const time_t at = static_cast<time_t>(unixSeconds);
    tm local{};
    // A moment the C library cannot express as calendar fields counts as having no offset.
    if (localtime_r(&at, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

int32_t DaysInMonth(int64_t year, int32_t month)
{
    static const int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void DateTime_ctorTicks(DateTimeValue* self, int64_t ticks) { *self = Pack(ticks, 0); }
void DateTime_ctorTicksKind(DateTimeValue* self, int64_t ticks, int32_t kind) { *self = Pack(ticks, kind); }
void DateTime_ctorFields(DateTimeValue* self, int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t kind)
{
    // The month is tested before DaysInMonth runs, since that function indexes its table with
    // month - 1.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        RaiseArgument("The year, month, day, hour, minute or second is out of range.");
    const int64_t days = DaysBefore(year, month) + day - 1;
    *self = Pack(days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond, kind);
}

// The offset is looked up twice: once at the local reading taken as
// universal time, then at the moment that gives, which settles the reading
// across a change of the zone's offset.
DateTimeValue DateTime_ToUniversalTime(DateTimeValue* self)
{
    // Only Utc is returned unchanged; an Unspecified date is converted as if it were Local.
    if (KindOf(self) == 1)
        return *self;
    const int64_t ticks = TicksOf(self);
    const int64_t localSeconds = (ticks - kUnixEpochTicks) / kTicksPerSecond;
    const int64_t firstGuess = localSeconds - LocalOffsetAt(localSeconds);
    const int64_t offset = LocalOffsetAt(firstGuess);
    // The offset is positive east of Greenwich, so it is subtracted: 12:00 at +3600 seconds
    // becomes 11:00. Working on ticks keeps the fraction of a second that localSeconds dropped.
    int64_t universal = ticks - offset * kTicksPerSecond;
    // Past either end of the calendar the date stops at that end.
    universal = universal < 0 ? 0 : (universal > kMaxTicks ? kMaxTicks : universal);
    return Pack(universal, 1);
}

int64_t DateTime_get_Ticks(DateTimeValue* self) { return TicksOf(self); }
int32_t DateTime_get_Kind(DateTimeValue* self) { return KindOf(self); }

// Rounded to the nearest millisecond, as the class library's Add does.
DateTimeValue DateTime_AddSeconds(DateTimeValue* self, double value)
{
    // The half is added away from zero and the later cast truncates: 0.0006 seconds gives 1.1, so
    // 1 millisecond or 10000 ticks, while 0.0004 gives 0.9 and moves nothing.
    const double milliseconds = value * 1000.0 + (value >= 0 ? 0.5 : -0.5);
    // Written as a negated comparison so that NaN is refused too. The bound also keeps the cast
    // and the sum in the return line within 64 bits, leaving Pack to judge the final date.
    if (!(std::fabs(milliseconds) < 315537897600000.0))
        RaiseArgument("The seconds added move the date out of range.");
    return Pack(TicksOf(self) + static_cast<int64_t>(milliseconds) * 10000, KindOf(self));
}

DateTimeValue DateTime_get_Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    DateTimeValue value{};
    // A leap second reported as 60 is held at 59, because DateTime_ctorFields refuses anything
    // higher.
    DateTime_ctorFields(&value, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, 2);
    // Adding to the packed word leaves the kind alone: at most 9999999 ticks are added to a whole
    // second, so nothing carries into the next second or the top bits.
    value.ticks += now.tv_nsec / 100;
    return value;
}

// The invariant general form: "MM/dd/yyyy HH:mm:ss".
VurdelString* DateTime_ToString(DateTimeValue* self)
{
    int64_t ticks = TicksOf(self);
    int64_t days = ticks / kTicksPerDay;
    const int64_t secondsOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
    // An estimate from the 146097 days in 400 years, corrected by the two loops. Day 719162
    // (1970-01-01) first gives 1969, and the first loop moves it to 1970.
    int64_t year = 1 + (days * 400) / 146097;
    while (DaysBefore(year + 1, 1) <= days)
        ++year;
    while (DaysBefore(year, 1) > days)
        --year;
    // Searches down from December for the last month that starts on or before the day; January
    // needs no test because the year is already right.
    int32_t month = 12;
    while (month > 1 && DaysBefore(year, month) > days)
        --month;
    const int64_t day = days - DaysBefore(year, month) + 1;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d/%02lld/%04lld %02lld:%02lld:%02lld", month, static_cast<long long>(day), static_cast<long long>(year),
                  static_cast<long long>(secondsOfDay / 3600), static_cast<long long>(secondsOfDay / 60 % 60), static_cast<long long>(secondsOfDay % 60));
    return NewString(text);
}
}

DateTimeValue MakeDateTime(int64_t ticks, int32_t kind) { return Pack(ticks, kind); }
int64_t DateTimeTicks(DateTimeValue date) { return TicksOf(&date); }
int32_t DateTimeKind(DateTimeValue date) { return KindOf(&date); }
DateTimeValue DateTimeToUniversal(DateTimeValue date) { return DateTime_ToUniversalTime(&date); }

VURDEL_TYPE("mscorlib.dll", "[Serializable] public enum System.DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 }") {}

VURDEL_CLASS(DateTimeValue, "mscorlib.dll", "[Serializable] public struct System.DateTime")
{
    // This managed field holds the packed word, kind bits included, so its raw value equals
    // get_Ticks only for Unspecified dates.
    VURDEL_FIELD("private long ticks", ticks);
    VURDEL_METHOD("public .ctor(long ticks)", DateTime_ctorTicks);
    VURDEL_METHOD("public .ctor(long ticks, DateTimeKind kind)", DateTime_ctorTicksKind);
    VURDEL_METHOD("public .ctor(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)", DateTime_ctorFields);
    VURDEL_METHOD("public long get_Ticks()", DateTime_get_Ticks);
    VURDEL_METHOD("public DateTimeKind get_Kind()", DateTime_get_Kind);
    VURDEL_METHOD("public DateTime AddSeconds(double value)", DateTime_AddSeconds);
    VURDEL_METHOD("public DateTime ToUniversalTime()", DateTime_ToUniversalTime);
    VURDEL_METHOD("public static DateTime get_Now()", DateTime_get_Now);
    VURDEL_METHOD("public override string ToString()", DateTime_ToString);
}
}
