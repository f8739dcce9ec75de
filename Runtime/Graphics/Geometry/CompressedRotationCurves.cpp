/*
 * Packs quaternion curves into integer time steps, packed rotations and low-precision slopes, and
 * rebuilds them. The two single-curve functions do the work, and the array versions call them so
 * that record i belongs to curve i. Times are stored as differences, so a key's time is the sum of
 * the steps up to it. Slopes are stored once per key, or twice when an in-slope is NaN, and the
 * reader tells the two layouts apart by the item count alone.
 */
#include "Runtime/Graphics/Geometry/CompressedRotationCurves.h"

#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/GeometryLimits.h"

namespace
{
// Slopes are packed with this many bits, without adjusting to their range.
constexpr int kSlopeBits = 6;
// Keys a rounding error below zero stay under this threshold and do not set off the message.
constexpr float kNegativeTimeTolerance = -1e-5f;

bool HasNaN(const Quaternionf& q) { return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w); }
} // namespace

void CompressRotationCurve(CompressedAnimationCurve& out, const QuaternionCurve& input)
{
    const AnimationCurveQuat& curve = input.curve;
    const size_t count = curve.GetKeyCount();
    // Starting from 0 means just negative times move the base. Keys at -0.25 and 0.5 are stored as
    // 0 and 75 hundredths, so the curve is shifted to begin at 0. Without the shift a negative
    // time would be cast to an unsigned integer.
    float base = 0.0f;
    for (size_t i = 0; i < count; ++i)
        if (curve.GetKey(i).time < base)
            base = curve.GetKey(i).time;

    dynamic_array<uint32_t> deltas(count, kMemTempAlloc);
    dynamic_array<Quaternionf> values(count, kMemTempAlloc);
    uint32_t previous = 0;
    bool slopeNaN = false;
    for (size_t i = 0; i < count; ++i)
    {
        const auto& key = curve.GetKey(i);
        // Rounds down to whole hundredths, so 0.125 s becomes 12.
        const uint32_t hundredths = static_cast<uint32_t>((key.time - base) * 100.0f);
        // Subtracting rounded absolute times keeps rounding errors from adding up: keys at 0, 0.5
        // and 1.25 give 0, 50 and 75. Keys must be in ascending time, or the unsigned difference
        // wraps.
        deltas[i] = hundredths - previous;
        previous = hundredths;
        values[i] = key.value;
        slopeNaN = slopeNaN || HasNaN(key.inSlope);
    }
    out.m_Times.PackInts(deltas.data(), count);
    out.m_Values.PackQuaternions(values.data(), count);

    dynamic_array<float> slopes(kMemTempAlloc);
    slopes.reserve(count * (slopeNaN ? 8 : 4));
    for (size_t i = 0; i < count; ++i)
    {
        const Quaternionf& s = curve.GetKey(i).inSlope;
        slopes.push_back(s.x), slopes.push_back(s.y), slopes.push_back(s.z), slopes.push_back(s.w);
    }
    // The out-slopes follow as a second block after all in-slopes, not interleaved, which is where
    // DecompressRotationCurve looks for them.
    if (slopeNaN)
        for (size_t i = 0; i < count; ++i)
        {
            const Quaternionf& s = curve.GetKey(i).outSlope;
            slopes.push_back(s.x), slopes.push_back(s.y), slopes.push_back(s.z), slopes.push_back(s.w);
        }
    out.m_Slopes.PackFloats(slopes.data(), 1, sizeof(float), slopes.size(), kSlopeBits, false);
    out.m_PreInfinity = curve.GetPreInfinity();
    out.m_PostInfinity = curve.GetPostInfinity();
    out.m_Path.assign(input.path.data(), input.path.size());
}

bool DecompressRotationCurve(const CompressedAnimationCurve& record, QuaternionCurve& out)
{
    const size_t count = record.m_Times.m_NumItems;
    // Checked before anything is allocated or unpacked: one rotation per key, and four slope
    // floats per key or eight when out-slopes are present.
    const bool valid = record.m_Times.IsValid() && record.m_Values.IsValid(32) && record.m_Slopes.IsValid() && count <= kMaxCompressedMeshItemCount &&
                       record.m_Values.m_NumItems == count && (record.m_Slopes.m_NumItems == 4 * count || record.m_Slopes.m_NumItems == 8 * count);
    dynamic_array<AnimationCurveQuat::Keyframe> keys(kMemTempAlloc);
    if (valid)
    {
        dynamic_array<uint32_t> deltas(count, kMemTempAlloc);
        dynamic_array<Quaternionf> values(count, kMemTempAlloc);
        dynamic_array<float> slopes(record.m_Slopes.m_NumItems, kMemTempAlloc);
        record.m_Times.UnpackInts(deltas.data());
        record.m_Values.UnpackQuaternions(values.data());
        record.m_Slopes.UnpackFloats(slopes.data(), 1, sizeof(float));
        // With no keys both layouts have zero items, but then the loop below does not run.
        const bool hasOut = slopes.size() == 8 * count;
        keys.resize_uninitialized(count);
        // 64 bits hold the largest possible sum, at most 1 << 24 steps of 32 bits each.
        uint64_t sum = 0;
        for (size_t i = 0; i < count; ++i)
        {
            sum += deltas[i];
            const float* in = slopes.data() + 4 * i;
            // With three keys, key 1 has its in-slope at float 4 and its out-slope at 4 * (3 + 1)
            // = 16. Without a second block the in-slope serves for both.
            const float* outSlope = hasOut ? slopes.data() + 4 * (count + i) : in;
            keys[i] = AnimationCurveQuat::Keyframe(static_cast<float>(static_cast<double>(sum) * 0.01), values[i],
                                                   Quaternionf(in[0], in[1], in[2], in[3]),
                                                   Quaternionf(outSlope[0], outSlope[1], outSlope[2], outSlope[3]));
        }
    }
    // Also runs for a refused record: the keys are then empty, but the infinity modes and the path
    // are still taken over.
    out.curve.Assign(keys.begin(), keys.end());
    out.curve.SetPreInfinity(record.m_PreInfinity);
    out.curve.SetPostInfinity(record.m_PostInfinity);
    out.path.assign(record.m_Path.data(), record.m_Path.size());
    return valid;
}

void CompressRotationCurves(const char* clipName, const dynamic_array<QuaternionCurve>& curves, dynamic_array<CompressedAnimationCurve>& out,
                            int32_t clipInstanceID)
{
    out.clear();
    out.resize_initialized(curves.size());
    bool logged = false;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const AnimationCurveQuat& curve = curves[i].curve;
        // Looks at the first key alone, which is the earliest when keys are in time order.
        if (!logged && curve.GetKeyCount() != 0 && curve.GetKey(0).time < kNegativeTimeTolerance)
        {
            LogMessageWithLocation(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as "
                                                "negative time keys are not supported in compressed animation clips!",
                                                clipName),
                                   0, "", __LINE__, kLogModeLog, clipInstanceID);
            logged = true;
        }
        CompressRotationCurve(out[i], curves[i]);
    }
}

void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records, dynamic_array<QuaternionCurve>& out)
{
    out.clear();
    out.resize_initialized(records.size());
    // The result is not passed on. A refused record leaves an empty curve at its index, so the
    // later curves keep their positions.
    for (size_t i = 0; i < records.size(); ++i)
        DecompressRotationCurve(records[i], out[i]);
}
