#pragma once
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
