#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// Reflection over classes, as System.Type's lookups and the attribute
// queries share it.
namespace vurdel
{
// System.Reflection.BindingFlags.
enum BindingFlagBits : int32_t
{
    kBindingIgnoreCase = 1,
    kBindingDeclaredOnly = 2,
    kBindingInstance = 4,
    kBindingStatic = 8,
    kBindingPublic = 16,
    kBindingNonPublic = 32,
    kBindingFlattenHierarchy = 64,
    kBindingInvokeMethod = 256,
    kBindingDefaultLookup = kBindingInstance | kBindingStatic | kBindingPublic,
};

// The method of the name (constructors when wantConstructor) the flags
// allow, searching base classes unless DeclaredOnly; private members of base
// classes and static ones without FlattenHierarchy are not seen, and a
// method hides those of its bases with the same parameters. With types
// (a Type[]), the parameters must be exactly those; without, more than one
// match raises System.Reflection.AmbiguousMatchException.
VurdelReflectionMethod* FindMethodByBinding(VurdelClass* klass, VurdelString* name, int32_t flags, VurdelArray* types, bool wantConstructor);
VurdelArray* MethodsByBinding(VurdelClass* klass, int32_t flags);
// Type.InvokeMember of a method: among the methods of the name the flags
// allow (InvokeMethod must be among them) with as many parameters as there
// are arguments, one the arguments fit as they are, else one they fit after
// the default binder's widening of primitives; its exceptions come wrapped
// in System.Reflection.TargetInvocationException. None:
// System.MissingMethodException.
VurdelObject* InvokeMemberByBinding(VurdelClass* klass, VurdelString* name, int32_t flags, VurdelObject* target, VurdelArray* args);
VurdelReflectionField* FindFieldByBinding(VurdelClass* klass, VurdelString* name, int32_t flags);
VurdelArray* FieldsByBinding(VurdelClass* klass, int32_t flags);

// Attribute instances of a class, method or field (object[], or an array of
// the filter class). With inherit, a class's bases count too for attributes
// whose usage says they are inherited.
VurdelArray* CustomAttributesOfClass(VurdelClass* klass, VurdelClass* filter, bool inherit);
bool ClassHasAttribute(VurdelClass* klass, VurdelClass* attributeClass, bool inherit);
}
