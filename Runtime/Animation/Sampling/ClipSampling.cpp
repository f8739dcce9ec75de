/*
 * Fills a buffer with one value per curve by running three samplers in turn, each writing where
 * the one before it stopped. Streamed curves come from a cache of cubics that SeekStreamedClip
 * advances through the key stream, dense curves from interpolated frames, constant ones from a
 * plain copy. The cache makes the state depend on earlier calls: moving forward continues from the
 * stored position, while moving backward starts the stream again. Counts are limited to the room
 * left in the buffer, and whatever remains is zeroed.
 */
#include "Runtime/Animation/Sampling/ClipSampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Sampling/ClipLoopTime.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace gaitrix
{
namespace
{
// Lies before every finite time, so the first seek neither matches the cached time nor counts as
// going backward.
constexpr float kNeverSampled = -std::numeric_limits<float>::infinity();
constexpr uint32_t kFrameHeaderWords = 2; // time, key count
constexpr uint32_t kKeyWords = 5;         // curve index, a, b, c, d

// Copies the bits unchanged; a cast would convert the integer's value instead.
float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

void ResetCache(StreamedClipCache& cache)
{
    // Time and position must be reset together, since the position says which frames up to that
    // time have been read.
    cache.time = kNeverSampled;
    cache.position = 0;
}

// Four curves at once while four remain; the lanes compute exactly what the
// scalar tail does.
void EvaluateStreamedCurves(const StreamedCurveKey* keys, uint32_t count, float time, float* out)
{
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        // Keys are stored one after another, so each vector gathers the same field from four of
        // them.
        const StreamedCurveKey* k = keys + i;
        const simd::Float4 x = simd::Sub(simd::Splat(time), simd::Set(k[0].keyTime, k[1].keyTime, k[2].keyTime, k[3].keyTime));
        const simd::Float4 a = simd::Set(k[0].a, k[1].a, k[2].a, k[3].a);
        const simd::Float4 b = simd::Set(k[0].b, k[1].b, k[2].b, k[3].b);
        const simd::Float4 c = simd::Set(k[0].c, k[1].c, k[2].c, k[3].c);
        const simd::Float4 d = simd::Set(k[0].d, k[1].d, k[2].d, k[3].d);
        const simd::Float4 value = simd::Add(simd::Mul(simd::Add(simd::Mul(simd::Add(simd::Mul(a, x), b), x), c), x), d);
        simd::Store(out + i, value);
    }
    for (; i < count; ++i)
    {
        const StreamedCurveKey& k = keys[i];
        const float x = time - k.keyTime;
        // x counts from the key's own time. With a, b, c, d = 1, 2, 3, 4 and x = 2 the steps are
        // 4, 11 and 26.
        out[i] = ((k.a * x + k.b) * x + k.c) * x + k.d;
    }
}

// A frame index from its float form, limited to 0..last (NaN gives 0).
int32_t LimitFrame(float index, int32_t last)
{
    // Written as a negated test so that NaN, which fails every comparison, also lands here.
    // Limiting comes before the cast because converting a float outside the integer's range is
    // undefined.
    if (!(index > 0.0f))
        return 0;
    if (index >= float(last))
        return last;
    return int32_t(index);
}

void EvaluateDenseClip(const DenseClip& dense, float time, float* out, uint32_t count)
{
    const float* samples = dense.m_SampleArray.Get();
    // Multiplied in 64 bits, as frames times curves can exceed 32. Data too short for its declared
    // size reads as zeros and is not sampled in part.
    const uint64_t needed = uint64_t(std::max(dense.m_FrameCount, 0)) * dense.m_CurveCount;
    if (dense.m_FrameCount <= 0 || samples == nullptr || dense.m_SampleArraySize < needed)
    {
        std::fill(out, out + count, 0.0f);
        return;
    }
    // At 30 frames a second, 0.05 s after the beginning gives u = 1.5: halfway between frames 1
    // and 2. Past the end both indices are the last frame, so the fraction has no effect.
    const float u = (time - dense.m_BeginTime) * dense.m_SampleRate;
    const float whole = std::trunc(u);
    // An infinite time lies on the last or first frame: inf - inf would be NaN.
    const float fraction = std::isfinite(u) ? u - whole : 0.0f; // same sign as u
    const int32_t last = dense.m_FrameCount - 1;
    const int32_t first = LimitFrame(whole, last);
    const int32_t second = LimitFrame(whole + 1.0f, last);
    const float* a = samples + size_t(first) * dense.m_CurveCount;
    const float* b = samples + size_t(second) * dense.m_CurveCount;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = a[i] + fraction * (b[i] - a[i]);
}
} // namespace

ClipSamplingState* CreateClipSamplingState(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipSamplingState* state = allocator.Construct<ClipSamplingState>();
    if (state == nullptr)
        return nullptr;
    // Summed in 64 bits so the comparison cannot wrap. Of 10 curves with 6 streamed and 3 dense, 1
    // is constant.
    const uint64_t sampled = uint64_t(clip.m_StreamedClip.curveCount) + clip.m_DenseClip.m_CurveCount;
    state->constantCurveCount = totalCurveCount > sampled ? uint32_t(totalCurveCount - sampled) : 0;
    state->cache.keyCount = clip.m_StreamedClip.curveCount;
    state->cache.keys = allocator.ConstructArray<StreamedCurveKey>(state->cache.keyCount);
    ResetCache(state->cache);
    return state;
}

