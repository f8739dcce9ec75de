#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

namespace
{
RuntimeStatic<TypeConverterTable> s_TypeConverterTable("TypeConverterTable", "Serialize", kMemSerialization, true, -10);

// The integer kinds a file may store; each converts to each of them and to "SInt64".
#define KESTU_STORED_INTEGER_KINDS(X) \
    X(uint64_t, "UInt64")             \
    X(int32_t, "int")                 \
    X(uint32_t, "unsigned int")       \
    X(uint16_t, "UInt16")             \
    X(int16_t, "SInt16")              \
    X(uint8_t, "UInt8")               \
    X(int8_t, "SInt8")                \
    X(bool, "bool")

template <class From>
void RegisterIntegerConvertersFrom(const char* storedName)
{
#define KESTU_REGISTER_TO(Type, name) RegisterTypeConverter(storedName, name, &ConvertStoredValue<From, Type>);
    KESTU_STORED_INTEGER_KINDS(KESTU_REGISTER_TO)
    KESTU_REGISTER_TO(int64_t, "SInt64")
#undef KESTU_REGISTER_TO
}
}

TypeConverterTable::TypeConverterTable() : m_Converters(kMemSerialization)
{
}

void TypeConverterTable::Register(const char* storedType, const char* requestedType, TypeConverter converter)
{
    m_Converters[TextPairKey{storedType, requestedType}] = converter;
}

TypeConverter TypeConverterTable::Find(const char* storedType, const char* requestedType) const
{
    const auto found = m_Converters.find(TextPairKey{storedType, requestedType});
    return found != m_Converters.end() ? found->second : nullptr;
}

TypeConverterTable* GetTypeConverterTable()
{
    return s_TypeConverterTable.Get();
}

void RegisterTypeConverter(const char* storedType, const char* requestedType, TypeConverter converter)
{
    AssertMsg(s_TypeConverterTable.Get() != nullptr, "type converters are registered after runtime initialisation");
    if (TypeConverterTable* table = s_TypeConverterTable.Get())
        table->Register(storedType, requestedType, converter);
}

TypeConverter FindTypeConverter(const char* storedType, const char* requestedType)
{
    const TypeConverterTable* table = s_TypeConverterTable.Get();
    return table != nullptr ? table->Find(storedType, requestedType) : nullptr;
}

void RegisterStandardTypeConverters()
{
    RegisterTypeConverter("float", "double", &ConvertStoredValue<float, double>);
    RegisterTypeConverter("double", "float", &ConvertStoredValue<double, float>);
    RegisterTypeConverter("int", "float", &ConvertStoredValue<int32_t, float>);
#define KESTU_REGISTER_FROM(Type, name) RegisterIntegerConvertersFrom<Type>(name);
    KESTU_STORED_INTEGER_KINDS(KESTU_REGISTER_FROM)
#undef KESTU_REGISTER_FROM
}
