/*
 * Turns a script class into a flat list of commands, each telling which operation moves which
 * field for one transfer back end. The walk takes base classes first, filters the fields, looks
 * their types up in the back end's ScriptTransferTable and recurses into nested classes, whose
 * commands follow their owner. A list of plain values also gets a plan of merged memory copies.
 * Lists for five keys are built together per script class and published through an atomic pointer.
 * The tables must be set before the first build: a walk without a table yields an empty list,
 * which would be cached.
 */
#include "Runtime/Scripting/Serialization/SerializationCommands.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"

namespace
{
// The walk's view of one candidate field. Arrays and lists are walked on a
// copy that holds the element class, one level deeper.
struct ScriptFieldInfo
{
    ScriptingFieldPtr field = nullptr;
    ScriptingClassPtr klass = nullptr;
    ScriptingTypePtr type = nullptr;
    int32_t typeCode = 0;
    uint32_t flags = 0;
    const char* name = nullptr;
    SerializationCommandKey key = 0;
    uint32_t metaFlags = 0;
    // Starts at the caller's depth, 0 for cached lists, and grows by one per nested class entered.
    // A list of nested classes costs one level, not two.
    int32_t depth = 0;
    const CoreModuleScriptingClasses* core = nullptr;
    // Points into the stack frame of the walk that entered this class, so the chain is valid only
    // during the walk.
    const ScriptFieldInfo* enclosing = nullptr;
    ScriptingClassPtr elementClass = nullptr;
    int32_t elementTypeCode = 0;
};

// Keys whose lists are built ahead for a script class; the swapped read is not among them. Their
// number must not pass kSerializationCommandCacheSlots, 9, because the build loop does no range
// check.
constexpr SerializationCommandKey kCachedKeys[] = {
    MakeSerializationCommandKey(kTransferKindStreamRead, false),
    MakeSerializationCommandKey(kTransferKindStreamWrite, false),
    MakeSerializationCommandKey(kTransferKindTypeTreeBuild, false),
    kReferenceScanKey,
    MakeSerializationCommandKey(kTransferKindTypeTreeRead, false),
};

int32_t TypeCodeOfClass(ScriptingClassPtr klass)
{
    return ScriptingTypeGetTypeEnum(ScriptingClassGetTypeDescriptor(klass));
}

bool DerivesFromEngineObject(ScriptingClassPtr klass, const CoreModuleScriptingClasses& core)
{
    return core.object != nullptr && ScriptingClassHasParent(klass, core.object);
}

bool IsLoadedScriptImage(ScriptingImagePtr image)
{
    for (ScriptingImagePtr loaded : GetLoadedScriptingImages())
    {
        if (loaded != nullptr && loaded == image)
            return true;
    }
    return false;
}

// Admits a class for walking by its fields: marked serializable, concrete, and from a loaded
// script image other than the core library. Core library classes can carry the serializable flag
// too, so the flag alone would let their internals in.
bool IsSerializableClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kScriptTypeSerializable) == 0)
        return false;
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        return false;
    ScriptingImagePtr image = ScriptingClassGetImage(klass);
    return image != ScriptingGetCorlibImage() && IsLoadedScriptImage(image);
}

void AppendFieldPath(core::string& out, ScriptingFieldPtr field)
{
    ScriptingClassPtr declaring = ScriptingFieldGetParent(field);
    const char* namespaze = ScriptingClassGetNamespace(declaring);
    if (namespaze != nullptr && namespaze[0] != '\0')
    {
        out += namespaze;
        out += "::";
    }
    out += ScriptingClassGetName(declaring);
    out += ".";
    out += ScriptingFieldGetName(field);
}

