/*
 * Checks the audio-clock part of the director's frame time against a fake mixer whose clock the
 * tests move by hand. Frame first puts the mixer where the graph clock stood after the previous
 * sample, shifted by a chosen offset, and then samples a new frame, so each test controls the gap
 * between the two clocks. The last test stands apart: it makes and destroys the manager itself to
 * watch the player loop slots.
 */
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Director/DirectorClock.h"
#include "Tests/Runtime/Director/DirectorTestSupport.h"

namespace
{
class DirectorClockTest : public DirectorTest
{
protected:
    DirectorClockTest()
    {
        m_Audio.clock = 4096;
        SetIAudio(&m_Audio);
    }

    // One frame whose mixer has played what the graph clock scheduled up to
    // the frame before, plus an offset of aheadBy samples.
    const DirectorTimeRecord& Frame(float delta, int64_t aheadBy = 0)
    {
        // Read before sampling, so this is still the previous frame's clock. It is 0 before the
        // first sample; the mixer then keeps the clock the test gave it and aheadBy has no effect.
        const uint64_t scheduled = Manager().GetFrameTime().dspGraphClock;
        if (scheduled != 0)
            m_Audio.clock = scheduled + aheadBy;
        Manager().SampleFrameTime(1.0f, delta, delta);
        return Manager().GetFrameTime();
    }

