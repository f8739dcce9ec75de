/*
 * Times reading 10,000 serialized records in two ways. WriteObjects writes the records into one
 * byte stream, notes where each begins and cuts the bytes into cache-sized blocks.
 * ReadThroughTypeTreeRead then reads records stored as StoredRecord into a CurrentRecord, guided
 * by a TypeTree built from the stored type. ReadThroughStreamRead reads records already stored as
 * CurrentRecord, so the bytes match the fields one for one and no tree is needed. Both make a new
 * transfer per object and count objects as items, so their rates can be set side by side.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

namespace
{
constexpr int kObjectCount = 10000;

// The layout the objects were stored with.
struct StoredRecord
{
    DECLARE_SERIALIZE(StoredRecord)
    int32_t id = 0;
    core::string name;
    Vector3f position{0, 0, 0};
    int32_t retired = 0;         // dropped by the current layout
    int32_t weight = 0;          // now a float
    bool active = false;
    dynamic_array<int32_t> values{kMemDefault};
};

// The order of these calls is the byte order of a stored object, and the names end up in the type
// tree. A name shared with CurrentRecord is what links an old field to its present one, so
// renaming on one side breaks that pairing.
template <class TransferFunction>
void StoredRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(retired, "m_Retired");
    transfer.Transfer(weight, "m_Weight");
    transfer.Transfer(active, "m_Active", kMetaFlagAlignBytes);
    // The bool leaves the stream off a multiple of 4, so the padding has to come before the array.
    // CurrentRecord must align at the same place.
    transfer.Align();
    transfer.Transfer(values, "m_Values");
}

// The class's current layout: a field added, one removed, an int read as float.
struct CurrentRecord
{
    DECLARE_SERIALIZE(CurrentRecord)
    int32_t id = 0;
    core::string name;
    Vector3f position{0, 0, 0};
    float weight = 0;
    bool active = false;
    dynamic_array<int32_t> values{kMemDefault};
    // MakeRecord doesn't set this field, so records written in the current layout carry 7. Streams
    // of StoredRecord have no such field at all.
    int32_t added = 7;
};

template <class TransferFunction>
void CurrentRecord::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(weight, "m_Weight");
    transfer.Transfer(active, "m_Active", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(added, "m_Added");
}

// kObjectCount objects back to back in one stream, with where each begins.
struct StoredObjects
{
    std::vector<uint8_t> bytes;
    // These point into the buffer of bytes, so bytes must not grow once they are filled in. Moving
    // the struct keeps them valid, while a copy would still point into the source's buffer.
    std::vector<uint8_t*> blocks;
    std::vector<size_t> starts;
};

template <class Record>
Record MakeRecord(int i)
{
    Record record;
    record.id = i;
    record.name = Format("record %d", i);
    record.position = Vector3f(float(i), float(i) * 0.5f, -float(i));
    // The cast follows the field's type, int32_t when stored and float when current. Values stay
    // in 0..96, which a float holds exactly; record 100 gets 3.
    record.weight = static_cast<decltype(record.weight)>(i % 97);
    record.active = (i & 1) != 0;
    // Eight consecutive numbers per record: record 2 holds 16 to 23.
    for (int v = 0; v < 8; ++v)
        record.values.push_back(i * 8 + v);
    return record;
}

template <class Record>
StoredObjects WriteObjects()
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    StreamWriteTransfer transfer(kTransferNoFlags);
    transfer.GetCachedWriter().InitWrite(writer);
    StoredObjects stored;
    for (int i = 0; i < kObjectCount; ++i)
    {
        // Objects start at multiples of 4, as in a serialized file.
        transfer.Align();
        // Taken after the alignment, so padding between two objects counts towards the size of the
        // earlier one.
        stored.starts.push_back(transfer.GetCachedWriter().GetPosition());
        Record record = MakeRecord<Record>(i);
        record.Transfer(transfer);
    }
    transfer.GetCachedWriter().CompleteWriting();
    // The length is asked for only once writing is complete, so that it covers the last object
    // too.
    stored.bytes.resize(writer.GetFileLength());
    // The writer's blocks have their own size. They are first joined into one contiguous buffer,
    // which is then cut again at kSerializedFileCacheBlockSize, the block size both benchmarks
    // give their cachers. The last piece may be shorter.
    MemoryCacherReadBlocks reader(writer.GetBlocks(), stored.bytes.size(), writer.GetBlockSize());
    reader.ReadDirect(stored.bytes.data(), 0, stored.bytes.size());
    for (size_t offset = 0; offset < stored.bytes.size(); offset += kSerializedFileCacheBlockSize)
        stored.blocks.push_back(stored.bytes.data() + offset);
    return stored;
}

void EnsureConverters()
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count; the static makes the registration run once per process.
    static const bool registered = [] {
        RunRuntimeInitializeCallbacks();
        RegisterStandardTypeConverters();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
}

size_t ObjectSize(const StoredObjects& stored, size_t i)
{
    // An object reaches to the start of the next one, and the last to the end of the bytes. With
    // starts 0 and 100 in 180 bytes, the sizes are 100 and 80.
    return (i + 1 < stored.starts.size() ? stored.starts[i + 1] : stored.bytes.size()) - stored.starts[i];
}

void ReadThroughTypeTreeRead(benchmark::State& state)
{
    EnsureConverters();
    // Static, so repeated calls of this function reuse one stream, and the block pointers stay
    // valid for the whole run.
    static const StoredObjects stored = WriteObjects<StoredRecord>();
    StoredRecord layout;
    TypeTree tree;
    // The tree describes StoredRecord, the layout of the bytes, not the CurrentRecord that is
    // filled below. It is built outside the timed loop.
    TypeTreeBuildTransfer build(tree, kTransferNoFlags, &layout, sizeof(layout));
    build.TransferRoot(layout, "Record");
    MemoryCacherReadBlocks cacher(stored.blocks.data(), stored.bytes.size(), kSerializedFileCacheBlockSize);
    CurrentRecord record;
    for (auto _ : state)
    {
        for (size_t i = 0; i < stored.starts.size(); ++i)
        {
            // One transfer per object, as the serialized-file reader makes them.
            TypeTreeReadTransfer transfer;
            const size_t size = ObjectSize(stored, i);
            transfer.Begin(tree.Root(), stored.starts[i], size, kTransferNoFlags, kMemDefault);
            transfer.GetCachedReader().InitRead(cacher, stored.starts[i], size);
            transfer.TransferRoot(record, "Record");
            benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        }
        benchmark::DoNotOptimize(record.weight);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}

void ReadThroughStreamRead(benchmark::State& state)
{
    // Written as CurrentRecord because a plain stream read has no layout to consult: fields must
    // come in exactly the order and types they were written in.
    static const StoredObjects stored = WriteObjects<CurrentRecord>();
    MemoryCacherReadBlocks cacher(stored.blocks.data(), stored.bytes.size(), kSerializedFileCacheBlockSize);
    CurrentRecord record;
    for (auto _ : state)
    {
        for (size_t i = 0; i < stored.starts.size(); ++i)
        {
            StreamReadTransfer transfer(kTransferNoFlags, kMemDefault);
            transfer.GetCachedReader().InitRead(cacher, stored.starts[i], ObjectSize(stored, i));
            record.Transfer(transfer);
            benchmark::DoNotOptimize(transfer.GetCachedReader().End());
        }
        benchmark::DoNotOptimize(record.weight);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
}

BENCHMARK(ReadThroughTypeTreeRead)->Name("Transfer/TypeTreeRead/TypeTreeReadTransfer")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadThroughStreamRead)->Name("Transfer/TypeTreeRead/StreamReadTransfer")->Unit(benchmark::kMillisecond);
