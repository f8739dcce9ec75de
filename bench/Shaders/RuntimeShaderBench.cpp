/*
 * Times two run-time paths, choosing a shader variant and writing a parameter stream, each beside
 * a plain container version. The two fixtures build their data in their constructors, outside the
 * timed loops, and each benchmark call makes its own fixture. The variant pair shares one program
 * and one list of wanted keyword sets, and the map version takes its answers from the program's
 * own FindBestVariant. The parameter pair shares one parameter list and one sheet, and the plain
 * writer copies the sheet's values into its own buffer before timing starts.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/GfxDevice/Programs/GpuProgramParameters.h"
#include "Runtime/GfxDevice/Programs/ParameterValueStream.h"
#include "Runtime/Shaders/GpuProgramParameterWriter.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bench/Support/BenchObjectModel.h"

// Run-time shaders beside their peers:
// - Variant/CacheHit: the chosen variant of 64 warmed keyword sets from a
//   program of 32 variants, against an unordered_map from keyword set to
//   variant behind the same reader lock (lookups per second);
// - Params/WriteValues30: the value stream of 30 parameters (10 scalars, 15
//   vectors, 5 matrices) from a material sheet, against a writer that looks
//   each name up in a hash map of offsets into a std::vector of values and
//   appends to a std::vector (streams per second).

namespace
{
// Gives a repeatable set for i from 0 to 63. The first keyword repeats after 32, so 3 and 35 both
// enable BENCH_KEY_3 and BENCH_ODD, and BENCH_EXTRA alone tells them apart.
ShaderKeywordSet BenchKeywords(int i)
{
    ShaderKeywordSet set;
    set.Enable(ShaderKeywordMap::Create(("BENCH_KEY_" + std::to_string(i % 32)).c_str()));
    set.Enable(ShaderKeywordMap::Create((i % 2 == 0) ? "BENCH_EVEN" : "BENCH_ODD"));
    if (i >= 32)
        set.Enable(ShaderKeywordMap::Create("BENCH_EXTRA"));
    return set;
}

struct VariantBench
{
    ShaderProgram* program;
    std::vector<ShaderKeywordSet> wanted;

    VariantBench()
    {
        StartBenchObjectModel();
        program = KESTU_NEW(ShaderProgram, kMemShader)(kMemShader, 32, kShaderVertex);
        const dynamic_array<uint8_t> code;
        // Variants are made for 0 to 31 only, so no variant holds BENCH_EXTRA. They all take the
        // same empty code array, since the benchmarks select variants and do not run them.
        for (int i = 0; i < 32; ++i)
            program->AddSubProgram(KESTU_NEW(ShaderSubProgram, kMemShader)("Bench", kGpuProgramGLES3, code, nullptr, BenchKeywords(i)));
        // The second half of the wanted sets, 32 to 63, has no exact match among the variants: set
        // 35 asks for the keywords of variant 3 plus BENCH_EXTRA. Those requests need a best match
        // rather than an equal one.
        for (int i = 0; i < 64; ++i)
            wanted.push_back(BenchKeywords(i));
    }
    ~VariantBench() { program->Release(); }
};

void VariantCacheHitKestu(benchmark::State& state)
{
    VariantBench bench;
    int32_t status = 0;
    // Each set is requested once before timing, so that first-time selection stays out of the
    // measured lookups.
    for (const ShaderKeywordSet& set : bench.wanted)
        bench.program->GetVariant(set, nullptr, status);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(bench.program->GetVariant(bench.wanted[i], nullptr, status));
        // The mask wraps the index without a division: 63 + 1 = 64, and 64 & 63 = 0. It works
        // because the list has 64 entries, a power of two; another length needs another mask here
        // and in the map version.
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Lets the map use HashKeywordSet as its hasher. Key equality still comes from the set's own
// operator==, so sets that compare equal must hash equal.
struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const { return HashKeywordSet(set); }
};

void VariantCacheHitUnorderedMap(benchmark::State& state)
{
    VariantBench bench;
    std::unordered_map<ShaderKeywordSet, ShaderSubProgram*, KeywordSetHash> cache;
    // The keys stored are the very sets looked up later, which is why the timed loop can
    // dereference the result of find without testing for end().
    for (const ShaderKeywordSet& set : bench.wanted)
        cache[set] = bench.program->FindBestVariant(set);
    ReadWriteSpinLock lock;
    size_t i = 0;
    for (auto _ : state)
    {
        // The guard lives for one iteration, so each lookup pays for taking and releasing the
        // lock. The lock is local to this function, so the cost is that of an uncontended one.
        ReadWriteSpinLock::AutoReadLock read(lock);
        benchmark::DoNotOptimize(cache.find(bench.wanted[i])->second);
        i = (i + 1) & 63;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

struct ParamsBench
{
    GpuProgramParameters parameters;
    ShaderPropertySheet* sheet;

    ParamsBench()
    {
        StartBenchObjectModel();
        sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        // Indices 0 to 9 become floats, 10 to 24 four-component vectors and 25 to 29 matrices.
        // Their values take 10 * 4 + 15 * 16 + 5 * 64 = 600 bytes. Each name is declared in the
        // parameters and set in the sheet under the same kind, so lookups by name and kind find
        // it.
        for (int i = 0; i < 30; ++i)
        {
            FastPropertyName name;
            name.Init(("_BenchParam" + std::to_string(i)).c_str());
            if (i < 10)
            {
                parameters.AddVectorParam(name.index, i, 0, kGpuValueFloat, 1, -1, nullptr);
                sheet->SetFloat(name, 0, static_cast<float>(i));
            }
            else if (i < 25)
            {
                parameters.AddVectorParam(name.index, i, 0, kGpuValueFloat, 4, -1, nullptr);
                sheet->SetVector(name, Vector4f(static_cast<float>(i), 1, 2, 3), 0);
            }
            else
            {
                parameters.AddMatrixParam(name.index, i, 0, kGpuValueFloat, 4, 4, -1, GpuProgramParameters::kValueIsMatrix, nullptr);
                Matrix4x4f matrix;
                matrix.SetIdentity();
                sheet->SetMatrix(name, matrix);
            }
        }
        // Comes after the last parameter is added and before either benchmark reads the list.
        parameters.MakeReady();
    }
    ~ParamsBench() { sheet->Release(); }
};

void ParamsWriteValuesKestu(benchmark::State& state)
{
    ParamsBench bench;
    dynamic_array<uint8_t> output(kMemTempAlloc);
    for (auto _ : state)
    {
        // The array is declared outside the loop and emptied here, so every iteration writes one
        // whole stream from the start.
        output.clear();
        WriteValues(bench.parameters, bench.sheet, nullptr, output, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The straightforward writer: values in a std::vector, found through a hash
// map per parameter, appended piece by piece.
void ParamsWriteValuesNaive(benchmark::State& state)
{
    ParamsBench bench;
    std::unordered_map<int32_t, size_t> offsets;
    std::vector<uint8_t> values;
    for (const GpuProgramParameters::ValueParameter& value : bench.parameters.GetValueParams().params)
    {
        // The sheet is searched by name and kind together, so the kind is worked out from the
        // shape: 1 by 1 is a float, any other single row a vector, the rest a matrix. The size
        // below must follow the same split, 4, 16 or 64 bytes, and so must the one in the timed
        // loop.
        const int32_t index = bench.sheet->FindPropertyIndex(FastPropertyName(value.name), value.columns == 1 && value.rows == 1 ? PropertyKind::Float
                                                                                            : value.rows == 1                    ? PropertyKind::Vector
                                                                                                                                 : PropertyKind::Matrix);
        const size_t size = value.rows == 1 ? (value.columns == 1 ? 4 : 16) : 64;
        // Recorded before the insert, while the buffer's length is still the place where this
        // value will begin.
        offsets[value.name] = values.size();
        values.insert(values.end(), bench.sheet->GetValueData(index), bench.sheet->GetValueData(index) + size);
    }
    // Appends the four bytes of a word in the machine's own byte order.
    const auto word = [](std::vector<uint8_t>& out, uint32_t w) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&w);
        out.insert(out.end(), p, p + 4);
    };
    std::vector<uint8_t> output;
    for (auto _ : state)
    {
        output.clear();
        const auto& list = bench.parameters.GetValueParams();
        for (size_t i = 0; i < list.params.size(); ++i)
        {
            const GpuProgramParameters::ValueParameter& value = list.params[i];
            const size_t size = value.rows == 1 ? (value.columns == 1 ? 4 : 16) : 64;
            // The header carries the position in the list, not the parameter's name; the name
            // serves only for the map lookup.
            word(output, ParameterValueStream::MakeValueHeader(1, static_cast<uint32_t>(i)));
            const auto found = offsets.find(value.name);
            // The map was filled from this same list, so the lookup succeeds here. The other
            // branch writes zeros of the same size, which keeps the stream's length independent of
            // what was found.
            if (found != offsets.end())
                output.insert(output.end(), values.begin() + static_cast<ptrdiff_t>(found->second),
                              values.begin() + static_cast<ptrdiff_t>(found->second + size));
            else
                output.insert(output.end(), size, 0);
        }
        // Two end markers, each followed by a zero word, close the stream with 16 bytes. With 30
        // headers of 4 bytes and 600 bytes of values, one stream is 120 + 600 + 16 = 736 bytes.
        word(output, ParameterValueStream::kEndOfValues);
        word(output, 0);
        word(output, ParameterValueStream::kEndOfBuffers);
        word(output, 0);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
}

// The two rows of a pair share a name prefix, so a benchmark filter on Variant/CacheHit or
// Params/WriteValues30 runs both sides together.
BENCHMARK(VariantCacheHitKestu)->Name("Variant/CacheHit/kestu");
BENCHMARK(VariantCacheHitUnorderedMap)->Name("Variant/CacheHit/unordered_map");
BENCHMARK(ParamsWriteValuesKestu)->Name("Params/WriteValues30/kestu");
BENCHMARK(ParamsWriteValuesNaive)->Name("Params/WriteValues30/naive");