    FakeAudio m_Audio;
};

TEST_F(DirectorClockTest, SixtyFramesASecondAt48kHzAdvanceTheGraphClock800SamplesAFrame)
{
    const DirectorTimeRecord& first = Frame(1.0f / 60.0f);
    EXPECT_EQ(first.dspGraphClock, 4096u); // the first sample starts at the mixer's clock
    EXPECT_EQ(first.sampleRate, 48000u);
    EXPECT_EQ(first.dspBufferSize, 1024u);
    for (int frame = 1; frame <= 120; ++frame)
    {
        const DirectorTimeRecord& r = Frame(1.0f / 60.0f);
        // 48000 / 60 is 800 samples a frame, so frame 3 stands at 4096 + 2400 = 6496.
        ASSERT_EQ(r.dspGraphClock, 4096u + 800u * frame) << frame;
        EXPECT_NEAR(r.dspDeltaTime, 1.0f / 60.0f, 1e-6f);
        EXPECT_LT(r.dspGraphClockFraction, 1.0);
    }
}

TEST_F(DirectorClockTest, FramesOf1Over144SecondAdvanceExactly1000SamplesEveryThreeFrames)
{
    // The first frame only sets the starting clock of 4096. After it each frame is worth 48000 /
    // 144 = 333.33 samples, and the thirds kept in the fraction must add up to a whole sample
    // every third frame.
    Frame(1.0f / 144.0f);
    for (int triple = 1; triple <= 40; ++triple)
    {
        for (int i = 0; i < 3; ++i)
            Frame(1.0f / 144.0f);
        const DirectorTimeRecord& r = Manager().GetFrameTime();
        ASSERT_EQ(r.dspGraphClock, 4096u + 1000u * triple) << triple;
        ASSERT_EQ(r.dspExpectedClock, 4096u + 1000u * triple) << triple;
        EXPECT_LT(r.dspGraphClockFraction, 1.0);
        EXPECT_LT(r.dspExpectedClockFraction, 1.0);
    }
}

TEST_F(DirectorClockTest, TheFractionCarriesASampleWhenItReachesOne)
{
    uint64_t clock = 10;
    double fraction = 0.5;
    AddClockSamples(clock, fraction, 2.5);
    // 0.5 + 2.5 gives 3 whole samples and nothing left over. The inputs are exact in binary, so
    // the fraction can be compared without a tolerance.
    EXPECT_EQ(clock, 13u);
    EXPECT_EQ(fraction, 0.0);
    AddClockSamples(clock, fraction, 0.75);
    EXPECT_EQ(clock, 13u);
    EXPECT_EQ(fraction, 0.75);
}

TEST_F(DirectorClockTest, AMixerClockThatJumpsMoreThanTwoBlocksResetsTheExpectedClock)
{
    struct Case
    {
        int64_t jump;
        bool reset; // the expected clock leads the mixer by one frame (800) before the jump
    };
    // Two blocks are 2048 samples, and the distance tested is the jump less the 800 of lead. 2848
    // gives 2048, which is still allowed, and 2849 gives 2049, which resets; on the other side
    // -1248 gives -2048 and -1249 gives -2049.
    for (const Case& c : {Case{2848, false}, Case{2849, true}, Case{-1248, false}, Case{-1249, true}})
    {
        // A new manager has a graph clock of 0, so the first Frame of each case starts from the
        // 4096 set below.
        DestroyDirectorManager();
        CreateDirectorManager();
        m_Audio.clock = 4096;
        Frame(1.0f / 60.0f);
        Frame(1.0f / 60.0f);
        const uint64_t expectedBefore = Manager().GetFrameTime().dspExpectedClock;
        const DirectorTimeRecord& r = Frame(1.0f / 60.0f, c.jump);
        if (c.reset)
        {
            EXPECT_EQ(r.dspExpectedClock, m_Audio.clock) << c.jump;
            EXPECT_EQ(r.dspExpectedClockFraction, 0.0) << c.jump;
        }
        else
            EXPECT_EQ(r.dspExpectedClock, expectedBefore + 800u) << c.jump;
    }
}

TEST_F(DirectorClockTest, DriftAboveHalfABlockIsCorrectedByHalfOfItPerSecond)
{
    struct Case
    {
        int64_t ahead;
        uint64_t step; // half-second frames of 24000 samples; drift = ahead / 2
    };
    // Half a block is 512 samples. 1000 ahead is a drift of 500 and changes nothing; 1200 is a
    // drift of 600, corrected by 300 a second, which is 150 in this half-second frame.
    for (const Case& c : {Case{1000, 24000}, Case{1200, 24000 + 150}, Case{-1200, 24000 - 150}, Case{4000, 24000 + 500}})
    {
        DestroyDirectorManager();
        CreateDirectorManager();
        m_Audio.clock = 100000;
        Frame(0.5f);
        Frame(0.5f);
        const uint64_t before = Manager().GetFrameTime().dspGraphClock;
        const DirectorTimeRecord& r = Frame(0.5f, c.ahead);
        EXPECT_DOUBLE_EQ(r.dspDrift, c.ahead / 2.0) << c.ahead;
        EXPECT_EQ(r.dspGraphClock - before, c.step) << c.ahead;
    }
}

TEST_F(DirectorClockTest, WithoutAnAudioModuleTheClockFieldsStayZeroAndModeZeroGetsNoDelta)
{
    SetIAudio(nullptr);
    CountingPlayable* root;
    PlayableGraph* graph = MakeGraphWithRoot(&root);
    graph->Play();
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(0.1f);
    const DirectorTimeRecord& r = Manager().GetFrameTime();
    EXPECT_EQ(r.dspGraphClock, 0u);
    EXPECT_EQ(r.sampleRate, 0u);
    EXPECT_EQ(r.dspDeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(r.deltaTime, 0.1f);
    EXPECT_EQ(root->prepared, 3);
    // The root is prepared in each frame but its delta is 0, so its time stands still even though
    // the game delta is 0.1.
    EXPECT_EQ(root->GetTime(), 0.0);
}

// Uses no fixture, because DirectorTest would already have made a manager and the slots could not
// be seen going from empty to filled and back.
TEST(DirectorSlots, TheTenFrameSlotsAreFilledWhileTheManagerLives)
{
    const int slots[] = {kPlayerLoopDirectorSampleTime, kPlayerLoopDirectorFixedTime, kPlayerLoopDirectorFixedPass0, kPlayerLoopDirectorFixedPass1,
                         kPlayerLoopDirectorPass2,      kPlayerLoopDirectorPass3,     kPlayerLoopDirectorPass4,      kPlayerLoopDirectorDeferredEvaluation,
                         kPlayerLoopDirectorLateUpdate, kPlayerLoopDirectorPass6};
    ASSERT_EQ(GetDirectorManager(), nullptr);
    CreateDirectorManager();
    for (int slot : slots)
        EXPECT_NE(GetPlayerLoopCallbacks()[slot], nullptr) << slot;
    DestroyDirectorManager();
    EXPECT_EQ(GetDirectorManager(), nullptr);
    for (int slot : slots)
        EXPECT_EQ(GetPlayerLoopCallbacks()[slot], nullptr) << slot;
}
} // namespace
