/*
 * Turns the two size modules' settings into calls of one shared scaling pass, which differ in
 * curve time, random stream and whether the current size is built upon.
 */
#include "Runtime/ParticleSystem/Modules/ParticleCurvePass.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"
#include "Runtime/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"

namespace
{
constexpr uint32_t kSizeStream = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeedStream = 0xF3857F6Fu;
} // namespace

void SizeModule::Update(ParticleBuffer& buffer, size_t /*first*/, size_t end) const
{
    const MinMaxCurve* const curves[3] = {&curve, separateAxes ? &y : &curve, separateAxes ? &z : &curve};
    ScaleParticleSizes(curves, ParticleCurveTime{}, kSizeStream, false, buffer, end);
}

void SizeBySpeedModule::CheckConsistency()
{
    // Only the lower bound moves, so a range of (5, 5) becomes (4.999, 5) and keeps a positive
    // width.
    if (range.y - kParticleSpeedRangeGap < range.x)
        range.x = range.y - kParticleSpeedRangeGap;
}

void SizeBySpeedModule::Update(ParticleBuffer& buffer, size_t /*first*/, size_t end, bool sizeModuleRan) const
{
    const MinMaxCurve* const curves[3] = {&curve, separateAxes ? &y : &curve, separateAxes ? &z : &curve};
    // The curve time holds a pointer to this local, so it must outlive the call below.
    const ParticleSpeedMap map(range);
    ScaleParticleSizes(curves, ParticleCurveTime{&map}, kSizeBySpeedStream, sizeModuleRan, buffer, end);
}
