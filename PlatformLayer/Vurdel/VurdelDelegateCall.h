#pragma once
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// InvokeDelegate for callers that run one delegate per element of a loop:
// a single delegate, the common case, runs its one method without the call
// into the delegate machinery; a combined or broken one takes that path.
namespace vurdel
{
inline VurdelObject* InvokeDelegateInline(VurdelObject* delegate, void** arguments)
{
    const auto* single = static_cast<const VurdelMulticastDelegate*>(delegate);
    if (single == nullptr || single->invocationList != nullptr || single->method == nullptr)
        return InvokeDelegate(delegate, arguments);
    const bool isStatic = (single->method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) != 0;
    return Invoke(single->method, isStatic ? nullptr : single->target, arguments);
}
}
