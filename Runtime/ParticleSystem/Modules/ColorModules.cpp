/*
 * Tints particle colours by age or by speed, either for a whole buffer or for a single record. The
 * bulk and single paths of a module share its gradient and stream constant.
 */
#include <cmath>

#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/ParticleColorTint.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"

namespace
{
// Separate streams let the two modules draw different random values from the same particle seed.
constexpr uint32_t kColorStream = 0x591BC05Cu;
constexpr uint32_t kColorBySpeedStream = 0x40EB95E4u;
} // namespace

void ColorModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors) const
{
    TintParticleColors(gradient, nullptr, kColorStream, buffer, colors);
}

void ColorModule::UpdateSingle(const ParticleRecord& particle, ColorRGBA32& color) const
{
    const float lifetime = particle.startLifetime;
    // A lifetime of 4 with 1 remaining samples the gradient at 0.75.
    const float t = lifetime != 0.0f ? (lifetime - particle.remainingLifetime) / lifetime : 0.0f;
    TintParticleColor(gradient, t, ParticleRandom01(particle.randomSeed, kColorStream, 1), color);
}

void ColorBySpeedModule::CheckConsistency()
{
    // The lower end gives way and the upper end stays: (2, 2) becomes (1.999, 2).
    if (range.y - kParticleSpeedRangeGap < range.x)
        range.x = range.y - kParticleSpeedRangeGap;
}

void ColorBySpeedModule::Update(const ParticleBuffer& buffer, ColorRGBA32* colors) const
{
    const ParticleSpeedMap map(range);
    TintParticleColors(gradient, &map, kColorBySpeedStream, buffer, colors);
}

void ColorBySpeedModule::UpdateSingle(const ParticleRecord& particle, ColorRGBA32& color) const
{
    // Speed includes the animated velocity, so motion added by other modules shifts the colour
    // too.
    const Vector3f v = particle.velocity + particle.animatedVelocity;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const ParticleSpeedMap map(range);
    TintParticleColor(gradient, map.TimeAt(speed), ParticleRandom01(particle.randomSeed, kColorBySpeedStream, 1), color);
}
