/*
 * Wraps a managed dictionary for native callers: each keyed operation looks up the managed method
 * on the table's own class by name and parameter count, then invokes it with an array of argument
 * pointers. Simple results come back boxed and are unboxed here, while a found value comes back
 * through an out slot. Walking the entries takes another path and reads the hash code, key and
 * value arrays directly by slot. Creation and the type test share one cached generic definition.
 */
#include "Scripts/Game/Support/GameDictionaries.h"

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace KestuGame
{
namespace
{
VurdelClass* DictionaryDefinition()
{
    // Looked up on the first call and kept, so the type test below is a plain pointer comparison.
    static VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    return definition;
}

const VurdelMethod* TableMethod(VurdelDictionary* table, const char* name, int32_t parameterCount)
{
    // The table is checked before its class is read. Taking the class from the instance gives the
    // method of that exact key and value type.
    return vurdel::FindMethod(vurdel::CheckNotNull(table)->klass, name, parameterCount);
}
}

VurdelDictionary* NewStringDictionary(VurdelClass* valueClass)
{
    const VurdelType* arguments[] = {vurdel_class_get_type(vurdel::Corlib().string), vurdel_class_get_type(valueClass)};
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(DictionaryDefinition(), arguments, 2, true, &error);
    // A failed inflation gives a null class and its reason in error, which is raised as an
    // argument error.
    if (klass == nullptr)
        vurdel::RaiseArgument(error.c_str());
    VurdelObject* table = vurdel::NewObject(klass);
    // The object is allocated first and constructed here; the table must not be used before its
    // constructor has run.
    vurdel::Invoke(vurdel::FindMethod(klass, ".ctor", 0), table, nullptr);
    return static_cast<VurdelDictionary*>(table);
}

bool DictionaryHas(VurdelDictionary* table, VurdelString* key)
{
    // A reference argument is passed as the object pointer itself, not as the address of a
    // variable holding it.
    void* arguments[] = {key};
    return vurdel::UnboxValue<bool>(vurdel::Invoke(TableMethod(table, "ContainsKey", 1), table, arguments), vurdel::Corlib().boolean);
}

VurdelObject* DictionaryFind(VurdelDictionary* table, VurdelString* key)
{
    VurdelObject* found = nullptr;
    // The out parameter needs the address of found. A missing key and a stored null both give
    // null; DictionaryHas tells them apart.
    void* arguments[] = {key, &found};
    vurdel::Invoke(TableMethod(table, "TryGetValue", 2), table, arguments);
    return found;
}

void DictionaryAdd(VurdelDictionary* table, VurdelString* key, VurdelObject* value)
{
    void* arguments[] = {key, value};
    vurdel::Invoke(TableMethod(table, "Add", 2), table, arguments);
}

void DictionarySet(VurdelDictionary* table, VurdelString* key, VurdelObject* value)
{
    void* arguments[] = {key, value};
    vurdel::Invoke(TableMethod(table, "set_Item", 2), table, arguments);
}

void DictionaryRemove(VurdelDictionary* table, VurdelString* key)
{
    void* arguments[] = {key};
    // The boolean result of Remove is dropped, so removing an absent key passes silently.
    vurdel::Invoke(TableMethod(table, "Remove", 1), table, arguments);
}

void DictionaryClear(VurdelDictionary* table) { vurdel::Invoke(TableMethod(table, "Clear", 0), table, nullptr); }

int32_t DictionaryCount(VurdelDictionary* table)
{
    return vurdel::UnboxValue<int32_t>(vurdel::Invoke(TableMethod(table, "get_Count", 0), table, nullptr), vurdel::Corlib().int32);
}

bool DictionaryEntryAt(VurdelDictionary* table, int32_t slot, VurdelObject** key, VurdelObject** value)
{
    // A negative hash code marks a freed slot; key and value are then left as the caller set them.
    if (vurdel::ArrayAt<int32_t>(table->hashCodes, slot) < 0)
        return false;
    // Value-type elements lie inline in the array and are boxed as a copy; reference elements hold
    // a pointer, which is read out.
    auto boxed = [slot](VurdelArray* column, VurdelClass* klass) {
        void* address = vurdel::ArrayElementAddress(column, slot);
        return klass->isValueType ? vurdel::Box(klass, address) : *static_cast<VurdelObject**>(address);
    };
    *key = boxed(table->keys, vurdel::GenericArgumentClass(table, 0));
    *value = boxed(table->values, vurdel::GenericArgumentClass(table, 1));
    return true;
}

bool IsGenericDictionary(VurdelObject* object)
{
    return object != nullptr && object->klass->genericDefinition == DictionaryDefinition();
}
}
