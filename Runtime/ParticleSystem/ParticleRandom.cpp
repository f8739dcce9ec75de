/*
 * Draws repeatable random values from seeded xorshift generators, singly or four at a time.
 */
#include "Runtime/ParticleSystem/ParticleRandom.h"

float ParticleRandom01(uint32_t seed, uint32_t streamConstant, uint32_t n)
{
    Rand generator(seed + streamConstant);
    uint32_t output = 0;
    // Each call seeds anew and steps n times, so the cost grows with n; n = 0 gives 0.
    for (uint32_t i = 0; i < n; ++i)
        output = generator.Get();
    return RandomBitsToUnit(output);
}

ParticleRandom4::ParticleRandom4(uint32_t seed)
{
    const RandomState4 state = SeedRandom4(seed);
    m_X = simd::LoadInt(reinterpret_cast<const int32_t*>(state.words[0]));
    m_Y = simd::LoadInt(reinterpret_cast<const int32_t*>(state.words[1]));
    m_Z = simd::LoadInt(reinterpret_cast<const int32_t*>(state.words[2]));
    m_W = simd::LoadInt(reinterpret_cast<const int32_t*>(state.words[3]));
}

simd::Int4 ParticleRandom4::Draw()
{
    using namespace simd;
    const Int4 t = XorInt(m_X, ShiftLeft<11>(m_X));
    m_X = m_Y;
    m_Y = m_Z;
    m_Z = m_W;
    m_W = XorInt(XorInt(m_W, ShiftRight<19>(m_W)), XorInt(t, ShiftRight<8>(t)));
    return m_W;
}

simd::Float4 ParticleRandom4::Draw01()
{
    using namespace simd;
    // 23 bits are never negative as a signed integer and fit a float exactly, so the conversion
    // loses nothing.
    const Int4 bits = AndInt(Draw(), SplatInt(0x7FFFFF));
    return Mul(IntToFloat(bits), Splat(kParticleRandomScale));
}
