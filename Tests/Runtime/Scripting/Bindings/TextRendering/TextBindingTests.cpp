/*
 * Calls the text bindings the way a script does, with managed objects and out parameters, and
 * compares what they answer with the native objects behind them. A generator first gets its native
 * record from Init, is then populated, and keeps the resulting vertices, characters, lines and
 * extents in that record, from which the getters and list calls read. The fixture makes generators
 * and text meshes and disposes of the generators at the end. The later tests also need a small
 * test image, which supplies list element classes and an event handler. That handler and its test
 * share one static list, which has to be emptied after a font is made and before its atlas is
 * filled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Tests/Runtime/Scripting/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/TextRendering/TextTestSupport.h"
#include "Tests/Support/Scripting/MissingEngineEntries.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Joins the text helpers (fonts) to the binding helpers (holders, wrapping, caught exceptions).
// Generators must come from NewGenerator, not from a bare NewHolder, unless a test wants one that
// has no native record.
class TextBindings : public TextTestOn<BindingTest>
{
protected:
    // A script generator with its native record.
    ScriptingObjectPtr NewGenerator()
    {
        ScriptingObjectPtr generator = NewHolder();
        // Init gives the holder its native record. On a holder that skipped this step, a getter
        // such as get_lineCount raises a null reference with the text "GetRef".
        TextGeneratorBindings::Init(generator);
        m_Generators.push_back(generator);
        return generator;
    }

    ~TextBindings() override
    {
        // Runs when the fixture is destroyed, so the generators are disposed of even if a failed
        // ASSERT left the test body early.
        for (ScriptingObjectPtr generator : m_Generators)
            TextGeneratorBindings::Dispose_cpp(generator);
    }

    TextRenderingPrivate::TextMesh& MakeTextMesh()
    {
        GameObject& gameObject = *CreateGameObjectWithComponents("Text", {"Transform"});
        Keep(gameObject);
        // The cast is unchecked and relies on the type record passed being that of TextMesh
        // itself.
        return *static_cast<TextRenderingPrivate::TextMesh*>(
            AddComponentUnchecked(gameObject, TextRenderingPrivate::TextMesh::GetTypeRecordStatic()));
    }

private:
    std::vector<ScriptingObjectPtr> m_Generators;
};

// The static_assert pins the size of the table at compile time, so a name added or removed stops
// the build until the number is changed too. The loop then looks each name up in the registry at
// run time and prints the one that fails.
TEST_F(TextBindings, EveryNameOfTheFamilyResolvesToItsBody)
{
    using Table = InternalCallTable<TextRenderingInternalCalls>;
    static_assert(Table::count == 17);
    for (const char* name : Table::names)
        EXPECT_NE(ResolveInternalCall(name), nullptr) << name;
}

TEST_F(TextBindings, ANewGeneratorHasNoCharactersLinesOrExtents)
{
    ScriptingObjectPtr generator = NewGenerator();
    EXPECT_EQ(TextGeneratorBindings::get_characterCount(generator), 0);
    EXPECT_EQ(TextGeneratorBindings::get_lineCount(generator), 0);
    // Starts with four non-zero values, so the zeros expected below have to be written by the
    // call.
    Rectf extents(1, 2, 3, 4);
    TextGeneratorBindings::INTERNAL_get_rectExtents(generator, &extents);
    EXPECT_EQ(extents, Rectf(0, 0, 0, 0));
}

TEST_F(TextBindings, ANullResultsListRaisesBeforeTheGeneratorIsLookedAt)
{
    // Both arguments are bad on purpose. If the generator were looked up first, the missing record
    // would raise the "GetRef" null reference instead of the argument exception, so the exception
    // caught shows the order of the two checks.
    ScriptingObjectPtr withoutRecord = NewHolder();
    const CaughtScriptingException caught = CatchScriptingException([&] { TextGeneratorBindings::GetVerticesInternal(withoutRecord, nullptr); });
    EXPECT_EQ(caught.className, "System.ArgumentException");
    EXPECT_EQ(caught.message, "The results list cannot be null");
}

TEST_F(TextBindings, AGeneratorWithoutItsRecordRaisesGetRefAndDisposeDoesNothing)
{
    ScriptingObjectPtr withoutRecord = NewHolder();
    const CaughtScriptingException caught = CatchScriptingException([&] { TextGeneratorBindings::get_lineCount(withoutRecord); });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "GetRef");
    // Dispose is more lenient than the getters: the same holder that has just raised in
    // get_lineCount is accepted here, and so is a null generator.
    EXPECT_FALSE(CatchScriptingException([&] {
                     TextGeneratorBindings::Dispose_cpp(withoutRecord);
                     TextGeneratorBindings::Dispose_cpp(nullptr);
                 }).Raised());
}

TEST_F(TextBindings, PopulateLaysTheTextOutWithTheFont)
{
    TextRendering::Font& font = MakeDejaVu(16);
    ScriptingObjectPtr generator = NewGenerator();
    const ColorRGBAf white(1, 1, 1, 1);
    // A value that success does not give, so the 0 checked below must have been stored by the
    // call.
    uint32_t errors = 99;
    // Scale factor and line spacing are both 1.0f here, so this test would not notice the two
    // being swapped; a later test covers their order. The text has six characters with the space,
    // which gives 6 + 1 = 7 character records.
    const bool populated = TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(
        generator, String("Hi you"), Wrap(font), &white, 16, 1.0f, 1.0f, 0, false, false, 0, 0, 1, 1, true, 0, 200.0f, 50.0f, 0.5f, 0.5f, false,
        false, &errors);
    EXPECT_TRUE(populated);
    EXPECT_EQ(errors, 0u);
    // One record per character and one for the cursor after the last.
    EXPECT_EQ(TextGeneratorBindings::get_characterCount(generator), 7);
    EXPECT_EQ(TextGeneratorBindings::get_lineCount(generator), 1);
    const TextRendering::TextGenerator& record = *NativeOf<TextRendering::TextGenerator>(generator);
    // Rules out an empty layout, for which the comparison of extents below would hold with zeros
    // on both sides.
    EXPECT_GT(record.extentsWidth, 0.0f);
    Rectf extents;
    TextGeneratorBindings::INTERNAL_get_rectExtents(generator, &extents);
    EXPECT_EQ(extents, Rectf(0, 0, record.extentsWidth, record.extentsHeight));
}

// A script string is laid out as its UTF-8 text is, whether the generator
// reads its characters in place or the converted text: non-ASCII characters
// keep their UTF-8 length (which sizes the quads), a NUL ends the text and
// a lone surrogate turns into what the conversion makes of it.
TEST_F(TextBindings, PopulateLaysAScriptStringOutAsItsUTF8Text)
{
    TextRendering::Font& font = MakeDejaVu(16);
    const ColorRGBAf white(1, 1, 1, 1);
    // The NUL case passes its length of 5, because a constructor from a plain literal would stop
    // at the NUL and leave just "ab". The literal with the lone high surrogate is split before the
    // b, since b is a hex digit and would otherwise be read as part of the escape. The last case
    // holds a proper surrogate pair, for contrast with the two lone halves.
    const std::u16string cases[] = {u"Score 42", u"Gr\u00f6\u00dfe \u20ac5", u"", std::u16string(u"ab\0cd", 5), u"a\xd800" u"b", u"x\xdc00",
                                    u"pair \xd83d\xde00!"};
    for (const std::u16string& text : cases)
    {
        // The length is passed explicitly, so the script string also holds the NUL and the
        // characters after it.
        ScriptingStringPtr string = vurdel_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
        ScriptingObjectPtr generator = NewGenerator();
        uint32_t errors = 99;
        ASSERT_TRUE(TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(generator, string, Wrap(font), &white, 16, 1.0f, 1.0f, 0, false, false,
                                                                               0, 0, 1, 1, true, 0, 300.0f, 50.0f, 0.5f, 0.5f, false, false, &errors));
        const TextRendering::TextGenerator& record = *NativeOf<TextRendering::TextGenerator>(generator);
        // The reference result: a second generator, populated natively from the converted UTF-8
        // text without going through the binding. Its settings repeat the arguments of the call
        // above, and those not set here stay at their defaults, so a changed argument needs the
        // same change here.
        TextRendering::TextGenerator expected;
        TextRendering::TextGenerationSettings settings;
        settings.fontSize = 16;
        settings.extents = Vector2f(300.0f, 50.0f);
        settings.pivot = Vector2f(0.5f, 0.5f);
        settings.anchor = 0;
        settings.updateBounds = true;
        settings.verticalOverflow = 1;
        settings.horizontalOverflow = 1;
        uint32_t expectedErrors = 0;
        expected.Populate(ScriptingStringToString(string), &font.GetImpl(), settings, expectedErrors);
        SCOPED_TRACE(ScriptingStringToString(string).c_str());
        EXPECT_EQ(errors, expectedErrors);
        // The sizes are asserted before the bytes are compared, because memcmp reads as many bytes
        // from both buffers as the expected one holds. The comparison is bytewise, so positions
        // and texture coordinates have to agree to the last bit, not just nearly.
        ASSERT_EQ(record.vertices.size(), expected.vertices.size());
        EXPECT_EQ(std::memcmp(record.vertices.data(), expected.vertices.data(), expected.vertices.size() * sizeof(UIVertex)), 0);
        // Must stop the test on a mismatch, since the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(record.characters.size(), expected.characters.size());
        for (size_t i = 0; i < expected.characters.size(); ++i)
            EXPECT_EQ(record.characters[i].cursorPos, expected.characters[i].cursorPos);
        EXPECT_EQ(record.lines.size(), expected.lines.size());
        EXPECT_EQ(record.extentsWidth, expected.extentsWidth);
    }
}

// Scripts pass the scale factor before the line spacing: the scale sizes
// the glyphs, the spacing only moves the second line.
TEST_F(TextBindings, PopulateTakesTheScaleFactorBeforeTheLineSpacing)
{
    TextRendering::Font& font = MakeDejaVu(16);
    const ColorRGBAf white(1, 1, 1, 1);
    struct Case
    {
        float scaleFactor;
        float lineSpacing;
        int32_t fontSizeUsed;
    };
    // The expected size is 16 times the scale factor, so 1.5 gives 24 whatever the spacing of 3.
    // With the two arguments swapped, the second row would report 16 and the third 32. The row
    // with both at 1 has to stay first, because it sets the gap that the third row is measured
    // against.
    const Case cases[] = {{1.0f, 1.0f, 16}, {2.0f, 1.0f, 32}, {1.0f, 2.0f, 16}, {1.5f, 3.0f, 24}};
    float firstGap = 0.0f;
    for (const Case& c : cases)
    {
        ScriptingObjectPtr generator = NewGenerator();
        uint32_t errors = 0;
        ASSERT_TRUE(TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(generator, String("ab\ncd"), Wrap(font), &white, 16, c.scaleFactor,
                                                                              c.lineSpacing, 0, false, false, 0, 0, 1, 1, true, 0, 200.0f, 50.0f,
                                                                              0.5f, 0.5f, false, false, &errors));
        const TextRendering::TextGenerator& record = *NativeOf<TextRendering::TextGenerator>(generator);
        EXPECT_EQ(record.fontSizeUsed, c.fontSizeUsed) << "scale " << c.scaleFactor << " spacing " << c.lineSpacing;
        ASSERT_EQ(record.lines.size(), 2u);
        // The top of the second line lies below that of the first and has the smaller value, so
        // the difference comes out positive.
        const float gap = record.lines[0].topY - record.lines[1].topY;
        // The gap is judged in the rows at scale 1, where the glyph size stays the same. Spacing 2
        // must give twice the first gap, within 1.0 to leave room for rounding. The rows at scale
        // 2 and 1.5 check the font size and the number of lines.
        if (c.scaleFactor == 1.0f && c.lineSpacing == 1.0f)
            firstGap = gap;
        else if (c.scaleFactor == 1.0f)
            EXPECT_NEAR(gap, firstGap * c.lineSpacing, 1.0f) << "spacing " << c.lineSpacing;
    }
    // With a gap of zero the comparison in the loop would hold trivially, as twice zero is still
    // zero.
    EXPECT_GT(firstGap, 0.0f);
}

TEST_F(TextBindings, PopulateWithoutAFontRaisesTheEmptyNullReference)
{
    ScriptingObjectPtr generator = NewGenerator();
    const ColorRGBAf white(1, 1, 1, 1);
    uint32_t errors = 0;
    const CaughtScriptingException caught = CatchScriptingException([&] {
        // The generator has its record, so the null font is what raises here. The two causes can
        // be told apart by their text: empty for the font, "GetRef" for a missing record.
        TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(generator, String("x"), nullptr, &white, 0, 1.0f, 1.0f, 0, false, false, 0, 0,
                                                                  0, 0, false, 0, 10.0f, 10.0f, 0.0f, 0.0f, false, false, &errors);
    });
    EXPECT_EQ(caught.className, "System.NullReferenceException");
    EXPECT_EQ(caught.message, "");
}

TEST_F(TextBindings, ADynamicFontHasEveryCharacterFromSpaceUp)
{
    ScriptingObjectPtr font = Wrap(MakeDejaVu(16));
    EXPECT_TRUE(FontBindings::get_dynamic(font));
    EXPECT_EQ(FontBindings::get_fontSize(font), 16);
    // Checks the two sides of the boundary: 32, the space, is the first character the font claims
    // to have, and 31 is the last it denies.
    EXPECT_TRUE(FontBindings::HasCharacter(font, 32));
    EXPECT_FALSE(FontBindings::HasCharacter(font, 31));
}

TEST_F(TextBindings, TextMeshColourIsClampedAndRoundedToBytes)
{
    TextRenderingPrivate::TextMesh& mesh = MakeTextMesh();
    ScriptingObjectPtr managed = Wrap(mesh);
    // One value per case: 1.2 is clamped to 1 and stored as 255, -1 is clamped to 0, and 0.5 * 255
    // = 127.5 is rounded up to 128 where truncation would give 127.
    const ColorRGBAf set(1.2f, -1.0f, 0.5f, 1.0f);
    TextMeshBindings::INTERNAL_set_color(managed, &set);
    EXPECT_EQ(mesh.GetColor(), ColorRGBA32(255, 0, 128, 255));
    ColorRGBAf read(0, 0, 0, 0);
    TextMeshBindings::INTERNAL_get_color(managed, &read);
    EXPECT_EQ(read.r, 1.0f);
    EXPECT_EQ(read.g, 0.0f);
    // The mesh keeps bytes, so the 0.5 that was set comes back as 128 / 255, about 0.502. A script
    // does not read back exactly what it wrote.
    EXPECT_EQ(read.b, 128.0f / 255.0f);
    EXPECT_EQ(read.a, 1.0f);

    TextMeshBindings::set_text(managed, String("Score"));
    EXPECT_EQ(mesh.GetText(), core::string("Score"));
    TextMeshBindings::set_fontSize(managed, 24);
    EXPECT_EQ(mesh.GetFontSize(), 24);
}

TEST_F(TextBindings, TheSameTextSetTwiceRebuildsTheMeshOnce)
{
    TextRenderingPrivate::TextMesh& text = MakeTextMesh();
    // The font is put straight into the field before any text is set, so that the first set_text
    // already has a font to build the mesh with.
    text.m_Font = PPtr<TextRendering::Font>(MakeDejaVu(16).GetInstanceID());
    ScriptingObjectPtr managed = Wrap(text);
    TextMeshBindings::set_text(managed, String("Score"));
    // The pointer is used again after the later calls, so the test relies on a rebuild refilling
    // this same mesh object rather than replacing it.
    Mesh* mesh = text.GetMeshIfMade();
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->GetVertexCount(), 0u);

    // Emptied behind the text's back: only a rebuild fills the mesh again.
    mesh->Clear(false);
    TextMeshBindings::set_text(managed, String("Score"));
    EXPECT_EQ(mesh->GetVertexCount(), 0u) << "the equal text rebuilt the mesh";
    // The counterpart of the check above: a different text does fill the mesh again, so the zero
    // vertices before it come from the skipped rebuild and not from a text mesh that has stopped
    // working.
    TextMeshBindings::set_text(managed, String("Scores"));
    EXPECT_GT(mesh->GetVertexCount(), 0u);
}
}

namespace
{
// Static because the handler is a plain function with no object to carry its results. What it
// holds outlasts a test, so a reader has to clear it first.
std::vector<ScriptingObjectPtr>& RebuiltFonts()
{
    static std::vector<ScriptingObjectPtr> fonts;
    return fonts;
}

// The body of the static method Heard declared below. Being static it receives no instance, so its
// one parameter is the font that the event passes.
void RebuiltHandler_Heard(VurdelObject* font) { RebuiltFonts().push_back(font); }

// Stand-ins for the list element records, where the engine image lacks
// them, and a handler of the engine's Font.textureRebuilt that records the
// fonts it hears of.
ScriptingImagePtr TextClassesImage()
{
    // Built on the first call and shared from then on, so the two tests that use it see the same
    // classes.
    static ScriptingImagePtr image = [] {
        vurdel::ImageBuilder builder("Assembly - TextBindings.dll", "KestuEngine");
        builder.Class("public static class Tests.RebuiltHandler").Method<&RebuiltHandler_Heard>("public static void Heard(Font font)");
        // The field order and types have to follow the native UIVertex, because the tests read
        // list elements back as raw bytes of that size and compare them with the native vertices.
        builder.Class("public struct KestuEngine.UIVertex")
            .Field("public Vector3 position")
            .Field("public Vector3 normal")
            .Field("public Color32 color")
            .Field("public Vector2 uv0")
            .Field("public Vector2 uv1")
            .Field("public Vector2 uv2")
            .Field("public Vector2 uv3")
            .Field("public Vector4 tangent");
        builder.Class("public struct KestuEngine.UICharInfo").Field("public Vector2 cursorPos").Field("public float charWidth");
        builder.Class("public struct KestuEngine.UILineInfo")
            .Field("public int startCharIdx")
            .Field("public int height")
            .Field("public float topY")
            .Field("public float leading");
        VurdelImage* built = BuildTestImageOrAbort(builder, "the text binding test image");
        return built;
    }();
    return image;
}

using TextureRebuiltHook = TextBindings;

// The alias above gives this test a suite name of its own while it keeps the same fixture.
TEST_F(TextureRebuiltHook, AGrowingAtlasTellsTheScriptOnceAndAFontWithoutAScriptObjectTellsNoOne)
{
    FillMissingTextRenderingModuleEntries(TextClassesImage());
    // Without this method there would be no way to tell the script, and the empty list expected
    // for the first font would prove nothing.
    ASSERT_NE(GetTextRenderingModuleScriptingClasses().font_InvokeTextureRebuilt_Internal, nullptr);
    std::vector<uint16_t> text;
    // 150 consecutive code units, 0x21 to 0xB6. At size 32 that is enough glyphs for the atlas to
    // grow while they are cached in a single call.
    for (uint16_t c = 0x21; c < 0x21 + 150; ++c)
        text.push_back(c);

    ScriptingClassPtr handlerClass = vurdel_class_from_name(TextClassesImage(), "Tests", "RebuiltHandler");
    VurdelField* event = vurdel_class_get_field_from_name(vurdel::ClassOf<KestuEngine::Font_t>(), "textureRebuilt");
    // The delegate's class is taken from the event's field, so it has the type that the event
    // expects. The target is null because Heard is static, and the 1 is its number of parameters.
    VurdelObject* handler = vurdel::NewDelegate(vurdel_field_get_type(event)->klass, nullptr, KestuEngine::LibraryMethod(handlerClass, "Heard", 1));
    KestuEngine::Font_add_textureRebuilt(handler);
    // Takes the handler off again on every way out of the test, including a failed ASSERT. The
    // event belongs to the class and not to one font, so a handler left behind would go on hearing
    // of fonts in later tests.
    struct Removal
    {
        VurdelObject* handler;
        ~Removal() { KestuEngine::Font_remove_textureRebuilt(handler); }
    } removal{handler};

    TextRendering::Font& withoutScript = MakeDejaVu(32);
    // Cleared after the font is made, so that whatever its creation may have reported is not
    // counted. This font is never wrapped, which leaves it without a script object to hand to the
    // handler.
    RebuiltFonts().clear();
    ASSERT_TRUE(withoutScript.GetImpl().CacheFontForText(text.data(), static_cast<int32_t>(text.size()), 0, 0, nullptr, 1.0f));
    EXPECT_TRUE(RebuiltFonts().empty());

    // A fresh font is needed, since the atlas of the first already holds these glyphs and would
    // have no reason to grow again.
    TextRendering::Font& font = MakeDejaVu(32);
    ScriptingObjectPtr managed = Wrap(font);
    RebuiltFonts().clear();
    ASSERT_TRUE(font.GetImpl().CacheFontForText(text.data(), static_cast<int32_t>(text.size()), 0, 0, nullptr, 1.0f));
    ASSERT_EQ(RebuiltFonts().size(), 1u);
    EXPECT_EQ(RebuiltFonts()[0], managed);
}
}

namespace
{
// Copies the elements of a script list into a vector. The argument must really be a list, as the
// cast is unchecked, and T must have the layout of the list's element class, because elements are
// found at steps of sizeof(T) and read as raw bytes.
template <class T>
std::vector<T> ListElements(ScriptingObjectPtr managed)
{
    const VurdelList* list = reinterpret_cast<const VurdelList*>(managed);
    std::vector<T> values;
    for (int32_t i = 0; i < list->size; ++i)
        values.push_back(*static_cast<const T*>(ScriptingArrayElementAddress(list->items, i, sizeof(T))));
    return values;
}

TEST_F(TextBindings, ThePopulatedRecordsAreCopiedIntoTheScriptLists)
{
    // Has to come before the lists are made, since their element classes are taken from this
    // table.
    FillMissingTextRenderingModuleEntries(TextClassesImage());
    const TextRenderingModuleScriptingClasses& classes = GetTextRenderingModuleScriptingClasses();
    ASSERT_NE(classes.uIVertex, nullptr);
    ASSERT_NE(classes.uICharInfo, nullptr);
    ASSERT_NE(classes.uILineInfo, nullptr);
    TextRendering::Font& font = MakeDejaVu(16);
    ScriptingObjectPtr generator = NewGenerator();
    const ColorRGBAf white(1, 1, 1, 1);
    uint32_t errors = 0;
    ASSERT_TRUE(TextGeneratorBindings::INTERNAL_CALL_Populate_Internal_cpp(generator, String("ab\ncd"), Wrap(font), &white, 16, 1.0f, 1.0f, 0, false,
                                                                          false, 0, 0, 1, 1, true, 0, 200.0f, 50.0f, 0.5f, 0.5f, false, false,
                                                                          &errors));
    const TextRendering::TextGenerator& record = *NativeOf<TextRendering::TextGenerator>(generator);

    ScriptingObjectPtr vertices = vurdel::NewList(classes.uIVertex);
    ScriptingObjectPtr characters = vurdel::NewList(classes.uICharInfo);
    ScriptingObjectPtr lines = vurdel::NewList(classes.uILineInfo);
    TextGeneratorBindings::GetVerticesInternal(generator, vertices);
    TextGeneratorBindings::GetCharactersInternal(generator, characters);
    TextGeneratorBindings::GetLinesInternal(generator, lines);

    const std::vector<UIVertex> readVertices = ListElements<UIVertex>(vertices);
    ASSERT_EQ(readVertices.size(), record.vertices.size());
    // An empty result would make the byte comparison below succeed without comparing anything.
    ASSERT_FALSE(readVertices.empty());
    EXPECT_EQ(std::memcmp(readVertices.data(), record.vertices.data(), sizeof(UIVertex) * readVertices.size()), 0);
    const std::vector<UICharInfo> readCharacters = ListElements<UICharInfo>(characters);
    // "ab", the line break and "cd" make five characters, and the cursor position after the last
    // adds one: 5 + 1 = 6.
    ASSERT_EQ(readCharacters.size(), 6u);
    EXPECT_EQ(readCharacters[1].cursorPos.x, record.characters[1].cursorPos.x);
    EXPECT_EQ(readCharacters[1].charWidth, record.characters[1].charWidth);
    const std::vector<UILineInfo> readLines = ListElements<UILineInfo>(lines);
    ASSERT_EQ(readLines.size(), 2u);
    // The line break counts as a character: a is 0, b is 1, the break is 2, so the second line
    // starts at 3.
    EXPECT_EQ(readLines[1].startCharIdx, 3);
    EXPECT_EQ(readLines[1].topY, record.lines[1].topY);

    // A populate that fails counts no characters, while the records it left
    // are still copied out.
    uint32_t failure = 0;
    // Goes to the native generator directly, because the binding raises on a null font and would
    // never reach the failing populate.
    NativeOf<TextRendering::TextGenerator>(generator)->Populate(core::string("x", kMemString), nullptr, TextRendering::TextGenerationSettings(),
                                                              failure);
    EXPECT_NE(failure, 0u);
    EXPECT_EQ(TextGeneratorBindings::get_characterCount(generator), 0);
    ScriptingObjectPtr kept = vurdel::NewList(classes.uICharInfo);
    TextGeneratorBindings::GetCharactersInternal(generator, kept);
    // The count above is 0 while the list still receives the six records of the earlier success,
    // so the character count must not be taken for the size of the list.
    EXPECT_EQ(ListElements<UICharInfo>(kept).size(), 6u);
}
}
