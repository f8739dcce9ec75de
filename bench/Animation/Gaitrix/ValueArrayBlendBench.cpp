/*
 * Times two implementations of one weighted blend on identical input, and reports neither if their
 * compared outputs differ by more than a small tolerance. Both go through the same stages: clear
 * the output mask, add the clips one after another by weight, then make up the missing weight from
 * the defaults. The mask says whether a slot has received anything yet and the weight array how
 * much, so the last stage depends on what the clips left there. A Mixer owns all the buffers and
 * is reused from one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/Allocator.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArrayOps.h"

// A mixer's weighted sum: four clips of 200 values (60 positions, 60
// rotations, 20 scales, 50 floats, 10 integers) accumulated into one output
// and completed with the defaults. "kestu" runs the value-array operations,
// which loop kind by kind over four-float vectors; "naive" walks the value
// constant slot by slot, branching on each value's kind and blending lane by
// lane. Reports values per second.

namespace
{
using namespace gaitrix;

constexpr int kClipCount = 4;
// The weights add up to about 1, so the defaults have next to nothing to contribute. The largest
// comes first, which settles the integer values in favour of clip 0.
constexpr float kWeights[kClipCount] = {0.4f, 0.3f, 0.2f, 0.1f};

struct Mixer
{
    memory::GaitrixAllocator allocator;
    std::vector<ValueConstant> entries;
    // Points into the storage of entries and owns nothing itself.
    ValueArrayConstant constant{};
    ValueArray* clips[kClipCount];
    ValueArrayMask* clipMasks[kClipCount];
    ValueArray* defaults;
    ValueArray* output;
    ValueArrayMask* outputMask;
    ValueArrayWeight* weights;

    Mixer()
    {
        const struct
        {
            uint32_t type;
            int count;
        } kinds[] = {{kPositionType, 60}, {kQuaternionType, 60}, {kScaleType, 20}, {kFloatType, 50}, {kIntType, 10}};
        // Interleaved, as clip bindings list them.
        uint32_t next[10] = {};
        // Sixty rounds, the largest count. A kind drops out once its count is reached: ten rounds
        // add five entries, ten add four, thirty add three and ten add two, 200 in all.
        for (int round = 0; round < 60; ++round)
        {
            for (const auto& kind : kinds)
            {
                // The first number is the entry's place in the whole list and the last its slot
                // within its own kind. The rotation of round 3 is entry 16 and slot 3. The
                // counters are indexed by the type constant, so those constants must stay below
                // the size of the array.
                if (round < kind.count)
                    entries.push_back(ValueConstant{uint32_t(entries.size()), kind.type, next[kind.type]++});
            }
        }
        constant.m_Count = uint32_t(entries.size());
        // Taken only after the last push, because a growing vector moves its storage and would
        // leave this pointer behind.
        constant.m_ValueArray = entries.data();
        for (int c = 0; c < kClipCount; ++c)
        {
            clips[c] = CreateValueArray(&constant, allocator);
            clipMasks[c] = CreateValueArrayMask(&constant, allocator);
            // Every clip supplies every value, so no slot is skipped during the accumulation.
            SetValueMask(clipMasks[c], true);
            Fill(clips[c], float(c + 1));
        }
        defaults = CreateValueArray(&constant, allocator);
        Fill(defaults, 0.5f);
        // The output is not filled here. The slot-by-slot blend zeroes a slot when the first clip
        // reaches it.
        output = CreateValueArray(&constant, allocator);
        outputMask = CreateValueArrayMask(&constant, allocator);
        weights = CreateValueArrayWeight(&constant, allocator);
    }

    ~Mixer()
    {
        // Everything goes back to the allocator in the destructor body, while the allocator member
        // is still alive.
        DestroyValueArrayWeight(weights, allocator);
        DestroyValueArrayMask(outputMask, allocator);
        DestroyValueArray(output, allocator);
        DestroyValueArray(defaults, allocator);
        for (int c = 0; c < kClipCount; ++c)
        {
            DestroyValueArrayMask(clipMasks[c], allocator);
            DestroyValueArray(clips[c], allocator);
        }
    }
    // A copy would hold the same raw pointers, and both objects would free them.
    Mixer(const Mixer&) = delete;

    // Gives each slot a value that depends on its index and the seed, so a blend that mixes up
    // slots or clips gives a different result.
    static void Fill(ValueArray* values, float seed)
    {
        for (uint32_t i = 0; i < values->m_PositionCount; ++i)
            values->m_PositionValues[i] = float4{seed, seed * i, 1, 0};
        // The sign of w depends on the index alone, so at any one slot the four clips and the
        // defaults lie in the same hemisphere.
        for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
            values->m_QuaternionValues[i] = QuatNormalize(float4{0.1f * seed, 0.01f * i, -0.2f, (i % 3 == 0) ? -1.0f : 1.0f});
        for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
            values->m_ScaleValues[i] = float4{1, seed, 1, 0};
        for (uint32_t i = 0; i < values->m_FloatCount; ++i)
            values->m_FloatValues[i] = seed * i;
        // The seed is cut to a whole number: the defaults' 0.5 becomes 0, and clip 0 stores 1 + i.
        for (uint32_t i = 0; i < values->m_IntCount; ++i)
            values->m_IntValues[i] = int32_t(seed) + int32_t(i);
    }
};

void BlendWithValueArrayOps(Mixer& m)
{
    // Marks the output slots as unwritten, so that a mixer used again does not add to the result
    // of the iteration before.
    SetValueMask(m.outputMask, false);
    for (int c = 0; c < kClipCount; ++c)
        ValueArrayAccumulate(m.clips[c], m.clipMasks[c], m.output, m.outputMask, m.weights, kWeights[c]);
    // Has to follow the last clip, since the share of the defaults is whatever the summed weights
    // leave open.
    ValueArrayCompleteWithDefault(m.defaults, m.outputMask, m.weights, m.output);
}

// The same blend slot by slot through the value constant.
void BlendSlotBySlot(Mixer& m)
{
    const ValueConstant* entries = m.constant.m_ValueArray.Get();
    const uint32_t count = m.constant.m_Count;
    // Only the flags are cleared. Old values and weights may stay, as the first contribution to a
    // slot resets both.
    for (uint32_t e = 0; e < count; ++e)
    {
        const uint32_t i = entries[e].m_Index;
        switch (entries[e].m_Type)
        {
            case kPositionType: m.outputMask->m_PositionValues[i] = false; break;
            case kQuaternionType: m.outputMask->m_QuaternionValues[i] = false; break;
            case kScaleType: m.outputMask->m_ScaleValues[i] = false; break;
            case kFloatType: m.outputMask->m_FloatValues[i] = false; break;
            case kIntType: m.outputMask->m_IntValues[i] = false; break;
            default: break;
        }
    }
    // Adds one clip's four lanes to the output. The pointers are taken from x and indexed up to 3,
    // so this relies on x, y, z and w lying next to each other. The flag and weight are references
    // into the output's arrays and are updated in place.
    auto accumulateLanes = [](const float* src, float* dst, bool& flag, float& weight, float w, bool align) {
        if (!flag)
        {
            weight = 0;
            for (int lane = 0; lane < 4; ++lane)
                dst[lane] = 0;
            flag = true;
        }
        // The weight grows by the full share even when the sign below flips the lanes.
        weight += w;
        float sign = 1;
        if (align)
        {
            float dot = 0;
            for (int lane = 0; lane < 4; ++lane)
                dot += src[lane] * dst[lane];
            // A rotation and its negation mean the same, but summed with opposite signs they would
            // cancel out. The source is flipped towards the sum so far. For the first clip the sum
            // is zero, the dot is 0 and the sign stays +1, so that clip sets the hemisphere.
            sign = dot < 0 ? -1.0f : 1.0f;
        }
        for (int lane = 0; lane < 4; ++lane)
            dst[lane] += w * sign * src[lane];
    };
    // Clips are the outer loop, so each slot receives them in clip order. That order fixes the
    // hemisphere of rotations and the winner among equally weighted integers.
    for (int c = 0; c < kClipCount; ++c)
    {
        const ValueArray* src = m.clips[c];
        const ValueArrayMask* srcMask = m.clipMasks[c];
        const float w = kWeights[c];
        for (uint32_t e = 0; e < count; ++e)
        {
            const uint32_t i = entries[e].m_Index;
            switch (entries[e].m_Type)
            {
                case kPositionType:
                    if (srcMask->m_PositionValues[i])
                        accumulateLanes(&src->m_PositionValues[i].x, &m.output->m_PositionValues[i].x, m.outputMask->m_PositionValues[i],
                                        m.weights->m_PositionValues[i], w, false);
                    break;
                case kQuaternionType:
                    if (srcMask->m_QuaternionValues[i])
                        accumulateLanes(&src->m_QuaternionValues[i].x, &m.output->m_QuaternionValues[i].x,
                                        m.outputMask->m_QuaternionValues[i], m.weights->m_QuaternionValues[i], w, true);
                    break;
                case kScaleType:
                    if (srcMask->m_ScaleValues[i])
                        accumulateLanes(&src->m_ScaleValues[i].x, &m.output->m_ScaleValues[i].x, m.outputMask->m_ScaleValues[i],
                                        m.weights->m_ScaleValues[i], w, false);
                    break;
                case kFloatType:
                    if (srcMask->m_FloatValues[i])
                    {
                        bool& flag = m.outputMask->m_FloatValues[i];
                        float& weight = m.weights->m_FloatValues[i];
                        // The same reset on first contribution as in accumulateLanes, for a single
                        // number.
                        if (!flag)
                        {
                            weight = 0;
                            m.output->m_FloatValues[i] = 0;
                            flag = true;
                        }
                        weight += w;
                        m.output->m_FloatValues[i] += w * src->m_FloatValues[i];
                    }
                    break;
                case kIntType:
                    if (srcMask->m_IntValues[i])
                    {
                        bool& flag = m.outputMask->m_IntValues[i];
                        float& weight = m.weights->m_IntValues[i];
                        if (!flag)
                        {
                            // Starts below any valid weight, so that the first clip is taken even
                            // if its weight is 0.
                            weight = -1;
                            m.output->m_IntValues[i] = 0;
                            flag = true;
                        }
                        // Integers are not averaged; the clip with the largest weight wins. The
                        // comparison is strict, so a tie keeps the earlier clip. With the weights
                        // above, clip 0 wins at 0.4 and the slot holds 1 + i.
                        if (w > weight)
                        {
                            weight = w;
                            m.output->m_IntValues[i] = src->m_IntValues[i];
                        }
                    }
                    break;
                default: break;
            }
        }
    }
    for (uint32_t e = 0; e < count; ++e)
    {
        const uint32_t i = entries[e].m_Index;
        switch (entries[e].m_Type)
        {
            case kPositionType:
            case kScaleType:
            {
                const bool position = entries[e].m_Type == kPositionType;
                // A slot that no clip wrote is left as it is and does not receive the default.
                if (!(position ? m.outputMask->m_PositionValues[i] : m.outputMask->m_ScaleValues[i]))
                    break;
                const float weight = position ? m.weights->m_PositionValues[i] : m.weights->m_ScaleValues[i];
                float* dst = position ? &m.output->m_PositionValues[i].x : &m.output->m_ScaleValues[i].x;
                const float* def = position ? &m.defaults->m_PositionValues[i].x : &m.defaults->m_ScaleValues[i].x;
                // Fills up to a total weight of 1. With 0.7 summed and a default of 0.5, this adds
                // 0.3 * 0.5 = 0.15. A sum of 1 or more is not scaled back.
                if (weight < 1)
                    for (int lane = 0; lane < 4; ++lane)
                        dst[lane] += (1 - weight) * def[lane];
                break;
            }
            case kQuaternionType:
            {
                if (!m.outputMask->m_QuaternionValues[i])
                    break;
                float* dst = &m.output->m_QuaternionValues[i].x;
                const float* def = &m.defaults->m_QuaternionValues[i].x;
                const float weight = m.weights->m_QuaternionValues[i];
                if (weight < 1)
                {
                    float dot = 0;
                    for (int lane = 0; lane < 4; ++lane)
                        dot += def[lane] * dst[lane];
                    // The default is turned towards the blended sum, for the same reason as the
                    // clips were.
                    const float sign = dot < 0 ? -1.0f : 1.0f;
                    for (int lane = 0; lane < 4; ++lane)
                        dst[lane] += (1 - weight) * sign * def[lane];
                }
                // A weighted sum of unit quaternions is in general shorter than 1, so the result
                // is normalised even when no default was added.
                float length = 0;
                for (int lane = 0; lane < 4; ++lane)
                    length += dst[lane] * dst[lane];
                if (length > 0)
                {
                    const float scale = 1.0f / std::sqrt(length);
                    for (int lane = 0; lane < 4; ++lane)
                        dst[lane] *= scale;
                }
                else
                {
                    // A zero sum has no direction and cannot be divided by its length, so the slot
                    // becomes the identity rotation.
                    dst[0] = dst[1] = dst[2] = 0;
                    dst[3] = 1;
                }
                break;
            }
            case kFloatType:
                if (m.outputMask->m_FloatValues[i] && m.weights->m_FloatValues[i] < 1)
                    m.output->m_FloatValues[i] += (1 - m.weights->m_FloatValues[i]) * m.defaults->m_FloatValues[i];
                break;
            // Integers end up here: a chosen value is not mixed with its default.
            default: break;
        }
    }
}

// The two blends agree, or the comparison means nothing.
bool BlendsAgree()
{
    // Two separate mixers with the same fill, so neither blend can see what the other wrote.
    Mixer a, b;
    BlendWithValueArrayOps(a);
    BlendSlotBySlot(b);
    // The differences of the four lanes are added up before the test, so the limit holds for the
    // whole vector and not for each lane.
    auto close = [](const float4& x, const float4& y) {
        return std::fabs(x.x - y.x) + std::fabs(x.y - y.y) + std::fabs(x.z - y.z) + std::fabs(x.w - y.w) < 1e-4f;
    };
    for (uint32_t i = 0; i < a.output->m_PositionCount; ++i)
        if (!close(a.output->m_PositionValues[i], b.output->m_PositionValues[i]))
            return false;
    for (uint32_t i = 0; i < a.output->m_QuaternionCount; ++i)
        if (!close(a.output->m_QuaternionValues[i], b.output->m_QuaternionValues[i]))
            return false;
    for (uint32_t i = 0; i < a.output->m_FloatCount; ++i)
        if (std::fabs(a.output->m_FloatValues[i] - b.output->m_FloatValues[i]) > 1e-3f)
            return false;
    // Compared exactly, as integers are picked from a clip and never summed.
    for (uint32_t i = 0; i < a.output->m_IntCount; ++i)
        if (a.output->m_IntValues[i] != b.output->m_IntValues[i])
            return false;
    return true;
}

void Run(benchmark::State& state, void (*blend)(Mixer&))
{
    // Checked on every run before the timed loop begins, and on mixers of its own, so it neither
    // costs measured time nor touches the one that is timed.
    if (!BlendsAgree())
    {
        state.SkipWithError("the two blends disagree");
        return;
    }
    Mixer mixer;
    for (auto _ : state)
    {
        blend(mixer);
        // The blend's results are not read afterwards. Exposing the output pointer and then
        // clobbering memory makes the compiler carry out the stores in every iteration.
        benchmark::DoNotOptimize(mixer.output->m_FloatValues.Get());
        benchmark::ClobberMemory();
    }
    // 200 values from 4 clips make 800 items per iteration.
    state.SetItemsProcessed(int64_t(state.iterations()) * mixer.constant.m_Count * kClipCount);
}

void Animation_ValueArrayBlend_Kestu(benchmark::State& state) { Run(state, BlendWithValueArrayOps); }
void Animation_ValueArrayBlend_Naive(benchmark::State& state) { Run(state, BlendSlotBySlot); }
} // namespace

BENCHMARK(Animation_ValueArrayBlend_Kestu)->Name("Animation/ValueArrayBlend/kestu");
BENCHMARK(Animation_ValueArrayBlend_Naive)->Name("Animation/ValueArrayBlend/naive");
