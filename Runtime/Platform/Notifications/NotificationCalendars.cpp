/*
 * Maps the calendar index scripts use to the platform's identifier and back. One ordered
 * identifier array feeds two maps, built at static initialisation for the running system's
 * version, and the lookups read only those maps.
 */
#include "Runtime/Platform/Notifications/NotificationCalendars.h"

#include "PlatformLayer/Foundation/NSCalendar.h"
#include "PlatformLayer/UIKit/UIDevice.h"

namespace
{
const char* const* CalendarIdentifiers()
{
    // The position is the index scripts pass, so reordering would change the meaning of their
    // values.
    static const char* const identifiers[kCalendarIdentifierCount] = {
        NSGregorianCalendar, NSBuddhistCalendar,        NSChineseCalendar, NSHebrewCalendar, NSIslamicCalendar, NSIslamicCivilCalendar,
        NSJapaneseCalendar,  NSRepublicOfChinaCalendar, NSPersianCalendar, NSIndianCalendar, NSISO8601Calendar};
    return identifiers;
}

uint32_t CalendarCountForSystem(const char* systemVersion)
{
    // Before version 4.0 the count is 7, which leaves out indices 7 to 10, from the Republic of
    // China calendar to ISO 8601.
    return CompareNumeric(systemVersion, kLateCalendarsSystemVersion) >= 0 ? kCalendarIdentifierCount : kFirstLateCalendarIndex;
}

const std::map<uint32_t, std::string> s_IdentifierByIndex = BuildCalendarIdentifierByIndex(UIDevice::interfaceVersion());
const std::map<std::string, uint32_t> s_IndexByIdentifier = BuildCalendarIndexByIdentifier(UIDevice::interfaceVersion());
}

std::map<uint32_t, std::string> BuildCalendarIdentifierByIndex(const char* systemVersion)
{
    std::map<uint32_t, std::string> table;
    for (uint32_t index = 0; index < CalendarCountForSystem(systemVersion); ++index)
        table.emplace(index, CalendarIdentifiers()[index]);
    return table;
}

std::map<std::string, uint32_t> BuildCalendarIndexByIdentifier(const char* systemVersion)
{
    std::map<std::string, uint32_t> table;
    for (uint32_t index = 0; index < CalendarCountForSystem(systemVersion); ++index)
        table.emplace(CalendarIdentifiers()[index], index);
    return table;
}

const char* CalendarIdentifierForIndex(uint32_t index)
{
    if (index >= kCalendarIdentifierCount)
        return nullptr;
    const auto found = s_IdentifierByIndex.find(index);
    // The text belongs to a constant table, so the pointer outlives the call.
    return found != s_IdentifierByIndex.end() ? found->second.c_str() : nullptr;
}

int32_t CalendarIndexForIdentifier(const std::string& identifier)
{
    const auto found = s_IndexByIdentifier.find(identifier);
    // 0 is also the Gregorian calendar's index, so callers cannot tell an unknown identifier from
    // that calendar.
    return found != s_IndexByIdentifier.end() ? static_cast<int32_t>(found->second) : 0;
}
