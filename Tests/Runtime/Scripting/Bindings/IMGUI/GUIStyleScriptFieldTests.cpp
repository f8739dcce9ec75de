/*
 * Checks how a GUI style is stored when it is a field of a script, first on the native style alone
 * and then through a script object. The expected bytes are built by hand from the same sample
 * style that is written, so the layout is compared with something independent of the transfer
 * code. Reference remapping is checked by counting visits and reading the replaced IDs. The tests
 * on script objects depend on transfer tables built for the test image's style class, which their
 * fixture puts in place and takes out again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Module/IMGUIModule.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Serialization/ScriptFieldForms.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"
#include "Tests/Runtime/Scripting/Bindings/IMGUI/IMGUIBindingsTest.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// The stored form of a GUI style in script fields and its place in the
// script fields' transfer tables.
namespace
{
using Bytes = std::vector<uint8_t>;
using GUIStyleScriptFields = IMGUIBindingsTest;

// A reference takes 12 bytes: the 4-byte ID and an 8-byte number that is zero here.
void PutReference(Bytes& bytes, int32_t id)
{
    Put<int32_t>(bytes, id);
    Put<int64_t>(bytes, 0);
}

// 12 bytes of reference and 16 of colour, so a state takes 28 and the eight together 224.
void PutState(Bytes& bytes, int32_t background, const ColorRGBAf& color)
{
    PutReference(bytes, background);
    for (float channel : {color.r, color.g, color.b, color.a})
        Put<float>(bytes, channel);
}

// The fields left alone, such as rich text and stretched width, keep a new style's values, and
// SampleBytes has to contain those too.
GUIStyle SampleStyle()
{
    GUIStyle style;
    style.m_Name = "ab";
    // Plain numbers stand in for the texture and the font; the tests compare IDs and need no
    // objects behind them.
    style.m_Hover.m_Background = PPtr<Texture2D>(1234);
    style.m_Hover.m_TextColor = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    style.m_Border = RectOffset{1, 2, 3, 4};
    style.m_Font = PPtr<TextRendering::Font>(77);
    style.m_FontSize = 12;
    style.m_FontStyle = 1;
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    style.m_TextClipping = 1;
    style.m_ImagePosition = 2;
    style.m_ContentOffset = Vector2f(1.5f, -2.0f);
    // Set to something noticeable although it isn't stored: if it were written, two extra floats
    // of 9 would break the comparison.
    style.m_ClipOffset = Vector2f(9.0f, 9.0f);
    style.m_FixedWidth = 30.0f;
    return style;
}

// Laid out by hand: the name, the eight states, the four offsets, the font,
// then the numbers and flags in their stored order; no clip offset.
Bytes SampleBytes()
{
    Bytes bytes;
    // The name is its length, 2, then its characters, filled with zeros up to a multiple of four:
    // 8 bytes in all.
    Put<int32_t>(bytes, 2);
    for (uint8_t b : {'a', 'b', '\0', '\0'})
        Put<uint8_t>(bytes, b);
    // The normal state comes first, untouched in the sample; the hover state with texture 1234 is
    // second.
    PutState(bytes, 0, ColorRGBAf(0, 0, 0, 1));
    PutState(bytes, 1234, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    for (int state = 2; state < 8; ++state)
        PutState(bytes, 0, ColorRGBAf(0, 0, 0, 1));
    for (int32_t value : {1, 2, 3, 4})
        Put<int32_t>(bytes, value);
    // Margin, padding and overflow follow the border and are zero in the sample.
    for (int offset = 1; offset < 4; ++offset)
        for (int side = 0; side < 4; ++side)
            Put<int32_t>(bytes, 0);
    PutReference(bytes, 77);
    // Font size, font style and alignment, each as four bytes.
    for (int32_t value : {12, 1, 4})
        Put<int32_t>(bytes, value);
    for (uint8_t b : {1, 1, 0, 0})  // word wrap, rich text, padding
        Put<uint8_t>(bytes, b);
    // Text clipping, then image position.
    Put<int32_t>(bytes, 1);
    Put<int32_t>(bytes, 2);
    // The content offset's x and y, the fixed width, and the fixed height the sample doesn't set.
    for (float value : {1.5f, -2.0f, 30.0f, 0.0f})
        Put<float>(bytes, value);
    for (uint8_t b : {1, 0, 0, 0})  // stretch width and height, padding
        Put<uint8_t>(bytes, b);
    // The whole comes to 352 bytes: 8 for the name, 224 for the states, 64 for the offsets, 12 for
    // the font and 44 for the rest.
    return bytes;
}

TEST_F(GUIStyleScriptFields, AStyleIsStoredInItsOwnFieldOrderWithoutTheClipOffset)
{
    GUIStyle style = SampleStyle();
    const Bytes bytes = WriteStreamThrough([&style](StreamWriteTransfer& writer) { writer.Transfer(style, "f"); });
    EXPECT_EQ(bytes, SampleBytes());

    GUIStyle read;
    // Neither the sample's (9, 9) nor a value in the bytes, so finding it again after the read
    // shows that reading left the field alone.
    read.m_ClipOffset = Vector2f(5, 5);
    // The read starts from the hand-made bytes, not from the written ones, and must use up exactly
    // their length.
    EXPECT_EQ(ReadThrough<StreamReadTransfer>(SampleBytes(), [&read](StreamReadTransfer& reader) { reader.Transfer(read, "f"); }), bytes.size());
    EXPECT_EQ(read.m_Name, core::string("ab"));
    EXPECT_EQ(read.m_Hover.m_Background.GetInstanceID(), 1234);
    EXPECT_EQ(read.m_Hover.m_TextColor, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(read.m_Border, (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(read.m_Font.GetInstanceID(), 77);
    EXPECT_EQ(read.m_Alignment, 4);
    EXPECT_TRUE(read.m_WordWrap);
    EXPECT_EQ(read.m_ContentOffset, Vector2f(1.5f, -2.0f));
    EXPECT_EQ(read.m_ClipOffset, Vector2f(5, 5)) << "not stored, so not read";
    EXPECT_TRUE(read.m_StretchWidth);
    EXPECT_FALSE(read.m_StretchHeight);
}

TEST_F(GUIStyleScriptFields, ARemapVisitsTheEightBackgroundsAndTheFont)
{
    GUIStyle style = SampleStyle();
    RecordingFunctor functor;
    // The functor answers every reference with this ID, so a replaced reference can be recognised.
    functor.answer = 500;
    ReferenceRemapTransfer remap(kTransferNoFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.Transfer(style, "f");
    // Eight backgrounds and one font. Seven of the backgrounds are none in the sample, so
    // references to nothing are visited too.
    EXPECT_EQ(functor.visits.size(), 9u);
    // The first and the last state held no texture before, yet both now have the answer.
    EXPECT_EQ(style.m_Normal.m_Background.GetInstanceID(), 500);
    EXPECT_EQ(style.m_OnFocused.m_Background.GetInstanceID(), 500);
    EXPECT_EQ(style.m_Font.GetInstanceID(), 500);
}

// The tables built with the test image's style class as the GUI's, and
// built again as they were afterwards.
class GUIStyleFieldsInTables : public GUIStyleScriptFields
{
protected:
    void SetUp() override
    {
        GUIStyleScriptFields::SetUp();
        // Kept for TearDown, since the class record is shared beyond this fixture.
        m_Previous = GetIMGUIScriptingClasses().gUIStyle;
        GetIMGUIScriptingClasses().gUIStyle = GetIMGUIBindingTestImage().style;
        // Built after the class is replaced, because the tables take the style class they find at
        // that moment.
        BuildScriptTransferTables();
    }
    void TearDown() override
    {
        // The same order on the way out: first the class, then the tables built from it.
        GetIMGUIScriptingClasses().gUIStyle = m_Previous;
        BuildScriptTransferTables();
        GUIStyleScriptFields::TearDown();
    }

    // A skin whose box style is the sample and whose label is null.
    ScriptingObjectPtr SkinWithSampleBox()
    {
        ScriptingObjectPtr skin = ScriptingObjectNew(GetIMGUIBindingTestImage().skin);
        // NewStyle has the fixture clean up the record; the skin only refers to the object.
        ScriptingObjectPtr box = NewStyle();
        NativeStyle(box) = SampleStyle();
        ScriptingFieldPtr field = ScriptingClassGetField(GetIMGUIBindingTestImage().skin, "box");
        *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<uint8_t*>(skin) + ScriptingFieldGetOffset(field)) = box;
        return skin;
    }

private:
    ScriptingClassPtr m_Previous = nullptr;
};

TEST_F(GUIStyleFieldsInTables, AScriptsStyleFieldIsWrittenInTheStylesFormAndANullOneAsANewStyle)
{
    ScriptingObjectPtr skin = SkinWithSampleBox();
    const Bytes bytes = WriteStreamThrough(
        [skin](StreamWriteTransfer& writer) { TransferScriptFields(writer, skin, GetIMGUIBindingTestImage().skin, nullptr); });
    Bytes expected = SampleBytes();
    // A null style still takes up a full style in the stream. The bytes carry no field names, so
    // leaving it out would shift whatever is read after it.
    GUIStyle fresh;
    const Bytes label = WriteStreamThrough([&fresh](StreamWriteTransfer& writer) { writer.Transfer(fresh, "label"); });
    expected.insert(expected.end(), label.begin(), label.end());
    EXPECT_EQ(bytes, expected);
}

TEST_F(GUIStyleFieldsInTables, ARemapOfAScriptsStyleFieldVisitsAndRewritesItsReferences)
{
    ScriptingObjectPtr skin = SkinWithSampleBox();
    RecordingFunctor functor;
    functor.answer = 600;
    ReferenceRemapTransfer remap(kTransferNoFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    TransferScriptFields(remap, skin, GetIMGUIBindingTestImage().skin, nullptr);
    EXPECT_EQ(functor.visits.size(), 9u) << "the box's; the null label has none";
    ScriptingFieldPtr field = ScriptingClassGetField(GetIMGUIBindingTestImage().skin, "box");
    // Read back from the skin's field, so the check is on the style the script object refers to
    // after the remap.
    ScriptingObjectPtr box = *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<uint8_t*>(skin) + ScriptingFieldGetOffset(field));
    EXPECT_EQ(NativeStyle(box).m_Font.GetInstanceID(), 600);
    EXPECT_EQ(NativeStyle(box).m_Hover.m_Background.GetInstanceID(), 600);
}

// Uses the plain fixture, because the test changes the style class and fills a table of its own.
TEST_F(GUIStyleScriptFields, TheStyleIsTheTablesTwentyEighthEntryOnlyWhileTheGUIModuleIsPresent)
{
    // A reference to the shared entry, so assigning to it changes what the table filling sees.
    ScriptingClassPtr& styleClass = GetIMGUIScriptingClasses().gUIStyle;
    ScriptingClassPtr const previous = styleClass;
    styleClass = GetIMGUIBindingTestImage().style;
    ScriptTransferTable table;
    FillScriptTransferTable<StreamWriteTransfer>(table);
    ASSERT_EQ(table.entries.size(), 28u);
    // The style is added last, at index 27, after the 27 types that remain without the module.
    EXPECT_EQ(table.entries[27].klass, GetIMGUIBindingTestImage().style);
    EXPECT_EQ(table.entries[27].holdsReferences, 1);
    EXPECT_EQ(table.entries[27].fixedBuffer, nullptr);
    EXPECT_EQ(table.entries[21].holdsReferences, 0) << "the rect offset";

    // Without the module the same table is filled again and ends with 27 entries, so filling
    // replaces the old contents and doesn't add to them.
    StopIMGUIModule();
    FillScriptTransferTable<StreamWriteTransfer>(table);
    EXPECT_EQ(table.entries.size(), 27u);
    StartIMGUIModule();
    // Put back after the restart, so that the previous class is the last value written for later
    // tests.
    styleClass = previous;
}
} // namespace
