/*
 * Declares the non-generic collection interfaces and finds the type argument a generic collection
 * object was made with. The interfaces have no C++ bodies: their abstract signatures are what
 * classes such as ArrayList implement with methods of their own. They build on each other, from
 * IEnumerable through ICollection to IList and IDictionary, so each declares only what it adds.
 */
#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/ClassLibrary/CollectionStorage.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// The non-generic collection interfaces the collection classes implement,
// and the element class of an instance of a generic collection.
namespace vurdel
{
// For a Dictionary<int, string> object, index 1 gives the string class. The object must not be
// null, as its class is read at once.
VurdelClass* GenericArgumentClass(const VurdelObject* object, uint32_t index)
{
    const VurdelClass* klass = object->klass;
    while (klass != nullptr && !klass->isInflated)
        klass = klass->parent;  // a class derived from an instance, like a stack of objects
    // Reached with null when no class up to the root is a generic instance; an index past the last
    // argument raises the same error.
    if (klass == nullptr || index >= klass->genericArgumentCount)
        RaiseInvalidOperation("The object is no instance of a generic class.");
    return klass->genericArguments[index]->klass;
}

// ArrayListEnumerator provides these three with the same names and parameters.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IEnumerator")
{
    VURDEL_ABSTRACT_METHOD("bool MoveNext()");
    VURDEL_ABSTRACT_METHOD("object get_Current()");
    VURDEL_ABSTRACT_METHOD("void Reset()");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("IEnumerator GetEnumerator()");
}
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.ICollection : IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("int get_Count()");
}
// Count comes from ICollection and GetEnumerator from IEnumerable, so neither is repeated here.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IList : ICollection, IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("object get_Item(int index)");
    VURDEL_ABSTRACT_METHOD("void set_Item(int index, object value)");
    VURDEL_ABSTRACT_METHOD("int Add(object value)");
    VURDEL_ABSTRACT_METHOD("void Clear()");
    VURDEL_ABSTRACT_METHOD("bool Contains(object value)");
    VURDEL_ABSTRACT_METHOD("int IndexOf(object value)");
    VURDEL_ABSTRACT_METHOD("void Insert(int index, object value)");
    VURDEL_ABSTRACT_METHOD("void Remove(object value)");
    VURDEL_ABSTRACT_METHOD("void RemoveAt(int index)");
}
// Unlike in IList, items are reached by an object key, and Add returns nothing because there is no
// position to report.
VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IDictionary : ICollection, IEnumerable")
{
    VURDEL_ABSTRACT_METHOD("object get_Item(object key)");
    VURDEL_ABSTRACT_METHOD("void set_Item(object key, object value)");
    VURDEL_ABSTRACT_METHOD("void Add(object key, object value)");
    VURDEL_ABSTRACT_METHOD("void Clear()");
    VURDEL_ABSTRACT_METHOD("bool Contains(object key)");
    VURDEL_ABSTRACT_METHOD("void Remove(object key)");
}
}
