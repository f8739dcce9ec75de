/*
 * Four groups of benchmarks each time the engine's routine and a rival on the same input. The
 * inputs are function-local statics, built on the first call ahead of the timed loop and then
 * shared by the group, so a scene's destination is simply overwritten by whichever benchmark runs.
 * Fixed seeds keep the random input the same from run to run. Code that calls FloatToHalf goes
 * through EnsureHalfTable first, in ConvertScene's constructor or in the benchmark itself. The
 * lookup group fills its cache and its hash map beforehand, so its loops time hits.
 */
#include <benchmark/benchmark.h>

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Graphics/Geometry/VertexData.h"
#include "Runtime/Graphics/Geometry/VertexDataConversion.h"

// Vertex data work per frame and per load, each against the plain code a
// first version would have: conversion between formats, transformation of
// positions and normals, float-to-half, and the declaration cache lookup.

namespace
{
float RandomRange(Rand& random, float low, float high) { return low + (high - low) * static_cast<float>(random.Get() >> 8) / 16777216.0f; }

void EnsureHalfTable()
{
    // The static's initializer runs on the first call only, so the table is built once however
    // many benchmarks ask for it.
    static const bool built = [] {
        BuildFloatToHalfTable(g_FloatToHalfTable);
        return true;
    }();
    (void)built;
}

// ---- Vertex/Convert: Float x 3 positions to Float16 x 4, Color x 4 to Float x 4 ----

constexpr uint32_t kConvertVertices = 100000;
constexpr uint32_t kConvertChannels = kShaderChannelMaskVertex | kShaderChannelMaskColor;

struct ConvertScene
{
    VertexData source;
    VertexData destination;

    ConvertScene()
    {
        EnsureHalfTable();
        source.Resize(kConvertVertices, kConvertChannels, ~kConvertChannels, kDefaultStreamChannels, kDefaultChannelFormats);
        VertexChannelFormat formats[kShaderChannelCount];
        std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kShaderChannelCount, formats);
        // Both channels change format, and the position also grows from three components to four,
        // so neither can be copied as raw bytes.
        formats[kShaderChannelVertex] = {kVertexFormatFloat16, 4};
        formats[kShaderChannelColor] = {kVertexFormatFloat, 4};
        destination.Resize(kConvertVertices, kConvertChannels, ~kConvertChannels, kDefaultStreamChannels, formats);
        Rand random(7);
        for (uint32_t v = 0; v < kConvertVertices; ++v)
        {
            // Braced initializers are evaluated from left to right, so x, y and z take their
            // random numbers in a fixed order and the scene comes out the same in each run.
            const float p[3] = {RandomRange(random, -10, 10), RandomRange(random, -10, 10), RandomRange(random, -10, 10)};
            std::memcpy(source.GetChannelData(kShaderChannelVertex, v).pointer, p, sizeof(p));
            const uint32_t color = random.Get();
            std::memcpy(source.GetChannelData(kShaderChannelColor, v).pointer, &color, 4);
        }
    }
};

ConvertScene& GetConvertScene()
{
    static ConvertScene scene;
    return scene;
}

// One component read as a float and written in the destination format, the
// pair decided again for every component.
float ReadComponent(const uint8_t* p, uint32_t format)
{
    switch (format)
    {
        case kVertexFormatFloat: { float v; std::memcpy(&v, p, 4); return v; }
        case kVertexFormatFloat16: { uint16_t h; std::memcpy(&h, p, 2); return HalfToFloat(h); }
        // Both formats are read as one byte per component, where 255 stands for 1.0: a byte of 51
        // reads as 0.2.
        case kVertexFormatColor:
        case kVertexFormatUNorm8: return *p / 255.0f;
        default: return 0.0f;
    }
}

