#pragma once
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Serialize/TransferFunctions/TextPairKey.h"

class TypeTreeReadTransfer;

// Reads a stored value of one type into a destination of another: reads the
// stored value at the type-tree read's current field (ReadStoredValue, byte
// reversed as the file needs), converts it and stores it in the destination.
using TypeConverter = void (*)(void* destination, TypeTreeReadTransfer& transfer);

// Converters keyed by (stored type name, requested type name); the texts are
// kept by reference. Created and destroyed by the runtime initialise-and-
// clean-up list, filled during start-up, read without locks afterwards.
class TypeConverterTable
{
public:
    TypeConverterTable();

    void Register(const char* storedType, const char* requestedType, TypeConverter converter);
    // Null when no converter is registered.
    TypeConverter Find(const char* storedType, const char* requestedType) const;

private:
    // (stored type name, requested type name)
    vector_map<TextPairKey, TypeConverter> m_Converters;
};

// Null before the runtime initialisation created the table and after its clean-up.
TypeConverterTable* GetTypeConverterTable();
// Sets the entry. Start-up only.
void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter converter);
TypeConverter FindTypeConverter(const char* storedType, const char* requestedType);

// The numeric conversions every stored file may need: "float" and "double"
// to each other, "int" to "float", and each of "UInt64", "int", "unsigned
// int", "UInt16", "SInt16", "UInt8", "SInt8" and "bool" to each of those and
// "SInt64" (a requested "bool" is true for a stored value other than 0). Run
// once when the persistent manager is created.
void RegisterStandardTypeConverters();

// The numeric conversion of the standard converters: a requested bool is
// true for a stored value other than 0, a double out of float's range keeps
// its sign as an infinity, anything else is the ordinary conversion.
template <class To, class From>
To ConvertStoredNumber(From value)
{
    if constexpr (std::is_same_v<To, bool>)
    {
        return value != From(0);
    }
    else if constexpr (std::is_same_v<To, float> && std::is_same_v<From, double>)
    {
        if (value > std::numeric_limits<float>::max())
            return std::numeric_limits<float>::infinity();
        if (value < -std::numeric_limits<float>::max())
            return -std::numeric_limits<float>::infinity();
        return static_cast<float>(value);
    }
    else
    {
        return static_cast<To>(value);
    }
}

// A standard converter: reads the stored From at the type-tree read's
// current field and stores it converted to To (defined with the read).
template <class From, class To>
void ConvertStoredValue(void* destination, TypeTreeReadTransfer& transfer);

// The stored number a standard converter reads; the type-tree read's plans
// convert those in place.
enum StoredNumberKind : uint8_t
{
    kStoredNumberNone,
    kStoredNumberUInt64,
    kStoredNumberInt32,
    kStoredNumberUInt32,
    kStoredNumberUInt16,
    kStoredNumberInt16,
    kStoredNumberUInt8,
    kStoredNumberInt8,
    kStoredNumberBool,
    kStoredNumberFloat,
    kStoredNumberDouble,
};

// Which standard converter to To the converter is, if it is one.
template <class To>
StoredNumberKind StandardConverterStoredNumber(TypeConverter converter)
{
    if (converter == &ConvertStoredValue<uint64_t, To>)
        return kStoredNumberUInt64;
    if (converter == &ConvertStoredValue<int32_t, To>)
        return kStoredNumberInt32;
    if (converter == &ConvertStoredValue<uint32_t, To>)
        return kStoredNumberUInt32;
    if (converter == &ConvertStoredValue<uint16_t, To>)
        return kStoredNumberUInt16;
    if (converter == &ConvertStoredValue<int16_t, To>)
        return kStoredNumberInt16;
    if (converter == &ConvertStoredValue<uint8_t, To>)
        return kStoredNumberUInt8;
    if (converter == &ConvertStoredValue<int8_t, To>)
        return kStoredNumberInt8;
    if (converter == &ConvertStoredValue<bool, To>)
        return kStoredNumberBool;
    if (converter == &ConvertStoredValue<float, To>)
        return kStoredNumberFloat;
    if (converter == &ConvertStoredValue<double, To>)
        return kStoredNumberDouble;
    return kStoredNumberNone;
}
