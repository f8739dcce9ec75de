#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/PlayerFileNames.h"
#include "Tests/Classes/Player/PlayerFrameCapture.h"
#include "Tests/Support/ChildProcess.h"
#include "Tests/Support/SharedContent.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/Content/ShadowFixtureScene.h"

// The built player on the shadow fixture level: a lit cube over a lit slab
// under one light with soft shadows (the sun, a spot or a point light), and
// the sun's through a deferred camera with a red lamp added, as the player
// captures it from Mesa's OpenGL ES, against a kept image.
namespace
{
struct ShadowCase
{
    ShadowFixtureLight light;
    const char* golden;
    // A point of the slab in the cube's shadow and one in the light beside
    // it, as fractions of the frame from its top left.
    float shadowX, shadowY;
    float litX, litY;
    // Rendered by a deferred camera, with a red point light beside the cube.
    bool deferred = false;
};

TEST(ShadowFrameProcess, EachFixtureLightShadowsTheSlabUnderTheCube)
{
    const ShadowCase cases[] = {
        {ShadowFixtureLight::Sun, "ShadowFixtureFrame", 520.0f / 1136, 345.0f / 640, 700.0f / 1136, 345.0f / 640},
        {ShadowFixtureLight::Spot, "ShadowFixtureSpotFrame", 495.0f / 1136, 330.0f / 640, 700.0f / 1136, 345.0f / 640},
        {ShadowFixtureLight::Point, "ShadowFixturePointFrame", 495.0f / 1136, 330.0f / 640, 700.0f / 1136, 345.0f / 640},
        {ShadowFixtureLight::Sun, "ShadowFixtureDeferredFrame", 520.0f / 1136, 345.0f / 640, 700.0f / 1136, 345.0f / 640, true},
    };
    const TemporaryFolder built;
    // A fixture bundle, drawn with the quality levels its kept frames were.
    const ChildProcessResult content = WriteSharedContent(KESTU_CONTENT_BINARY, {"--first-level", "shadow"}, built.Path(), built.Join("content.log"));
    ASSERT_EQ(content.status, 0) << content.output;
    for (const ShadowCase& c : cases)
    {
        SCOPED_TRACE(c.golden);
        std::string error;
        ASSERT_TRUE(WriteShadowFixtureScene(built.Join(kDataFolderName) + "/" + kFirstSceneName, error, c.light, c.deferred)) << error;
        std::vector<PlayerFrame> frames;
        ASSERT_TRUE(CapturePlayerFrames({KESTU_PLAYER_BINARY}, built.Path(), 3, {2}, frames));
        const PlayerFrame& frame = frames[0];
        const auto red = [&frame](float x, float y) {
            const size_t column = static_cast<size_t>(frame.width * x);
            const size_t row = frame.height - 1 - static_cast<size_t>(frame.height * y);
            return static_cast<float>(frame.pixels[(row * frame.width + column) * 4]);
        };
        // Inside the cube's shadow the slab gets the flat ambient alone: the
        // albedo times the ambient, both gamma values as the level writes them
        // (the ambient probe is kept linear and must come back to gamma).
        EXPECT_NEAR(red(c.shadowX, c.shadowY), kShadowFixtureAlbedo[0] * kShadowFixtureAmbient[0] * 255.0f, 3.0f);
        EXPECT_GT(red(c.litX, c.litY), red(c.shadowX, c.shadowY) + 40.0f) << "beside the shadow the light reaches the slab";
        EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Classes/Player/Golden/" + c.golden + ".png", c.golden,
                                       static_cast<int32_t>(frame.width), static_cast<int32_t>(frame.height), frame.pixels));
    }
}
} // namespace