// Logs the refused field and the fields that lead to it, innermost first. The numbers count down
// from the refused depth: a field refused at depth 8 is listed under 8, the field that holds its
// class under 7.
void ReportDepthLimit(const ScriptFieldInfo& refused)
{
    core::string path(kMemTempAlloc);
    AppendFieldPath(path, refused.field);
    core::string hierarchy(kMemTempAlloc);
    int32_t number = refused.depth;
    for (const ScriptFieldInfo* info = &refused; info != nullptr; info = info->enclosing)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%i: ", static_cast<int>(number--));
        hierarchy += prefix;
        AppendFieldPath(hierarchy, info->field);
        hierarchy += "\n";
    }
    const char* format =
        "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of your serialized classes.\n\n"
        "Serialization hierarchy:\n%s";
    // The first call only measures. The second is given one byte more for the terminator, and its
    // arguments must match the first call's, or the text is cut.
    const int length = std::snprintf(nullptr, 0, format, kScriptSerializationReportedDepth, path.c_str(), hierarchy.c_str());
    core::string message(kMemTempAlloc);
    message.resize(static_cast<size_t>(length));
    std::snprintf(message.data(), static_cast<size_t>(length) + 1, format, kScriptSerializationReportedDepth, path.c_str(), hierarchy.c_str());

    InstanceID context = kInstanceIDNone;
    // The script lookup walks the manager's scripts and resolves objects, so it is left to the
    // main thread; other threads log without a context object.
    if (CurrentThreadIsMainThread())
    {
        if (VurdelScript* script = FindScriptForClass(ScriptingFieldGetParent(refused.field)))
            context = script->GetInstanceID();
    }
    LogMessageWithLocation(message, 0, "", __LINE__, kLogModeWarning, context);
}

