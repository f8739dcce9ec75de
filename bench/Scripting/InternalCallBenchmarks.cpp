/*
 * Times the calling and the looking up of internal calls, in two pairs of benchmarks that share
 * one body, Add. A small call family is defined and registered here so that TranslatedAdd has a
 * name to bind to, and CallerNames adds a bulk of generated names the first time it runs. The
 * benchmarks that go through the registry call CallerNames before their timed loop, since a name
 * has to be registered before it is resolved.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"

// ICall/Cached/<impl>: a translated caller whose slot is filled, against a
// direct C++ call of the same (not inlined) body.
// ICall/FirstUse/<impl>: the first lookup of a caller name with its
// parameter list among as many registered names as the engine has, against
// one probe of a std::unordered_map holding the same names.

namespace BenchBindings
{
// Kept out of line and with a compiler barrier inside, so that a loop around it pays for a real
// call on each pass and cannot be folded into one addition.
__attribute__((noinline)) int32_t Add(int32_t a, int32_t b)
{
    benchmark::ClobberMemory();
    return a + b;
}
}

namespace
{
struct BenchInternalCalls
{
    static constexpr const char* name = "Bench";
    static constexpr size_t expectedCount = 1;
};
}

#define ICALL_FAMILY BenchInternalCalls
#define ICALL_FAMILY_FILE "bench/Scripting/BenchBindings.inc"
#include "Runtime/Scripting/InternalCalls/DefineInternalCallFamily.inc"

#define ICALL_FAMILY BenchInternalCalls
#define ICALL_FAMILY_FILE "bench/Scripting/BenchBindings.inc"
#include "Runtime/Scripting/InternalCalls/RegisterInternalCallFamily.inc"

namespace
{
constexpr int kRegisteredNames = static_cast<int>(kRegisteredInternalCallCount);

int32_t TranslatedAdd(int32_t a, int32_t b)
{
    return KESTU_ICALL(BenchInternalCalls, "KestuEngine.Bench::Add(System.Int32,System.Int32)")(a, b);
}

// The index ends the name, which keeps all names distinct although the class part repeats every
// 41: 1 and 42 both give Bench1, but Method1 and Method42.
std::string NameOf(int i)
{
    return "KestuEngine.Bench" + std::to_string(i % 41) + "::INTERNAL_CALL_Method" + std::to_string(i);
}

// The names, registered once; callers look them up with a parameter list.
const std::vector<std::string>& CallerNames()
{
    static const std::vector<std::string> names = [] {
        RegisterInternalCallList();
        std::vector<std::string> callers;
        for (int i = 0; i < kRegisteredNames; ++i)
        {
            // The name goes in without parameters, while the caller string kept below carries a
            // list, so a lookup has to match the two forms. The generated names share one address
            // because the first-use loop resolves them without calling the result.
            RegisterInternalCall(NameOf(i).c_str(), reinterpret_cast<const void*>(&BenchBindings::Add));
            callers.push_back(NameOf(i) + "(KestuEngine.Vector3&)");
        }
        return callers;
    }();
    return names;
}

void ICall_Cached_Resolved(benchmark::State& state)
{
    // Called for its side effect: the registration must have happened before TranslatedAdd
    // resolves its slot.
    CallerNames();
    int32_t sum = 0;
    // Each result is the next argument, so the calls form a dependent chain and cannot overlap
    // freely.
    for (auto _ : state)
        sum = TranslatedAdd(sum, 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ICall_Cached_Resolved)->Name("ICall/Cached/Resolved");

void ICall_Cached_DirectCall(benchmark::State& state)
{
    int32_t sum = 0;
    for (auto _ : state)
        sum = BenchBindings::Add(sum, 1);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ICall_Cached_DirectCall)->Name("ICall/Cached/DirectCall");

void ICall_FirstUse_Registry(benchmark::State& state)
{
    const std::vector<std::string>& names = CallerNames();
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ResolveInternalCall(names[next].c_str()));
        // Walks the names in order and wraps without a division: with three names the indices run
        // 0, 1, 2, 0.
        next = next + 1 == names.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ICall_FirstUse_Registry)->Name("ICall/FirstUse/Registry");

void ICall_FirstUse_UnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::string, const void*> map;
    std::vector<std::string> keys;
    for (int i = 0; i < kRegisteredNames; ++i)
    {
        // Map and keys use the same string, so each probe in the loop is a hit; building them
        // stays outside the timed part.
        map.emplace(NameOf(i), reinterpret_cast<const void*>(&BenchBindings::Add));
        keys.push_back(NameOf(i));
    }
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(keys[next]));
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ICall_FirstUse_UnorderedMap)->Name("ICall/FirstUse/UnorderedMap");
}