ClipSamplingState* CloneClipSamplingState(const ClipSamplingState& source, memory::Allocator& allocator)
{
    ClipSamplingState* state = allocator.Construct<ClipSamplingState>();
    if (state == nullptr)
        return nullptr;
    state->constantCurveCount = source.constantCurveCount;
    state->cache.keyCount = source.cache.keyCount;
    state->cache.keys = allocator.ConstructArray<StreamedCurveKey>(state->cache.keyCount);
    // The keys are not copied, so the clone must start before the first frame and fill its own
    // cache on its first seek.
    ResetCache(state->cache);
    return state;
}

void DestroyClipSamplingState(ClipSamplingState* state, memory::Allocator& allocator)
{
    if (state == nullptr)
        return;
    // The keys go first, because their pointer lives in the state.
    allocator.Free(state->cache.keys);
    allocator.Free(state);
}

ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, memory::Allocator& allocator)
{
    ClipSampleBuffer* buffer = allocator.Construct<ClipSampleBuffer>();
    if (buffer == nullptr)
        return nullptr;
    buffer->valueCount = ClipCurveCount(clip);
    buffer->values = allocator.ConstructArray<float>(buffer->valueCount); // zeroed
    return buffer;
}

void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, memory::Allocator& allocator)
{
    if (buffer == nullptr)
        return;
    allocator.Free(buffer->values);
    allocator.Free(buffer);
}

uint32_t SeekStreamedClip(const Clip& clip, float time, StreamedClipCache& cache)
{
    if (time == cache.time)
        return 0;
    // The cache holds just the latest cubic of a curve, so earlier ones can be recovered only by
    // reading from the beginning.
    if (cache.time > time)
        ResetCache(cache);
    const uint32_t* words = clip.m_StreamedClip.data.Get();
    const uint32_t wordCount = words != nullptr ? clip.m_StreamedClip.dataSize : 0;
    // The position is in bytes and the stream in 32-bit words. The loop tests word against
    // wordCount before subtracting, which keeps the unsigned difference from wrapping.
    uint32_t word = cache.position / 4;
    uint32_t frames = 0;
    // The stream ends at its last word even when the final frame that lies
    // past every sampled time is missing.
    while (word <= wordCount && wordCount - word >= kFrameHeaderWords)
    {
        const float frameTime = WordAsFloat(words[word]);
        // The negated test also stops on a frame time of NaN.
        if (!(frameTime <= time))
            break;
        const int32_t keyCount = int32_t(words[word + 1]);
        // Dividing the remaining words avoids the overflow a multiplied key count could cause.
        // With 12 words left, (12 - 2) / 5 allows 2 keys.
        if (keyCount < 0 || uint32_t(keyCount) > (wordCount - word - kFrameHeaderWords) / kKeyWords)
            break;
        const uint32_t* key = words + word + kFrameHeaderWords;
        for (int32_t k = 0; k < keyCount; ++k, key += kKeyWords)
        {
            const int32_t curve = int32_t(key[0]);
            // Skips a key for a curve the cache has no slot for; the loop header still advances to
            // the next key.
            if (curve < 0 || uint32_t(curve) >= cache.keyCount)
                continue;
            StreamedCurveKey& entry = cache.keys[curve];
            entry.keyTime = frameTime;
            entry.a = WordAsFloat(key[1]);
            entry.b = WordAsFloat(key[2]);
            entry.c = WordAsFloat(key[3]);
            entry.d = WordAsFloat(key[4]);
        }
        // A frame with 2 keys takes 2 + 2 * 5 = 12 words, or 48 bytes in the stored position.
        word += kFrameHeaderWords + uint32_t(keyCount) * kKeyWords;
        ++frames;
    }
    cache.time = time;
    cache.position = word * 4;
    return frames;
}

void EvaluateClip(const Clip& clip, float time, ClipSamplingState& state, ClipSampleBuffer& buffer)
{
    float* out = buffer.values;
    // A null buffer counts as no room, which brings each count below to 0.
    uint32_t room = out != nullptr ? buffer.valueCount : 0;

    // Limited by the cache as well, since the state may have been made with a different number of
    // keys than the clip declares.
    const uint32_t streamed = std::min(clip.m_StreamedClip.curveCount, state.cache.keyCount);
    if (clip.m_StreamedClip.curveCount != 0)
    {
        SeekStreamedClip(clip, time, state.cache);
        const uint32_t count = std::min(streamed, room);
        EvaluateStreamedCurves(state.cache.keys, count, time, out);
        out += count;
        room -= count;
    }
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (dense != 0)
    {
        const uint32_t count = std::min(dense, room);
        EvaluateDenseClip(clip.m_DenseClip, time, out, count);
        out += count;
        room -= count;
    }
    if (state.constantCurveCount != 0)
    {
        const float* constants = clip.m_ConstantClip.data.Get();
        const uint32_t available = constants != nullptr ? clip.m_ConstantClip.dataSize : 0;
        // The smallest of what the state expects, what the clip holds and what still fits; the
        // final fill covers a shortfall.
        const uint32_t count = std::min({state.constantCurveCount, available, room});
        std::copy(constants, constants + count, out);
        out += count;
        room -= count;
    }
    std::fill(out, out + room, 0.0f);
}

float ClipPosePhase(const ClipMuscleConstant& constant, float normalizedTime, float speed, float cycleOffset)
{
    // The time's own sign is used here, whereas root motion passes the current time's sign for its
    // previous sample too.
    return GetClipLoopTime(constant, normalizedTime, normalizedTime < 0.0f, cycleOffset, speed).phase;
}
} // namespace gaitrix
