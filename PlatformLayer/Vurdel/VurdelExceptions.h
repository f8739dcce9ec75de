#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/Vurdel.h"

// Managed exceptions cross native frames as C++ exceptions of this type, so
// internal-call bodies unwind with their RAII temporaries released. It holds
// the managed exception through a strong handle: while it is in flight no
// stack may refer to the object. Translated code catches it, tests the
// class with vurdel_object_isinst and rethrows what it does not handle.
// Deliberately not a std::exception: engine code that catches those must
// not swallow a managed exception.
class VurdelManagedException
{
public:
    explicit VurdelManagedException(VurdelException* exception);
    VurdelManagedException(const VurdelManagedException& other);
    VurdelManagedException& operator=(const VurdelManagedException& other) = delete;
    ~VurdelManagedException();

    VurdelException* GetException() const;

private:
    VurdelGCHandle m_Handle;
};

namespace vurdel
{
// A new exception of the class with the message (copied); never null: when
// memory runs out it is the runtime's OutOfMemoryException.
VurdelException* NewException(VurdelClass* exceptionClass, const char* message);

// Raise helpers for translated code and internal calls; none returns.
[[noreturn]] void Raise(VurdelException* exception);
[[noreturn]] void RaiseNew(VurdelClass* exceptionClass, const char* message);
[[noreturn]] void RaiseNullReference(const char* message = "");
[[noreturn]] void RaiseArgument(const char* message);
[[noreturn]] void RaiseInvalidOperation(const char* message);
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseInvalidCast(const char* message);
[[noreturn]] void RaiseOverflow(const char* message);
[[noreturn]] void RaiseOutOfMemory();
[[noreturn]] void RaiseSynchronizationLock(const char* message);
[[noreturn]] void RaiseMissingMethod(const char* message);

// The internal call registered under the name (Vurdel.h rules); raises
// System.MissingMethodException with the whole name when there is none.
const void* ResolveInternalCallOrRaise(const char* name);
}
