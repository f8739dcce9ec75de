/*
 * Samples hand-built clips and checks the values, the stream position and the number of frames
 * read. ClipSampleBuilder supplies the clip, the sampling state remembers how far the stream has
 * been read, and EvaluateClip writes one value per curve into the buffer. Since the state carries
 * over between samples, the order of times within a case matters: going forward reads on, and
 * going back starts the stream again. The fixture frees the state and buffer after each case and
 * then expects no live allocation. The closing cases need neither and test the phase, index and
 * curve count queries on a ClipMuscleConstant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/Sampling/ClipSampling.h"
#include "Tests/Runtime/Animation/Sampling/ClipSampleBuilder.h"
#include "Tests/Support/Animation/CountingAllocator.h"

using namespace gaitrix;

namespace
{
// A clip's state and buffer, freed after the case.
class ClipSamplingTest : public ::testing::Test
{
protected:
    // Call it once per case, after Build: a second call would overwrite the pointers, and TearDown
    // would free only the later pair.
    void Prepare(const Clip& clip)
    {
        state = CreateClipSamplingState(clip, ClipCurveCount(clip), allocator);
        buffer = CreateClipSampleBuffer(clip, allocator);
    }
    // Returns a copy, so a result stays comparable after the next sample overwrites the buffer.
    // The cache in `state` is kept from call to call.
    std::vector<float> Sample(const Clip& clip, float time)
    {
        EvaluateClip(clip, time, *state, *buffer);
        return std::vector<float>(buffer->values, buffer->values + buffer->valueCount);
    }
    void TearDown() override
    {
        DestroyClipSamplingState(state, allocator);
        DestroyClipSampleBuffer(buffer, allocator);
        // A case that creates further states or buffers must destroy them itself, or this count
        // fails.
        EXPECT_EQ(allocator.LiveCount(), 0u);
    }

    CountingAllocator allocator;
    ClipSamplingState* state = nullptr;
    ClipSampleBuffer* buffer = nullptr;
};

// Evaluates in the time since the key, not in clip time; key.curve plays no part. For {4, 1, 1, 1,
// 1} keyed at 0.5 and sampled at 0.75, x is 0.25 and the result 1.328125.
float Cubic(const StreamedTestKey& key, float keyTime, float t)
{
    const float x = t - keyTime;
    return ((key.a * x + key.b) * x + key.c) * x + key.d;
}

// Five curves (one group of four lanes and a scalar tail), re-keyed at 0,
// 0.5 and 1 with different curves in each frame.
void PutFiveCurveStream(ClipSampleBuilder& builder)
{
    // Curves 0-3 fill the group of four and curve 4 is the tail. A frame lists only the curves
    // that change, so curve 3, keyed just once, follows its first cubic throughout.
    builder.StreamedCurves(5)
        .Frame(0.0f, {{0, 1, 2, 3, 4}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 5}, {3, -1, 0, 2, 1}, {4, 0.5f, 0.25f, 0, -2}})
        .Frame(0.5f, {{0, 0, 0, 0, 10}, {4, 1, 1, 1, 1}})
        .Frame(1.0f, {{1, 0, 2, 0, -1}, {2, 3, 0, 0, 0}})
        .EndFrame();
}

TEST_F(ClipSamplingTest, StreamedCurvesFollowTheCubicOfTheLastKeyReached)
{
    ClipSampleBuilder builder;
    PutFiveCurveStream(builder);
    const Clip& clip = builder.Build();
    Prepare(clip);

    // At 0.75 the frames at 0 and 0.5 are in force and the one at 1 is not: curves 0 and 4 use
    // their second key, and curves 1, 2 and 3 still use their first.
    const std::vector<float> values = Sample(clip, 0.75f);
    ASSERT_EQ(values.size(), 5u);
    EXPECT_FLOAT_EQ(values[0], 10.0f);
    EXPECT_FLOAT_EQ(values[1], Cubic({1, 0, 0, 1, 0}, 0.0f, 0.75f));
    EXPECT_FLOAT_EQ(values[2], 5.0f);
    EXPECT_FLOAT_EQ(values[3], Cubic({3, -1, 0, 2, 1}, 0.0f, 0.75f));
    EXPECT_FLOAT_EQ(values[4], Cubic({4, 1, 1, 1, 1}, 0.5f, 0.75f)); // the scalar tail
}

TEST_F(ClipSamplingTest, TheSameTimeTwiceReadsNoFrameTheSecondTime)
{
    ClipSampleBuilder builder;
    PutFiveCurveStream(builder);
    const Clip& clip = builder.Build();
    Prepare(clip);

    // A frame whose time equals the sampled time counts as reached, so the frames at 0 and 0.5 are
    // both read.
    EXPECT_EQ(SeekStreamedClip(clip, 0.5f, state->cache), 2u);
    const uint32_t position = state->cache.position;
    // The position counts bytes: 8 for a frame's time and key count and 20 per key, so 108 + 48 =
    // 156.
    EXPECT_EQ(position, uint32_t(8 + 20 * 5 + 8 + 20 * 2));
    // A frame read again would bring the changed constant term in.
    const std::vector<float> first = Sample(clip, 0.5f);
    // The first frame takes 2 + 5 * 5 = 27 words and the second's header two more, so its first
    // key has the curve index at word 29 and a, b, c, d at 30-33. The clip points at these same
    // words, so the write is visible without another Build.
    builder.StreamWords()[2 + 5 * 5 + 2 + 4] = 0x42C80000u; // curve 0's d in the second frame: 100
    EXPECT_EQ(SeekStreamedClip(clip, 0.5f, state->cache), 0u);
    EXPECT_EQ(Sample(clip, 0.5f), first);
    EXPECT_EQ(state->cache.position, position);
}

TEST_F(ClipSamplingTest, SamplingBackwardRestartsTheStream)
{
    ClipSampleBuilder builder;
    PutFiveCurveStream(builder);
    const Clip& clip = builder.Build();
    Prepare(clip);
    const std::vector<float> direct = Sample(clip, 0.5f);

    // A second state is taken past the target first, so its result can be compared with the one
    // reached by going forward only.
    ClipSamplingState* other = CreateClipSamplingState(clip, ClipCurveCount(clip), allocator);
    ClipSampleBuffer* otherBuffer = CreateClipSampleBuffer(clip, allocator);
    EvaluateClip(clip, 1.0f, *other, *otherBuffer);
    // At time 1 three frames had been read. Cubics replaced by the third frame can be recovered
    // only by reading from the beginning, which takes the frames at 0 and 0.5 again.
    EXPECT_EQ(SeekStreamedClip(clip, 0.5f, other->cache), 2u); // from the first frame again
    EvaluateClip(clip, 0.5f, *other, *otherBuffer);
    EXPECT_EQ(std::vector<float>(otherBuffer->values, otherBuffer->values + 5), direct);
    DestroyClipSamplingState(other, allocator);
    DestroyClipSampleBuffer(otherBuffer, allocator);
}

TEST_F(ClipSamplingTest, DenseCurvesInterpolateBetweenFramesAndHoldThePastEnd)
{
    // Ten frames of two curves: frame i holds (i, 10 i + 1).
    std::vector<float> samples;
    for (int i = 0; i < 10; ++i)
    {
        samples.push_back(float(i));
        samples.push_back(10.0f * i + 1.0f);
    }
    ClipSampleBuilder builder;
    const Clip& clip = builder.Dense(2, 10.0f, 0.5f, samples).Build();
    Prepare(clip);

    struct Case
    {
        float time, first, second;
    };
    // The frame position is (time - 0.5) * 10, so 0.75 gives 2.5 and the values 2.5 and 26. Time
    // 0.45 gives -0.5, which extends the first interval backward to -0.5 and -4, whereas -1 gives
    // -15 and holds the first frame.
    const Case cases[] = {
        {0.5f, 0.0f, 1.0f},                              // the first frame
        {0.75f, 2.5f, 26.0f},                            // halfway between frames 2 and 3
        {0.5f + 0.9f, 9.0f, 91.0f},                      // the last frame
        {5.0f, 9.0f, 91.0f},                             // past the end: the last frame
        {0.45f, 0.0f - 0.5f * 1.0f, 1.0f - 0.5f * 10.0f}, // half a frame before: a - 0.5 (b - a)
        {-1.0f, 0.0f, 1.0f},                             // earlier still: both frames are the first
    };
    for (const Case& c : cases)
    {
        const std::vector<float> values = Sample(clip, c.time);
        EXPECT_NEAR(values[0], c.first, 1e-4f) << "at " << c.time;
        EXPECT_NEAR(values[1], c.second, 1e-4f) << "at " << c.time;
    }
}

TEST_F(ClipSamplingTest, DenseCurvesAtNonFiniteOrHugeTimesHoldTheirFirstOrLastFrame)
{
    ClipSampleBuilder builder;
    const Clip& clip = builder.Dense(2, 10.0f, 0.5f, {0.0f, 1.0f, 5.0f, 6.0f, 9.0f, 91.0f}).Constants({-3.0f}).Build();
    Prepare(clip);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float time;
        std::vector<float> values;
    };
    // The huge times are finite, but multiplied by the rate of 10 they leave the float range. A
    // NaN time must give the first frame; since NaN never equals itself, a NaN leaking into the
    // values would fail the exact comparison. The constant curve behind the dense ones must stay
    // -3 throughout.
    const Case cases[] = {
        {"+inf", inf, {9.0f, 91.0f, -3.0f}},
        {"-inf", -inf, {0.0f, 1.0f, -3.0f}},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), {0.0f, 1.0f, -3.0f}},
        {"huge", 3e38f, {9.0f, 91.0f, -3.0f}},
        {"hugely negative", -3e38f, {0.0f, 1.0f, -3.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sample(clip, c.time), c.values) << c.name;
}

TEST_F(ClipSamplingTest, CurvesComeStreamedThenDenseThenConstant)
{
    ClipSampleBuilder builder;
    builder.StreamedCurves(1).Frame(0.0f, {{0, 0, 0, 1, 0}}).EndFrame();
    builder.Dense(1, 1.0f, 0.0f, {4.0f, 8.0f}).Constants({-3.0f, 7.5f});
    const Clip& clip = builder.Build();
    Prepare(clip);
    ASSERT_EQ(buffer->valueCount, 4u);
    EXPECT_EQ(state->constantCurveCount, 2u);
    // One value from each encoding's rule: the cubic x at 0.25, then 4 + 0.25 * (8 - 4) = 5 from
    // the dense frames, then the two constants.
    EXPECT_EQ(Sample(clip, 0.25f), (std::vector<float>{0.25f, 5.0f, -3.0f, 7.5f}));
}

TEST_F(ClipSamplingTest, OnlyConstantCurvesCopyUnchangedAtAnyTime)
{
    ClipSampleBuilder builder;
    const Clip& clip = builder.Constants({1.5f, -2.0f, 0.0f}).Build();
    Prepare(clip);
    // With no stream and no dense frames the time has nothing to act on, so even infinity gives
    // the same values.
    for (float time : {-10.0f, 0.0f, 3.25f, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(Sample(clip, time), (std::vector<float>{1.5f, -2.0f, 0.0f}));
}

// Streams written by something else: the reader ends at the last word and
// ignores keys for curves the clip does not have.
TEST_F(ClipSamplingTest, TheStreamReaderStaysInsideTheWordsAndTheCurves)
{
    ClipSampleBuilder builder;
    // Keys for curves 7 and -1 come before a valid key for curve 1, so the reader must step over
    // them by their full size to find the 3.
    builder.StreamedCurves(2).Frame(0.0f, {{0, 0, 0, 0, 1}, {1, 0, 0, 0, 2}}).Frame(0.25f, {{7, 0, 0, 0, 9}, {-1, 0, 0, 0, 9}, {1, 0, 0, 0, 3}});
    const Clip& noSentinel = builder.Build();
    Prepare(noSentinel);
    EXPECT_EQ(SeekStreamedClip(noSentinel, 100.0f, state->cache), 2u);
    // The two frames take 12 and 17 words, so reading stops at byte 116, just past the last word.
    EXPECT_EQ(state->cache.position, builder.StreamWords().size() * 4);
    EXPECT_EQ(Sample(noSentinel, 100.0f), (std::vector<float>{1.0f, 3.0f}));

    // A frame announcing more keys than remain, and a lone time word.
    ClipSampleBuilder truncated;
    // After one whole frame come a time, a count of 3 and a single further word, where three keys
    // would need 15. The cut frame is not applied at all: one frame is counted and curve 0 keeps
    // the 4 from the first.
    truncated.StreamedCurves(1).Frame(0.0f, {{0, 0, 0, 0, 4}}).RawWord(0).RawWord(3).RawWord(0);
    const Clip& cut = truncated.Build();
    ClipSamplingState* cutState = CreateClipSamplingState(cut, 1, allocator);
    EXPECT_EQ(SeekStreamedClip(cut, 1.0f, cutState->cache), 1u);
    EXPECT_EQ(cutState->cache.keys[0].d, 4.0f);
    ClipSampleBuilder lone;
    lone.StreamedCurves(1).RawWord(0);
    const Clip& loneClip = lone.Build();
    ClipSamplingState* loneState = CreateClipSamplingState(loneClip, 1, allocator);
    // A time without a key count is no frame, so nothing is consumed and the position stays at 0.
    EXPECT_EQ(SeekStreamedClip(loneClip, 1.0f, loneState->cache), 0u);
    EXPECT_EQ(loneState->cache.position, 0u);
    DestroyClipSamplingState(cutState, allocator);
    DestroyClipSamplingState(loneState, allocator);
}

TEST_F(ClipSamplingTest, CreatedAndClonedStatesStartWithAnEmptyCache)
{
    ClipSampleBuilder builder;
    PutFiveCurveStream(builder);
    builder.Dense(2, 30.0f, 0.0f, {0, 0}).Constants({1.0f});
    const Clip& clip = builder.Build();
    Prepare(clip);
    EXPECT_EQ(state->cache.keyCount, 5u);
    EXPECT_EQ(state->constantCurveCount, 1u);
    EXPECT_EQ(state->cache.position, 0u);
    // Minus infinity lies before any finite time, so the first seek cannot be taken for a repeat
    // of an earlier one.
    EXPECT_EQ(state->cache.time, -std::numeric_limits<float>::infinity());
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(state->cache.keys[i].d, 0.0f);
    EXPECT_EQ(buffer->valueCount, 8u);
    for (uint32_t i = 0; i < buffer->valueCount; ++i)
        EXPECT_EQ(buffer->values[i], 0.0f);

    // Advances the source's cache first, so that the clone's position of 0 shows a fresh start and
    // not a copy of an untouched cache.
    Sample(clip, 0.6f);
    ClipSamplingState* clone = CloneClipSamplingState(*state, allocator);
    EXPECT_EQ(clone->constantCurveCount, 1u);
    EXPECT_EQ(clone->cache.keyCount, 5u);
    // The clone has its own key array, so sampling or destroying one state does not touch the
    // other's keys.
    EXPECT_NE(clone->cache.keys, state->cache.keys);
    EXPECT_EQ(clone->cache.position, 0u);
    EXPECT_EQ(clone->cache.time, -std::numeric_limits<float>::infinity());
    DestroyClipSamplingState(clone, allocator);

    // More sampled curves than the total leaves no constant curves.
    ClipSamplingState* small = CreateClipSamplingState(clip, 3, allocator);
    EXPECT_EQ(small->constantCurveCount, 0u);
    DestroyClipSamplingState(small, allocator);
}

TEST(ClipPosePhase, LoopsWrapAndOthersClamp)
{
    struct Case
    {
        bool loop;
        float clipCycleOffset, time, speed, inputCycleOffset, phase;
    };
    // A loop adds both offsets and keeps the fraction: 0.5 + 0.25 + 0.125 = 0.875, and -0.25
    // becomes 0.75. A reversed speed then mirrors the phase, 1 - 0.25 = 0.75. Without looping the
    // time is clamped to 0-1 before any reversal.
    const Case cases[] = {
        {true, 0.0f, -0.25f, 1.0f, 0.0f, 0.75f},
        {true, 0.0f, 1.25f, 1.0f, 0.0f, 0.25f},
        {true, 0.25f, 0.5f, 1.0f, 0.125f, 0.875f},
        {true, 0.0f, 0.25f, -1.0f, 0.0f, 0.75f},
        {true, 0.0f, 0.25f, -0.0f, 0.0f, 0.75f}, // the sign bit of -0 reverses too
        {false, 0.0f, 1.5f, 1.0f, 0.0f, 1.0f},
        {false, 0.0f, -0.5f, 1.0f, 0.0f, 0.0f},
        {false, 0.5f, 0.25f, -1.0f, 0.5f, 0.75f}, // offsets only shift loops
    };
    for (const Case& c : cases)
    {
        ClipMuscleConstant constant;
        constant.m_LoopTime = c.loop;
        constant.m_CycleOffset = c.clipCycleOffset;
        EXPECT_FLOAT_EQ(ClipPosePhase(constant, c.time, c.speed, c.inputCycleOffset), c.phase)
            << "loop " << c.loop << " time " << c.time << " speed " << c.speed;
    }
}

TEST(ClipMuscleConstantQueries, EachRangeOfTheIndexArrayAnswersItsOwnQuery)
{
    struct Case
    {
        int entry;
        bool motion, root, human;
    };
    const Case cases[] = {
        {-1, false, false, false}, {0, true, false, false}, {6, true, false, false},   {7, false, true, false},
        {13, false, true, false},  {14, false, false, true}, {160, false, false, true},
    };
    for (const Case& c : cases)
    {
        ClipMuscleConstant constant;
        // Binds the entry to curve 0, which is a valid curve, so a query that tested for a
        // non-zero index would miss it. Entry -1 leaves the array as constructed, where no query
        // may answer yes.
        if (c.entry >= 0)
            constant.m_IndexArray[c.entry] = 0;
        EXPECT_EQ(ClipHasMotionCurves(constant), c.motion) << c.entry;
        EXPECT_EQ(ClipHasRootCurves(constant), c.root) << c.entry;
        EXPECT_EQ(ClipHasHumanCurves(constant), c.human) << c.entry;
    }
}

TEST(ClipMuscleConstantQueries, TheCurveCountAddsTheThreeEncodings)
{
    ClipSampleBuilder builder;
    builder.StreamedCurves(3).EndFrame().Dense(2, 1.0f, 0.0f, {0, 0}).Constants({1, 2, 3, 4});
    ClipMuscleConstant constant;
    EXPECT_EQ(ClipCurveCount(constant), 0u);
    // The constant only points at the builder's clip, so the builder must outlive it. The total is
    // 3 + 2 + 4 = 9; the streamed part comes from the declared count, as the stream itself holds
    // no keys.
    constant.m_Clip = &builder.Build();
    EXPECT_EQ(ClipCurveCount(constant), 9u);
}
} // namespace
