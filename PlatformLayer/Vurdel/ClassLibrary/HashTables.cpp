/*
 * Implements one chained hash table in parallel arrays and puts two managed classes on top of it,
 * with a Hashing value telling the shared functions which key and value classes to handle. A
 * lookup hashes the key, picks a bucket by modulo and follows next links through entry indexes;
 * Insert, Erase and ClearEntries change those links and raise version. Removed entries go on a
 * free list threaded through the same next array and are reused before the table grows. The
 * enumerator walks the entries by index and compares version to notice changes. A constructor must
 * run Initialise before other calls, as lookups take the bucket array's length as divisor.
 */
#include <algorithm>
#include <cstring>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/ClassLibrary/CollectionStorage.h"
#include "PlatformLayer/Vurdel/VurdelArrays.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.Collections.Generic.Dictionary`2 and System.Collections.Hashtable,
// one hash table body for both, and the hash table's enumerator.
namespace vurdel
{
namespace
{
using namespace collections;

// The generic dictionary has the hash table's layout.
struct GenericDictionary_t : VurdelDictionary
{
};

// The element classes the shared functions need for sizes, hashing and equality. It must describe
// the classes the table's arrays were made with, or slots would be copied and cleared at the wrong
// size.
struct Hashing
{
    VurdelClass* key;
    VurdelClass* value;
};

// Looked up from the instance on each call: argument 0 is the key class, argument 1 the value
// class.
Hashing GenericHashing(VurdelDictionary* self)
{
    return Hashing{GenericArgumentClass(self, 0), GenericArgumentClass(self, 1)};
}

// Both sides are plain object references, so in this case a slot holds a pointer and a key is
// passed as the address of one.
Hashing ObjectHashing()
{
    return Hashing{Corlib().object, Corlib().object};
}

// Buckets and next links hold an entry's index plus one: a cleared array is
// then a table of empty chains.
int32_t& IntAt(VurdelArray* array, int32_t index)
{
    return static_cast<int32_t*>(VurdelArrayElements(array))[index];
}

void Initialise(VurdelDictionary* self, const Hashing& hashing, int32_t capacity)
{
    // Never an empty bucket array, which the hash would be taken modulo; three
    // is the smallest odd count, like every count Resize makes.
    const int32_t size = std::max(capacity, 3);
    // All five arrays get the same length and entry i uses slot i of the last four, so one
    // comparison of count with the length tells whether an entry fits.
    self->buckets = NewArray(Corlib().int32, size);
    self->hashCodes = NewArray(Corlib().int32, size);
    self->next = NewArray(Corlib().int32, size);
    self->keys = NewArray(hashing.key, size);
    self->values = NewArray(hashing.value, size);
    // Count is the number of entry slots ever taken since the last clear, free ones included. The
    // live number is count - freeCount.
    self->count = 0;
    self->freeList = 0;
    self->freeCount = 0;
}

// Turns a key into the code kept in hashCodes. Clearing the top bit maps -1 to 2147483647; codes
// that differ in that bit alone become equal, and ValuesEqual then tells their keys apart.
int32_t HashOf(const Hashing& hashing, const void* key)
{
    // Only a reference key can be null; the bytes of a value-type key are not a pointer and must
    // not be tested as one.
    if (!hashing.key->isValueType && *static_cast<VurdelObject* const*>(key) == nullptr)
        Raise(vurdel_get_exception_argument_null("key"));
    // Non-negative: a negative code marks a free entry, and the bucket is the
    // code modulo the count.
    return ValueHashCode(hashing.key, key) & 0x7FFFFFFF;
}

// Returns the entry's index or -1. The hash must come from HashOf for the same key, since a
// negative one would give a negative bucket index.
int32_t FindEntryOfHash(VurdelDictionary* self, const Hashing& hashing, const void* key, int32_t hash)
{
    const int32_t buckets = static_cast<int32_t>(self->buckets->maxLength);
    // Subtracting one turns a stored link into an index, and the stored 0 that ends a chain into
    // -1. With 3 buckets, hashes 4 and 7 share bucket 1: if entries 0 and 1 hold them, the bucket
    // stores 2 and next[1] stores 1, so the walk visits 1, then 0, then stops.
    for (int32_t i = IntAt(self->buckets, hash % buckets) - 1; i >= 0; i = IntAt(self->next, i) - 1)
    {
        // Comparing the stored code first spares a full key comparison for most of the chain's
        // other keys.
        if (IntAt(self->hashCodes, i) == hash && ValuesEqual(hashing.key, Slot(self->keys, i), key))
            return i;
    }
    return -1;
}

int32_t FindEntry(VurdelDictionary* self, const Hashing& hashing, const void* key)
{
    return FindEntryOfHash(self, hashing, key, HashOf(hashing, key));
}

// Moves the entries to longer arrays under their old indexes and rebuilds the chains, since a
// bucket depends on the bucket count. Insert calls it when the entry arrays are full and the free
// list is empty.
void Resize(VurdelDictionary* self, const Hashing& hashing)
{
    // An odd bucket count: hash codes that are multiples of a power of two
    // (addresses, scaled integers) would crowd into a share of an even count.
    const int32_t size = GrownCapacity(self->count, self->count + 1) | 1;
    // This array starts empty instead of being copied, as the old chain heads mean nothing under
    // the new modulus.
    VurdelArray* buckets = NewArray(Corlib().int32, size);
    VurdelArray* hashCodes = Grown(Corlib().int32, self->hashCodes, self->count, size);
    VurdelArray* next = Grown(Corlib().int32, self->next, self->count, size);
    VurdelArray* keys = Grown(hashing.key, self->keys, self->count, size);
    VurdelArray* values = Grown(hashing.value, self->values, self->count, size);
    for (int32_t i = 0; i < self->count; ++i)
    {
        // A negative code would give a negative bucket, so free entries stay out of the chains.
        if (IntAt(hashCodes, i) < 0)
            continue;
        // Pushes the entry at the front of its new chain. Going from 3 to 7 buckets, hashes 4 and
        // 7 leave their shared bucket 1 for buckets 4 and 0.
        const int32_t bucket = IntAt(hashCodes, i) % size;
        IntAt(next, i) = IntAt(buckets, bucket);
        IntAt(buckets, bucket) = i + 1;
    }
    // The table takes the new arrays once all of them are built and linked, so an allocation that
    // raises leaves it as it was.
    self->buckets = buckets;
    self->hashCodes = hashCodes;
    self->next = next;
    self->keys = keys;
    self->values = values;
}

// The key is hashed once, for the search and the new entry.
void Insert(VurdelDictionary* self, const Hashing& hashing, const void* key, const void* value, bool add)
{
    const int32_t hash = HashOf(hashing, key);
    const int32_t existing = FindEntryOfHash(self, hashing, key, hash);
    if (existing >= 0)
    {
        // Add refuses a duplicate before anything is changed. The indexers pass false and
        // overwrite the value, while the stored key stays the one first inserted.
        if (add)
            RaiseArgument("An item with the same key has already been added.");
        std::memcpy(Slot(self->values, existing), value, SizeOf(hashing.value));
        ++self->version;
        return;
    }
    int32_t index;
    // Reuses the entry freed last. The stored link is index plus one, so freeList 3 means entry 2,
    // and next[2] holds the link to the free entry after it.
    if (self->freeCount > 0)
    {
        index = self->freeList - 1;
        self->freeList = IntAt(self->next, index);
        --self->freeCount;
    }
    else
    {
        if (self->count == static_cast<int32_t>(self->keys->maxLength))
            Resize(self, hashing);
        index = self->count++;
    }
    // Worked out after a possible Resize, which changes the bucket count and so the bucket.
    const int32_t bucket = hash % static_cast<int32_t>(self->buckets->maxLength);
    IntAt(self->hashCodes, index) = hash;
    // The new entry goes to the front: it takes over the old head as its next link, and the bucket
    // is pointed at it below. Doing these in the other order would lose the rest of the chain.
    IntAt(self->next, index) = IntAt(self->buckets, bucket);
    std::memcpy(Slot(self->keys, index), key, SizeOf(hashing.key));
    std::memcpy(Slot(self->values, index), value, SizeOf(hashing.value));
    IntAt(self->buckets, bucket) = index + 1;
    ++self->version;
}

// Unlinks the key's entry and puts it on the free list without moving other entries, so their
// indexes stay valid. A missing key returns false and leaves version alone, so a running
// enumeration can go on.
bool Erase(VurdelDictionary* self, const Hashing& hashing, const void* key)
{
    const int32_t hash = HashOf(hashing, key);
    const int32_t bucket = hash % static_cast<int32_t>(self->buckets->maxLength);
    // Trails one entry behind the walk; -1 means the match is the chain's head, where the bucket
    // has to be relinked instead of a next slot.
    int32_t previous = -1;
    for (int32_t i = IntAt(self->buckets, bucket) - 1; i >= 0; previous = i, i = IntAt(self->next, i) - 1)
    {
        if (IntAt(self->hashCodes, i) != hash || !ValuesEqual(hashing.key, Slot(self->keys, i), key))
            continue;
        if (previous < 0)
            IntAt(self->buckets, bucket) = IntAt(self->next, i);
        else
            IntAt(self->next, previous) = IntAt(self->next, i);
        // Marks the entry free for code that scans by index. Its next slot can now carry the free
        // list, the chain having been relinked around it above. Freeing entry 0 and then entry 2
        // leaves next[0] = 0, next[2] = 1 and freeList = 3.
        IntAt(self->hashCodes, i) = -1;
        IntAt(self->next, i) = self->freeList;
        // Cleared, so the collector does not keep the removed key and value alive.
        std::memset(Slot(self->keys, i), 0, SizeOf(hashing.key));
        std::memset(Slot(self->values, i), 0, SizeOf(hashing.value));
        self->freeList = i + 1;
        ++self->freeCount;
        ++self->version;
        return true;
    }
    return false;
}

// Empties the table and keeps its arrays, so the capacity stays. Hash codes and next links need no
// clearing: with count at 0 no chain or scan reaches them until Insert has written them anew.
void ClearEntries(VurdelDictionary* self, const Hashing& hashing)
{
    const int32_t size = static_cast<int32_t>(self->buckets->maxLength);
    // Buckets are cleared over their full length, since a chain may start in any of them; keys and
    // values were written only below count.
    std::memset(VurdelArrayElements(self->buckets), 0, static_cast<size_t>(size) * sizeof(int32_t));
    std::memset(VurdelArrayElements(self->keys), 0, static_cast<size_t>(self->count) * SizeOf(hashing.key));
    std::memset(VurdelArrayElements(self->values), 0, static_cast<size_t>(self->count) * SizeOf(hashing.value));
    self->count = 0;
    self->freeList = 0;
    self->freeCount = 0;
    ++self->version;
}

void Dictionary_ctor(VurdelDictionary* self) { Initialise(self, GenericHashing(self), 0); }
void Dictionary_ctorCapacity(VurdelDictionary* self, int32_t capacity)
{
    VURDEL_METHOD_FRAME(Dictionary_ctorCapacity);
    if (capacity < 0)
        RaiseOutOfRange("capacity", "Non-negative number required.");
    Initialise(self, GenericHashing(self), capacity);
}
// Three keys added and one removed give 3 - 1 = 2.
int32_t Dictionary_get_Count(VurdelDictionary* self) { return self->count - self->freeCount; }
void Dictionary_get_Item(VurdelDictionary* self, GenericArgument key, GenericResult result)
{
    VURDEL_METHOD_FRAME(Dictionary_get_Item);
    const Hashing hashing = GenericHashing(self);
    const int32_t index = FindEntry(self, hashing, key.address);
    if (index < 0)
        RaiseNew(Corlib().keyNotFoundException, "The given key was not present in the dictionary.");
    std::memcpy(result.address, Slot(self->values, index), SizeOf(hashing.value));
}
void Dictionary_set_Item(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_set_Item);
    Insert(self, GenericHashing(self), key.address, value.address, false);
}
void Dictionary_Add(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_Add);
    Insert(self, GenericHashing(self), key.address, value.address, true);
}
// The out parameter arrives as a GenericArgument whose address is const, so the cast below is
// needed to write the result through it. A missing key zeroes the value and returns false, but a
// null key still raises, from HashOf.
bool Dictionary_TryGetValue(VurdelDictionary* self, GenericArgument key, GenericArgument value)
{
    VURDEL_METHOD_FRAME(Dictionary_TryGetValue);
    const Hashing hashing = GenericHashing(self);
    const int32_t index = FindEntry(self, hashing, key.address);
    void* out = const_cast<void*>(value.address);
    if (index < 0)
    {
        std::memset(out, 0, SizeOf(hashing.value));
        return false;
    }
    std::memcpy(out, Slot(self->values, index), SizeOf(hashing.value));
    return true;
}
bool Dictionary_ContainsKey(VurdelDictionary* self, GenericArgument key)
{
    VURDEL_METHOD_FRAME(Dictionary_ContainsKey);
    return FindEntry(self, GenericHashing(self), key.address) >= 0;
}
// No index exists for values, so this scans the entries in storage order.
bool Dictionary_ContainsValue(VurdelDictionary* self, GenericArgument value)
{
    const Hashing hashing = GenericHashing(self);
    for (int32_t i = 0; i < self->count; ++i)
    {
        // Free entries must be skipped, because their zeroed value would match a search for null
        // or 0.
        if (IntAt(self->hashCodes, i) >= 0 && ValuesEqual(hashing.value, Slot(self->values, i), value.address))
            return true;
    }
    return false;
}
bool Dictionary_Remove(VurdelDictionary* self, GenericArgument key)
{
    VURDEL_METHOD_FRAME(Dictionary_Remove);
    return Erase(self, GenericHashing(self), key.address);
}
void Dictionary_Clear(VurdelDictionary* self) { ClearEntries(self, GenericHashing(self)); }

