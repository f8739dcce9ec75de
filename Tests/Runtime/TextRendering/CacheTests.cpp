/*
 * Tests the cache that keeps laid-out text as meshes, from the lookup of a request to the release
 * of entries that are no longer used. Get makes or finds an entry, and the tests then query its
 * mesh, offsets and cursor positions or move the frame count to make it age. The first fixture
 * replaces the global time manager with its own and empties the cache at the end. The second adds
 * the text module on top, to check the interface and the callbacks through which the engine
 * releases or clears the same cache.
 */
#include "Tests/Runtime/TextRendering/TextTestSupport.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/TextRendering/TextMeshCache.h"
#include "Runtime/Time/TimeManager.h"

using TextRendering::CharacterInfo;
using TextRendering::Font;

namespace
{
// A time manager whose frame the test moves; the cache emptied afterwards.
class TextCacheTest : public TextTest
{
protected:
    TextCacheTest() : m_SavedTime(GetGameManager(kManagerSlotTimeManager))
    {
        time = NewAwakeTestObject<TimeManager>();
        SetGameManager(kManagerSlotTimeManager, time);
    }
    // The time manager is destroyed last, after the slot has the previous manager again, so the
    // slot does not point at a destroyed object. The cache is emptied while the test's manager is
    // still in place.
    ~TextCacheTest() override
    {
        ClearTextMeshCache();
        SetGameManager(kManagerSlotTimeManager, m_SavedTime);
        Object::DestroyObjectImmediately(time);
    }

    // Moves only forwards: a frame at or below the current count changes nothing.
    void AdvanceToFrame(int32_t frame)
    {
        while (time->GetFrameCount() < frame)
            time->Update();
    }

    // Spells out the arguments that the tests vary and fixes the rest, so two calls can differ
    // only in text, font, colour, anchor, alignment, size or style.
    CachedTextMesh* Get(Font& font, const char* text, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int32_t anchor = 0,
                        int32_t alignment = 0, int32_t size = 0, int32_t style = 0)
    {
        const std::vector<uint16_t> characters = UTF16(text);
        return GetCachedTextMesh(characters.data(), static_cast<int32_t>(characters.size()), &font, anchor, alignment, false, true, color, size,
                                 0.0f, 4.0f, 1.0f, 1.0f, style);
    }

    // A static font whose 'a', 'b' and 'c' are 5 wide.
    Font& MakeFiveWide()
    {
        Font& font = MakeFont();
        font.m_FontSize = 10;
        font.m_LineSpacing = 12.0f;
        // Only these three characters get a rectangle. A test that needs a character the font
        // lacks can use any other, such as 'z'.
        for (uint32_t code : {'a', 'b', 'c'})
        {
            CharacterInfo info;
            info.index = code;
            info.vert = Rectf(0, 8, 5, -8);
            info.advance = 5.0f;
            font.GetImpl().m_CharacterRects.push_back(info);
        }
        // Woken after the size, line spacing and rectangles are filled in, as a font would be once
        // its data is loaded.
        font.AwakeAfterLoad(1);
        return font;
    }

