/*
 * Drives the runtime's System.DateTime through its managed methods and compares ticks, kind and
 * text with values worked out in advance. Made runs the seven-argument constructor on a local
 * Date, and Ticks, Kind and Text read the result back through the class's own members, so the
 * tests never unpack the bits themselves. The time zone test replaces the zone for its own scope,
 * which keeps its expected hours independent of the machine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Support/ScopedTimeZone.h"

namespace
{
struct Date
{
    int64_t data;  // ticks in the low 62 bits, the kind above
};

VurdelClass* DateTimeClass() { return CorlibClass("System", "DateTime"); }

// The constructor writes into the zeroed local passed as its instance, and its arguments go in by
// address. A raised exception is recorded as a failure but does not stop the test, so the caller
// still gets a Date back.
Date Made(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t kind)
{
    Date date{};
    const CallResult result = Call(MethodOf(DateTimeClass(), ".ctor", 7), &date, {&year, &month, &day, &hour, &minute, &second, &kind});
    EXPECT_EQ(result.exception, nullptr) << result.ExceptionMessage();
    return date;
}

// The Date arrives by value, so the managed method works on the address of this copy and cannot
// change the caller's.
int64_t Ticks(Date date) { return Call(MethodOf(DateTimeClass(), "get_Ticks", 0), &date, {}).As<int64_t>(); }
int32_t Kind(Date date) { return Call(MethodOf(DateTimeClass(), "get_Kind", 0), &date, {}).As<int32_t>(); }
std::string Text(Date date) { return Call(MethodOf(DateTimeClass(), "ToString", 0), &date, {}).Text(); }

TEST(VurdelDateTime, CalendarFieldsGiveTheTicksSinceYearOne)
{
    struct Case
    {
        int32_t year, month, day, hour, minute, second;
        int64_t ticks;
        const char* text;
    };
    // Ticks are 100 ns units: 1970-01-01 lies 719162 days after 0001-01-01, and 719162 *
    // 864000000000 gives 621355968000000000.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, "01/01/0001 00:00:00"},
        {1970, 1, 1, 0, 0, 0, 621355968000000000, "01/01/1970 00:00:00"},
        {2000, 2, 29, 12, 30, 15, 630874242150000000, "02/29/2000 12:30:15"},
        {2023, 11, 14, 22, 13, 20, 638355968000000000, "11/14/2023 22:13:20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Date date = Made(c.year, c.month, c.day, c.hour, c.minute, c.second, 1);
        EXPECT_EQ(Ticks(date), c.ticks);
        EXPECT_EQ(Kind(date), 1);
        EXPECT_EQ(Text(date), c.text);
    }
}

TEST(VurdelDateTime, SecondsMoveTheDateAndKeepItsKind)
{
    const Date epoch = Made(1970, 1, 1, 0, 0, 0, 1);
    double seconds = 1700000000.0;
    Date moved{};
    // AddSeconds returns a new date: 1700000000 s are 17000000000000000 ticks, which added to
    // 621355968000000000 make 638355968000000000. The const_cast is there only because Call takes
    // a mutable instance pointer.
    const CallResult result = Call(MethodOf(DateTimeClass(), "AddSeconds", 1), const_cast<Date*>(&epoch), {&seconds});
    ASSERT_EQ(result.exception, nullptr);
    moved = result.As<Date>();
    EXPECT_EQ(Ticks(moved), 638355968000000000);
    EXPECT_EQ(Kind(moved), 1);
    EXPECT_EQ(Text(moved), "11/14/2023 22:13:20");
}

TEST(VurdelDateTime, OutOfRangeFieldsAndKindsRaise)
{
    struct Case
    {
        int32_t year, month, day, kind;
    };
    // Each row breaks one rule: year 0, February 29 in a year that is not a leap year, month 13,
    // and kind 3, which would fit the two kind bits but is refused all the same.
    for (const Case& c : {Case{0, 1, 1, 0}, Case{2001, 2, 29, 0}, Case{2000, 13, 1, 0}, Case{2000, 1, 1, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " kind " << c.kind);
        Date date{};
        int32_t zero = 0;
        int32_t year = c.year, month = c.month, day = c.day, kind = c.kind;
        const CallResult result = Call(MethodOf(DateTimeClass(), ".ctor", 7), &date, {&year, &month, &day, &zero, &zero, &zero, &kind});
        EXPECT_EQ(result.ExceptionClass(), "System.ArgumentException");
    }
}

TEST(VurdelDateTime, UniversalTimeKeepsUniversalDatesAndConvertsLocalAndUnspecifiedOnes)
{
    // Five hours west of universal time, all year.
    ScopedTimeZone zone("ABC+5");
    struct Case
    {
        int32_t hour, kind, universalHour;
    };
    // Kind 1 keeps its hour, while kinds 2 and 0 both move five hours ahead, so 10:00 becomes
    // 15:00 and 22:00 becomes 03:00 on the next day.
    for (const Case& c : {Case{10, 1, 10}, Case{10, 2, 15}, Case{10, 0, 15}, Case{22, 2, 3}})
    {
        SCOPED_TRACE(testing::Message() << c.hour << ":00 of kind " << c.kind);
        const Date date = Made(2001, 1, 1, c.hour, 0, 0, c.kind);
        const CallResult result = Call(MethodOf(DateTimeClass(), "ToUniversalTime", 0), const_cast<Date*>(&date), {});
        ASSERT_EQ(result.exception, nullptr) << result.ExceptionMessage();
        const Date universal = result.As<Date>();
        const int64_t dayTicks = 864000000000;
        // The base is midnight on 2001-01-01. A universal hour smaller than the local one means
        // that the shift crossed midnight, so the 22:00 row adds one day and then 3 * 36000000000
        // ticks.
        const int64_t expected = 631139040000000000 + (c.universalHour < c.hour && c.kind != 1 ? dayTicks : 0) + c.universalHour * 36000000000;
        EXPECT_EQ(Ticks(universal), expected);
        EXPECT_EQ(Kind(universal), 1);
    }
}
}
