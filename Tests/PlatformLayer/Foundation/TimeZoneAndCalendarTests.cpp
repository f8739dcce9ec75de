/*
 * Checks lookups by name for time zones and calendars, and the numeric comparison of version
 * texts. Unknown names give null in both lookups.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Foundation/NSCalendar.h"
#include "PlatformLayer/Foundation/NSTimeZone.h"

namespace
{
TEST(NSTimeZone, NamesComeFromTheTimeZoneDatabase)
{
    // A name must lead to a zone file by plain folder steps. "Europe/../UTC" is refused although
    // the path would end at a real zone, as are absolute paths, empty parts and folders.
    const struct
    {
        const char* name;
        bool found;
    } cases[] = {
        {"Europe/Berlin", true}, {"America/Argentina/Buenos_Aires", true}, {"UTC", true},  {"Etc/GMT+5", true},
        {"Mars/Olympus_Mons", false}, {"", false}, {"/etc/passwd", false}, {"../../etc/passwd", false},
        {"Europe/../UTC", false}, {"Europe/", false}, {"Europe//Berlin", false}, {"Europe", false},  // a folder
        {"zone.tab", false},  // a file of the database that is no zone
    };
    for (const auto& c : cases)
    {
        const NSTimeZoneRef zone = NSTimeZone::TimeZoneWithName(c.name);
        EXPECT_EQ(zone != nullptr, c.found) << c.name;
        if (zone != nullptr)
            EXPECT_EQ(zone->name(), c.name);
    }
}

TEST(NSCalendar, OnlyThePlatformsIdentifiersMakeCalendars)
{
    EXPECT_EQ(NSCalendar::currentCalendar()->calendarIdentifier(), NSGregorianCalendar);
    ASSERT_NE(NSCalendar::CalendarWithIdentifier(NSISO8601Calendar), nullptr);
    EXPECT_EQ(NSCalendar::CalendarWithIdentifier(NSRepublicOfChinaCalendar)->calendarIdentifier(), "roc");
    EXPECT_EQ(NSCalendar::CalendarWithIdentifier("coptic"), nullptr);
    EXPECT_EQ(NSCalendar::CalendarWithIdentifier(""), nullptr);
}

TEST(NSCalendar, VersionTextsCompareNumerically)
{
    // Parts compare as numbers, so "4.10" is above "4.9" because 10 > 9, and "04.0" equals "4.0".
    // A text with further parts is the greater one, and the empty text is below "4".
    const struct
    {
        const char* a;
        const char* b;
        int result;
    } cases[] = {{"10.0", "4.0", 1}, {"4.0", "4.0", 0}, {"3.2.1", "4.0", -1}, {"4.0.1", "4.0", 1}, {"04.0", "4.0", 0}, {"4.10", "4.9", 1}, {"", "4", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CompareNumeric(c.a, c.b), c.result) << c.a << " vs " << c.b;
}
}
