#pragma once
#include <atomic>
#include <cstddef>

#include "Runtime/Scripting/InternalCalls/InternalCallFamily.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"

// The lazy binding of a translated scripting-API method to its internal call.
// A translated method names its call as the translator does, with the
// parameter list, and calls what the macro gives:
//
//   int32_t Transform_get_childCount(Transform_t* self)
//   {
//       return KESTU_ICALL(ObjectModelInternalCalls, "KestuEngine.Transform::get_childCount()")(self);
//   }
//
// The name must be one of the family's lines (else the build fails), and the
// arguments must suit the body's declared type. The first call resolves the
// name through the runtime; a name nothing registered raises
// System.MissingMethodException with the whole caller name on every call.
// Later calls cost one relaxed load and an indirect call.

template <typename FamilyTag, size_t Index>
struct InternalCallFunctionOf
{
    using Type = typename InternalCallTypeAt<Index, typename InternalCallTable<FamilyTag>::Types>::Type;
};
template <typename FamilyTag>
struct InternalCallFunctionOf<FamilyTag, kInternalCallNotFound>
{
    using Type = void (*)();
};

// One cache slot per registered name. Any thread that runs managed code:
// threads that miss together each look the name up and store the same
// function, so relaxed order is enough.
template <typename FamilyTag, size_t Index>
struct InternalCallCaller
{
    static_assert(Index != kInternalCallNotFound, "the family lists no internal call of this name");
    using Function = typename InternalCallFunctionOf<FamilyTag, Index>::Type;

    static inline std::atomic<Function> slot{nullptr};

    static Function Get(const char* callerName)
    {
        Function function = slot.load(std::memory_order_relaxed);
        if (function == nullptr)
        {
            function = reinterpret_cast<Function>(const_cast<void*>(ResolveInternalCallOrRaise(callerName)));
            slot.store(function, std::memory_order_relaxed);
        }
        return function;
    }
};

#define KESTU_ICALL(FamilyTag, callerName)                                                                               \
    (::InternalCallCaller<FamilyTag, ::FindInternalCallIndex(::InternalCallTable<FamilyTag>::names, callerName)>::Get( \
        callerName))
