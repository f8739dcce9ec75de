/*
 * Ages and moves a range of particles, and adds a constant to a range of floats, in loops simple
 * enough for the compiler to widen. Both public entries look at a cached processor check to choose
 * a path, and both paths inline the same bodies, so the arithmetic is written once. Only elements
 * inside the given range are touched. An empty range changes nothing and reports no dead particle.
 */
#include "Runtime/ParticleSystem/Simulation/ParticleStepKernels.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTU_PARTICLE_AVX2 1
#endif

namespace particle_step_kernels
{
// The bodies, inlined into each path so the compiler widens their loops to
// that path's registers. One array at a time, so each loop runs all lanes wide.
[[gnu::always_inline]] inline bool AgeAndMoveBody(const ParticleStepArrays& arrays, size_t begin, size_t end, float ageRate, float ageLimit,
                                                  float deadAge, float dt)
{
    // The __restrict pointers promise that the arrays written here overlap no other array of the
    // step; a caller that breaks the promise gets undefined results.
    float* __restrict age = arrays.age;
    const float* __restrict inverseLifetime = arrays.inverseLifetime;
    for (size_t i = begin; i < end; ++i)
        age[i] = std::min(age[i] + ageRate * inverseLifetime[i], ageLimit);
    // Most steps kill nobody: the ages are checked all lanes wide while cached.
    int dead = 0;
    // Flags are ORed together instead of leaving at the first hit, which keeps the loop free of
    // exits. The cap has already been applied, so ageLimit must lie above deadAge or no particle
    // would ever test as dead.
    for (size_t i = begin; i < end; ++i)
        dead |= age[i] > deadAge ? 1 : 0;
    for (int a = 0; a < 3; ++a)
    {
        float* __restrict position = arrays.position[a];
        const float* __restrict velocity = arrays.velocity[a];
        const float* __restrict animatedVelocity = arrays.animatedVelocity[a];
        // Tested once per axis, outside the particle loops, so these stay free of branches and the
        // animated arrays are not read at all when the flag is off.
        if (arrays.animated)
            for (size_t i = begin; i < end; ++i)
                position[i] += (velocity[i] + animatedVelocity[i]) * dt;
        else
            for (size_t i = begin; i < end; ++i)
                position[i] += velocity[i] * dt;
    }
    return dead != 0;
}

[[gnu::always_inline]] inline void AddBody(float* __restrict values, size_t begin, size_t end, float add)
{
    for (size_t i = begin; i < end; ++i)
        values[i] += add;
}

bool AgeAndMoveBaseline(const ParticleStepArrays& arrays, size_t begin, size_t end, float ageRate, float ageLimit, float deadAge, float dt)
{
    return AgeAndMoveBody(arrays, begin, end, ageRate, ageLimit, deadAge, dt);
}

void AddBaseline(float* values, size_t begin, size_t end, float add) { AddBody(values, begin, end, add); }

#if defined(KESTU_PARTICLE_AVX2)
// AVX2 without FMA: the products and sums round as the baseline's do.
[[gnu::target("avx2")]] bool AgeAndMoveAvx2(const ParticleStepArrays& arrays, size_t begin, size_t end, float ageRate, float ageLimit, float deadAge,
                                            float dt)
{
    return AgeAndMoveBody(arrays, begin, end, ageRate, ageLimit, deadAge, dt);
}

[[gnu::target("avx2")]] void AddAvx2(float* values, size_t begin, size_t end, float add) { AddBody(values, begin, end, add); }

bool HasAvx2()
{
    // A function-local static asks the processor once, and workers that arrive together on the
    // first call wait for that single initialization.
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif
} // namespace particle_step_kernels

bool AgeAndMoveParticles(const ParticleStepArrays& arrays, size_t begin, size_t end, float ageRate, float ageLimit, float deadAge, float dt)
{
#if defined(KESTU_PARTICLE_AVX2)
    if (particle_step_kernels::HasAvx2())
        return particle_step_kernels::AgeAndMoveAvx2(arrays, begin, end, ageRate, ageLimit, deadAge, dt);
#endif
    return particle_step_kernels::AgeAndMoveBaseline(arrays, begin, end, ageRate, ageLimit, deadAge, dt);
}

void AddToParticleValues(float* values, size_t begin, size_t end, float add)
{
#if defined(KESTU_PARTICLE_AVX2)
    if (particle_step_kernels::HasAvx2())
        return particle_step_kernels::AddAvx2(values, begin, end, add);
#endif
    particle_step_kernels::AddBaseline(values, begin, end, add);
}