// Refusals come first: flags, dictionaries, delegates, self-typed fields, depth, dotted names.
// What remains is admitted by public access, a class-wide attribute or a field attribute. The
// class-wide attribute is looked up on walked, the class whose own fields are being listed, so one
// on a derived class does not open the private fields of its base.
bool ShouldSerializeScriptField(SerializationCommandList& list, ScriptingClassPtr walked, const ScriptFieldInfo& info)
{
    const CoreModuleScriptingClasses& core = *info.core;
    if ((info.flags & kScriptFieldRefusedFlags) != 0)
        return false;
    if (IsDictionaryClass(info.klass))
        return false;
    if (info.typeCode == kScriptTypeCodeClass)
    {
        const ScriptingClassPtr multicastDelegate = GetCommonScriptingClasses().multicastDelegate;
        if (multicastDelegate != nullptr && ScriptingClassHasParent(info.klass, multicastDelegate))
            return false;
        // A field of its own declaring class, such as a Node inside Node, would make the walk
        // enter the same class again. Engine objects are exempt because they are stored as
        // references and not walked.
        if (info.klass == ScriptingFieldGetParent(info.field) && !DerivesFromEngineObject(info.klass, core))
            return false;
    }
    // Ends cycles that run through several classes, such as A holding B and B holding A. At depth
    // 8 an int still passes, while a class, an array or a list does not.
    if (info.depth >= kScriptSerializationDepthLimit &&
        (info.typeCode == kScriptTypeCodeClass || info.typeCode == kScriptTypeCodeArray || IsScriptingGenericListClass(info.klass)))
    {
        // One warning per list; AppendNested and the cache build hand the mark on, so that one
        // script class does not repeat it.
        if (list.depthWarningReported == 0)
        {
            list.depthWarningReported = 1;
            ReportDepthLimit(info);
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    // The access bits hold one number, not separate flags. Family access, 4, shares a bit with
    // public, 6, and would pass a plain bit test.
    if ((info.flags & kScriptFieldAccessMask) == kScriptFieldPublic)
        return true;
    if (core.serializePrivateVariables != nullptr && ScriptingClassHasAttribute(walked, core.serializePrivateVariables))
        return true;
    return core.serializeField != nullptr && ScriptingFieldHasAttribute(info.field, core.serializeField);
}

const ScriptTypeTransfer* FindScriptTransfer(const ScriptTransferTable& table, ScriptingClassPtr klass, ScriptingFieldPtr field,
                                             const CoreModuleScriptingClasses& core)
{
    if (klass == nullptr)
        return nullptr;
    // An enum transfers as its underlying integer, so its class is swapped before the lookup.
    // 64-bit bases are reported and refused; the null result then leads to no command, because the
    // callers keep enums out of the nested path.
    if (ScriptingClassIsEnum(klass))
    {
        ScriptingTypePtr underlying = ScriptingClassEnumBaseType(klass);
        const int32_t code = ScriptingTypeGetTypeEnum(underlying);
        if (code == kScriptTypeCodeI8 || code == kScriptTypeCodeU8)
        {
            ErrorString(FormatUnsupportedEnumFieldMessage(field));
            return nullptr;
        }
        klass = ScriptingClassFromType(underlying);
    }
    for (const ScriptTypeTransfer& entry : table.entries)
    {
        if (entry.klass != nullptr && entry.klass == klass)
            return &entry;
    }
    // Tried after the entries, so an engine class with an entry of its own wins over the general
    // object reference.
    if (TypeCodeOfClass(klass) == kScriptTypeCodeClass && DerivesFromEngineObject(klass, core))
        return &table.reference;
    return nullptr;
}

SerializationCommand MakeFieldCommand(const ScriptFieldInfo& info)
{
    SerializationCommand command;
    command.field = info.field;
    command.name = info.name;
    command.typeName = ScriptingClassGetName(info.klass);
    command.klass = info.klass;
    command.typeCode = info.typeCode;
    command.offset = ScriptingFieldGetOffset(info.field);
    command.metaFlags = info.metaFlags;
    command.elementClass = info.elementClass != nullptr ? info.elementClass : info.klass;
    command.elementTypeCode = info.elementClass != nullptr ? info.elementTypeCode : info.typeCode;
    command.isValueType = ScriptingClassIsValueType(info.klass) ? 1 : 0;
    return command;
}

void AppendCallback(SerializationCommandList& list, const ScriptTransferTable& table, ScriptingClassPtr klass, ScriptingMethodPtr interfaceMethod,
                    bool before)
{
    if (interfaceMethod == nullptr || table.callback == nullptr)
        return;
    // The interface method has to be resolved on an object, so an instance is made just to find
    // the implementation this class uses.
    ScriptingObjectPtr probe = ScriptingObjectNew(klass);
    ScriptingMethodPtr method = probe != nullptr ? ScriptingObjectGetVirtualMethod(probe, interfaceMethod) : nullptr;
    if (method == nullptr)
        return;
    SerializationCommand command;
    command.operation = table.callback;
    command.klass = klass;
    command.elementClass = klass;
    command.typeName = ScriptingClassGetName(klass);
    command.callbackMethod = method;
    command.beforeSerialize = before ? 1 : 0;
    command.afterDeserialize = before ? 0 : 1;
    list.commands.push_back(command);
}

void WalkClass(ScriptingClassPtr klass, SerializationCommandList& list, SerializationCommandKey key, int32_t depth, const ScriptFieldInfo* enclosing,
               bool topCall);

// Walks a nested class into its own list, then appends the owning command
// and the nested commands unless a reference scan finds nothing in them.
void AppendNested(SerializationCommandList& list, SerializationCommand owner, ScriptingClassPtr nestedClass, SerializationCommandKey key,
                  int32_t depth, const ScriptFieldInfo& enclosing)
{
    // Walked into a separate list because the owner must come first and needs a count that is
    // known only after the walk.
    SerializationCommandList nested;
    nested.depthWarningReported = list.depthWarningReported;
    WalkClass(nestedClass, nested, key, depth, &enclosing, true);
    list.depthWarningReported |= nested.depthWarningReported;
    if (IsReferencesOnlyKey(key) && nested.commands.empty())
        return;
    // Counts all descendants, not just direct fields. A class with an int and a struct of two
    // floats gives 1 for the int, 1 for the struct's owner command and 2 for the floats, 4 in all,
    // so the whole subtree can be stepped over with one number.
    owner.nestedCommandCount = static_cast<int32_t>(nested.commands.size());
    list.commands.push_back(owner);
    for (const SerializationCommand& command : nested.commands)
        list.commands.push_back(command);
}

// Takes the first form that fits: array or list, fixed-size buffer, table entry, nested class. A
// field that fits none yields no command, and a reference scan also drops fields whose table entry
// holds no references.
void EmitFieldCommands(SerializationCommandList& list, const ScriptTransferTable& table, const ScriptFieldInfo& info)
{
    const CoreModuleScriptingClasses& core = *info.core;
    const bool referencesOnly = IsReferencesOnlyKey(info.key);
    const int32_t t = info.typeCode;
    const ScriptingClassPtr k = info.klass;

    if (t == kScriptTypeCodeArray || IsScriptingGenericListClass(k))
    {
        ScriptFieldInfo element = info;
        element.depth = info.depth + 1;
        // Links past info, which describes the same field, so that the depth warning lists the
        // field once.
        element.enclosing = info.enclosing;
        // An array's type gives the element class directly; a list's is found through the array in
        // its items field.
        if (t == kScriptTypeCodeArray)
            element.elementClass = ScriptingTypeGetClassOrElementClass(info.type);
        else
            element.elementClass = ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(ScriptingListItemsField(k)));
        if (element.elementClass == nullptr)
            return;
        element.elementTypeCode = TypeCodeOfClass(element.elementClass);
        const ScriptTypeTransfer* transfer = FindScriptTransfer(table, element.elementClass, info.field, core);
        if (transfer != nullptr && transfer->array != nullptr)
        {
            element.metaFlags |= transfer->metaFlags;
            if (referencesOnly && transfer->holdsReferences == 0)
                return;
            SerializationCommand command = MakeFieldCommand(element);
            command.operation = table.arrayOperation;
            command.elementOperation = transfer->array;
            list.commands.push_back(command);
            return;
        }
        // Elements without a table entry must be serializable classes or structs. An array of
        // arrays (element code 29) or a list of lists (code 21) therefore emits nothing, and the
        // enum test keeps an enum refused for its 64-bit base from being walked as a struct.
        const int32_t te = element.elementTypeCode;
        if (transfer == nullptr && (te == kScriptTypeCodeValueType || te == kScriptTypeCodeClass) && !ScriptingClassIsEnum(element.elementClass) &&
            IsSerializableClass(element.elementClass))
        {
            SerializationCommand command = MakeFieldCommand(element);
            command.operation = table.arrayOperation;
            command.elementOperation = table.nested.array;
            command.elementTypeName = ScriptingClassGetName(element.elementClass);
            AppendNested(list, command, element.elementClass, info.key, element.depth, element);
        }
        return;
    }

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // A C# fixed-size buffer is a struct whose one field, FixedElementField, has the element type.
    // Returning even without a match keeps that struct from being walked as a nested class, which
    // would cover the first element only.
    if (t == kScriptTypeCodeValueType && info.enclosing != nullptr && common.fixedBufferAttribute != nullptr &&
        ScriptingFieldHasAttribute(info.field, common.fixedBufferAttribute))
    {
        ScriptingFieldPtr elementField = ScriptingClassGetField(k, "FixedElementField");
        ScriptingClassPtr elementClass = elementField != nullptr ? ScriptingClassFromType(ScriptingFieldGetType(elementField)) : nullptr;
        for (const ScriptTypeTransfer& entry : table.entries)
        {
            if (entry.klass != nullptr && entry.klass == elementClass && entry.fixedBuffer != nullptr)
            {
                ScriptFieldInfo buffer = info;
                buffer.metaFlags = info.metaFlags | entry.metaFlags | kMetaFlagFixedBuffer;
                buffer.elementClass = elementClass;
                buffer.elementTypeCode = TypeCodeOfClass(elementClass);
                SerializationCommand command = MakeFieldCommand(buffer);
                command.operation = entry.fixedBuffer;
                list.commands.push_back(command);
                break;
            }
        }
        return;
    }

    if (const ScriptTypeTransfer* transfer = FindScriptTransfer(table, k, info.field, core))
    {
        // The table knows the type but has no single operation for it; the return keeps it from
        // falling through to the nested-class path.
        if (transfer->single == nullptr)
            return;
        ScriptFieldInfo single = info;
        single.metaFlags |= transfer->metaFlags;
        if (referencesOnly && transfer->holdsReferences == 0)
            return;
        SerializationCommand command = MakeFieldCommand(single);
        command.operation = transfer->single;
        command.copiedBytes = transfer->copiedBytes;
        command.paddedAfter = transfer->paddedAfter;
        list.commands.push_back(command);
        return;
    }

    // Each instantiation of a generic is a class of its own, so this one is recognised by name.
    // Other generic instances that get this far emit nothing.
    const bool exposedReference = t == kScriptTypeCodeGenericInstance && core.exposedReference != nullptr &&
                                  std::strcmp(ScriptingClassGetName(k), ScriptingClassGetName(core.exposedReference)) == 0;
    if ((t == kScriptTypeCodeValueType || t == kScriptTypeCodeClass || exposedReference) && !ScriptingClassIsEnum(k) && IsSerializableClass(k))
    {
        SerializationCommand command = MakeFieldCommand(info);
        command.operation = table.nested.single;
        AppendNested(list, command, k, info.key, info.depth + 1, info);
    }
}

// Data stored under the field's former serialized name is read into it: the
// field's own command (the first it emitted) goes through the table's
// former-name operation.
void OfferFormerName(SerializationCommandList& list, size_t first, const ScriptTransferTable& table, const ScriptFieldInfo& info)
{
    // A field that emitted nothing leaves the list's size at first; without this test the index
    // below would be past the end.
    if (table.formerName == nullptr || list.commands.size() <= first || info.core->formerlySerializedAsAttribute == nullptr)
        return;
    const char* formerName = ScriptingFieldGetAttributeText(info.field, info.core->formerlySerializedAsAttribute);
    if (formerName == nullptr || formerName[0] == '\0')
        return;
    // For a nested class this is the owner command, so the former name applies to the object as a
    // whole and not to the fields inside it. The real operation moves to renamedOperation, so that
    // the former-name operation can still run it.
    SerializationCommand& command = list.commands[first];
    command.formerName = formerName;
    command.renamedOperation = command.operation;
    command.operation = table.formerName;
}

// Appends the commands in transfer order: before-callback, base class fields, own fields,
// after-callback. topCall is false when the walk climbs to a base class, so an object gets one
// pair of callbacks at most, however many of its bases implement the interface.
void WalkClass(ScriptingClassPtr klass, SerializationCommandList& list, SerializationCommandKey key, int32_t depth, const ScriptFieldInfo* enclosing,
               bool topCall)
{
    const ScriptTransferTable* table = GetScriptTransferTable(TransferKindOfKey(key));
    if (klass == nullptr || table == nullptr)
        return;
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    const bool receivesCallbacks =
        topCall && core.iSerializationCallbackReceiver != nullptr && ScriptingClassIsSubclassOf(klass, core.iSerializationCallbackReceiver);
    if (receivesCallbacks)
        AppendCallback(list, *table, klass, core.iSerializationCallbackReceiver_OnBeforeSerialize, true);

    ScriptingClassPtr parent = ScriptingClassGetParent(klass);
    // Inherited fields belong to the same object, so the depth stays the same. The climb stops at
    // the engine's own base classes, whose fields are not script fields.
    if (parent != nullptr && parent != core.vurdelBehaviour && parent != core.scriptableObject && parent != core.object && !IsDictionaryClass(parent))
        WalkClass(parent, list, key, depth, nullptr, false);

    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(klass, fields);
    for (ScriptingFieldPtr field : fields)
    {
        ScriptFieldInfo info;
        info.field = field;
        info.type = ScriptingFieldGetType(field);
        info.klass = ScriptingClassFromType(info.type);
        info.typeCode = ScriptingTypeGetTypeEnum(info.type);
        info.flags = ScriptingFieldGetFlags(field);
        info.name = ScriptingFieldGetName(field);
        info.key = key;
        info.depth = depth;
        info.core = &core;
        info.enclosing = enclosing;
        if (info.klass == nullptr || info.name == nullptr)
            continue;
        if (!ShouldSerializeScriptField(list, klass, info))
            continue;
        const size_t first = list.commands.size();
        EmitFieldCommands(list, *table, info);
        OfferFormerName(list, first, *table, info);
    }

    if (receivesCallbacks)
        AppendCallback(list, *table, klass, core.iSerializationCallbackReceiver_OnAfterDeserialize, false);
}

SerializationCommandList* NewList()
{
    return KESTU_NEW(SerializationCommandList, kMemVurdel)();
}

void DeleteList(SerializationCommandList* list)
{
    KESTU_DELETE(list, kMemVurdel);
}
} // namespace