void Hashtable_ctor(VurdelDictionary* self) { Initialise(self, ObjectHashing(), 0); }
int32_t Hashtable_get_Count(VurdelDictionary* self) { return self->count - self->freeCount; }
// Returns null for a missing key where the dictionary raises. A stored null looks the same, so
// Hashtable_Contains is the call that tells the two apart.
VurdelObject* Hashtable_get_Item(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_get_Item);
    // The shared functions take the address of a key's slot, so the address of the parameter is
    // passed, not the reference itself.
    const int32_t index = FindEntry(self, ObjectHashing(), &key);
    return index >= 0 ? *reinterpret_cast<VurdelObject**>(Slot(self->values, index)) : nullptr;
}
void Hashtable_set_Item(VurdelDictionary* self, VurdelObject* key, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Hashtable_set_Item);
    Insert(self, ObjectHashing(), &key, &value, false);
}
void Hashtable_Add(VurdelDictionary* self, VurdelObject* key, VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Hashtable_Add);
    Insert(self, ObjectHashing(), &key, &value, true);
}
bool Hashtable_Contains(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_Contains);
    return FindEntry(self, ObjectHashing(), &key) >= 0;
}
void Hashtable_Remove(VurdelDictionary* self, VurdelObject* key)
{
    VURDEL_METHOD_FRAME(Hashtable_Remove);
    // The result is dropped: removing a missing key is no error here.
    Erase(self, ObjectHashing(), &key);
}
void Hashtable_Clear(VurdelDictionary* self) { ClearEntries(self, ObjectHashing()); }
// Walks the entries in storage order, skipping the free ones.
struct HashtableEnumerator_t : VurdelObject
{
    VurdelDictionary* table;
    // Index of the current entry: -1 before the first, the table's count after the last.
    int32_t index;
    // The table version this walk belongs to; MoveNext and Reset raise once the table's own has
    // moved on.
    int32_t version;
};

