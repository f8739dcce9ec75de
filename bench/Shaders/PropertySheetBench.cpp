#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Containers/InternedNameMap.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "bench/Support/BenchObjectModel.h"

// Property sheets and property names beside their peers:
// - Sheet/Hash: the sheet's three chained hashes against one bare XXH32 over
//   the same bytes laid out contiguously (bytes per second);
// - Sheet/Find: lookups by id in a sheet of N vectors against an
//   unordered_map from id to index (lookups per second);
// - PropertyName/Lookup8Threads: known names turned into ids on 8 threads
//   against the same ordered map behind a std::shared_mutex.

namespace
{
std::vector<FastPropertyName> SheetNames(int count)
{
    StartBenchObjectModel(); // the name table starts with the runtime
    std::vector<FastPropertyName> names(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        names[static_cast<size_t>(i)].Init(("_BenchProperty" + std::to_string(i)).c_str());
    return names;
}

// A material-like sheet: a quarter floats, half vectors, a quarter textures (with companions).
ShaderPropertySheet* MaterialSheet(int count)
{
    const std::vector<FastPropertyName> names = SheetNames(count);
    auto* sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    for (int i = 0; i < count; ++i)
    {
        const FastPropertyName name = names[static_cast<size_t>(i)];
        if (i % 4 == 0)
            sheet->SetFloat(name, 0, static_cast<float>(i));
        else if (i % 4 == 3)
            sheet->SetTextureFromID(name, static_cast<TextureID>(i), kTexDim2D, 0);
        else
            sheet->SetVector(name, Vector4f(static_cast<float>(i), 1, 2, 3), 0);
    }
    return sheet;
}

void SheetHashKestu(benchmark::State& state)
{
    ShaderPropertySheet* sheet = MaterialSheet(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->ComputeHash());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(8 * sheet->GetPropertyCount() + sheet->GetValueByteSize()));
    sheet->Release();
}

void SheetHashXXH32(benchmark::State& state)
{
    ShaderPropertySheet* sheet = MaterialSheet(static_cast<int>(state.range(0)));
    // The flat form's names, descriptors and values: the same bytes in one block.
    std::vector<uint32_t> flat(sheet->GetSerializedSize() / 4);
    sheet->SerializeFlat(flat.data());
    const size_t bytes = 8 * static_cast<size_t>(sheet->GetPropertyCount()) + sheet->GetValueByteSize();
    const uint8_t* start = reinterpret_cast<const uint8_t*>(flat.data()) + 24;
    for (auto _ : state)
        benchmark::DoNotOptimize(XXH32(start, bytes, 0x8F37154Bu));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    sheet->Release();
}

void SheetFindKestu(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<FastPropertyName> names = SheetNames(count);
    ShaderPropertySheet sheet(kMemShader);
    for (const FastPropertyName name : names)
        sheet.SetVector(name, Vector4f(1, 2, 3, 4), 0);
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sheet.FindPropertyIndex(names[next], PropertyKind::Vector));
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void SheetFindUnorderedMap(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<FastPropertyName> names = SheetNames(count);
    std::unordered_map<int32_t, int32_t> indices;
    for (int i = 0; i < count; ++i)
        indices.emplace(names[static_cast<size_t>(i)].index, i);
    size_t next = 0;
    for (auto _ : state)
    {
        const auto found = indices.find(names[next].index);
        benchmark::DoNotOptimize(found == indices.end() ? -1 : found->second);
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int kLookupNames = 256;

const std::vector<std::string>& LookupTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (int i = 0; i < kLookupNames; ++i)
            made.push_back("_LookupProperty" + std::to_string(i));
        return made;
    }();
    return texts;
}

void PropertyNameLookupKestu(benchmark::State& state)
{
    const std::vector<std::string>& texts = LookupTexts();
    // Thread 0 registers the names before the threads meet at the timed loop.
    if (state.thread_index() == 0)
    {
        SheetNames(0);
        for (const std::string& text : texts)
            FastPropertyName().Init(text.c_str());
    }
    size_t next = static_cast<size_t>(state.thread_index()) * 31;
    for (auto _ : state)
    {
        FastPropertyName id;
        id.Init(texts[next % kLookupNames].c_str());
        benchmark::DoNotOptimize(id.index);
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
}

// The same ordered map of owned names, read under a std::shared_mutex: it
// holds what the engine's table holds (every plain name and the device's
// parameter names), so both searches walk trees of one depth.
struct SharedMutexNames
{
    SharedMutexNames()
    {
        for (const std::string& text : LookupTexts())
            FastPropertyName().Init(text.c_str());
        for (int32_t id = 0; id < GetPropertyNameCount(); ++id)
            Add(FastPropertyName(id).GetName(), id);
        for (int32_t i = 0; i < kBuiltinVectorParamCount; ++i)
            Add(GetBuiltinVectorParamName(i), static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | static_cast<uint32_t>(i)));
        for (int32_t i = 0; i < kBuiltinMatrixParamCount; ++i)
            Add(GetBuiltinMatrixParamName(i), static_cast<int32_t>(FastPropertyName::kBuiltinMatrixTag | static_cast<uint32_t>(i)));
        for (int32_t i = 0; i < kBuiltinTexEnvParamCount; ++i)
            Add(GetBuiltinTexEnvParamName(i), static_cast<int32_t>(FastPropertyName::kBuiltinTexEnvTag | static_cast<uint32_t>(i)));
    }
    void Add(const char* text, int32_t id) { names.Insert(names.CopyName(text), id); }
    int32_t Lookup(const char* text)
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        int32_t id = -1;
        names.Find(text, id);
        return id;
    }

    // Lines of their own, as the engine's lock has.
    alignas(64) std::shared_mutex mutex;
    alignas(64) InternedNameMap<CStringLess> names{kMemShader};
};

void PropertyNameLookupSharedMutex(benchmark::State& state)
{
    static SharedMutexNames* shared = nullptr;
    if (state.thread_index() == 0 && shared == nullptr)
    {
        SheetNames(0);
        shared = new SharedMutexNames();
    }
    const std::vector<std::string>& texts = LookupTexts();
    size_t next = static_cast<size_t>(state.thread_index()) * 31;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(shared->Lookup(texts[next % kLookupNames].c_str()));
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
}
}

BENCHMARK(SheetHashKestu)->Name("Sheet/Hash/kestu")->Arg(12)->Arg(48);
BENCHMARK(SheetHashXXH32)->Name("Sheet/Hash/XXH32")->Arg(12)->Arg(48);
BENCHMARK(SheetFindKestu)->Name("Sheet/Find50/kestu")->Arg(10)->Arg(50);
BENCHMARK(SheetFindUnorderedMap)->Name("Sheet/Find50/unordered_map")->Arg(10)->Arg(50);
BENCHMARK(PropertyNameLookupKestu)->Name("PropertyName/Lookup8Threads/kestu")->Threads(8)->UseRealTime();
BENCHMARK(PropertyNameLookupSharedMutex)->Name("PropertyName/Lookup8Threads/shared_mutex")->Threads(8)->UseRealTime();
