#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One property-list object as the platform's collection classes hold it: a
// dictionary, an array, a string, data, a date or a number with the type
// code it was made with ("c" bool, "s" short, "i" int, "q" 64-bit integer,
// "f" float, "d" double, capitals for the unsigned ones). A value of
// another class is Other. Values are copied, not shared. Any thread, one
// value per thread.
class PropertyListValue
{
public:
    enum class Kind
    {
        Dictionary,
        Array,
        String,
        Data,
        Date,
        Number,
        Other,
    };
    using Entry = std::pair<PropertyListValue, PropertyListValue>;  // key, value

    static PropertyListValue Dictionary() { return PropertyListValue(Kind::Dictionary); }
    static PropertyListValue Array() { return PropertyListValue(Kind::Array); }
    static PropertyListValue String(std::string text);
    static PropertyListValue Data(std::vector<uint8_t> bytes);
    // Seconds since 2001-01-01 00:00:00 UTC.
    static PropertyListValue Date(double secondsSinceReferenceDate);
    static PropertyListValue Number(std::string typeCode, double value);
    static PropertyListValue Other(std::string className);

    // The number constructors of the platform's number class.
    static PropertyListValue NumberWithBool(bool value) { return Number("c", value ? 1.0 : 0.0); }
    static PropertyListValue NumberWithInt(int32_t value) { return Number("i", value); }
    static PropertyListValue NumberWithInteger(int64_t value);
    static PropertyListValue NumberWithFloat(float value) { return Number("f", value); }
    static PropertyListValue NumberWithDouble(double value) { return Number("d", value); }

    Kind kind() const { return m_Kind; }

    // Dictionary: entries in insertion order; setting a key that is there
    // replaces its value in place.
    void SetObjectForKey(PropertyListValue value, PropertyListValue key);
    const PropertyListValue* ObjectForKey(const PropertyListValue& key) const;
    const std::vector<Entry>& Entries() const { return m_Entries; }
    // Array.
    void AddObject(PropertyListValue value) { m_Elements.push_back(std::move(value)); }
    const std::vector<PropertyListValue>& Elements() const { return m_Elements; }
    // String, and the class name of Other.
    const std::string& StringValue() const { return m_Text; }
    const std::vector<uint8_t>& DataValue() const { return m_Bytes; }
    double TimeIntervalSinceReferenceDate() const { return m_Real; }
    // Number.
    const std::string& ObjCType() const { return m_Text; }
    bool BoolValue() const { return IsInteger() ? m_Integer != 0 : m_Real != 0.0; }
    int32_t IntValue() const { return static_cast<int32_t>(IntegerValue()); }
    int64_t IntegerValue() const { return IsInteger() ? m_Integer : static_cast<int64_t>(m_Real); }
    float FloatValue() const { return static_cast<float>(DoubleValue()); }
    double DoubleValue() const { return IsInteger() ? static_cast<double>(m_Integer) : m_Real; }

    bool operator==(const PropertyListValue& other) const;

private:
    explicit PropertyListValue(Kind kind) : m_Kind(kind) {}
    bool IsInteger() const { return m_Kind == Kind::Number && m_Text != "f" && m_Text != "d"; }

    Kind m_Kind;
    std::string m_Text;
    std::vector<uint8_t> m_Bytes;
    double m_Real = 0.0;
    int64_t m_Integer = 0;
    std::vector<Entry> m_Entries;
    std::vector<PropertyListValue> m_Elements;
};
