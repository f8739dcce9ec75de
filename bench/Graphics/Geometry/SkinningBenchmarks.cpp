/*
 * A run takes its two arguments, builds a SkinScene of random matrices, vertices and influence
 * records, and skins the same source into the same destination again and again. RunKernel asks for
 * a kernel by bone count, layout and form, while the plain benchmark calls NaiveSkin. Both read
 * the records that SkinScene wrote, so writer and readers must agree on their byte layout. The
 * generator's seed is fixed, so equal arguments give equal input to all forms. SkinArguments
 * registers the argument pairs.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Graphics/Geometry/SkinningKernels.h"

// CPU skinning of one mesh, 1, 2 and 4 bones per vertex in the three vertex
// layouts: the engine's kernels (the form the processor picks, and the
// portable form) against a plain loop that does the same fused sums one
// float at a time. Arguments: bones per vertex, layout.

namespace
{
constexpr int kSkinVertices = 20000;
constexpr int kSkinBones = 64;

struct SkinScene
{
    std::vector<Matrix4x4f> palette;
    std::vector<float> source;
    std::vector<uint8_t> influences;
    std::vector<float> destination;

    SkinScene(int bones, int layout)
    {
        Rand random(11);
        // The shift leaves 24 random bits, which a float holds exactly; divided by 16777216, which
        // is 2 to the 24th, they give a fraction from 0 up to but not including 1.
        auto next = [&random](float low, float high) { return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f; };
        palette.resize(kSkinBones);
        for (Matrix4x4f& m : palette)
            for (float& f : m.m_Data)
                f = next(-2.0f, 2.0f);
        const int floats = GetSkinVertexStride(static_cast<SkinVertexLayout>(layout)) / 4;
        source.resize(kSkinVertices * floats);
        for (float& f : source)
            f = next(-10.0f, 10.0f);
        destination.resize(source.size());
        // One bone needs only its 4-byte index. With more, a record holds all the weights and then
        // all the indices: 4 bones take 32 bytes, weights at 0 to 15 and indices at 16 to 31.
        const int recordBytes = bones == 1 ? 4 : bones * 8;
        influences.resize(kSkinVertices * recordBytes);
        for (int v = 0; v < kSkinVertices; ++v)
            for (int k = 0; k < bones; ++k)
            {
                // The remainder keeps the index inside the palette, which NaiveSkin reads without
                // a range check. The weights of a vertex are not scaled to add up to 1.
                const uint32_t index = random.Get() % kSkinBones;
                const float weight = next(0.0f, 1.0f);
                uint8_t* record = &influences[v * recordBytes];
                if (bones == 1)
                    std::memcpy(record, &index, 4);
                else
                {
                    std::memcpy(record + 4 * k, &weight, 4);
                    std::memcpy(record + 4 * bones + 4 * k, &index, 4);
                }
            }
    }
};

// What a first version would write: a blended matrix and three sums per
// output float, one std::fma at a time, for any bone count and layout.
void NaiveSkin(int bones, int layout, const Matrix4x4f* palette, const float* in, const uint8_t* influences, float* out, int count)
{
    // Floats per vertex, which must equal the stride SkinScene gets from GetSkinVertexStride
    // divided by 4, or the loop would step out of line with the vertices.
    const int floats = layout == 0 ? 3 : layout == 1 ? 6 : 10;
    const int recordBytes = bones == 1 ? 4 : bones * 8;
    for (int v = 0; v < count; ++v)
    {
        const uint8_t* record = influences + v * recordBytes;
        float b[16];
        for (int k = 0; k < bones; ++k)
        {
            float weight = 1.0f;
            uint32_t index;
            if (bones == 1)
                std::memcpy(&index, record, 4);
            else
            {
                std::memcpy(&weight, record + 4 * k, 4);
                std::memcpy(&index, record + 4 * bones + 4 * k, 4);
            }
            // The first bone assigns b and later bones add to it, so b needs no clearing. A single
            // bone takes the matrix as it is, with no multiplication by 1.
            for (int j = 0; j < 16; ++j)
                b[j] = bones == 1 ? palette[index].m_Data[j] : k == 0 ? palette[index].m_Data[j] * weight : std::fma(palette[index].m_Data[j], weight, b[j]);
        }
        const float* src = in + v * floats;
        float* dst = out + v * floats;
        // Floats are taken in threes: 3 floats give one turn, 6 give two, and 10 give three, at 0,
        // 3 and 6. Only the first triple gets the translation in b[12] to b[14]; the tenth float
        // is copied unchanged below.
        for (int at = 0; at < floats - 1; at += 3)
            for (int r = 0; r < 3; ++r)
                dst[at + r] = std::fma(b[8 + r], src[at + 2], std::fma(b[4 + r], src[at + 1], b[r] * src[at])) + (at == 0 ? b[12 + r] : 0.0f);
        if (layout == 2)
            dst[9] = src[9];
    }
}

void SetVertexCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSkinVertices, benchmark::Counter::kIsRate);
}

void RunKernel(benchmark::State& state, SkinKernelImplementation form)
{
    const int bones = static_cast<int>(state.range(0));
    const int layout = static_cast<int>(state.range(1));
    SkinningKernel kernel = GetSkinningKernel(bones, static_cast<SkinVertexLayout>(layout), form);
    if (kernel == nullptr)
    {
        state.SkipWithError("this processor has no fused multiply-add");
        return;
    }
    SkinScene scene(bones, layout);
    // One past the last source float: the kernel is given this pointer as the end of its input,
    // not a vertex count.
    const float* end = scene.source.data() + scene.source.size();
    for (auto _ : state)
    {
        kernel(scene.palette.data(), scene.source.data(), end, scene.influences.data(), scene.destination.data());
        benchmark::DoNotOptimize(scene.destination.data());
        benchmark::ClobberMemory();
    }
    SetVertexCounters(state);
}

void BM_SkinKernelsVectorFma(benchmark::State& state) { RunKernel(state, kSkinKernelVectorFma); }
void BM_SkinKernelsPortable(benchmark::State& state) { RunKernel(state, kSkinKernelPortable); }

void BM_SkinKernelsNaive(benchmark::State& state)
{
    const int bones = static_cast<int>(state.range(0));
    const int layout = static_cast<int>(state.range(1));
    SkinScene scene(bones, layout);
    for (auto _ : state)
    {
        NaiveSkin(bones, layout, scene.palette.data(), scene.source.data(), scene.influences.data(), scene.destination.data(), kSkinVertices);
        benchmark::DoNotOptimize(scene.destination.data());
        benchmark::ClobberMemory();
    }
    SetVertexCounters(state);
}

void SkinArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"bones", "layout"});
    for (int bones : {1, 2, 4})
        for (int layout = 0; layout < kSkinVertexLayoutCount; ++layout)
            b->Args({bones, layout});
}
} // namespace

BENCHMARK(BM_SkinKernelsVectorFma)->Name("Skin/Kernels/VectorFma")->Apply(SkinArguments);
BENCHMARK(BM_SkinKernelsPortable)->Name("Skin/Kernels/Portable")->Apply(SkinArguments);
BENCHMARK(BM_SkinKernelsNaive)->Name("Skin/Kernels/Naive")->Apply(SkinArguments);
