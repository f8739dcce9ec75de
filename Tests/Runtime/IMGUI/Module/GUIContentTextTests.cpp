/*
 * Checks how much width text gets beside an image and which arguments DrawGUIContentText passes to
 * the text module. A recording renderer is installed as the current text module, stores the
 * arguments of each mesh request, and the test reads them back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/TextRenderingModule.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/IMGUI/Module/GUIContentText.h"

namespace
{
// Records what the text module is asked.
class RecordingTextRenderer : public TextRenderingModule
{
public:
    // The text and the colour are not recorded, so the test says nothing about them.
    CachedTextMesh* GetCachedTextMesh(const UTF16String&, TextRendering::Font* font, int32_t anchor, int32_t alignment, bool richText,
                                      bool pixelCorrect, ColorRGBA32, int32_t fontSize, float wrapWidth, float tabSize,
                                      float lineSpacing, float pixelScale, int32_t fontStyle) override
    {
        // The values are listed in the order of the fields of Call; a change to one needs the same
        // change in the other.
        calls.push_back({font, anchor, alignment, richText, pixelCorrect, fontSize, wrapWidth, tabSize, lineSpacing, pixelScale, fontStyle});
        // The pointer merely serves as a non-null marker. It does not point to a real mesh and
        // must not be dereferenced.
        return reinterpret_cast<CachedTextMesh*>(this);
    }
    Vector2f GetCursorPosition(const CachedTextMesh&, const Rectf&, int32_t) override { return Vector2f(0, 0); }
    int32_t GetCursorIndexAtPosition(const CachedTextMesh&, const Rectf&, const Vector2f&) override { return 0; }
    void ClearCache() override {}
    int32_t GetNumCharactersThatFitWithinWidth(TextRendering::Font&, const UTF16Char*, int32_t, int32_t, int32_t, float) override
    {
        return 0;
    }

    struct Call
    {
        TextRendering::Font* font;
        int32_t anchor, alignment;
        bool richText, pixelCorrect;
        int32_t fontSize;
        float wrapWidth, tabSize, lineSpacing, pixelScale;
        int32_t fontStyle;
    };
    std::vector<Call> calls;
};

TEST(GUIContentText, TheWrapWidthLeavesRoomForAScaledImageAndTheRendererGetsTheFixedConstants)
{
    RecordingTextRenderer renderer;
    SetTextRenderingModule(&renderer);
    const Rectf rectangle(0, 0, 100, 20);
    const Vector2f image(40, 40);  // scaled by 0.5 to fit the height
    const Vector2f noImage(0, 0);
    const UTF16String text("Label");
    GUITextStyleValues style;
    style.alignment = 4;

    // Without word wrap the width is 0. The 40 x 40 image shrinks to 20 x 20 to fit the height,
    // leaving 100 - 20 = 80 beside it, while an image above the text takes no width. A 10 x 10
    // image keeps its size and leaves 90.
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, image, false, kImageLeft), 0.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, image, true, kImageLeft), 80.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, image, true, kImageAbove), 100.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, noImage, true, kImageLeft), 100.0f);
    EXPECT_EQ(GetGUIContentWrapWidth(rectangle, Vector2f(10, 10), true, kImageLeft), 90.0f) << "never scaled up";

    // Image-only content returns null before the renderer is asked for a mesh.
    EXPECT_EQ(DrawGUIContentText(rectangle, text, noImage, nullptr, 12, true, style, kImageOnly), nullptr);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_NE(DrawGUIContentText(rectangle, text, noImage, nullptr, 12, true, style, kImageLeft), nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    const RecordingTextRenderer::Call& call = renderer.calls[0];
    EXPECT_EQ(call.font, nullptr);
    EXPECT_EQ(call.fontSize, 12);
    // The style's alignment arrives as the anchor, while the separate alignment argument is 3.
    EXPECT_EQ(call.anchor, 4);
    EXPECT_EQ(call.alignment, 3);
    EXPECT_TRUE(call.pixelCorrect);
    EXPECT_EQ(call.wrapWidth, 100.0f);
    EXPECT_EQ(call.tabSize, 16.0f);
    EXPECT_EQ(call.lineSpacing, 1.0f);
    EXPECT_EQ(call.pixelScale, 1.0f);
    // The renderer is a local object, so it must be taken out before it goes out of scope. Drawing
    // with no module installed then has to give null.
    SetTextRenderingModule(nullptr);
    EXPECT_EQ(DrawGUIContentText(rectangle, text, noImage, nullptr, 12, false, style, kImageLeft), nullptr);
}
}
