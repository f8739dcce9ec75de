#pragma once
#include <cstdint>

#include <atomic>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Converters/ScriptingArrayElementCursor.h"
#include "Runtime/Scripting/Serialization/ScriptSerializationLimits.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

struct ScriptTransferTable;

// A script class's fields are walked once per back end into a flat list of
// commands; every transfer of a behaviour of the class runs that list.

// The number that names a transfer back end here.
enum TransferKind : uint8_t
{
    kTransferKindStreamRead = 1,
    kTransferKindSwappedStreamRead = 2,
    kTransferKindStreamWrite = 3,
    kTransferKindTypeTreeRead = 5,
    kTransferKindTypeTreeBuild = 6,
    kTransferKindReferenceRemap = 7,
};
constexpr int32_t kTransferKindCount = 8;

// Low byte the kind, high byte 1 for a list that keeps only what can reach
// an object reference.
using SerializationCommandKey = uint16_t;
constexpr SerializationCommandKey MakeSerializationCommandKey(TransferKind kind, bool referencesOnly)
{
    return static_cast<SerializationCommandKey>(kind | (referencesOnly ? 0x100 : 0));
}
constexpr TransferKind TransferKindOfKey(SerializationCommandKey key) { return static_cast<TransferKind>(key & 0xFF); }
constexpr bool IsReferencesOnlyKey(SerializationCommandKey key) { return (key >> 8) != 0; }
constexpr SerializationCommandKey kReferenceScanKey = MakeSerializationCommandKey(kTransferKindReferenceRemap, true);

struct SerializationCommand;

// Where the running commands find their fields. Field address: boxed, at
// object + field offset; unboxed, at object + base offset + field offset - 16.
struct SerializationCommandState
{
    uint8_t boxed = 1;
    ScriptingObjectPtr object = nullptr;  // null: no value (type-tree build of element types)
    ScriptingClassPtr klass = nullptr;
    int32_t baseOffset = -1;
    FieldCommandRange* cursor = nullptr;
    void* transfer = nullptr;  // the back end of the list's kind
    ScriptingArraySlot* arraySlot = nullptr;  // element operations only
};

using SerializationOperation = void (*)(const SerializationCommand& command, SerializationCommandState& state);

struct SerializationCommand
{
    SerializationOperation operation = nullptr;
    ScriptingFieldPtr field = nullptr;
    const char* name = nullptr;
    const char* typeName = nullptr;  // the field's class's name
    ScriptingClassPtr klass = nullptr;
    int32_t typeCode = 0;
    int32_t offset = 0;  // counted from the start of a boxed instance
    uint32_t metaFlags = 0;
    ScriptingClassPtr elementClass = nullptr;  // arrays and lists: of the elements; else the field's class
    int32_t elementTypeCode = 0;
    const char* elementTypeName = nullptr;  // arrays and lists of nested classes
    SerializationOperation elementOperation = nullptr;  // arrays and lists
    int32_t nestedCommandCount = 0;  // how many of the following commands belong to this one
    uint8_t isValueType = 0;
    ScriptingMethodPtr callbackMethod = nullptr;
    uint8_t callbackDetail = 0;
    uint8_t beforeSerialize = 0;
    uint8_t afterDeserialize = 0;
    uint16_t copiedBytes = 0;  // the entry's: the value moves as this many bytes; 0: it does not
    uint8_t paddedAfter = 0;
    // Type-tree reads of a field with a former serialized name: the name, and
    // the field's own operation, which the table's former-name operation runs.
    const char* formerName = nullptr;
    SerializationOperation renamedOperation = nullptr;
};

// Bytes that lie together both in a boxed object and in the stream.
struct SerializationCopy
{
    int32_t offset = 0;  // counted from the start of the boxed object
    uint32_t bytes = 0;
    uint8_t paddedAfter = 0;  // the stream aligns to 4 after them
};

struct SerializationCommandList
{
    SerializationCommandList();
    dynamic_array<SerializationCommand> commands;
    // Set when every command moves its value as bytes (the native-order
    // streams over plain fields): the same transfer as a few copies, with
    // the fields that lie together merged into one.
    dynamic_array<SerializationCopy> copies;
    uint8_t copiesOnly = 0;
    // Set once the depth-limit warning was reported for this list or one merged into it.
    uint8_t depthWarningReported = 0;
};

// Hangs off a script class's VurdelScriptCache, built on first use and
// read-only once published.
struct SerializationCommandCache
{
    struct Slot
    {
        SerializationCommandKey key = 0;
        SerializationCommandList* list = nullptr;
    };
    Slot slots[kSerializationCommandCacheSlots];
    int32_t count = 0;
};

// The list of the key (both bytes compared), the script class's cache being
// built and published on first use; null for a null cache or a key that is
// not cached (key 2). Any thread that runs managed code: two builders race
// with a compare-and-swap and the loser frees its copy.
// The first call for a class builds; later ones are one load and a search of
// five slots, inline.
inline const SerializationCommandList* FindSerializationCommands(const SerializationCommandCache& cache, SerializationCommandKey key)
{
    for (int32_t i = 0; i < cache.count; ++i)
    {
        if (cache.slots[i].key == key)
            return cache.slots[i].list;
    }
    return nullptr;
}
const SerializationCommandList* BuildSerializationCommandCache(VurdelScriptCache* scriptCache, SerializationCommandKey key);
inline const SerializationCommandList* GetSerializationCommands(VurdelScriptCache* scriptCache, SerializationCommandKey key)
{
    if (scriptCache != nullptr)
    {
        if (const void* published = scriptCache->serializationCommands.load(std::memory_order_acquire))
            return FindSerializationCommands(*static_cast<const SerializationCommandCache*>(published), key);
    }
    return BuildSerializationCommandCache(scriptCache, key);
}

// Appends the commands of the class to the list. The list's warning flag
// starts from that of the list it will be merged into.
void BuildSerializationCommands(ScriptingClassPtr klass, SerializationCommandList& list, SerializationCommandKey key, int32_t depth);
// Fills the list's copies from its commands (BuildSerializationCommands does).
void PlanSerializationCopies(SerializationCommandList& list);

void DestroySerializationCommandCache(SerializationCommandCache* cache);

// Runs the commands of a range with the state, whose cursor the range is
// while they run: an operation that owns following commands takes them off it.
inline void RunSerializationCommandRange(FieldCommandRange& range, SerializationCommandState& state)
{
    FieldCommandRange* outer = state.cursor;
    state.cursor = &range;
    while (range.current < range.end)
    {
        const SerializationCommand& command = *range.current;
        ++range.current;
        --range.remaining;
        command.operation(command, state);
    }
    state.cursor = outer;
}

// Runs every command of the list against the state's object.
inline void RunSerializationCommands(const SerializationCommandList& list, void* transfer, SerializationCommandState& state)
{
    FieldCommandRange range;
    range.begin = list.commands.begin();
    range.current = range.begin;
    range.end = list.commands.end();
    range.total = static_cast<int32_t>(list.commands.size());
    range.remaining = range.total;
    state.transfer = transfer;
    RunSerializationCommandRange(range, state);
}

// The first registered script asset whose class is the class; null when
// none. Dereferences objects: main thread.
class VurdelScript;
VurdelScript* FindScriptForClass(ScriptingClassPtr klass);
