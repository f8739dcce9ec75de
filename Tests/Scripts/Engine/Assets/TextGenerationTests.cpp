/*
 * Exercises the script-side text generator: when it reuses an earlier generation, when it fetches
 * its lists, and which settings reach the native side. The fixture prepares one generator, one
 * font and one set of settings. Tests change the settings or the canned answers, call the
 * TextGenerator functions and then read the recorded lines, which show native calls and log
 * messages in the order they were made. Many expectations are therefore counts of calls, since a
 * cached result shows itself only by a line that is absent.
 */
#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/TextGeneration.h"
#include "Tests/Scripts/Engine/Assets/RecordedCalls.h"

using namespace KestuEngine;

namespace
{
// Fields left unset in the settings stay zero from the value initialisation, which is why the
// expected lines read "size 0 style 0 bestFit 0" and "overflow 0 0" unless a test changes them.
class TextGenerationScripts : public RecordedCallsTest
{
protected:
    void SetUp() override
    {
        RecordedCallsTest::SetUp();
        font = Keep(static_cast<Font_t*>(vurdel::NewObject(vurdel::ClassOf<Font_t>())));
        font->m_NativePtr = this;  // alive as far as the managed side can tell
        generator = Keep(static_cast<TextGenerator_t*>(vurdel::NewObject(vurdel::ClassOf<TextGenerator_t>())));
        hello = Keep(vurdel::NewString("hello"));
        // The constructor is called explicitly on the allocated generator, before any test can
        // populate it.
        TextGenerator_ctor(generator);
        settings.font = font;
        settings.color = Color_t{1, 1, 1, 1};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.generationExtents = Vector2_t{200, 50};
        settings.pivot = Vector2_t{0.5f, 0.5f};
    }

    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // starts-with test that does not scan the rest. "Populate" counts "Populate hello size 0 ...",
    // but not a line that has the word further in.
    size_t Count(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : Recorded())
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    Font_t* font = nullptr;
    TextGenerator_t* generator = nullptr;
    TextGenerationSettings_t settings{};
    VurdelString* hello = nullptr;
};

TEST_F(TextGenerationScripts, SettingsCompareApproximatelyOnFloatsAndExactlyElsewhere)
{
    // The 1e-7 cases do change the stored value: the next float above 1 is about 1.19e-7 away, so
    // 1 + 1e-7 rounds up to it. Exact comparison would therefore fail them. The last row shows
    // that generateOutOfBounds takes no part in equality.
    const struct
    {
        const char* what;
        std::function<void(TextGenerationSettings_t&)> change;
        bool equal;
    } cases[] = {
        {"the same", [](TextGenerationSettings_t&) {}, true},
        {"red off by 1e-7", [](TextGenerationSettings_t& s) { s.color.r += 1e-7f; }, true},
        {"alpha off by 0.01", [](TextGenerationSettings_t& s) { s.color.a -= 0.01f; }, false},
        {"another font size", [](TextGenerationSettings_t& s) { s.fontSize = 12; }, false},
        {"scale off by 1e-7", [](TextGenerationSettings_t& s) { s.scaleFactor += 1e-7f; }, true},
        {"another line spacing", [](TextGenerationSettings_t& s) { s.lineSpacing = 1.5f; }, false},
        {"rich text", [](TextGenerationSettings_t& s) { s.richText = true; }, false},
        {"another anchor", [](TextGenerationSettings_t& s) { s.textAnchor = 4; }, false},
        {"another best-fit bound", [](TextGenerationSettings_t& s) { s.resizeTextMaxSize = 40; }, false},
        {"horizontal overflow", [](TextGenerationSettings_t& s) { s.horizontalOverflow = 1; }, false},
        {"other extents", [](TextGenerationSettings_t& s) { s.generationExtents.y = 51; }, false},
        {"another pivot", [](TextGenerationSettings_t& s) { s.pivot.x = 0; }, false},
        {"no font", [](TextGenerationSettings_t& s) { s.font = nullptr; }, false},
        {"out-of-bounds geometry", [](TextGenerationSettings_t& s) { s.generateOutOfBounds = true; }, true},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy, so a change never carries over into the next one.
        TextGenerationSettings_t other = settings;
        c.change(other);
        EXPECT_EQ(TextGenerationSettings_Equals(&settings, other), c.equal) << c.what;
    }
    // A destroyed font is equal to none.
    TextGenerationSettings_t dead = settings;
    // Unlike the font from SetUp, this one never gets an m_NativePtr, and that alone makes it
    // count as destroyed.
    dead.font = Keep(static_cast<Font_t*>(vurdel::NewObject(vurdel::ClassOf<Font_t>())));
    TextGenerationSettings_t none = settings;
    none.font = nullptr;
    EXPECT_TRUE(TextGenerationSettings_Equals(&dead, none));
}

TEST_F(TextGenerationScripts, AnEqualStringAndSettingsGenerateOnce)
{
    EXPECT_TRUE(TextGenerator_Populate(generator, hello, settings));
    TextGenerationSettings_t outOfBounds = settings;
    outOfBounds.generateOutOfBounds = true;
    // A new string object with the same characters must still hit the cache, so the text is
    // compared by content. The out-of-bounds flag differs as well and must not force a second
    // generation.
    EXPECT_TRUE(TextGenerator_Populate(generator, vurdel::NewString("hello"), outOfBounds));
    EXPECT_EQ(Count("Populate"), 1u);

    TextGenerator_Populate(generator, vurdel::NewString("hello!"), settings);
    // Without this call the next populate would be answered from the cache. The three recorded
    // calls are "hello", "hello!" and "hello!" again after the invalidation.
    TextGenerator_Invalidate(generator);
    TextGenerator_Populate(generator, vurdel::NewString("hello!"), settings);
    EXPECT_EQ(Count("Populate"), 3u);
}

TEST_F(TextGenerationScripts, TheListsAreCopiedOncePerGenerationWhenAskedFor)
{
    TextGenerator_Populate(generator, hello, settings);
    // Populating alone copies nothing; the first getter call pays for the copy.
    EXPECT_EQ(Count("GetVerticesInternal"), 0u);
    VurdelList* first = TextGenerator_get_verts(generator);
    VurdelList* again = TextGenerator_get_verts(generator);
    EXPECT_EQ(first, again);
    EXPECT_EQ(Count("GetVerticesInternal"), 1u);
    TextGenerator_get_characters(generator);
    TextGenerator_get_lines(generator);
    TextGenerator_get_lines(generator);
    EXPECT_EQ(Count("GetCharactersInternal"), 1u);
    EXPECT_EQ(Count("GetLinesInternal"), 1u);

    // A cached populate keeps the copies; a new generation makes them stale.
    TextGenerator_Populate(generator, hello, settings);
    TextGenerator_get_verts(generator);
    EXPECT_EQ(Count("GetVerticesInternal"), 1u);
    TextGenerator_Populate(generator, vurdel::NewString("other"), settings);
    // The list object is reused and refilled, so a caller that held on to the earlier result sees
    // the new generation's contents in it.
    EXPECT_EQ(TextGenerator_get_verts(generator), first);
    EXPECT_EQ(Count("GetVerticesInternal"), 2u);
}

TEST_F(TextGenerationScripts, ThePreferredWidthMeasuresUnwrappedOnACopy)
{
    settings.horizontalOverflow = 0;
    settings.verticalOverflow = 0;
    // Width is measured with both overflow modes forced to 1, so the caller's extents do not wrap
    // the text.
    EXPECT_EQ(TextGenerator_MeasurePreferredWidth(generator, hello, settings), 300.0f);
    EXPECT_EQ(Recorded().back(), "Populate hello size 0 style 0 bestFit 0 scale 1 spacing 1 overflow 1 1 bounds 1");
    // The overrides must go into a copy; the caller's settings still hold 0 afterwards.
    EXPECT_EQ(settings.horizontalOverflow, 0);
    // Height depends on where lines wrap, so the horizontal mode stays at the caller's 0 and only
    // the vertical one is forced to 1. That difference from the width pass is also why the same
    // text is generated again.
    EXPECT_EQ(TextGenerator_MeasurePreferredHeight(generator, hello, settings), 20.0f);
    EXPECT_EQ(Recorded().back(), "Populate hello size 0 style 0 bestFit 0 scale 1 spacing 1 overflow 0 1 bounds 1");
}

TEST_F(TextGenerationScripts, TheScaleGoesBeforeTheLineSpacing)
{
    // Two different values are needed here: with both at 1, swapped arguments would go unnoticed.
    settings.scaleFactor = 2.0f;
    settings.lineSpacing = 1.5f;
    TextGenerator_Populate(generator, hello, settings);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"Populate hello size 0 style 0 bestFit 0 scale 2 spacing 1.5 overflow 0 0 bounds 0"});
}

