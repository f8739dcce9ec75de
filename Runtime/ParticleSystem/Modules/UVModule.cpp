/*
 * Computes the texture sheet position of each particle as one value from 0 up to just below 1, and
 * keeps the sheet settings in range. Start frame and frame over time are combined, wrapped to a
 * fraction and, for a single-row animation, squeezed into that row's share of the sheet. When
 * nothing varies between particles one value fills the output; otherwise particles are evaluated
 * four at a time.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModulePass.h"

namespace
{
constexpr uint32_t kStartFrameStream = 1454627760u;
constexpr uint32_t kFrameOverTimeStream = 326370691u;
constexpr uint32_t kRandomRowStream = 2941263940u;
constexpr float kLastCurveValue = 0.9999f;

int32_t ClampTiles(int32_t tiles) { return std::clamp(tiles, 1, UVModule::kMaxTiles); }

// x - floor(x), floor taken as the truncation, less 1 where that lies above x.
float Fraction(float x)
{
    // Truncation goes toward zero, so negatives need the step down: -0.25 truncates to 0, is
    // lowered to -1 and yields 0.75.
    float floor = std::trunc(x);
    if (floor > x)
        floor -= 1.0f;
    return x - floor;
}
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, kAnimationWholeSheet, kAnimationSingleRow);
    // Counts past what the renderer can pack are held at its limit.
    tilesX = ClampTiles(tilesX);
    tilesY = ClampTiles(tilesY);
    const float whole = std::trunc(cycles);
    // NaN fails the comparison and so also becomes one cycle.
    cycles = whole >= 1.0f ? whole : 1.0f;
    // Needs the clamped tile count from above; with zero rows the upper bound would be -1, below
    // the lower one.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.ClampScalar(0.0f, kLastCurveValue);
    startFrame.ClampScalar(0.0f, kLastCurveValue);
    flipU = Clamp01(flipU);
    flipV = Clamp01(flipV);
}

int64_t UVModule::GridFrameCount() const { return static_cast<int64_t>(ClampTiles(tilesX)) * ClampTiles(tilesY); }

void UVModule::EvaluateFrames(const ParticleBuffer& buffer, float* out) const
{
    const size_t count = buffer.Count();
    // A count of 5 becomes 8, so `out` must have room for the rounded number.
    const size_t padded = (count + 3) & ~size_t{3};
    // Settings a binding wrote are used as they are, but kept inside what
    // the sheet can show.
    const int32_t columns = ClampTiles(tilesX);
    const int32_t rows = ClampTiles(tilesY);
    const bool singleRow = mode != kModeSprites && animationType == kAnimationSingleRow;
    // Equals one over the number of rows, the part of the sheet one row covers.
    const float rowShare = static_cast<float>(columns) / static_cast<float>(GridFrameCount());
    const float fixedRowStart = rowShare * std::floor(static_cast<float>(rows) * (static_cast<float>(std::clamp(rowIndex, 0, rows - 1)) * rowShare));
    auto frameValue = [&](float v, float rowRandom) {
        float value = Fraction(v);
        if (singleRow)
        {
            const float rowStart = randomRow ? rowShare * std::floor(static_cast<float>(rows) * rowRandom) : fixedRowStart;
            // With 4 columns and 2 rows, row 1 starts at 0.5, and a fraction of 0.25 gives 0.625.
            // Over 8 frames that is frame 5, the second tile of that row.
            value = rowStart + rowShare * value;
        }
        // NaN (from a binding's value) shows the first frame.
        return value >= 0.0f ? std::min(value, kLastFrameValue) : 0.0f;
    };
    // Curves, random values and random rows differ by particle; two constants without a random row
    // do not.
    const bool perParticle = frameOverTime.GetState() != kMinMaxCurveConstant || startFrame.GetState() != kMinMaxCurveConstant ||
                             (singleRow && randomRow);
    if (!perParticle)
    {
        std::fill(out, out + padded, frameValue(startFrame.GetScalar() + cycles * frameOverTime.GetScalar(), 0.0f));
        return;
    }
    ForEachGroup4(0, count, [&](const ParticleGroup4& group) {
        const simd::Float4 s = startFrame.Evaluate4(simd::Splat(0.0f), ModuleRandoms4(buffer, group, kStartFrameStream));
        const simd::Float4 f = frameOverTime.Evaluate4(AgeTimes4(buffer, group), ModuleRandoms4(buffer, group, kFrameOverTimeStream));
        float v[4], rowRandom[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The cycles scale the curve but not the start frame. Start 0, 3 cycles and a curve value
        // of 0.5 give 1.5, which wraps to 0.5, halfway through the second cycle.
        simd::Store(v, simd::Add(s, simd::Mul(simd::Splat(cycles), f)));
        if (singleRow && randomRow)
            simd::Store(rowRandom, ModuleRandoms4(buffer, group, kRandomRowStream));
        // Lanes are written in order, so lane 0 already holds its result when spare lanes of the
        // last group copy it.
        for (int lane = 0; lane < 4; ++lane)
            out[group.first + lane] = lane < group.lanes ? frameValue(v[lane], rowRandom[lane]) : out[group.first];
    });
}
