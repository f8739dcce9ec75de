/*
 * Builds the per-transfer table of field operations and moves one behaviour's fields through it.
 * FillScriptTransferTable pairs managed classes with function pointers made by the entry helpers,
 * all bound to a single transfer type. TransferScriptFields later picks the command list for that
 * transfer type and either copies raw byte runs or runs the commands against the object. The two
 * halves meet in the copy data: an entry's copiedBytes and paddedAfter describe the same bytes and
 * padding that its single operation would move. The closing macro instantiates both functions for
 * one transfer type.
 */
#pragma once
// The operations of the script transfer tables, one instantiation per back
// end; included only by the sources that fill a table. Operations run on the
// thread that transfers the behaviour (the main thread or the loading
// thread attached to the runtime).
// The operations themselves live in one header per kind of field; this one
// fills a table from them and runs a behaviour's commands.
#include <cstdint>

#include "Runtime/Scripting/Serialization/ScriptArrayFieldOperations.h"
#include "Runtime/Scripting/Serialization/ScriptCallbackOperation.h"
#include "Runtime/Scripting/Serialization/ScriptFieldAccess.h"
#include "Runtime/Scripting/Serialization/ScriptNestedFieldOperations.h"
#include "Runtime/Scripting/Serialization/ScriptPlainFieldOperations.h"
#include "Runtime/Scripting/Serialization/ScriptReferenceFieldOperations.h"
#include "Runtime/Scripting/Serialization/ScriptWrapperFieldOperations.h"

namespace scriptfields
{
// Binds one managed class to the operations for its native form N. fixedBuffer stays null for a
// type that is not offered as a fixed-size buffer.
template <class TF, class N, bool kAlign>
ScriptTypeTransfer PlainEntry(ScriptingClassPtr klass, uint32_t metaFlags, bool fixedBuffer)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &PlainSingle<TF, N, kAlign>;
    entry.array = &PlainArray<TF, N, kAlign>;
    entry.fixedBuffer = fixedBuffer ? &PlainFixedBuffer<TF, N, kAlign> : nullptr;
    entry.metaFlags = metaFlags;
    // A transfer that cannot move N as raw bytes leaves both copy fields at their defaults. For
    // example, int32_t without alignment under StreamWriteTransfer gets copiedBytes 4 and
    // paddedAfter 0, while under TypeTreeReadTransfer neither is set.
    if constexpr (kCopiedWhole<TF, N>)
    {
        // A native type above 65535 bytes stops the build here instead of reaching the assignment
        // below.
        static_assert(sizeof(N) <= UINT16_MAX);
        entry.copiedBytes = sizeof(N);
        entry.paddedAfter = kAlign ? 1 : 0;
    }
    return entry;
}

// Wrapper classes get neither a fixed-buffer operation nor copy sizes, so they go through
// WrapperSingle or WrapperArray. The entry's other members keep their defaults.
template <class TF, class N>
ScriptTypeTransfer WrapperEntry(ScriptingClassPtr klass)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &WrapperSingle<TF, N>;
    entry.array = &WrapperArray<TF, N, false>;
    return entry;
}

// A single string has its own operation, but an array of strings shares WrapperArray with
// core::string as the element.
template <class TF>
ScriptTypeTransfer StringEntry(ScriptingClassPtr klass)
{
    ScriptTypeTransfer entry;
    entry.klass = klass;
    entry.single = &StringSingle<TF>;
    entry.array = &WrapperArray<TF, core::string, false>;
    return entry;
}
} // namespace scriptfields

namespace scriptfields
{
// The offer lasts for the field the operation opens first: its own.
template <class TF>
void FormerNameOperation(const SerializationCommand& command, SerializationCommandState& state)
{
    TF& transfer = TransferOf<TF>(state);
    transfer.OfferFormerName(command.formerName);
    command.renamedOperation(command, state);
    // Withdrawn before the next command runs, so the old name cannot be matched to a different
    // field.
    transfer.OfferFormerName(nullptr);
}
}