SerializationCommandList::SerializationCommandList() : commands(kMemDynamicArray), copies(kMemDynamicArray)
{
}

// The list should be empty on entry, since the walk appends. The copy plan comes last because it
// reads the finished list.
void BuildSerializationCommands(ScriptingClassPtr klass, SerializationCommandList& list, SerializationCommandKey key, int32_t depth)
{
    WalkClass(klass, list, key, depth, nullptr, true);
    PlanSerializationCopies(list);
}

// All or nothing: one command that is not a plain copy leaves copies empty and copiesOnly 0, and
// so does an empty list. The commands then have to be run one by one.
void PlanSerializationCopies(SerializationCommandList& list)
{
    list.copies.clear();
    list.copiesOnly = 0;
    if (list.commands.empty())
        return;
    for (const SerializationCommand& command : list.commands)
    {
        if (command.copiedBytes == 0 || command.nestedCommandCount != 0)
            return;
    }
    for (const SerializationCommand& command : list.commands)
    {
        SerializationCopy* last = list.copies.empty() ? nullptr : &list.copies.back();
        // Neighbours join when they touch in memory and the stream has no padding between them.
        // Four-byte values at 16 and 20 become one copy of 8 bytes; a padded one-byte value at 24
        // extends it to 9 and sets paddedAfter; a value at 28 then starts a new copy, because the
        // stream must align first.
        if (last != nullptr && last->paddedAfter == 0 && last->offset + static_cast<int64_t>(last->bytes) == command.offset)
        {
            last->bytes += command.copiedBytes;
            last->paddedAfter = command.paddedAfter;
            continue;
        }
        SerializationCopy copy;
        copy.offset = command.offset;
        copy.bytes = command.copiedBytes;
        copy.paddedAfter = command.paddedAfter;
        list.copies.push_back(copy);
    }
    list.copiesOnly = 1;
}

