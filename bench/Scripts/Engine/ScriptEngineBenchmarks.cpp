/*
 * Runs two independent comparisons: the cost of going through a bound internal-call wrapper, and
 * the cost of vector arithmetic on the script's vector type. The wrapper pair passes the same
 * constant to the same function, so the difference lies in how the function is reached. The vector
 * pair runs over identical points from Points and does the same steps, so the two loops have to be
 * changed together.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Vector.h"

// Script/BoundWrapper/<impl>: Mathf.GammaToLinearSpace's wrapper as
// Scripts/Engine writes it, its slot bound, against a call of the same body
// through a function pointer the compiler cannot see through.
// Script/Vector3Math/<impl>: one step of steering arithmetic (difference,
// clamped length, interpolation, dot) with the script's Vector3 against the
// engine's Vector3f.

namespace
{
using namespace KestuEngine;

__attribute__((noinline)) float GammaToLinearSpaceWrapper(float value)
{
    return KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.Mathf::GammaToLinearSpace(System.Single)")(value);
}

void Script_BoundWrapper_Wrapper(benchmark::State& state)
{
    // Registers the calls once, before the wrapper first asks for its slot by name.
    static const bool registered = [] {
        RegisterInternalCallList();
        return true;
    }();
    (void)registered;
    float value = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GammaToLinearSpaceWrapper(value));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Script_BoundWrapper_Wrapper)->Name("Script/BoundWrapper/Wrapper");

void Script_BoundWrapper_FunctionPointer(benchmark::State& state)
{
    // The pointer itself is volatile, so it is loaded again for each call and the compiler cannot
    // replace it with a direct or inlined call.
    float (*volatile pointer)(float) = &MathfBindings::GammaToLinearSpace;
    float value = 0.5f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pointer(value));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Script_BoundWrapper_FunctionPointer)->Name("Script/BoundWrapper/FunctionPointer");

constexpr int kPoints = 1024;

// Fills either vector type with the same repeatable values: x from -8 to 8, y from 0 to 4, z from
// 0 to 5 in halves. Index 20 gives (-5, 0, 4.5). V must accept three floats in braces.
template <typename V>
std::vector<V> Points()
{
    std::vector<V> points(kPoints);
    for (int i = 0; i < kPoints; ++i)
        points[i] = V{static_cast<float>(i % 17) - 8.0f, static_cast<float>(i % 5), static_cast<float>(i % 11) * 0.5f};
    return points;
}

void Script_Vector3Math_Script(benchmark::State& state)
{
    const std::vector<Vector3_t> points = Points<Vector3_t>();
    const Vector3_t target{1, 2, 3};
    for (auto _ : state)
    {
        float sum = 0;
        for (const Vector3_t& p : points)
        {
            const Vector3_t step = Vector3_ClampLength(Vector3_op_Subtraction(target, p), 2.5f);
            const Vector3_t moved = Vector3_Lerp(p, Vector3_op_Addition(p, step), 0.25f);
            // Summing makes every point's result count, so none of the work can be dropped.
            sum += Vector3_Dot(moved, step);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Script_Vector3Math_Script)->Name("Script/Vector3Math/Script");

void Script_Vector3Math_Vector3f(benchmark::State& state)
{
    const std::vector<Vector3f> points = Points<Vector3f>();
    const Vector3f target{1, 2, 3};
    for (auto _ : state)
    {
        float sum = 0;
        for (const Vector3f& p : points)
        {
            Vector3f step = target - p;
            // Compares squares, so short steps need no square root. It also keeps a zero step away
            // from Normalize: point 842 is (1, 2, 3), exactly the target. Point 0 gives the step
            // (9, 2, 3) with square 94, above 6.25, and is cut to length 2.5.
            if (SqrMagnitude(step) > 2.5f * 2.5f)
                step = Normalize(step) * 2.5f;
            const Vector3f moved = Lerp(p, p + step, 0.25f);
            sum += Dot(moved, step);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(Script_Vector3Math_Vector3f)->Name("Script/Vector3Math/Vector3f");
}