TEST_F(TextGenerationScripts, WithoutAFontNothingIsGeneratedAndNothingLogged)
{
    settings.font = nullptr;
    EXPECT_FALSE(TextGenerator_Populate(generator, hello, settings));
    // A different string is used so that the refusal cannot come from a result remembered for
    // "hello".
    EXPECT_FALSE(TextGenerator_PopulateWithErrors(generator, vurdel::NewString("other"), settings, nullptr));
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(TextGenerationScripts, AFontThatCannotBeResizedWarnsAndKeepsItsOwnSizeAndStyle)
{
    Answers().fontDynamic = false;
    // The caller asks for size 14, style 1 and best fit, and all three arrive in the native call
    // as 0. Size and style share one warning, while best fit has its own.
    settings.fontSize = 14;
    settings.fontStyle = 1;
    settings.resizeTextForBestFit = true;
    TextGenerator_Populate(generator, hello, settings);
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(Recorded().size(), 3u);
    EXPECT_EQ(Recorded()[0], "Log 2 Font 'Body' is not dynamic: the text keeps the font's own size and style. context");
    EXPECT_EQ(Recorded()[1], "Log 2 Font 'Body' is not dynamic: the text is not resized to fit. context");
    EXPECT_EQ(Recorded()[2], "Populate hello size 0 style 0 bestFit 0 scale 1 spacing 1 overflow 0 0 bounds 0");
    // The cache compares against what the caller passed, not the validated copy.
    TextGenerator_Populate(generator, hello, settings);
    // Had the zeroed copy been remembered, the caller's 14 would differ from the stored 0, and
    // each call would generate and warn again.
    EXPECT_EQ(Count("Populate"), 1u);
}

TEST_F(TextGenerationScripts, PopulateWithErrorsLogsEachFlaggedConditionForTheContext)
{
    // The value 3 has its two lowest bits set, and each bit yields a message of its own: first
    // size, then style. The messages follow the populate line because the errors are known only
    // after the native call.
    Answers().populateErrors = 3;
    VurdelObject* context = vurdel::NewObject(vurdel::ClassOf<GameObject_t>());
    EXPECT_FALSE(TextGenerator_PopulateWithErrors(generator, hello, settings, static_cast<Object_t*>(context)));
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Populate hello size 0 style 0 bestFit 0 scale 1 spacing 1 overflow 0 0 bounds 0",
                                                    "Log 0 Font 'Body' cannot lay text out at another size. context",
                                                    "Log 0 Font 'Body' cannot lay text out in another style. context"}));
    // Emptied so that the count of log lines below covers the successful call alone.
    Recorded().clear();
    Answers().populateErrors = 0;
    EXPECT_TRUE(TextGenerator_PopulateWithErrors(generator, vurdel::NewString("fine"), settings, nullptr));
    EXPECT_EQ(Count("Log"), 0u);
}

TEST_F(TextGenerationScripts, AnEmptyGenerationHasMinusOneVisibleCharacters)
{
    Answers().characterCount = 0;
    // The visible count is the character count minus one, without clamping: 6 gives 5 and 0 gives
    // -1. Code that uses it as a length has to allow for the negative value.
    EXPECT_EQ(TextGenerator_get_characterCountVisible(generator), -1);
    Answers().characterCount = 6;
    EXPECT_EQ(TextGenerator_get_characterCountVisible(generator), 5);
}
}