void WriteComponent(uint8_t* p, uint32_t format, float value)
{
    switch (format)
    {
        case kVertexFormatFloat: std::memcpy(p, &value, 4); break;
        case kVertexFormatFloat16: { const uint16_t h = FloatToHalf(value); std::memcpy(p, &h, 2); break; }
        // Any other format is written as one byte. Adding 0.5 before the cast, which drops the
        // fraction, rounds to nearest: 0.5 gives 127.5, then 128. The value has to lie between 0
        // and 1 to fit.
        default: *p = static_cast<uint8_t>(value * 255.0f + 0.5f); break;
    }
}

void NaiveConvert(uint32_t count, uint32_t mask, const VertexData& source, VertexData& destination)
{
    for (uint32_t v = 0; v < count; ++v)
    {
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if ((mask & (1u << channel)) == 0)
                continue;
            const ChannelInfo& from = source.GetChannel(channel);
            const ChannelInfo& to = destination.GetChannel(channel);
            const uint8_t* in = source.GetChannelData(channel, v).pointer;
            uint8_t* out = destination.GetChannelData(channel, v).pointer;
            // The count comes from the destination, so components the source lacks are made up: a
            // three-component position written to four gets a last component of 1, and in other
            // channels the gap is filled with 0.
            for (uint32_t c = 0; c < to.dimension; ++c)
            {
                const float value = c < from.dimension ? ReadComponent(in + c * GetVertexFormatSize(from.format), from.format)
                                                       : (c == 3 && channel == kShaderChannelVertex ? 1.0f : 0.0f);
                WriteComponent(out + c * GetVertexFormatSize(to.format), to.format, value);
            }
        }
    }
}

