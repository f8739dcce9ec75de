#pragma once
#include <cstdint>
#include <cstring>

struct TypeRecord;
class Object;

// The argument of a message send: the parameter's type and one 64-bit value
// holding an int, a float, a bool or an object pointer, as the type says.
struct MessageData
{
    const TypeRecord* type = nullptr;
    uint64_t value = 0;
    intptr_t reserved = 0; // senders leave it 0

    MessageData() = default;
    MessageData(const TypeRecord* parameterType, int32_t data) : type(parameterType) { Store(data); }
    MessageData(const TypeRecord* parameterType, float data) : type(parameterType) { Store(data); }
    MessageData(const TypeRecord* parameterType, bool data) : type(parameterType) { Store(data); }
    MessageData(const TypeRecord* parameterType, const void* data) : type(parameterType) { Store(data); }

    template <class T>
    T Get() const
    {
        static_assert(sizeof(T) <= sizeof(value), "a message value fits 64 bits");
        T result;
        std::memcpy(&result, &value, sizeof(T));
        return result;
    }

private:
    template <class T>
    void Store(const T& data)
    {
        std::memcpy(&value, &data, sizeof(T));
    }
};