    TimeManager* time;

private:
    GameManager* m_SavedTime;
};

TEST_F(TextCacheTest, TheSameRequestFindsTheSameEntryAndAnotherColourMakesAnother)
{
    Font& font = MakeDejaVu(16);
    CachedTextMesh* first = Get(font, "Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Get(font, "Hello"), first);
    CachedTextMesh* red = Get(font, "Hello", ColorRGBA32(255, 0, 0, 255));
    EXPECT_NE(red, first);
    EXPECT_EQ(GetTextMeshCache().size(), 2u);
    // Another text, length or size is another entry too.
    EXPECT_NE(Get(font, "Hell"), first);
    EXPECT_NE(Get(font, "Hello", ColorRGBA32(255, 255, 255, 255), 0, 0, 20), first);
    EXPECT_EQ(GetTextMeshCache().size(), 4u);
    ASSERT_NE(first->mesh, nullptr);
    EXPECT_EQ(first->mesh->GetVertexCount(), 24u);
    // One position before each of the five letters and one after the last.
    EXPECT_EQ(first->cursorPositions.size(), 6u);
    EXPECT_GT(first->textRect.width, 0.0f);
}

TEST_F(TextCacheTest, Anchor9FindsAnEntryOfAnyAnchorAndIsStoredAs0)
{
    Font& font = MakeDejaVu(16);
    CachedTextMesh* centred = Get(font, "x", ColorRGBA32(255, 255, 255, 255), 4, 1);
    // Found although the alignment differs as well, 0 here against the stored 1.
    EXPECT_EQ(Get(font, "x", ColorRGBA32(255, 255, 255, 255), 9, 0), centred);
    CachedTextMesh* made = Get(font, "y", ColorRGBA32(255, 255, 255, 255), 9, 0);
    EXPECT_EQ(made->anchor, 0);
}

TEST_F(TextCacheTest, AlignmentFromTheAnchorTakesItsColumn)
{
    Font& font = MakeDejaVu(16);
    // Anchors count row by row through a grid of three columns, so the column is the remainder
    // after division by 3. Anchor 5 gives 2 and anchor 7 gives 1, and this replaces the requested
    // alignment 3.
    EXPECT_EQ(Get(font, "x", ColorRGBA32(255, 255, 255, 255), 5, 3)->alignment, 2);
    EXPECT_EQ(Get(font, "x", ColorRGBA32(255, 255, 255, 255), 7, 3)->alignment, 1);
    // Anchor 9 has no column: an entry it makes keeps alignment 3.
    EXPECT_EQ(Get(font, "new", ColorRGBA32(255, 255, 255, 255), 9, 3)->alignment, 3);
}

TEST_F(TextCacheTest, EntriesUnusedForMoreThanFiveFramesGo)
{
    Font& font = MakeDejaVu(16);
    AdvanceToFrame(100);
    CachedTextMesh* entry = Get(font, "kept");
    EXPECT_EQ(entry->lastUsedFrame, 100);
    // Taken now because the entry itself is gone after the release, while an id can still be
    // looked up.
    const InstanceID mesh = entry->mesh->GetInstanceID();
    AdvanceToFrame(105);
    // At frame 105 the entry is 105 - 100 = 5 frames old, which is not yet more than five, so it
    // stays. One frame later its age is 6 and it goes, together with its mesh.
    ReleaseUnusedTextMeshes();
    EXPECT_EQ(GetTextMeshCache().size(), 1u);
    AdvanceToFrame(106);
    ReleaseUnusedTextMeshes();
    EXPECT_TRUE(GetTextMeshCache().empty());
    EXPECT_EQ(Object::IDToPointer(mesh), nullptr);
}

// At shut-down every object is destroyed before the modules clean up: the
// cache lets go of a mesh that is gone instead of destroying it twice.
TEST_F(TextCacheTest, ClearingAfterTheMeshWasDestroyedLeavesItAlone)
{
    Font& font = MakeDejaVu(16);
    CachedTextMesh* entry = Get(font, "gone");
    ASSERT_NE(entry->mesh, nullptr);
    const InstanceID mesh = entry->mesh->GetInstanceID();
    // The id kept beside the pointer can be checked after the mesh has been destroyed, which the
    // pointer cannot.
    EXPECT_EQ(entry->meshID, mesh);
    Object::DestroyObjectImmediately(entry->mesh);
    // Another object may now live where the mesh was.
    Mesh* other = NewTestObject<Mesh>();
    const InstanceID otherID = other->GetInstanceID();
    ClearTextMeshCache();
    EXPECT_TRUE(GetTextMeshCache().empty());
    EXPECT_EQ(Object::IDToPointer(otherID), other);
    Object::DestroyObjectImmediately(other);
}

TEST_F(TextCacheTest, UseKeepsAnEntryAndTheOthersKeepTheirOrder)
{
    Font& font = MakeDejaVu(16);
    AdvanceToFrame(10);
    CachedTextMesh* a = Get(font, "a");
    Get(font, "b");
    CachedTextMesh* c = Get(font, "c");
    AdvanceToFrame(14);
    // Refreshes a and c but not b. At frame 16 they are 2 frames old and b is 6, so only the
    // middle entry goes and the two others must close up in order.
    Get(font, "a");
    Get(font, "c");
    AdvanceToFrame(16);
    ReleaseUnusedTextMeshes();
    ASSERT_EQ(GetTextMeshCache().size(), 2u);
    EXPECT_EQ(GetTextMeshCache()[0], a);
    EXPECT_EQ(GetTextMeshCache()[1], c);
}

TEST_F(TextCacheTest, CursorPositionsClampToTheTextAndTakeTheAnchorOffset)
{
    Font& font = MakeDejaVu(16);
    CachedTextMesh* entry = Get(font, "abc");
    const Rectf rectangle(10, 20, 200, 50);
    EXPECT_EQ(entry->GetTextOffset(rectangle), Vector2f(10, 20));
    const Vector2f first = entry->cursorPositions[0];
    // Index -5 is clamped to 0, and 99 below to 3, the position after the last of three
    // characters. The rectangle's corner (10, 20) is then added, since anchor 0 places the text
    // there.
    EXPECT_EQ(entry->GetCursorPosition(rectangle, -5), Vector2f(first.x + 10, first.y + 20));
    const Vector2f end = entry->cursorPositions[3];
    EXPECT_EQ(entry->GetCursorPosition(rectangle, 99), Vector2f(end.x + 10, end.y + 20));
}

TEST_F(TextCacheTest, TheNineAnchorsPlaceTheTextInTheRectangle)
{
    Font& font = MakeDejaVu(16);
    const Rectf r(10, 20, 100, 50);
    const float h = Get(font, "p")->textRect.height;
    // The x values are the left edge, middle and right edge of the rectangle: 10, 10 + 100 / 2 =
    // 60 and 110. The text width is not subtracted. The y values do use the height h: top 20,
    // middle (2 * 20 + 50 - h) / 2 and bottom 20 + 50 - h. A height of 20 would give 20, 35 and
    // 50.
    const Vector2f expected[9] = {{10, 20},           {60, 20},           {110, 20},          {10, (40 + 50 - h) / 2},
                                  {60, (40 + 50 - h) / 2}, {110, (40 + 50 - h) / 2}, {10, 70 - h}, {60, 70 - h}, {110, 70 - h}};
    for (int32_t anchor = 0; anchor < 9; ++anchor)
    {
        CachedTextMesh* entry = Get(font, "p", ColorRGBA32(255, 255, 255, 255), anchor, 0);
        EXPECT_EQ(entry->GetRawTextOffset(r), expected[anchor]) << anchor;
        const Vector2f rounded = entry->GetTextOffset(r);
        // The public offset is rounded to whole units with halves going up, so 32.5 becomes 33.
        EXPECT_EQ(rounded, Vector2f(std::floor(expected[anchor].x + 0.5f), std::floor(expected[anchor].y + 0.5f))) << anchor;
    }
}

TEST_F(TextCacheTest, TheCursorIndexAtAPointIsTheNearestCharacterOfItsLine)
{
    Font& font = MakeFiveWide();
    CachedTextMesh* entry = Get(font, "abc\nab");
    const Rectf r(0, 0, 100, 100);
    // Line 1 at y 0..12: cursors at x 0, 5, 10, 15; line 2 at 12.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(1, 3)), 0);
    // 4 lies nearer to the cursor at 5 than to the one at 0, so the index is 1 although the point
    // is still inside the first letter.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(4, 3)), 1);
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(11, 3)), 2);
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(50, 3)), 3);
    // The second line starts at index 4 because the line break takes up index 3. At x 9 the
    // nearest cursor is the one at 10, two letters on, which gives 6.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(1, 15)), 4);
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(9, 15)), 6);
    // Points below the text fall to the last line and points above it to the first, so a position
    // outside still yields a valid index.
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(50, 99)), 6);
    EXPECT_EQ(entry->GetCursorIndexAtPosition(r, Vector2f(-5, -5)), 0);
}

