#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// Tracked references and the delegate utilities of the events.
namespace KestuEngine
{
// A managed handle whose identity is the native pointer it tracks.
struct TrackedReference_t : VurdelObject
{
    void* m_NativePtr;  // zero when none
};

// Both null: equal; one null: equal when the other's pointer is zero;
// else the pointers decide.
bool TrackedReference_op_Equality(TrackedReference_t* x, TrackedReference_t* y);
bool TrackedReference_Equals(TrackedReference_t* self, VurdelObject* o);
int32_t TrackedReference_GetHashCode(TrackedReference_t* self);

// The constructor of attribute classes without fields: the class library's
// attribute constructor, which does nothing.
void Attribute_ctor(VurdelObject* self);

VurdelObject* DelegateUtility_CreateDelegate(VurdelReflectionMethod* method, VurdelReflectionType* delegateType, VurdelObject* target);
VurdelObject* DelegateUtility_CreateStaticDelegate(VurdelReflectionType* delegateType, VurdelReflectionMethod* method);
// A null delegate raises System.NullReferenceException.
VurdelReflectionMethod* DelegateUtility_GetMethodInfo(VurdelObject* d);
}
