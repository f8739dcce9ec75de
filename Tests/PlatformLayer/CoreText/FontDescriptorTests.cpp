/*
 * Looks up installed fonts by family and traits, and checks the face, file and traits that come
 * back. The successful lookups need DejaVu Sans installed on the machine.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/CoreText/CTFontDescriptor.h"

namespace
{
bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length test has to come first, since the unsigned subtraction would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(FontDescriptor, ABoldRequestFindsTheBoldFaceOfTheFamily)
{
    CTFontMatch match;
    ASSERT_TRUE(CTFontDescriptorMatchFamily("DejaVu Sans", kCTFontTraitBold, match));
    EXPECT_EQ(match.family, "DejaVu Sans");
    EXPECT_EQ(match.name, "DejaVu Sans Bold");
    EXPECT_EQ(match.style, "Bold");
    EXPECT_TRUE(EndsWith(match.path, "/DejaVuSans-Bold.ttf")) << match.path;
    EXPECT_EQ(match.symbolicTraits, static_cast<uint32_t>(kCTFontTraitBold));

    CTFontMatch regular;
    ASSERT_TRUE(CTFontDescriptorMatchFamily("dejavu sans", 0, regular)) << "family names match without regard to case";
    EXPECT_EQ(regular.name, "DejaVu Sans");
    EXPECT_EQ(regular.symbolicTraits, 0u);
    EXPECT_TRUE(EndsWith(regular.path, "/DejaVuSans.ttf")) << regular.path;
}

TEST(FontDescriptor, AFamilyThatIsNotInstalledMatchesNothing)
{
    CTFontMatch match;
    // The marker shows that a failed lookup leaves the caller's result as it was. Empty and null
    // family names are refused in the same way.
    match.name = "untouched";
    EXPECT_FALSE(CTFontDescriptorMatchFamily("Kestu No Such Family", kCTFontTraitBold, match));
    EXPECT_EQ(match.name, "untouched");
    EXPECT_FALSE(CTFontDescriptorMatchFamily("", 0, match));
    EXPECT_FALSE(CTFontDescriptorMatchFamily(nullptr, 0, match));
}
}
