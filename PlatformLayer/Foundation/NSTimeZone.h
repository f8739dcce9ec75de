#pragma once
#include <memory>
#include <string>

// A time zone by its name in the system's time-zone database (tzdata under
// /usr/share/zoneinfo). Immutable; any thread.
class NSTimeZone
{
public:
    // None for a name the database lacks, and for a name that is no plain
    // relative path in it (empty, absolute, or holding "..").
    static std::shared_ptr<const NSTimeZone> TimeZoneWithName(const std::string& name);

    const std::string& name() const { return m_Name; }

    explicit NSTimeZone(std::string name) : m_Name(std::move(name)) {}

private:
    std::string m_Name;
};
using NSTimeZoneRef = std::shared_ptr<const NSTimeZone>;
