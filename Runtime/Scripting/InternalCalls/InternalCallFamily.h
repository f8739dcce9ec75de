#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Scripting/ScriptingLimits.h"

// The compile-time side of the internal-call tables. A family's .inc of
// ICALL(name, body) lines is turned into a table specialisation by
// DefineInternalCallFamily.inc (names and body types, for translated callers
// and for registration alike) and registered by RegisterInternalCallFamily.inc.
// Light on purpose: every family header and every translated caller includes it.

// One tag type per family, <Family>InternalCalls, carrying the number of
// calls its .inc must list. Tests define tags of their own the same way.
#define INTERNAL_CALL_FAMILY(Family, count)               \
    struct Family##InternalCalls                    \
    {                                               \
        static constexpr const char* name = #Family; \
        static constexpr size_t expectedCount = count; \
    };
#include "Runtime/Scripting/InternalCalls/InternalCallFamilies.inc"
#undef INTERNAL_CALL_FAMILY

// The families together register every internal call once.
constexpr size_t kInternalCallFamiliesTotalCount = 0
#define INTERNAL_CALL_FAMILY(Family, count) +count
#include "Runtime/Scripting/InternalCalls/InternalCallFamilies.inc"
#undef INTERNAL_CALL_FAMILY
    ;
static_assert(kInternalCallFamiliesTotalCount == kRegisteredInternalCallCount,
              "the family counts in InternalCallFamilies.inc must add up to the registered internal calls");

// Specialised once per family tag by DefineInternalCallFamily.inc with
// `names` (the registered names, in line order), `Types` (an
// InternalCallTypeList of the bodies' function-pointer types, in the same
// order) and `count`.
template <typename FamilyTag>
struct InternalCallTable;

template <typename... Functions>
struct InternalCallTypeList
{
};

// The list the .inc expansion builds ends in this marker, so that every line
// can end in a comma.
struct InternalCallTypeListEnd
{
};

template <size_t Index, typename List>
struct InternalCallTypeAt;
template <typename First, typename... Rest>
struct InternalCallTypeAt<0, InternalCallTypeList<First, Rest...>>
{
    using Type = First;
};
template <size_t Index, typename First, typename... Rest>
struct InternalCallTypeAt<Index, InternalCallTypeList<First, Rest...>>
{
    using Type = typename InternalCallTypeAt<Index - 1, InternalCallTypeList<Rest...>>::Type;
};

constexpr size_t kInternalCallNotFound = ~size_t(0);

// Equal up to the caller's parameter list: "A::b(System.Int32)" matches the
// registered "A::b".
constexpr bool InternalCallNameMatches(const char* registered, const char* callerName)
{
    size_t i = 0;
    for (; registered[i] != '\0'; ++i)
    {
        if (callerName[i] != registered[i])
            return false;
    }
    return callerName[i] == '\0' || callerName[i] == '(';
}

template <size_t N>
constexpr size_t FindInternalCallIndex(const char* const (&names)[N], const char* callerName)
{
    for (size_t i = 0; i < N; ++i)
    {
        if (InternalCallNameMatches(names[i], callerName))
            return i;
    }
    return kInternalCallNotFound;
}

// One registration: a name and the body registered under it.
struct InternalCallEntry
{
    const char* name;
    const void* function;
};

// A family's registration, linked into the list RegisterInternalCallList
// walks (static initialisation; nothing else runs then).
struct InternalCallFamilyRegistration
{
    InternalCallFamilyRegistration(const char* family, const InternalCallEntry* entries, size_t count);
    InternalCallFamilyRegistration(const InternalCallFamilyRegistration&) = delete;
    InternalCallFamilyRegistration& operator=(const InternalCallFamilyRegistration&) = delete;

    const char* family;
    const InternalCallEntry* entries;
    size_t count;
    InternalCallFamilyRegistration* next;
};
