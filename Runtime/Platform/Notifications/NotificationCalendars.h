#pragma once
#include <cstdint>
#include <map>
#include <string>

// The repeat calendars scripts name by index (KestuEngine.iOS.CalendarIdentifier),
// in this order.
constexpr uint32_t kCalendarIdentifierCount = 11;
// Indices from here on exist only from the system version below on.
constexpr uint32_t kFirstLateCalendarIndex = 7;
constexpr const char kLateCalendarsSystemVersion[] = "4.0";

// The table for a system version: index to platform identifier, and back.
// Made once at static initialisation for this system.
std::map<uint32_t, std::string> BuildCalendarIdentifierByIndex(const char* systemVersion);
std::map<std::string, uint32_t> BuildCalendarIndexByIdentifier(const char* systemVersion);

// The identifier of an index; null beyond the table or for one this system lacks.
const char* CalendarIdentifierForIndex(uint32_t index);
// The index of an identifier; 0 for one that is not in the table.
int32_t CalendarIndexForIdentifier(const std::string& identifier);
