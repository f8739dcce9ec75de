// Filling an object from its stored bytes: the stream readers when the stored
// layout is the class's current one, the type-tree reader otherwise.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/CheckedObjectCast.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/SerializedFile/GenerateTypeTree.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

namespace
{
// Hide flags of objects from a built-in resources file: hidden, not saved,
// not editable.
constexpr int kBuiltinResourceHideFlags = 0x3F;

// Read mode 1: the caller may be the loading thread.
constexpr int kReadModeMayBeLoadingThread = 1;

void CompareStoredTree(SerializedFile& file, TypeEntry& type, Object& object)
{
    TypeTree* current = KESTU_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
    GenerateTypeTree(object, *current, static_cast<int32_t>(file.GetOptions() | kTransferBuildTypeTreeForComparison));
    // A type without a stored tree is marked as different, yet ReadObject still gives it to a
    // stream reader, because its choice of reader tests typeTree for null first.
    const bool equal = type.typeTree != nullptr && EqualTypeTrees(type.typeTree->Root(), current->Root());
    type.treeState = equal ? kTypeTreeEqual : kTypeTreeDiffers;
    KESTU_DELETE(current, kMemTypeTree);
}

// Runs one stream reader over the object's byte range and returns the bytes consumed: a start of
// 4160 and an end of 4200 give 40. Comparing that with the stored size is left to ReadObject.
template <class Reader>
size_t ReadWithStream(SerializedFile& file, Object& object, int32_t flags, size_t start, size_t size, bool withImages)
{
    Reader transfer(flags, object.GetMemoryLabel());
    CachedStreamReader& reader = transfer.GetCachedReader();
    if (withImages)
    {
        for (int i = 0; i < kResourceImageCount; ++i)
            reader.SetResourceImage(i, file.GetResourceImage(i));
    }
    reader.InitRead(*file.GetCacher(), start, size);
    object.VirtualTransfer(transfer);
    return reader.End() - start;
}
}

void SerializedFile::ReadObject(int64_t pathID, int readMode, bool persistent, Object& object)
{
    // An unknown path ID ends the call before the object is touched, its persistent mark included.
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return;
    TypeEntry& type = types[entry->typeIndex];

    // One build and comparison per stored type; objects of a type whose layout
    // matches then take the stream readers.
    if (typeTreesPresent != 0 && type.mayCompareTree != 0 && type.treeState == kTypeTreeNotCompared)
        CompareStoredTree(*this, type, object);

    // Both branches set the file-relative bit; the swap bit joins only for a swapped file. With
    // options 0x100 a swapped file gives 0x301, and the loading-thread mode below makes that
    // 0x800301.
    int32_t flags = static_cast<int32_t>(options) | (byteSwapped != 0 ? kTransferFileRelativeReferences | kTransferSwapEndianness
                                                                        : kTransferFileRelativeReferences);
    if (readMode == kReadModeMayBeLoadingThread)
        flags |= kTransferResolveReferencesWithoutLoading;
    Object::SetIsPersistent(&object, persistent);

    // Stored offsets count from baseOffset: byteStart 64 with baseOffset 4096 reads from 4160.
    const size_t start = size_t(entry->byteStart) + baseOffset;
    const uint32_t size = entry->byteSize;
    // Once a stored tree exists, only a proven match allows the stream readers, which know no
    // field names. A tree that was not compared is therefore read here too.
    if (type.typeTree != nullptr && type.treeState != kTypeTreeEqual)
    {
        TypeTreeReadTransfer transfer;
        transfer.Begin(type.typeTree->Root(), start, size, flags, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(*cacher, start, size);
        // The stored tree may lack fields the class has now, so the object is reset before the
        // transfer rather than left with earlier contents in them.
        object.Reset();
        object.VirtualTransfer(transfer);
        // The stored layout may hold fields nobody asks for: only reading
        // past the stored bytes is a mismatch.
        const size_t read = transfer.GetCachedReader().End() - start;
        if (read > size)
            ReportSizeMismatch(type.classType, size, read, object);
    }
    else
    {
        // Only the reader for the machine's own byte order is given the file's resource images;
        // the swapped one runs without them.
        const size_t read = byteSwapped != 0 ? ReadWithStream<SwappedStreamReadTransfer>(*this, object, flags, start, size, false)
                                             : ReadWithStream<StreamReadTransfer>(*this, object, flags, start, size, true);
        // The stream readers rely on an exact layout, so a difference either way is reported: with
        // 40 bytes stored, reading 36 or 44 is a mismatch, while the type-tree branch accepts 36.
        if (read != size)
            ReportSizeMismatch(type.classType, size, read, object);
    }

    // Done after the transfer, so these flags replace whatever the read left there.
    if ((options & kSerializedFileBuiltinResources) != 0)
        object.SetHideFlags(kBuiltinResourceHideFlags);
}

// Only logs: the object keeps what was read and ReadObject carries on. The class record picks the
// message, and the null test must stay ahead of the branches that dereference it.
void SerializedFile::ReportSizeMismatch(const TypeRecord* classType, uint32_t storedSize, size_t bytesRead, const Object& object)
{
    const int read = static_cast<int>(bytesRead);
    const int expected = static_cast<int>(storedSize);
    if (classType == &NativeType::VurdelBehaviour)
    {
        // This text remains when there are no script services, no script ID, no loaded script or
        // no class-name callback.
        core::string scriptName("script unknown or not yet loaded", kMemTempAlloc);
        const ScriptBehaviourServices* services = GetScriptBehaviourServices();
        const InstanceID scriptID = services != nullptr && services->getScript != nullptr ? services->getScript(object) : kInstanceIDNone;
        // Looked up without loading: reading a script here would recurse into this file.
        // The reference may name an object of any class: only a script gives a name.
        const Object* script = scriptID != kInstanceIDNone
                                   ? CheckedObjectCast(Object::InstanceIDToObjectThreadSafe(scriptID, 1), &NativeType::VurdelScript)
                                   : nullptr;
        // A non-null script implies non-null services, since its ID came from them, so only the
        // callback needs a test.
        if (script != nullptr && services->getFullClassName != nullptr)
            scriptName = Format("probably %s?", services->getFullClassName(*script).c_str());
        ErrorString(Format("A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected %d bytes)\n"
                           "Did you #ifdef KESTU_EDITOR a section of your serialized properties in any of your scripts?",
                           scriptName.c_str(), read, expected));
    }
    else if (classType == nullptr)
    {
        ErrorString(Format("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", read, expected));
    }
    else if (classType->factory != nullptr)
    {
        ErrorString(Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)", classType->className,
                           read, expected));
    }
    else
    {
        ErrorString(Format("Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)",
                           classType->classID, read, expected));
    }
}
