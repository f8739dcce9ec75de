/*
 * Builds, looks up and compares property-list values held as one tagged type. The kind decides
 * which fields count: m_Text serves as text, number type code or class name, and m_Real as a date
 * or a real number. Numbers live in m_Integer unless their code is "f" or "d", and both the
 * accessors and the comparison rely on that split.
 */
#include "PlatformLayer/Foundation/PropertyListValue.h"

PropertyListValue PropertyListValue::String(std::string text)
{
    PropertyListValue value(Kind::String);
    value.m_Text = std::move(text);
    return value;
}

PropertyListValue PropertyListValue::Data(std::vector<uint8_t> bytes)
{
    PropertyListValue value(Kind::Data);
    value.m_Bytes = std::move(bytes);
    return value;
}

PropertyListValue PropertyListValue::Date(double secondsSinceReferenceDate)
{
    PropertyListValue value(Kind::Date);
    value.m_Real = secondsSinceReferenceDate;
    return value;
}

PropertyListValue PropertyListValue::Number(std::string typeCode, double number)
{
    PropertyListValue value(Kind::Number);
    value.m_Text = std::move(typeCode);
    // IsInteger reads the type code from m_Text, so that must be set first. With "i", 3.7 is
    // stored as 3; with "d" it stays 3.7.
    if (value.IsInteger())
        value.m_Integer = static_cast<int64_t>(number);
    else
        value.m_Real = number;
    return value;
}

// Through the integer field: a double cannot hold every 64-bit integer.
PropertyListValue PropertyListValue::NumberWithInteger(int64_t number)
{
    // The 0.0 is a placeholder that is overwritten next. Passed as a double, 9007199254740993
    // would become 9007199254740992.
    PropertyListValue value = Number("q", 0.0);
    value.m_Integer = number;
    return value;
}

PropertyListValue PropertyListValue::Other(std::string className)
{
    PropertyListValue value(Kind::Other);
    value.m_Text = std::move(className);
    return value;
}

void PropertyListValue::SetObjectForKey(PropertyListValue value, PropertyListValue key)
{
    for (Entry& entry : m_Entries)
    {
        // A linear search by value keeps keys unique. On a match the old key object and its
        // position stay.
        if (entry.first == key)
        {
            entry.second = std::move(value);
            return;
        }
    }
    m_Entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into m_Entries, so adding an entry may invalidate it.
const PropertyListValue* PropertyListValue::ObjectForKey(const PropertyListValue& key) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

// Numbers compare by value whatever their codes, as the platform's do.
bool PropertyListValue::operator==(const PropertyListValue& other) const
{
    if (m_Kind != other.m_Kind)
        return false;
    switch (m_Kind)
    {
    case Kind::Dictionary: return m_Entries == other.m_Entries;
    case Kind::Array: return m_Elements == other.m_Elements;
    case Kind::String:
    case Kind::Other: return m_Text == other.m_Text;
    case Kind::Data: return m_Bytes == other.m_Bytes;
    case Kind::Date: return m_Real == other.m_Real;
    case Kind::Number:
        // Two integers compare exactly. A mixed pair compares as doubles, so "i" 2 equals "d" 2.0.
        if (IsInteger() && other.IsInteger())
            return m_Integer == other.m_Integer;
        return DoubleValue() == other.DoubleValue();
    }
    return false;
}