void DestroySerializationCommandCache(SerializationCommandCache* cache)
{
    if (cache == nullptr)
        return;
    for (int32_t i = 0; i < cache->count; ++i)
        DeleteList(cache->slots[i].list);
    KESTU_DELETE(cache, kMemVurdel);
}

// The returned list belongs to the cache, so callers must not free it. The first call for a script
// class builds the lists for all the cached keys, not just the one asked for.
const SerializationCommandList* BuildSerializationCommandCache(VurdelScriptCache* scriptCache, SerializationCommandKey key)
{
    if (scriptCache == nullptr)
        return nullptr;
    // Pairs with the release in the exchange below: a thread that sees the pointer also sees the
    // finished lists.
    auto* cache = static_cast<SerializationCommandCache*>(scriptCache->serializationCommands.load(std::memory_order_acquire));
    if (cache == nullptr)
    {
        auto* built = KESTU_NEW(SerializationCommandCache, kMemVurdel)();
        uint8_t warned = 0;
        for (SerializationCommandKey cachedKey : kCachedKeys)
        {
            SerializationCommandList* list = NewList();
            // Carried from list to list; otherwise a class that nests too deeply would warn again
            // for each key.
            list->depthWarningReported = warned;
            BuildSerializationCommands(scriptCache->klass, *list, cachedKey, 0);
            warned = list->depthWarningReported;
            built->slots[built->count].key = cachedKey;
            built->slots[built->count].list = list;
            ++built->count;
        }
        void* expected = nullptr;
        // Several threads may build at once. The first exchange wins; a loser finds the winner's
        // pointer in expected, frees its own lists and uses the published ones.
        if (scriptCache->serializationCommands.compare_exchange_strong(expected, built, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            cache = built;
        }
        else
        {
            DestroySerializationCommandCache(built);
            cache = static_cast<SerializationCommandCache*>(expected);
        }
    }
    return FindSerializationCommands(*cache, key);
}

VurdelScript* FindScriptForClass(ScriptingClassPtr klass)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || klass == nullptr)
        return nullptr;
    for (InstanceID id : manager->m_Scripts)
    {
        // An id with no object behind it is skipped, and the first script whose class matches is
        // returned.
        Object* object = Object::IDToPointer(id);
        if (object == nullptr || !object->IsDerivedFrom(VurdelScript::GetTypeRecordStatic()))
            continue;
        VurdelScript* script = static_cast<VurdelScript*>(object);
        if (script->GetScriptClass() == klass)
            return script;
    }
    return nullptr;
}
