/*
 * Times a full round trip of changing state through StatePacker. In a timed iteration a writer
 * fills a bit stream and a reader empties it, while two pairs of buffers carry the last state of
 * either side into the next iteration. Writer and reader must visit the fields in the same order.
 */
#include <benchmark/benchmark.h>

#include "PlatformLayer/RakNet/BitStream.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
constexpr int kFields = 64;

// A record of 32 ints and 32 floats; each pass changes every fourth field,
// writes the delta against the last state and reads it back on the other side.
void BM_StatePackerKestu(benchmark::State& state)
{
    int32_t ints[kFields / 2] = {};
    float floats[kFields / 2] = {};
    int32_t readInts[kFields / 2] = {};
    float readFloats[kFields / 2] = {};
    // All four start empty, so the first pass packs against a base of size zero.
    dynamic_array<uint8_t> sent, received, nextSent, nextReceived;
    int pass = 0;
    for (auto _ : state)
    {
        // The start index rotates: pass 5 touches 1, 5, up to 29 in both arrays, 16 of the 64
        // fields.
        for (int i = pass % 4; i < kFields / 2; i += 4)
        {
            ints[i] += 1;
            floats[i] += 0.5f;
        }
        ++pass;
        RakNet::BitStream wire;
        nextSent.clear();
        StatePacker writer(wire, &nextSent, sent.data(), static_cast<int32_t>(sent.size()), false);
        for (int i = 0; i < kFields / 2; ++i)
        {
            writer.SerializeInt(ints[i]);
            writer.SerializeFloat(floats[i], 0.01f);
        }
        nextReceived.clear();
        StatePacker reader(wire, &nextReceived, received.data(), static_cast<int32_t>(received.size()), true);
        for (int i = 0; i < kFields / 2; ++i)
        {
            reader.SerializeInt(readInts[i]);
            reader.SerializeFloat(readFloats[i], 0.01f);
        }
        benchmark::DoNotOptimize(reader.ReadOk());
        // The state just packed becomes the next base. Both sides swap in the same iteration,
        // since a delta makes sense against an equal base.
        sent.swap(nextSent);
        received.swap(nextReceived);
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_StatePackerKestu)->Name("Network/StatePacker/kestu");
} // namespace
