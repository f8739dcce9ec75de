#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// Dictionary<string, TValue> of a reference TValue as the game's translated
// code uses it: through the class library's own methods, so hashing, key
// checks and errors are the dictionary's.
namespace KestuGame
{
// A new empty Dictionary<string, valueClass>.
VurdelDictionary* NewStringDictionary(VurdelClass* valueClass);

bool DictionaryHas(VurdelDictionary* table, VurdelString* key);
// The value under the key, or null.
VurdelObject* DictionaryFind(VurdelDictionary* table, VurdelString* key);
// Add raises on a key that is present; Set replaces its value.
void DictionaryAdd(VurdelDictionary* table, VurdelString* key, VurdelObject* value);
void DictionarySet(VurdelDictionary* table, VurdelString* key, VurdelObject* value);
void DictionaryRemove(VurdelDictionary* table, VurdelString* key);
void DictionaryClear(VurdelDictionary* table);
int32_t DictionaryCount(VurdelDictionary* table);

// Whether the object is a Dictionary<TKey, TValue> of any arguments.
bool IsGenericDictionary(VurdelObject* object);

// The pair in entry slot i (below the table's count), value-type keys and
// values boxed; false for a freed slot.
bool DictionaryEntryAt(VurdelDictionary* table, int32_t slot, VurdelObject** key, VurdelObject** value);

// Visits the pairs of any Dictionary<TKey, TValue> in enumeration order (the
// order they were added in, with freed slots reused); the visit must not
// change the dictionary, as an enumerator forbids.
template <typename Visit>
void DictionaryForEach(VurdelDictionary* table, Visit visit)
{
    const int32_t used = static_cast<VurdelDictionary*>(vurdel::CheckNotNull(table))->count;
    for (int32_t slot = 0; slot < used; ++slot)
    {
        VurdelObject* key = nullptr;
        VurdelObject* value = nullptr;
        if (DictionaryEntryAt(table, slot, &key, &value))
            visit(key, value);
    }
}
}