VurdelObject* Hashtable_GetEnumerator(VurdelDictionary* self) { return NewEnumerator(self, &HashtableEnumerator_t::table); }

bool HashtableEnumerator_MoveNext(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_MoveNext);
    VurdelDictionary* table = self->table;
    // Overwriting the value of an existing key counts as a change too, since Insert raises version
    // for it.
    if (self->version != table->version)
        RaiseInvalidOperation(kCollectionModified);
    // Steps before it looks, so a start at -1 reaches entry 0. With count 3 and entry 1 free,
    // successive calls stop at 0 and 2, then leave index at 3 and return false; later calls return
    // false at once.
    while (self->index < table->count)
    {
        ++self->index;
        if (self->index < table->count && IntAt(table->hashCodes, self->index) >= 0)
            return true;
    }
    return false;
}
// Range check shared by the key and value getters: it refuses both resting places, -1 and count,
// and otherwise gives the slot to read.
int32_t HashtableEnumerator_CurrentEntry(HashtableEnumerator_t* self)
{
    if (self->index < 0 || self->index >= self->table->count)
        RaiseInvalidOperation("Enumeration has either not started or has already finished.");
    return self->index;
}
VurdelObject* HashtableEnumerator_get_Key(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_get_Key);
    return *reinterpret_cast<VurdelObject**>(Slot(self->table->keys, HashtableEnumerator_CurrentEntry(self)));
}
VurdelObject* HashtableEnumerator_get_Value(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_get_Value);
    return *reinterpret_cast<VurdelObject**>(Slot(self->table->values, HashtableEnumerator_CurrentEntry(self)));
}
void HashtableEnumerator_Reset(HashtableEnumerator_t* self)
{
    VURDEL_METHOD_FRAME(HashtableEnumerator_Reset);
    if (self->version != self->table->version)
        RaiseInvalidOperation(kCollectionModified);
    self->index = -1;
}
}

