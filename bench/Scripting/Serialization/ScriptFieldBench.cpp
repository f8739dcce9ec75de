/*
 * Measures how fast a stream of serialized fields is read back into managed instances and into
 * plain C++ structs. StoredMovers writes the stream once through NativeMover::Transfer, and both
 * benchmarks then read that same stream from its start on each iteration. The managed side goes
 * through the command list cached for the class built in MoverClass. The layout is therefore
 * stated twice, in NativeMover::Transfer and in the field declarations of MoverClass, and the two
 * must agree in order, type and padding.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "bench/Support/BenchEngineImage.h"

// ScriptFields/Read/<impl>: reading the script fields of 10000 behaviours
// from one stream, as a scene's objects are read. CommandList: each
// behaviour's managed instance through its class's cached command list.
// NativeTransfer: the stream read of a native class with the same fields
// (an int, a float, a Vector3, a Quaternion, a bool and a short, the last
// two padded), through its compiled transfer function. Reports behaviours
// per second.

namespace
{
constexpr int kBehaviours = 10000;

struct NativeMover
{
    DECLARE_SERIALIZE(NativeMover)
    int32_t health = 0;
    float speed = 0.0f;
    Vector3f position;
    Quaternionf rotation;
    uint8_t alive = 0;
    int16_t kind = 0;
};

// One function serves both directions: the transfer type decides whether a field is written or
// read. The order of the calls is the stream layout, so moving a line here shifts what the managed
// side reads.
template <class TransferFunction>
void NativeMover::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(health, "health");
    transfer.Transfer(speed, "speed");
    transfer.Transfer(position, "position");
    transfer.Transfer(rotation, "rotation");
    transfer.Transfer(alive, "alive");
    // Pads after the single byte of alive, so that kind does not start directly behind it; the
    // second Align does the same for the start of the next mover.
    transfer.Align();
    transfer.Transfer(kind, "kind");
    transfer.Align();
}

ScriptingClassPtr MoverClass()
{
    // The static initializer runs once, so the image is added a single time however often the
    // benchmark library enters the benchmark. The engine image comes first, and the transfer
    // tables are built after the script image has been added and before the class is handed out.
    static ScriptingClassPtr mover = [] {
        GetBenchEngineImage();
        vurdel::ImageBuilder game("Assembly - FieldBench.dll", "KestuEngine");
        game.Class("public class Bench.Mover : VurdelBehaviour")
            .Field("public int health")
            .Field("public float speed")
            .Field("public Vector3 position")
            .Field("public Quaternion rotation")
            .Field("public bool alive")
            .Field("public short kind");
        VurdelImage* image = game.Build();
        AddBenchScriptImage(image);
        BuildScriptTransferTables();
        return vurdel_class_from_name(image, "Bench", "Mover");
    }();
    return mover;
}

// The stream of 10000 movers, in serialized-file-sized blocks.
struct StoredMovers
{
    // Fills the stream with distinct health values, 0 to 9999, which lets the last object prove
    // that the whole stream was walked correctly.
    StoredMovers() : writer(kMemTempAlloc)
    {
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(writer);
        for (int i = 0; i < kBehaviours; ++i)
        {
            NativeMover mover;
            mover.health = i;
            mover.speed = 0.5f * i;
            mover.position = Vector3f(1.0f, 2.0f, 3.0f);
            mover.rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            mover.alive = 1;
            mover.kind = 3;
            mover.Transfer(write);
        }
        // Writing has to be completed before the length is taken, since the cached writer may
        // still hold data until then.
        write.GetCachedWriter().CompleteWriting();
        length = writer.GetFileLength();
    }

    // Builds a fresh reader over the stored blocks on each call, so every visit starts at byte 0
    // and the stream can be read any number of times. The visitor must consume movers in stored
    // order; it is a template parameter, so its loop can be inlined.
    template <class Visit>
    void Read(Visit visit)
    {
        MemoryCacherReadBlocks blocks(writer.GetBlocks(), length, writer.GetBlockSize());
        StreamReadTransfer read(0, kMemTempAlloc);
        read.GetCachedReader().InitRead(blocks, 0, length);
        visit(read);
        read.GetCachedReader().End();
    }

    BlockMemoryCacheWriter writer;
    size_t length = 0;
};

void CommandList(benchmark::State& state)
{
    ScriptingClassPtr klass = MoverClass();
    // Built once before timing, so the loop measures the running of the commands and not their
    // creation; released at the end of the benchmark.
    VurdelScriptCache* cache = VurdelScriptCache::Build(klass, kInstanceIDNone, 0);
    std::vector<ScriptingObjectPtr> objects;
    for (int i = 0; i < kBehaviours; ++i)
        objects.push_back(ScriptingObjectNew(klass));
    StoredMovers stored;
    for (auto _ : state)
    {
        stored.Read([&](StreamReadTransfer& read) {
            for (ScriptingObjectPtr object : objects)
                TransferScriptFields(read, object, klass, cache);
        });
        benchmark::ClobberMemory();
    }
    // Reads the field straight from the object's memory at its offset. Nothing in the stream marks
    // where a mover begins, so one field read with a wrong size would shift all later ones, and
    // the last health would hardly be 9999.
    const int32_t health = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(objects.back()) +
                                                       ScriptingFieldGetOffset(ScriptingClassGetField(klass, "health")));
    if (health != kBehaviours - 1)
        state.SkipWithError("the fields were not read");
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    ReleaseScriptCache(cache);
}

void NativeTransfer(benchmark::State& state)
{
    // The same structs are overwritten on each iteration, so allocation stays out of the timing.
    std::vector<NativeMover> movers(kBehaviours);
    StoredMovers stored;
    for (auto _ : state)
    {
        stored.Read([&](StreamReadTransfer& read) {
            for (NativeMover& mover : movers)
                mover.Transfer(read);
        });
        benchmark::ClobberMemory();
    }
    if (movers.back().health != kBehaviours - 1)
        state.SkipWithError("the fields were not read");
    state.SetItemsProcessed(state.iterations() * kBehaviours);
}
} // namespace

BENCHMARK(CommandList)->Name("ScriptFields/Read/CommandList");
BENCHMARK(NativeTransfer)->Name("ScriptFields/Read/NativeTransfer");
