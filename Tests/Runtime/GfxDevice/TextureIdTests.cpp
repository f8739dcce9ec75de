/*
 * Checks the counters that hand out texture and compute buffer identifiers, and the global map
 * from texture identifiers to native pointers. The map is reached both directly and through the
 * device's register and unregister calls. It must be initialized before use and destroyed
 * afterwards, which a fixture does around each test that needs it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
TEST(TextureIdentifiersDeathTest, AFreshProcessStartsAtElevenAndOne)
{
    // The child is a fresh process: nothing has taken an identifier yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The && chain fixes the order of the calls, so the texture counter is read twice before the
    // buffer counter. The result becomes the exit code, 0 for a match.
    EXPECT_EXIT(std::exit(CreateTextureID() == 11 && CreateTextureID() == 12 && CreateComputeBufferID() == 1 ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

TEST(TextureIdentifiers, AreNeverReused)
{
    const TextureID first = CreateTextureID();
    EXPECT_EQ(CreateTextureID(), first + 1);
    const ComputeBufferID buffer = CreateComputeBufferID();
    EXPECT_EQ(CreateComputeBufferID(), buffer + 1);
}

// The map is global state, so each test builds its own and removes it again. The test without a
// map relies on that removal.
class NativeTextureMap : public GfxDeviceTest
{
protected:
    NativeTextureMap() { TextureIdMap::Initialize(); }
    ~NativeTextureMap() override { TextureIdMap::Destroy(); }
};

TEST_F(NativeTextureMap, AFreshMapHasItsStartingBucketsAndFindsNothing)
{
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    EXPECT_EQ(TextureIdMap::GetBucketCount(), 32u);
    EXPECT_EQ(TextureIdMap::GetEntryCount(), 0u);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(11), nullptr);
}

TEST_F(NativeTextureMap, ASecondRegistrationReplacesThePointer)
{
    // Only the addresses of these two variables matter; they serve as distinct native pointers.
    int first = 0;
    int second = 0;
    device.RegisterNativeTexture(30, &first, kTexDim2D);
    device.RegisterNativeTexture(30, &second, kTexDim2D);
    EXPECT_EQ(TextureIdMap::GetEntryCount(), 1u);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(30), &second);
}

TEST_F(NativeTextureMap, UnregisteringAnswersWhetherTheTextureWasThere)
{
    int native = 0;
    device.RegisterNativeTexture(31, &native, kTexDim2D);
    EXPECT_FALSE(device.UnregisterNativeTexture(32)) << "unknown";
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(31), &native);
    EXPECT_TRUE(device.UnregisterNativeTexture(31));
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(31), nullptr);
    EXPECT_FALSE(device.UnregisterNativeTexture(31));
}

TEST_F(NativeTextureMap, TheMapsMarkerIdentifiersAreRefused)
{
    int native = 0;
    CapturedLog log;
    TextureIdMap::UpdateTexture(0xFFFFFFFFu, &native);
    TextureIdMap::UpdateTexture(0xFFFFFFFEu, &native);
    // One entry for each refused update. The checks below show that the query and the removal turn
    // the markers down too.
    EXPECT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(TextureIdMap::GetEntryCount(), 0u);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(TextureIdMap::RemoveTexture(0xFFFFFFFEu));
}

TEST(NativeTextureMapAbsent, WithoutAMapWritesDoNothingAndReadsAnswerNull)
{
    int native = 0;
    EXPECT_FALSE(TextureIdMap::IsInitialized());
    TextureIdMap::UpdateTexture(40, &native);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(40), nullptr);
    EXPECT_FALSE(TextureIdMap::RemoveTexture(40));
}
}