// Binds the table's layout to the managed Hashtable, with keys and values declared as object
// arrays to match ObjectHashing.
VURDEL_CLASS(VurdelDictionary, "mscorlib.dll", "[Serializable] public class System.Collections.Hashtable : IDictionary, ICollection, IEnumerable")
{
    VURDEL_FIELD("private int[] _buckets", buckets);
    VURDEL_FIELD("private int[] _hashCodes", hashCodes);
    VURDEL_FIELD("private int[] _next", next);
    VURDEL_FIELD("private object[] _keys", keys);
    VURDEL_FIELD("private object[] _values", values);
    VURDEL_FIELD("private int _count", count);
    VURDEL_FIELD("private int _freeList", freeList);
    VURDEL_FIELD("private int _freeCount", freeCount);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Hashtable_ctor);
    VURDEL_METHOD("public virtual int get_Count()", Hashtable_get_Count);
    VURDEL_METHOD("public virtual object get_Item(object key)", Hashtable_get_Item);
    VURDEL_METHOD("public virtual void set_Item(object key, object value)", Hashtable_set_Item);
    VURDEL_METHOD("public virtual void Add(object key, object value)", Hashtable_Add);
    VURDEL_METHOD("public virtual void Clear()", Hashtable_Clear);
    VURDEL_METHOD("public virtual bool Contains(object key)", Hashtable_Contains);
    VURDEL_METHOD("public virtual void Remove(object key)", Hashtable_Remove);
    VURDEL_METHOD("public virtual IEnumerator GetEnumerator()", Hashtable_GetEnumerator);
}

