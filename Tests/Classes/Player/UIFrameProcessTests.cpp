#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerFrameCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/TemporaryFolder.h"

// The built player on the UI fixture level: the canvas scaler, the panel
// image's nine-slice and the text's rebuild through the engine's text
// generator in the canvas update, and the overlay canvas drawn with
// "UI/Default" from the sprite's texture and the built-in font's glyph atlas
// on Mesa's OpenGL ES, against a kept image.
namespace
{
TEST(UIFrameProcess, TheScaledOverlayCanvasDrawsASlicedPanelAndATextInTheBuiltinFont)
{
    const TemporaryFolder bundle;
    const ChildProcessResult content =
        WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "ui"}, bundle.Path(), bundle.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    std::vector<PlayerFrame> frames;
    ASSERT_TRUE(CapturePlayerFrames({KESTU_PLAYER_BINARY}, bundle.Path(), 3, {2}, frames, {"--frame-step", "0.02"}));
    const PlayerFrame& frame = frames[0];
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/UIFixtureFrame.png", "UIFixtureFrame",
                                   static_cast<int32_t>(frame.width), static_cast<int32_t>(frame.height), frame.pixels));
}
} // namespace
