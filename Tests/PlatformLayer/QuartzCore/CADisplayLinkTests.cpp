/*
 * Drives a display link through a run loop whose clock belongs to the test, so the times of
 * firings can be checked without real waiting. A link is made with an action, added to the loop,
 * and then fires as the loop takes its turns, either one by one with runOnce or in run until the
 * loop is stopped or has no timers left. The tests cover pacing, pausing, invalidation, stopping
 * and the order of work within a turn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"

namespace
{
// A run loop on a clock the test moves: a wait jumps the clock to its end.
class DisplayLinkLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A wait only moves the clock to its end, and max keeps a wait for a moment already past
        // from turning it back.
        loop.setClock([this] { return now; }, [this](double until) { now = std::max(now, until); });
    }

    NSRunLoop loop;
    double now = 100.0;
};

// Two refreshes at 60 a second are 1/30 s, so the first three firings come at 100, 100.033 and
// 100.067.
TEST_F(DisplayLinkLoop, APacedLinkFiresEveryIntervalOfRefreshesAndSkipsTheOnesAFrameMissed)
{
    std::vector<double> firings;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] { firings.push_back(now); });
    loop.setPaced(true);
    link->setFrameInterval(2);
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    for (int i = 0; i < 3; ++i)
        loop.runOnce();
    ASSERT_EQ(firings.size(), 3u);
    EXPECT_DOUBLE_EQ(firings[0], 100.0) << "the first firing comes at the next turn";
    EXPECT_NEAR(firings[1] - firings[0], 2.0 / 60.0, 1e-9);
    EXPECT_NEAR(firings[2] - firings[1], 2.0 / 60.0, 1e-9);

    // A frame that ran for a quarter of a second: the link goes on from then.
    now += 0.25;
    loop.runOnce();
    EXPECT_DOUBLE_EQ(firings.back(), now);
    loop.runOnce();
    EXPECT_NEAR(firings.back() - firings[3], 2.0 / 60.0, 1e-9);
    EXPECT_EQ(link->fireCount(), 5u);
    EXPECT_DOUBLE_EQ(link->timestamp(), firings.back());
}

// Without pacing the interval is not waited for: four turns give four firings while the clock
// stands still.
TEST_F(DisplayLinkLoop, AnUnpacedLoopFiresAtEveryTurnWhateverTheInterval)
{
    int firings = 0;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] { ++firings; });
    link->setFrameInterval(3);
    link->addToRunLoop(loop, NSDefaultRunLoopMode);
    for (int i = 0; i < 4; ++i)
        loop.runOnce();
    EXPECT_EQ(firings, 4);
    EXPECT_DOUBLE_EQ(now, 100.0) << "nothing waited";
}

TEST_F(DisplayLinkLoop, IntervalsBelowOneAreIgnoredAndAPausedLinkDoesNotFire)
{
    int firings = 0;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] { ++firings; });
    link->setFrameInterval(0);
    link->setFrameInterval(-4);
    // Both calls above leave the interval as it was, which also shows that a new link starts at 1.
    EXPECT_EQ(link->frameInterval(), 1);
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    link->setPaused(true);
    EXPECT_FALSE(loop.runOnce()) << "nothing to do while the only timer is paused";
    EXPECT_FALSE(link->tick());
    link->setPaused(false);
    EXPECT_TRUE(link->tick());
    // The only firing is that of the last tick; the turn of the loop and the tick made while
    // paused added none.
    EXPECT_EQ(firings, 1);
}

TEST_F(DisplayLinkLoop, AnInvalidatedLinkLeavesTheLoopWhichThenEnds)
{
    StrongRef<CADisplayLink> link;
    int firings = 0;
    link = CADisplayLink::displayLinkWithTarget([&] {
        if (++firings == 3)
            link->invalidate();
    });
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    // Returns only because the third firing invalidates the link and so takes away the loop's last
    // timer.
    loop.run();
    EXPECT_EQ(firings, 3);
    EXPECT_FALSE(link->isValid());
    EXPECT_FALSE(loop.hasTimerSources());
    EXPECT_FALSE(link->tick()) << "the action went with the link's validity";
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    EXPECT_FALSE(loop.hasTimerSources()) << "an invalid link is never scheduled again";
}

TEST_F(DisplayLinkLoop, AStopBeforeTheRunEndsItBeforeItsFirstTurnAndOnlyThatRun)
{
    int firings = 0;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] {
        if (++firings == 2)
            loop.stop();
    });
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    // The stop is remembered although no run is under way. The next run uses it up and ends
    // without a turn, and the one after it starts afresh.
    loop.stop();
    loop.run();
    EXPECT_EQ(firings, 0) << "the stop came first";
    loop.run();
    EXPECT_EQ(firings, 2) << "the next run turns until its own stop";
    link->invalidate();
}

TEST_F(DisplayLinkLoop, ALinkThatGoesInsideItsActionIsNotTouchedAgain)
{
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] {
        link->invalidate();
        // Drops the test's own reference while the link's action is still running, so what happens
        // after the action must not rely on that reference.
        link.reset();
    });
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    loop.runOnce();
    EXPECT_FALSE(link);
    EXPECT_FALSE(loop.hasTimerSources());
}

TEST_F(DisplayLinkLoop, ATurnRunsBlocksThenInputThenTheTimersBetweenTheirObservers)
{
    std::vector<const char*> order;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&] { order.push_back("timer"); });
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    const int32_t input = loop.addInputSource([&] { order.push_back("input"); });
    loop.addObserver(NSRunLoop::kBeforeTimers, [&] { order.push_back("before"); });
    loop.addObserver(NSRunLoop::kAfterTimers, [&] { order.push_back("after"); });
    loop.performBlock([&] { order.push_back("block"); });
    loop.runOnce();
    EXPECT_EQ(order, (std::vector<const char*>{"block", "input", "before", "timer", "after"}));

    order.clear();
    // The end time already lies in the past, so the pump does not wait. The block is not repeated,
    // since it was used up by the turn above.
    loop.acceptInputForMode(NSDefaultRunLoopMode, now - 1.0);
    EXPECT_EQ(order, std::vector<const char*>{"input"}) << "the extra pump services input only";
    loop.removeInputSource(input);
    // With the input gone and the only timer paused, nothing is due, and the observers must stay
    // silent too.
    link->setPaused(true);
    order.clear();
    loop.runOnce();
    EXPECT_TRUE(order.empty()) << "no observer runs in a turn without a due timer";
}
} // namespace