TEST_F(TextCacheTest, StaticFontsTakeNoSizeOrStyleAndSayIt)
{
    Font& font = MakeFiveWide();
    CachedTextMesh* entry = Get(font, "ab", ColorRGBA32(255, 255, 255, 255), 0, 0, 20, 1);
    // The entry stores zeros instead of the requested 20 and 1. The repeated request below asks
    // for 20 and 1 again and must still match it.
    EXPECT_EQ(entry->fontSize, 0);
    EXPECT_EQ(entry->fontStyle, 0);
    EXPECT_EQ(log.CountContaining("Font size and style overrides are only supported for dynamic fonts."), 1u);
    // Found again without another warning.
    EXPECT_EQ(Get(font, "ab", ColorRGBA32(255, 255, 255, 255), 0, 0, 20, 1), entry);
    EXPECT_EQ(log.CountContaining("Font size and style overrides"), 1u);
}

TEST_F(TextCacheTest, HowManyCharactersFitAWidth)
{
    Font& font = MakeFiveWide();
    const std::vector<uint16_t> abc = UTF16("abc");
    // Two letters take 10 of the 12 units and a third would need 15. The limit is inclusive: a
    // width of exactly 15 below fits all three.
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(font, abc.data(), 3, 0, 0, 12.0f), 2);
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(font, abc.data(), 3, 0, 0, 15.0f), 3);
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(font, abc.data(), 0, 0, 0, 15.0f), 0);
    const std::vector<uint16_t> unknown = UTF16("az");
    // A character the font does not have makes the whole answer -1, not the count of 1 that fitted
    // before it.
    EXPECT_EQ(GetNumCharactersThatFitWithinWidth(font, unknown.data(), 2, 0, 0, 15.0f), -1);
}

