#pragma once
#include <memory>
#include <string>

// The calendar identifiers of the platform, as their constants' texts.
extern const char* const NSGregorianCalendar;
extern const char* const NSBuddhistCalendar;
extern const char* const NSChineseCalendar;
extern const char* const NSHebrewCalendar;
extern const char* const NSIslamicCalendar;
extern const char* const NSIslamicCivilCalendar;
extern const char* const NSJapaneseCalendar;
extern const char* const NSRepublicOfChinaCalendar;
extern const char* const NSPersianCalendar;
extern const char* const NSIndianCalendar;
extern const char* const NSISO8601Calendar;

// A calendar, known by its identifier. Immutable; any thread.
class NSCalendar
{
public:
    // None for an identifier that is not one of the constants above.
    static std::shared_ptr<const NSCalendar> CalendarWithIdentifier(const std::string& identifier);
    // The user's calendar: Gregorian.
    static std::shared_ptr<const NSCalendar> currentCalendar();

    const std::string& calendarIdentifier() const { return m_Identifier; }

    explicit NSCalendar(std::string identifier) : m_Identifier(std::move(identifier)) {}

private:
    std::string m_Identifier;
};
using NSCalendarRef = std::shared_ptr<const NSCalendar>;

// Version texts compared as the platform's numeric string search compares
// them: runs of digits by value, other characters as themselves. Negative,
// 0 or positive.
int CompareNumeric(const std::string& a, const std::string& b);