VURDEL_TYPE("mscorlib.dll", "public interface System.Collections.IDictionaryEnumerator : IEnumerator")
{
    VURDEL_ABSTRACT_METHOD("object get_Key()");
    VURDEL_ABSTRACT_METHOD("object get_Value()");
}

// Current is the key: this library has no DictionaryEntry.
VURDEL_CLASS(HashtableEnumerator_t, "mscorlib.dll", "internal sealed class System.Collections.HashtableEnumerator : IDictionaryEnumerator, IEnumerator")
{
    VURDEL_FIELD("private object _table", table);
    VURDEL_FIELD("private int _index", index);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public bool MoveNext()", HashtableEnumerator_MoveNext);
    VURDEL_METHOD("public object get_Current()", HashtableEnumerator_get_Key);
    VURDEL_METHOD("public object get_Key()", HashtableEnumerator_get_Key);
    VURDEL_METHOD("public object get_Value()", HashtableEnumerator_get_Value);
    VURDEL_METHOD("public void Reset()", HashtableEnumerator_Reset);
}

// Binds the same fields again for the generic class. Here the arrays are typed by TKey and TValue,
// the order in which GenericHashing reads arguments 0 and 1.
VURDEL_CLASS(GenericDictionary_t, "mscorlib.dll", "[Serializable] public class System.Collections.Generic.Dictionary<TKey, TValue>")
{
    VURDEL_FIELD("private int[] _buckets", buckets);
    VURDEL_FIELD("private int[] _hashCodes", hashCodes);
    VURDEL_FIELD("private int[] _next", next);
    VURDEL_FIELD("private TKey[] _keys", keys);
    VURDEL_FIELD("private TValue[] _values", values);
    VURDEL_FIELD("private int _count", count);
    VURDEL_FIELD("private int _freeList", freeList);
    VURDEL_FIELD("private int _freeCount", freeCount);
    VURDEL_FIELD("private int _version", version);
    VURDEL_METHOD("public .ctor()", Dictionary_ctor);
    VURDEL_METHOD("public .ctor(int capacity)", Dictionary_ctorCapacity);
    VURDEL_METHOD("public int get_Count()", Dictionary_get_Count);
    VURDEL_METHOD("public TValue get_Item(TKey key)", Dictionary_get_Item);
    VURDEL_METHOD("public void set_Item(TKey key, TValue value)", Dictionary_set_Item);
    VURDEL_METHOD("public void Add(TKey key, TValue value)", Dictionary_Add);
    VURDEL_METHOD("public bool TryGetValue(TKey key, out TValue value)", Dictionary_TryGetValue);
    VURDEL_METHOD("public bool ContainsKey(TKey key)", Dictionary_ContainsKey);
    VURDEL_METHOD("public bool ContainsValue(TValue value)", Dictionary_ContainsValue);
    VURDEL_METHOD("public bool Remove(TKey key)", Dictionary_Remove);
    VURDEL_METHOD("public void Clear()", Dictionary_Clear);
}
}
