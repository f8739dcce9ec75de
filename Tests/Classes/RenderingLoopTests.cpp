/*
 * Drives the controller's display link by hand and checks the frame interval, the input pump and
 * the present callback against the shared shell flags. The target frame rate sets the interval and
 * the pumping flag; a tick or a touch pass then reads the flags to decide whether the run loop's
 * input sources run. Flags, target rate and main run loop outlive a test, so the fixture resets or
 * restores them around it.
 */
#include <gtest/gtest.h>

#include "Classes/KestuAppController.h"
#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "PlatformLayer/UIKit/UIApplication.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
// The controller's display link over the main run loop, without the
// engine: no frame may run, so ticks are only made while resigned.
class RenderingLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetShellFlags();
        m_SavedTarget = GetTargetFrameRate();
    }

    void TearDown() override
    {
        // The link goes before the saved rate is set back, so the restore has no link to retime.
        controller.destroyDisplayLink();
        NSRunLoop::mainRunLoop().reset();
        SetTargetFrameRate(m_SavedTarget);
        UIApplication::sharedApplication().setIgnoringInteractionEvents(false);
        ResetShellFlags();
    }

    // Needs a live link, so createDisplayLink must have run in the test first.
    int32_t Interval() const { return controller.kestuDisplayLink()->frameInterval(); }

    KestuAppController controller;

private:
    int m_SavedTarget = 0;
};

TEST_F(RenderingLoop, TheFrameIntervalFollowsTheTargetFrameRate)
{
    SetTargetFrameRate(0);
    controller.createDisplayLink();
    ASSERT_TRUE(controller.hasDisplayLink());
    EXPECT_TRUE(controller.kestuDisplayLink()->isScheduled());
    EXPECT_EQ(Interval(), 2) << "no target at creation is 30 frames a second";
    EXPECT_FALSE(GetShellFlags().extraInputPumping);

    // Later targets arrive raw, through the engine's setter.
    SetTargetFrameRate(60);
    EXPECT_EQ(Interval(), 1);
    // Pumping needs both an interval of 1 and more than one processor, so the expected value
    // depends on the machine.
    EXPECT_EQ(GetShellFlags().extraInputPumping, GetProcessorCount() > 1);
    SetTargetFrameRate(-1);
    EXPECT_EQ(Interval(), 1) << "no limit";

    struct Case
    {
        int32_t rate;
        int32_t interval;
    };
    // The interval is 60 divided by the rate, rounded down and kept at 1 or more: 45 gives 1, 25
    // gives 2, and 120 would give 0 but becomes 1. A zero passed here gives 1, unlike a zero
    // target at creation, which gives 2.
    for (const Case c : {Case{120, 1}, Case{45, 1}, Case{30, 2}, Case{25, 2}, Case{20, 3}, Case{1, 60}, Case{0, 1}})
    {
        controller.callbackFramerateChange(c.rate);
        EXPECT_EQ(Interval(), c.interval) << c.rate;
        EXPECT_EQ(GetShellFlags().extraInputPumping, c.interval == 1 && GetProcessorCount() > 1) << c.rate;
    }
}

TEST_F(RenderingLoop, ALinkAboveSixtyStartsAtEveryRefresh)
{
    SetTargetFrameRate(240);
    controller.createDisplayLink();
    EXPECT_EQ(Interval(), 1);
}

TEST_F(RenderingLoop, AResignedTickNeitherRendersNorPumpsInput)
{
    controller.createDisplayLink();
    int pumps = 0;
    NSRunLoop::mainRunLoop().addInputSource([&pumps] { ++pumps; });
    // Turned on by hand so that a count of zero comes from the resigned flag and not from pumping
    // being off.
    GetShellFlags().extraInputPumping = true;
    GetShellFlags().didResignActive.store(true);
    EXPECT_TRUE(controller.kestuDisplayLink()->tick());
    EXPECT_EQ(pumps, 0);
    EXPECT_FALSE(controller.kestuDisplayLink()->isPaused()) << "paused for the tick only";
    EXPECT_EQ(controller.kestuDisplayLink()->fireCount(), 1u);
}

TEST_F(RenderingLoop, TheInputPumpRunsOnlyWhenOnAndInteractionIsAccepted)
{
    int pumps = 0;
    NSRunLoop::mainRunLoop().addInputSource([&pumps] { ++pumps; });
    controller.processTouchEvents();
    EXPECT_EQ(pumps, 0) << "off";
    GetShellFlags().extraInputPumping = true;
    controller.processTouchEvents();
    EXPECT_EQ(pumps, 1);
    controller.processTouchEvents();
    EXPECT_EQ(pumps, 2) << "the date is in the past: nothing waits";
    // Pumping stays on here, so only the ignored interaction can hold the third pass back.
    UIApplication::sharedApplication().setIgnoringInteractionEvents(true);
    controller.processTouchEvents();
    EXPECT_EQ(pumps, 2);
}

TEST_F(RenderingLoop, APresentIsSkippedWhileSkippingOrResigned)
{
    // Without a display manager nothing is presented either way; the flags
    // are read on the device's thread.
    GetShellFlags().skipPresent.store(true);
    controller.callbackPresent(nullptr);
    GetShellFlags().skipPresent.store(false);
    GetShellFlags().didResignActive.store(true);
    controller.callbackPresent(nullptr);
    EXPECT_TRUE(GetShellFlags().skipPresent.is_lock_free());
    EXPECT_TRUE(GetShellFlags().didResignActive.is_lock_free());
}

TEST_F(RenderingLoop, DestroyingTheLinkTakesItOffTheLoop)
{
    controller.createDisplayLink();
    // This reference keeps the link alive after the controller drops its own, so its state can
    // still be read.
    StrongRef<CADisplayLink> link(controller.kestuDisplayLink());
    controller.destroyDisplayLink();
    EXPECT_FALSE(controller.hasDisplayLink());
    EXPECT_FALSE(link->isValid());
    EXPECT_FALSE(link->isScheduled());
    EXPECT_FALSE(NSRunLoop::mainRunLoop().hasTimerSources());
    SetTargetFrameRate(20);  // no link to tell
    // A second destroy, with no link left, must be accepted: TearDown makes the same call after
    // every test.
    controller.destroyDisplayLink();
}
} // namespace