// Can be called again on a filled table: the entries are cleared and every other member set here
// is overwritten. The entry list is included inside the function body, so its lines expand to
// push_back calls for this TF.
template <class TransferFunction>
void FillScriptTransferTable(ScriptTransferTable& table)
{
    using namespace scriptfields;
    using TF = TransferFunction;
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    table.entries.clear();
// The macros rely on the local names table and TF, so renaming either breaks the expansion. Each
// one brings its own semicolon.
#define SCRIPT_PLAIN_TRANSFER(source, member, native, align, metaFlags, fixed) \
    table.entries.push_back(PlainEntry<TF, native, align>(source.member, metaFlags, fixed));
#define SCRIPT_STRING_TRANSFER(source, member) table.entries.push_back(StringEntry<TF>(source.member));
#define SCRIPT_WRAPPER_TRANSFER(source, member, native) table.entries.push_back(WrapperEntry<TF, native>(source.member));
// Without the GUI interface no entry is added at all. The flag is set through back(), so it has to
// follow the push_back directly.
#define SCRIPT_IMGUI_WRAPPER_TRANSFER(native)                                                    \
    if (IIMGUI* gui = GetIIMGUI())                                                               \
    {                                                                                            \
        table.entries.push_back(WrapperEntry<TF, native>(gui->GetGUIStyleClass()));              \
        table.entries.back().holdsReferences = 1;                                                \
    }
#include "Runtime/Scripting/Serialization/ScriptTransferEntries.inc"
#undef SCRIPT_PLAIN_TRANSFER
#undef SCRIPT_STRING_TRANSFER
#undef SCRIPT_WRAPPER_TRANSFER
#undef SCRIPT_IMGUI_WRAPPER_TRANSFER

    table.callback = &CallbackOperation<TF>;
    table.arrayOperation = &ArrayOperation<TF>;
    // The reset drops values from an earlier fill. klass is not set because one entry serves all
    // nested classes; the operations take the class from the command.
    table.nested = ScriptTypeTransfer{};
    table.nested.single = &NestedOperation<TF>;
    table.nested.array = &NestedArrayOperation<TF>;
    table.reference = ScriptTypeTransfer{};
    table.reference.klass = core.object;
    table.reference.single = &ReferenceSingle<TF>;
    table.reference.array = &ReferenceArray<TF>;
    table.reference.holdsReferences = 1;
    // Streams carry no field names to match, so a former name has a use in the type-tree read
    // alone; the other tables get an explicit null.
    if constexpr (kIsTypeTreeRead<TF>)
        table.formerName = &FormerNameOperation<TF>;
    else
        table.formerName = nullptr;
}

// Tries three ways in order: raw copies, the cached command list, then a list built for this call.
// All three have to give the same stored layout, because data written by one may be read by
// another.
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr managedObject, ScriptingClassPtr klass, VurdelScriptCache* scriptCache)
{
    constexpr TransferKind kind = scriptfields::kKindOf<TransferFunction>;
    constexpr SerializationCommandKey key = MakeSerializationCommandKey(kind, kind == kTransferKindReferenceRemap);
    const SerializationCommandList* list = GetSerializationCommands(scriptCache, key);
    SerializationCommandState state;
    state.boxed = 1;
    state.object = managedObject;
    state.klass = klass;
    // With boxed set to 1, field offsets count from the object itself and NestedValueState does
    // not look at baseOffset.
    state.baseOffset = -1;
    // int32_t is a probe: as a basic type it makes kCopiedWhole depend on the transfer alone, so
    // this block exists for StreamReadTransfer and the writing transfers.
    if constexpr (scriptfields::kCopiedWhole<TransferFunction, int32_t>)
    {
        // The whole list is byte copies: each one moves the bytes the field
        // commands would have moved, in one call.
        if (list != nullptr && list->copiesOnly != 0 && managedObject != nullptr)
        {
            // Copy offsets count from the start of the managed object, header included. A copy
            // with offset 24 and 12 bytes covers base + 24 up to base + 35.
            char* base = reinterpret_cast<char*>(managedObject);
            for (const SerializationCopy& copy : list->copies)
            {
                // A read first asks for the bytes as one block in the reader's buffer. When
                // TakeInBlock gives null, the general Read does the copy. CopyFieldBytes needs at
                // least one byte, so an empty copy must not be in the list.
                if constexpr (scriptfields::kIsWrite<TransferFunction>)
                    transfer.GetCachedWriter().Write(base + copy.offset, copy.bytes);
                else if (const uint8_t* bytes = transfer.GetCachedReader().TakeInBlock(copy.bytes))
                    scriptfields::CopyFieldBytes(base + copy.offset, bytes, copy.bytes);
                else
                    transfer.GetCachedReader().Read(base + copy.offset, copy.bytes);
                // Padding belongs to the stored layout. Skipping it would shift every later field
                // of the behaviour.
                if (copy.paddedAfter != 0)
                    transfer.Align();
            }
            return;
        }
    }
    // A null managedObject also comes here, even for a list of pure copies, since the operations
    // can work without a field address.
    if (list != nullptr)
    {
        RunSerializationCommands(*list, &transfer, state);
        return;
    }
    // Lives for this call and is not put in the cache, so a class without a cached list pays for
    // the build on each transfer.
    SerializationCommandList temporary;
    BuildSerializationCommands(klass, temporary, key, 0);
    RunSerializationCommands(temporary, &transfer, state);
}

// Used once per transfer type, each in its own source, so the template bodies are compiled there.
// The macro ends with a semicolon of its own.
#define INSTANTIATE_SCRIPT_FIELD_TRANSFER(TransferFunction)                                  \
    template void FillScriptTransferTable<TransferFunction>(ScriptTransferTable & table); \
    template void TransferScriptFields<TransferFunction>(TransferFunction & transfer, ScriptingObjectPtr managedObject, ScriptingClassPtr klass, \
                                                         VurdelScriptCache * scriptCache);
