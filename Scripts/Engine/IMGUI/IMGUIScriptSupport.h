#pragma once
#include <cstdint>

struct VurdelClass;
struct VurdelDictionary;
struct VurdelObject;
struct VurdelString;

// What the immediate-mode GUI's translated classes share.
namespace KestuEngine
{
// A class of "KestuEngine.dll" in the KestuEngine namespace that has no
// C++ struct (the GUI's enums and delegates).
VurdelClass* EngineTypeClass(const char* name);

// Dictionary<TKey, TValue> through the class library's own methods, so
// hashing, key checks and their exceptions are the dictionary's. A key
// argument is passed as the runtime takes it: a reference key itself, a
// value key by address.
VurdelClass* InflatedDictionaryClass(VurdelClass* keyClass, VurdelClass* valueClass);
VurdelDictionary* NewDictionary(VurdelClass* dictionaryClass);
// The value under the key, or null.
VurdelObject* DictionaryLookup(VurdelDictionary* table, void* keyArgument);
// Adds or replaces.
void DictionaryAssign(VurdelDictionary* table, void* keyArgument, VurdelObject* value);

// The text upper-cased unit by unit as an ordinal comparison that ignores
// case sees it; null stays null.
VurdelString* OrdinalUpperCase(VurdelString* text);
}
