#include "PlatformLayer/Foundation/NSCalendar.h"

const char* const NSGregorianCalendar = "gregorian";
const char* const NSBuddhistCalendar = "buddhist";
const char* const NSChineseCalendar = "chinese";
const char* const NSHebrewCalendar = "hebrew";
const char* const NSIslamicCalendar = "islamic";
const char* const NSIslamicCivilCalendar = "islamic-civil";
const char* const NSJapaneseCalendar = "japanese";
const char* const NSRepublicOfChinaCalendar = "roc";
const char* const NSPersianCalendar = "persian";
const char* const NSIndianCalendar = "indian";
const char* const NSISO8601Calendar = "iso8601";

NSCalendarRef NSCalendar::CalendarWithIdentifier(const std::string& identifier)
{
    const char* const known[] = {NSGregorianCalendar, NSBuddhistCalendar,        NSChineseCalendar, NSHebrewCalendar,
                                 NSIslamicCalendar,   NSIslamicCivilCalendar,    NSJapaneseCalendar, NSRepublicOfChinaCalendar,
                                 NSPersianCalendar,   NSIndianCalendar,          NSISO8601Calendar};
    for (const char* name : known)
    {
        if (identifier == name)
            return std::make_shared<const NSCalendar>(identifier);
    }
    return nullptr;
}

NSCalendarRef NSCalendar::currentCalendar() { return CalendarWithIdentifier(NSGregorianCalendar); }

int CompareNumeric(const std::string& a, const std::string& b)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size())
    {
        if (isDigit(a[i]) && isDigit(b[j]))
        {
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            const int compared = a.compare(i, endA - i, b, j, endB - j);
            if (compared != 0)
                return compared < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}