TEST_F(TextCacheTest, AFontThatWentAwayKeepsTheLastLayout)
{
    // Built by hand because this test destroys the font itself before the fixture ends.
    Font* font = NewTestObject<Font>();
    font->Reset();
    SetUpDejaVu(*font, *Make(), 16, true);
    CachedTextMesh* entry = Get(*font, "gone");
    const uint32_t vertices = entry->mesh->GetVertexCount();
    Object::DestroyObjectImmediately(font);
    // Laying out again without a font must leave the existing mesh as it is, not empty it.
    entry->Generate();
    EXPECT_EQ(entry->mesh->GetVertexCount(), vertices);
}

// The module's interface and hooks while it is initialised.
class TextModuleTest : public TextCacheTest
{
protected:
    // The hook is saved in the initialiser list, before the body initialises the module and
    // overwrites the slot.
    TextModuleTest() : m_SavedHook(GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance])
    {
        InitializeTextRenderingModule();
    }
    ~TextModuleTest() override
    {
        CleanupTextRenderingModule();
        // Must follow the clean-up, which sets the slot to null and would wipe out the restored
        // hook.
        GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance] = m_SavedHook;
    }

private:
    PlayerLoopFunction m_SavedHook;
};

TEST_F(TextModuleTest, TheInterfaceAnswersThroughTheCache)
{
    TextRenderingModule* module = GetTextRenderingModule();
    ASSERT_NE(module, nullptr);
    Font& font = MakeFiveWide();
    const UTF16String text("abc", kMemTempAlloc);
    CachedTextMesh* entry = module->GetCachedTextMesh(text, &font, 0, 0, false, false, ColorRGBA32(255, 255, 255, 255), 0, 0.0f, 4.0f, 1.0f,
                                                      1.0f, 0);
    ASSERT_NE(entry, nullptr);
    // Two letters of width 5 put cursor 2 at x 10; the rectangle starts at the origin and adds
    // nothing.
    EXPECT_EQ(module->GetCursorPosition(*entry, Rectf(0, 0, 10, 10), 2), Vector2f(10, 0));
    EXPECT_EQ(module->GetCursorIndexAtPosition(*entry, Rectf(0, 0, 10, 10), Vector2f(9, 2)), 2);
    EXPECT_EQ(module->GetNumCharactersThatFitWithinWidth(font, text.GetText(), 3, 0, 0, 12.0f), 2);
    module->ClearCache();
    EXPECT_TRUE(GetTextMeshCache().empty());
}