void BM_ConvertOurs(benchmark::State& state)
{
    ConvertScene& scene = GetConvertScene();
    for (auto _ : state)
    {
        CopyVertexChannels(kConvertVertices, kConvertChannels, scene.source, scene.destination);
        benchmark::DoNotOptimize(scene.destination.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kConvertVertices);
}
BENCHMARK(BM_ConvertOurs)->Name("Vertex/Convert/ConvertVertexData");

void BM_ConvertNaive(benchmark::State& state)
{
    ConvertScene& scene = GetConvertScene();
    for (auto _ : state)
    {
        NaiveConvert(kConvertVertices, kConvertChannels, scene.source, scene.destination);
        benchmark::DoNotOptimize(scene.destination.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kConvertVertices);
}
BENCHMARK(BM_ConvertNaive)->Name("Vertex/Convert/NaivePerComponent");

// ---- Vertex/Transform: 10,000 position-normal vertices -------------------------------
// The transform pre-transforms batches (dynamic batching, sprites) whose
// source and output stay in the caches; at a million vertices (48 MB in and
// out) both loops would only measure the memory bus.

constexpr int32_t kTransformVertices = 10000;
constexpr int32_t kPositionNormalStride = 24;

struct TransformScene
{
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
    Matrix4x4f matrix;

    // Sixteen spare bytes follow the last vertex, giving 240016 in all, so a 16-byte access at the
    // last normal, which starts 12 bytes before the end of the vertices, stays inside the vector.
    // The destination takes its size from source, which works because source is declared first and
    // so is built first.
    TransformScene() : source(static_cast<size_t>(kTransformVertices) * kPositionNormalStride + 16), destination(source.size())
    {
        Rand random(3);
        // Stops at the spare bytes, which stay zero; the 240000 bytes before them become 60000
        // floats.
        for (size_t i = 0; i + 4 <= source.size() - 16; i += 4)
        {
            const float value = RandomRange(random, -5, 5);
            std::memcpy(&source[i], &value, 4);
        }
        // The scale is the same on all three axes, so a normal keeps its direction under the
        // matrix and only its length doubles.
        matrix.SetTRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(2, 2, 2));
    }
};

TransformScene& GetTransformScene()
{
    static TransformScene scene;
    return scene;
}

void BM_TransformOurs(benchmark::State& state)
{
    TransformScene& scene = GetTransformScene();
    for (auto _ : state)
    {
        TransformVertices(scene.destination.data(), scene.matrix, kTransformVertices, scene.source.data(), 12, -1, kPositionNormalStride, nullptr, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformVertices);
}
BENCHMARK(BM_TransformOurs)->Name("Vertex/Transform/TransformVertices");

void BM_TransformNaive(benchmark::State& state)
{
    TransformScene& scene = GetTransformScene();
    for (auto _ : state)
    {
        const uint8_t* in = scene.source.data();
        uint8_t* out = scene.destination.data();
        for (int32_t i = 0; i < kTransformVertices; ++i)
        {
            Vector3f position;
            Vector3f normal;
            // The vertices lie in byte buffers, so they are copied into vectors and back rather
            // than reached through a Vector3f pointer.
            std::memcpy(&position, in, 12);
            std::memcpy(&normal, in + 12, 12);
            const Vector3f p = scene.matrix.MultiplyPoint3(position);
            const Vector3f n = scene.matrix.MultiplyVector3(normal);
            std::memcpy(out, &p, 12);
            std::memcpy(out + 12, &n, 12);
            in += kPositionNormalStride;
            out += kPositionNormalStride;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformVertices);
}
BENCHMARK(BM_TransformNaive)->Name("Vertex/Transform/NaiveMatrixLoop");

// ---- Vertex/FloatToHalf: the engine's table against the F16C instruction ---------------

constexpr size_t kHalfCount = 1 << 20;

std::vector<float>& GetHalfInput()
{
    static std::vector<float> values = [] {
        std::vector<float> v(kHalfCount);
        Rand random(5);
        // About half the values lie within 70000 of zero and the rest within 7. The largest finite
        // half is 65504, so the first group can include inputs that overflow the format, such as
        // 68000.
        for (float& value : v)
            value = RandomRange(random, -70000, 70000) * (random.Get() % 2 == 0 ? 1.0f : 1e-4f);
        return v;
    }();
    return values;
}

void BM_FloatToHalfTable(benchmark::State& state)
{
    EnsureHalfTable();
    const std::vector<float>& in = GetHalfInput();
    std::vector<uint16_t> out(kHalfCount);
    for (auto _ : state)
    {
        for (size_t i = 0; i < kHalfCount; ++i)
            out[i] = FloatToHalf(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kHalfCount));
}
BENCHMARK(BM_FloatToHalfTable)->Name("Vertex/FloatToHalf/Table");

// Round to nearest even, eight at a time: the hardware's own rounding, which
// differs from the table's ties-away only at exact ties.
__attribute__((target("avx,f16c"))) void ConvertWithF16C(const float* in, uint16_t* out, size_t count)
{
    // Whole groups of eight only; up to seven values at the end would be left unwritten.
    // kHalfCount is 1048576, a multiple of eight, so 131072 turns cover it all.
    for (size_t i = 0; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_cvtps_ph(_mm256_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT));
}

// F16C read from CPUID leaf 1 itself: not every compiler's
// __builtin_cpu_supports knows the feature (clang 14 rejects the name). AVX
// through the builtin, which also asks whether the system saves the wide registers.
bool HasF16CAndAvx()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Zero means the processor does not offer leaf 1, and the registers were not filled.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    return (ecx & bit_F16C) != 0 && __builtin_cpu_supports("avx");
}

void BM_FloatToHalfF16C(benchmark::State& state)
{
    // Has to come before ConvertWithF16C, which is compiled with AVX and F16C on: a processor
    // without them would stop at an illegal instruction.
    if (!HasF16CAndAvx())
    {
        state.SkipWithError("no F16C on this processor");
        return;
    }
    const std::vector<float>& in = GetHalfInput();
    std::vector<uint16_t> out(kHalfCount);
    for (auto _ : state)
    {
        ConvertWithF16C(in.data(), out.data(), kHalfCount);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kHalfCount));
}
BENCHMARK(BM_FloatToHalfF16C)->Name("Vertex/FloatToHalf/F16C");

// ---- Vertex/DeclarationLookup: a format's sorted cache against a hash map ---------------

// The requests a format sees in a frame: a few channel sets, with and without
// a second format and float defaults. No device: each first request caches a
// null declaration, which is all a lookup needs.
struct LookupScene
{
    MeshVertexFormat format;
    MeshVertexFormat second;
    // Bits 0 to 7 hold the channel mask, bit 8 asks for the second format and bit 9 is the third
    // argument of the lookup.
    std::vector<uint32_t> requests;
    std::unordered_map<int64_t, VertexDeclaration*> map;

    static VertexChannelsInfo Layout(uint32_t mask)
    {
        VertexChannelsInfo layout = {};
        MakeChannelLayoutFromMask(mask, kDefaultChannelFormats, layout);
        return layout;
    }

    LookupScene() : format(1, Layout(0xFF), false), second(2, Layout(0x02), false)
    {
        for (uint32_t channels : {0x01u, 0x09u, 0x0Bu, 0x0Du, 0x8Bu, 0x8Fu, 0x19u, 0x1Bu})
        {
            // The four variants run through the combinations of bits 8 and 9, so eight masks give
            // 32 requests: mask 0x09 with variant 3 becomes 0x309.
            for (uint32_t variant = 0; variant < 4; ++variant)
                requests.push_back(channels | variant << 8);
        }
        for (uint32_t request : requests)
        {
            // Asking for each request once here gets it cached, so the timed loop measures finding
            // and not creating.
            format.GetVertexDeclaration(request & 0xFF, (request & 0x100) != 0 ? &second : nullptr, (request >> 9) & 1);
            map.emplace(Key(request), nullptr);
        }
    }

    static int64_t Key(uint32_t request)
    {
        // Packs the three parts of a request into separate bits, so the 32 requests have 32
        // different keys. The 2 is the number second was constructed with, and 0 means no second
        // format. Request 0x301 becomes 0x201000001.
        return static_cast<int64_t>(request & 0xFF) | static_cast<int64_t>((request >> 9) & 1) << 24 | static_cast<int64_t>((request & 0x100) != 0 ? 2 : 0) << 32;
    }
};

LookupScene& GetLookupScene()
{
    static LookupScene scene;
    return scene;
}

constexpr int kLookupsPerIteration = 1024;

void BM_DeclarationLookupSorted(benchmark::State& state)
{
    LookupScene& scene = GetLookupScene();
    const size_t count = scene.requests.size();
    for (auto _ : state)
    {
        for (int i = 0; i < kLookupsPerIteration; ++i)
        {
            // Steps of 7 through 32 requests visit them all before repeating, as 7 and 32 share no
            // factor: 0, 7, 14, 21, 28, 3 and so on. An iteration asks for each request 32 times,
            // out of the stored order.
            const uint32_t request = scene.requests[(static_cast<size_t>(i) * 7) % count];
            benchmark::DoNotOptimize(
                scene.format.GetVertexDeclaration(request & 0xFF, (request & 0x100) != 0 ? &scene.second : nullptr, (request >> 9) & 1));
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookupsPerIteration);
}
BENCHMARK(BM_DeclarationLookupSorted)->Name("Vertex/DeclarationLookup/SortedArray");

void BM_DeclarationLookupHashMap(benchmark::State& state)
{
    LookupScene& scene = GetLookupScene();
    const size_t count = scene.requests.size();
    for (auto _ : state)
    {
        for (int i = 0; i < kLookupsPerIteration; ++i)
        {
            const uint32_t request = scene.requests[(static_cast<size_t>(i) * 7) % count];
            // The key is built inside the timing, as part of the lookup's cost. The result is
            // dereferenced without a check against end, which holds because the constructor
            // inserted a key for each request.
            benchmark::DoNotOptimize(scene.map.find(LookupScene::Key(request))->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookupsPerIteration);
}
BENCHMARK(BM_DeclarationLookupHashMap)->Name("Vertex/DeclarationLookup/StdUnorderedMap");
} // namespace
