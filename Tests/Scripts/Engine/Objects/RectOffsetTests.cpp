/*
 * Tests the two kinds of ownership behind a script's edge offsets, and that a few cursor and
 * profiler calls run without raising. RectOffset_ctor gives the object a native record of its own,
 * which finalizing frees, while RectOffset_ctorShared points it at a record that belongs to
 * someone else, which setters change in place and finalizing leaves alone.
 */
#include <cstdint>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Scripts/Engine/Cursor.h"
#include "Scripts/Engine/RectOffset.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace
{
using ScriptRectOffset = ScriptObjectTest;

// Creates the object without constructing it. The test has to call RectOffset_ctor or
// RectOffset_ctorShared before using the accessors.
RectOffset_t* NewOffsetObject() { return static_cast<RectOffset_t*>(vurdel::NewObject(vurdel::ClassOf<RectOffset_t>())); }

TEST_F(ScriptRectOffset, AnOwnedRecordStartsZeroedAndSumsItsEdges)
{
    RectOffset_t* offsets = NewOffsetObject();
    RectOffset_ctor(offsets);
    ASSERT_NE(offsets->m_NativeOffset, nullptr);
    EXPECT_EQ(offsets->m_SourceStyle, nullptr);
    EXPECT_EQ(Text(RectOffset_ToString(offsets)), "RectOffset left 0, right 0, top 0, bottom 0");

    RectOffset_set_left(offsets, 3);
    RectOffset_set_right(offsets, 4);
    RectOffset_set_top(offsets, -5);
    RectOffset_set_bottom(offsets, 11);
    // Left plus right is 3 + 4 = 7, and top plus bottom is -5 + 11 = 6; a negative edge is not cut
    // off at zero.
    EXPECT_EQ(RectOffset_get_horizontal(offsets), 7);
    EXPECT_EQ(RectOffset_get_vertical(offsets), 6);
    EXPECT_EQ(Text(RectOffset_ToString(offsets)), "RectOffset left 3, right 4, top -5, bottom 11");

    // The finaliser frees what the handle owns; the accessors then refuse.
    RectOffset_Finalize(offsets);
    EXPECT_EQ(offsets->m_NativeOffset, nullptr);
    EXPECT_EQ(CatchScriptingException([offsets] { RectOffset_get_left(offsets); }).className, "System.NullReferenceException");
}

TEST_F(ScriptRectOffset, AStylesRecordIsSharedAndNeverFreed)
{
    // This record is on the stack, so a finalizer that freed it would corrupt memory.
    RectOffset shared;
    shared.m_Left = 1;
    shared.m_Right = 2;
    shared.m_Top = 3;
    shared.m_Bottom = 4;
    VurdelObject* style = vurdel::NewObject(vurdel::ClassOf<RectOffset_t>());
    RectOffset_t* offsets = NewOffsetObject();
    RectOffset_ctorShared(offsets, style, &shared);
    EXPECT_EQ(RectOffset_get_vertical(offsets), 7);
    RectOffset_set_left(offsets, 9);
    // The setter wrote through the shared pointer, so the owner of the record sees the change.
    EXPECT_EQ(shared.m_Left, 9);

    RectOffset_Finalize(offsets);
    EXPECT_EQ(offsets->m_NativeOffset, &shared);
    EXPECT_EQ(RectOffset_get_left(offsets), 9);
}

// Both reach their registered bodies: a name missing from the tables raises.
TEST_F(ScriptRectOffset, CursorAndProfilerMarkersReachTheEngine)
{
    const CaughtScriptingException caught = CatchScriptingException([] {
        Cursor_set_visible(false);
        EXPECT_EQ(Cursor_get_lockState(), 0);
        UISystemProfilerApi_BeginSample(0);
        UISystemProfilerApi_AddMarker(String("Rebuild"), nullptr);
        UISystemProfilerApi_EndSample(0);
    });
    // An exception leaves the lambda at once and skips the calls after it, so this check is what
    // shows that all of them ran.
    EXPECT_FALSE(caught.Raised()) << caught.className << ": " << caught.message;
}
}