TEST_F(TextModuleTest, TheFrameHookReleasesAndSceneLoadsShutDownAndDeviceLossClear)
{
    Font& font = MakeFiveWide();
    // An assertion rather than an expectation, since the hook is called through the table further
    // down.
    ASSERT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance], &ReleaseUnusedTextMeshes);
    AdvanceToFrame(1);
    Get(font, "a");
    // Used at frame 1 and checked at frame 7, the entry is 6 frames old, just past the limit of
    // five.
    AdvanceToFrame(7);
    GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance]();
    EXPECT_TRUE(GetTextMeshCache().empty());

    Get(font, "a");
    GlobalCallbacks::Get().sceneLoadCleanup.Invoke();
    EXPECT_TRUE(GetTextMeshCache().empty());
    // The cached meshes go before the shut-down's sweep of all objects, not after it.
    Get(font, "a");
    GlobalCallbacks::Get().beforeDestroyAllObjects.Invoke();
    EXPECT_TRUE(GetTextMeshCache().empty());
    Get(font, "a");
    // The argument decides: event 0 leaves the entry in place, and event 1 clears the cache.
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(0);
    EXPECT_EQ(GetTextMeshCache().size(), 1u);
    GlobalCallbacks::Get().gfxDeviceEvent.Invoke(1);
    EXPECT_TRUE(GetTextMeshCache().empty());
}

// The shut-down destroys every object after this callback: the cached
// meshes must be gone before, or the cache destroys them a second time.
TEST_F(TextModuleTest, TheCacheEmptiesBeforeAllObjectsAreDestroyed)
{
    Font& font = MakeFiveWide();
    const InstanceID mesh = Get(font, "a")->mesh->GetInstanceID();
    GlobalCallbacks::Get().beforeDestroyAllObjects.Invoke();
    EXPECT_TRUE(GetTextMeshCache().empty());
    EXPECT_EQ(Object::IDToPointer(mesh), nullptr);
}

TEST_F(TextModuleTest, AStartedDeviceRebuildsEveryDynamicAtlas)
{
    Font& font = MakeDejaVu(16);
    Get(font, "abc");
    EXPECT_EQ(font.GetImpl().GetCharacterCache().size(), 4u); // with the space every layout asks for
    ASSERT_TRUE(GlobalCallbacks::Get().afterEngineGraphicsInit.IsRegistered(&RebuildAllDynamicFonts));
    // Called directly once its registration is confirmed, so no other listener of that event runs.
    // Both the font's characters and the meshes laid out with them have to go.
    RebuildAllDynamicFonts();
    EXPECT_TRUE(font.GetImpl().GetCharacterCache().empty());
    EXPECT_TRUE(GetTextMeshCache().empty());
}

TEST_F(TextModuleTest, CleanupTakesTheInterfaceAway)
{
    CleanupTextRenderingModule();
    EXPECT_EQ(GetTextRenderingModule(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopHookFontTextureMaintenance], nullptr);
    EXPECT_FALSE(GlobalCallbacks::Get().sceneLoadCleanup.IsRegistered(&ClearTextMeshCache));
    EXPECT_FALSE(GlobalCallbacks::Get().beforeDestroyAllObjects.IsRegistered(&ClearTextMeshCache));
    // Sets the module up again so that the fixture's destructor, which cleans up once more, finds
    // it initialised.
    InitializeTextRenderingModule();
}
} // namespace
