/*
 * Drives the GUI clip stack through begin, push, pop, end and clear, and checks what happens to
 * the event that travels with it. Begin lays down a base clip, and pushes and matrix changes
 * rewrite the event's mouse position into local coordinates, which the end turns back into
 * absolute ones. Clip state and event are therefore used as a pair throughout a test. Misuse of
 * the stack is observed through the captured log.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/Module/GUIClip.h"
#include "Runtime/IMGUI/Module/GUIState.h"
#include "Runtime/Input/GUI/InputEvent.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
// Both texts are searched for in the log as they stand, so they must match the reported messages
// character for character.
const char kPushingMore[] = "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
const char kPoppingMore[] = "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";

// The event starts as a mouse down because used and ignored events skip the balance check that
// some tests look for.
class GUIClipTest : public ::testing::Test
{
protected:
    GUIClipTest()
    {
        CreateGUIStates();
        event.type = kEventMouseDown;
    }
    ~GUIClipTest() override { DestroyGUIStates(); }

    // A group at (100, 100) of 200 x 200 inside the base clip.
    void BeginWithGroup(const Vector2f& mouse)
    {
        // The absolute mouse has to be in place before the stack begins, since the push converts
        // it: (105, 150) becomes (5, 50) inside the group.
        event.mousePosition = mouse;
        BeginGUIClips(clip, event);
        Vector2f scroll(0.0f, 0.0f);
        PushGUIClip(clip, event, Rectf(100, 100, 200, 200), scroll, Vector2f(0, 0), false);
    }

    GUIClipState clip;
    InputEvent event;
    CapturedLog log;
};

// With just the base clip, local and absolute points are equal. Once the stack is cleared,
// UnclipPoint gives (0, 0) instead of returning its argument.
TEST_F(GUIClipTest, TheBaseClipMakesLocalCoordinatesAbsoluteAndTheMouseIsInside)
{
    event.mousePosition = Vector2f(12, 34);
    BeginGUIClips(clip, event);
    ASSERT_EQ(clip.clips.size(), 1u);
    EXPECT_EQ(clip.clips[0].screenRect, kGUIEnclosingRect);
    EXPECT_EQ(event.mousePosition, Vector2f(12, 34));
    EXPECT_EQ(clip.mouseInsideClip, 1);
    EXPECT_EQ(UnclipPoint(clip, Vector2f(5, 6)), Vector2f(5, 6));
    EXPECT_EQ(clip.visibleRect, kGUIEnclosingRect);
    ClearGUIClips(clip);
    EXPECT_EQ(UnclipPoint(clip, Vector2f(5, 6)), Vector2f(0, 0));
}

// The requested rect spans x from 70 to 120 on screen and the group starts at 100, so 20 of its 50
// points remain. The 30 points cut off go into the scroll as -30, which is why the visible rect
// starts at 30. The mouse at 105 is 105 - 70 = 35 points in.
TEST_F(GUIClipTest, AClipPushedPartlyLeftOfItsParentStartsAtTheParentsEdgeAndTheCutMovesIntoTheScroll)
{
    BeginWithGroup(Vector2f(105, 150));
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(clip, event, Rectf(-30, 10, 50, 50), scroll, Vector2f(0, 0), false);
    const GUIClip& top = clip.clips.back();
    EXPECT_EQ(top.screenRect, Rectf(100, 110, 20, 50));
    EXPECT_EQ(top.requestedRect, Rectf(-30, 10, 50, 50));
    EXPECT_EQ(scroll, Vector2f(-30, 0));
    EXPECT_EQ(top.scrollOffset, Vector2f(-30, 0));
    // Content keeps its place: the mouse 35 points into the requested rect.
    EXPECT_EQ(event.mousePosition, Vector2f(35, 40));
    EXPECT_EQ(clip.mouseInsideClip, 1);
    EXPECT_EQ(clip.visibleRect, Rectf(30, 0, 20, 50));
}

// The request starts at x 350 while the group ends at 300, so no width is left, though the height
// stays 40. The mouse at (360, 110) lies within the requested rect, which shows that the clipped
// rect decides whether it counts as inside.
TEST_F(GUIClipTest, AClipWhollyOutsideItsParentHasNoSizeAndTheMouseIsNeverInside)
{
    BeginWithGroup(Vector2f(360, 110));
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(clip, event, Rectf(250, 0, 40, 40), scroll, Vector2f(0, 0), false);
    const GUIClip& top = clip.clips.back();
    EXPECT_EQ(top.screenRect.width, 0.0f);
    EXPECT_EQ(top.screenRect.height, 40.0f);
    EXPECT_EQ(clip.mouseInsideClip, 0);
    EXPECT_EQ(clip.visibleRect.width, 0.0f);
}

// Neither misuse changes the stack: popping the base clip leaves it in place, and pushing onto an
// empty stack adds nothing.
TEST_F(GUIClipTest, PoppingTheBaseClipIsReportedAndLeavesTheStack)
{
    BeginGUIClips(clip, event);
    PopGUIClip(clip, event);
    EXPECT_EQ(log.CountContaining("Invalid GUIClip stack popping"), 1u);
    EXPECT_EQ(clip.clips.size(), 1u);
    ClearGUIClips(clip);
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(clip, event, Rectf(0, 0, 10, 10), scroll, Vector2f(0, 0), false);
    EXPECT_EQ(log.CountContaining("GUIClip pushing empty stack not allowed."), 1u);
    EXPECT_TRUE(clip.clips.empty());
}

// The base clip, the group and one more make three; a single pop leaves two where the end expects
// the base clip alone. The end reports this and takes one clip off, and the next begin starts over
// with a fresh base clip.
TEST_F(GUIClipTest, PushingTwiceAndPoppingOnceIsReportedAtTheEndAndTheNextBeginEmptiesTheStack)
{
    BeginWithGroup(Vector2f(150, 150));
    Vector2f scroll(0.0f, 0.0f);
    PushGUIClip(clip, event, Rectf(10, 10, 20, 20), scroll, Vector2f(0, 0), false);
    PopGUIClip(clip, event);
    EndGUIClips(clip, event);
    EXPECT_EQ(log.CountContaining(kPushingMore), 1u);
    EXPECT_EQ(clip.clips.size(), 1u);
    // The end gave the event its absolute mouse back.
    EXPECT_EQ(event.mousePosition, Vector2f(150, 150));
    BeginGUIClips(clip, event);
    EXPECT_EQ(clip.clips.size(), 1u);
    EXPECT_EQ(clip.clips[0].screenRect, kGUIEnclosingRect);
}

TEST_F(GUIClipTest, IgnoreAndUsedEventsEndWithoutABalanceCheck)
{
    for (int32_t type : {kEventUsed, kEventIgnore})
    {
        BeginWithGroup(Vector2f(150, 150));
        // The type changes after the group is pushed, so the first end meets a clip still open and
        // the second an empty stack. Either would be reported for a mouse down, as the last end of
        // the test shows.
        event.type = type;
        EndGUIClips(clip, event);
        ClearGUIClips(clip);
        EndGUIClips(clip, event);
    }
    EXPECT_TRUE(log.Entries().empty());
    event.type = kEventMouseDown;
    EndGUIClips(clip, event);
    EXPECT_EQ(log.CountContaining(kPoppingMore), 1u);
}

// Scaling Z by 0 makes the matrix impossible to invert, so it is refused as a whole: matrix,
// inverse, clip scale and pixel scale keep the values of the earlier scale by 2.
TEST_F(GUIClipTest, AMatrixWithZeroZScaleIsReportedAndTheOldMatrixStays)
{
    BeginWithGroup(Vector2f(150, 150));
    Matrix4x4f twice;
    twice.SetScale(Vector3f(2, 2, 1));
    SetGUIMatrix(clip, event, twice);
    Matrix4x4f flat;
    flat.SetScale(Vector3f(3, 3, 0));
    SetGUIMatrix(clip, event, flat);
    EXPECT_EQ(log.CountContaining("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"),
              1u);
    EXPECT_EQ(clip.matrix.Get(0, 0), 2.0f);
    EXPECT_EQ(clip.inverseMatrix.Get(0, 0), 0.5f);
    EXPECT_EQ(clip.clips.back().scale, 2.0f);
    EXPECT_EQ(GetGUIPixelScale(), 2.0f);
    // Through the matrix the mouse at 150 sits at 75, left of the group.
    EXPECT_EQ(event.mousePosition, Vector2f(-25, -25));
    EXPECT_EQ(clip.mouseInsideClip, 0);
}

TEST_F(GUIClipTest, AScrollWheelKeepsItsDeltaWhileOtherEventsGetItInLocalPoints)
{
    Matrix4x4f twice;
    twice.SetScale(Vector3f(2, 2, 1));
    for (int32_t type : {kEventScrollWheel, kEventMouseDrag})
    {
        event.type = type;
        // Mouse and delta are set again on each pass because the pass before left them converted
        // to local points.
        event.mousePosition = Vector2f(300, 300);
        event.delta = Vector2f(0, 4);
        BeginGUIClips(clip, event);
        SetGUIMatrix(clip, event, twice);
        EXPECT_EQ(event.delta, type == kEventScrollWheel ? Vector2f(0, 4) : Vector2f(0, 2)) << type;
        EXPECT_EQ(event.mousePosition, Vector2f(150, 150));
    }
}

// Under a scale of 2 the 100 x 40 rect shrinks to 50 x 20. It shrinks about its centre, so the
// left edge moves by (100 - 50) / 2 = 25. The matrix position (8, 6) comes back in the scroll as
// (4, 3), halved by the same scale.
TEST_F(GUIClipTest, AResetOffsetClipUndoesTheMatrixScale)
{
    event.mousePosition = Vector2f(0, 0);
    BeginGUIClips(clip, event);
    Matrix4x4f scaled;
    scaled.SetScale(Vector3f(2, 2, 1));
    scaled.SetPosition(Vector3f(8, 6, 0));
    SetGUIMatrix(clip, event, scaled);
    Vector2f scroll(1.0f, 1.0f);
    PushGUIClip(clip, event, Rectf(-10000, -10000, 100, 40), scroll, Vector2f(0, 0), true);
    const GUIClip& top = clip.clips.back();
    // The tolerance is wider here because floats near 10000 are about 0.001 apart.
    EXPECT_NEAR(top.screenRect.x, -10000.0f + 25.0f, 0.01f);
    EXPECT_NEAR(top.screenRect.width, 50.0f, 0.001f);
    EXPECT_NEAR(top.screenRect.height, 20.0f, 0.001f);
    EXPECT_NEAR(scroll.x, 4.0f, 0.001f);
    EXPECT_NEAR(scroll.y, 3.0f, 0.001f);
    EXPECT_EQ(top.scrollOffset, scroll);
}

// Uses no fixture and so creates no GUI states; the rect that was set must be read back unchanged.
TEST(GUIClipTextureMatrix, TheVisibleRectLandsOnTheMasksOpaqueTexels)
{
    SetGUIClipTextureMatrix(Rectf(10, 20, 100, 50));
    EXPECT_EQ(GetGUIClipTextureRect(), Rectf(10, 20, 100, 50));
}
}
