#pragma once
#include <type_traits>

// Bodies of the plain get and set accessors of translated records, one
// instantiation per field, for the declarations' VURDEL_METHOD lines.
namespace KestuEngine::EventSystems
{
template <typename>
struct FieldOf;
template <typename Owner, typename Value>
struct FieldOf<Value Owner::*>
{
    using Self = Owner;
    using Type = Value;
};

template <auto Member>
typename FieldOf<decltype(Member)>::Type FieldGet(typename FieldOf<decltype(Member)>::Self* self)
{
    return self->*Member;
}

template <auto Member>
void FieldSet(typename FieldOf<decltype(Member)>::Self* self, typename FieldOf<decltype(Member)>::Type value)
{
    self->*Member = value;
}
}
