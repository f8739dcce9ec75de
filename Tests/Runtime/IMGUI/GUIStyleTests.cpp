/*
 * Checks the default values of a GUIStyle and what copy construction and assignment carry over.
 * MakeStyle and ExpectSameValues belong together: the comparison covers exactly the members that
 * MakeStyle sets, so a member added to one needs adding to the other.
 */
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
TEST(GUIStyleTests, DefaultsAreBlackTextRichTextAndWidthStretching)
{
    const GUIStyle style;
    EXPECT_TRUE(style.m_Name.empty());
    EXPECT_EQ(style.m_Name.get_memory_label(), kMemString);
    for (const GUIStyleState* state : {&style.m_Normal, &style.m_Hover, &style.m_Active, &style.m_Focused, &style.m_OnNormal,
                                       &style.m_OnHover, &style.m_OnActive, &style.m_OnFocused})
    {
        EXPECT_EQ(state->m_Background.GetInstanceID(), kInstanceIDNone);
        EXPECT_EQ(state->m_TextColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    }
    for (const RectOffset* offset : {&style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow})
        EXPECT_EQ(*offset, RectOffset{});
    EXPECT_EQ(style.m_Font.GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(style.m_Alignment, 0);
    EXPECT_FALSE(style.m_WordWrap);
    EXPECT_TRUE(style.m_RichText);
    EXPECT_EQ(style.m_TextClipping, 0);
    EXPECT_EQ(style.m_ImagePosition, 0);
    EXPECT_EQ(style.m_ContentOffset, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(style.m_ClipOffset, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(style.m_FixedWidth, 0.0f);
    EXPECT_EQ(style.m_FixedHeight, 0.0f);
    EXPECT_EQ(style.m_FontSize, 0);
    EXPECT_EQ(style.m_FontStyle, 0);
    EXPECT_TRUE(style.m_StretchWidth);
    EXPECT_FALSE(style.m_StretchHeight);
}

// Gives its members values other than the defaults, so that a copy which skipped one of them would
// differ from the source.
GUIStyle MakeStyle()
{
    GUIStyle style;
    // The text is too long for inline storage, which makes the buffer comparison in the copy test
    // meaningful. The label differs from the default kMemString so that the test can tell a label
    // taken over from one kept.
    style.m_Name = core::string("a style name past the inline capacity", kMemDefault);
    style.m_Hover.m_Background.SetInstanceID(42);
    style.m_Hover.m_TextColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    style.m_Padding = RectOffset{1, 2, 3, 4};
    style.m_Font.SetInstanceID(-8);
    style.m_ClipOffset = Vector2f(5.0f, -6.0f);
    style.m_FontSize = 14;
    style.m_StretchHeight = true;
    return style;
}

// Compares the name by its characters, since the memory labels of two equal styles may differ.
void ExpectSameValues(const GUIStyle& a, const GUIStyle& b)
{
    EXPECT_EQ(a.m_Name.compare(b.m_Name.c_str()), 0);
    EXPECT_EQ(a.m_Hover.m_Background.GetInstanceID(), b.m_Hover.m_Background.GetInstanceID());
    EXPECT_EQ(a.m_Hover.m_TextColor, b.m_Hover.m_TextColor);
    EXPECT_EQ(a.m_Padding, b.m_Padding);
    EXPECT_EQ(a.m_Font.GetInstanceID(), b.m_Font.GetInstanceID());
    EXPECT_EQ(a.m_ClipOffset, b.m_ClipOffset);
    EXPECT_EQ(a.m_FontSize, b.m_FontSize);
    EXPECT_EQ(a.m_StretchHeight, b.m_StretchHeight);
}

TEST(GUIStyleTests, CopiesCarryEveryMemberWithTheClipOffset)
{
    const GUIStyle source = MakeStyle();
    const GUIStyle copy(source);
    ExpectSameValues(copy, source);
    EXPECT_EQ(copy.m_Name.get_memory_label(), kMemDefault); // taken over from the source
    // Different addresses show that the copy has a buffer of its own.
    EXPECT_NE(copy.m_Name.c_str(), source.m_Name.c_str());

    GUIStyle assigned;
    assigned = source;
    ExpectSameValues(assigned, source);
    EXPECT_EQ(assigned.m_Name.get_memory_label(), kMemString); // kept

    // Self-assignment must not release or clear the name before reading it; the untouched source
    // shows whether the values survived.
    assigned = assigned;
    ExpectSameValues(assigned, source);
}
} // namespace
