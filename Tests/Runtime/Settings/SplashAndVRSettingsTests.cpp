/*
 * Checks the defaults, value limits and stored byte layout of the splash screen and VR settings
 * records. The layout tests write a record to bytes, compare these with sizes or bytes worked out
 * by hand, and read them back into a fresh record. The background colour test instead reads under
 * a stored layout with a chosen version, because replacing the old default colour depends on the
 * version of the enclosing player settings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Settings/SettingsLimits.h"
#include "Runtime/Settings/SplashScreenSettings.h"
#include "Runtime/Settings/VRSettings.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"

namespace
{
// Sends one named field through the stream writer and answers the bytes, padding included.
template <class T>
std::vector<uint8_t> WriteField(T& value, const char* name)
{
    return WriteStreamThrough([&](StreamWriteTransfer& transfer) { transfer.Transfer(value, name); });
}

TEST(SplashScreenSettings, AResetRecordShowsTheSplashWithTheCurrentDefaults)
{
    SplashScreenSettings splash;
    // The record is changed before Reset, so the checks show that Reset restores values and not
    // merely that the constructor set them.
    splash.m_SplashScreenLogos.push_back(SplashScreenLogo{PPtr<Sprite>(-12), 1.0f});
    splash.m_SplashScreenOverlayOpacity = 0.2f;
    splash.Reset();
    EXPECT_TRUE(splash.GetShowSplashScreen());
    EXPECT_TRUE(splash.m_ShowKestuSplashLogo);
    EXPECT_EQ(splash.m_SplashScreenLogoStyle, 1);
    EXPECT_EQ(splash.m_SplashScreenAnimation, 1);
    EXPECT_EQ(splash.m_SplashScreenDrawMode, 0);
    for (float value : {splash.m_SplashScreenBackgroundAnimationZoom, splash.m_SplashScreenLogoAnimationZoom,
                        splash.GetBackgroundLandscapeAspect(), splash.GetBackgroundPortraitAspect(), splash.GetOverlayOpacity()})
        EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(splash.GetBackgroundLandscapeUvs(), Rectf(0, 0, 1, 1));
    EXPECT_EQ(splash.GetBackgroundPortraitUvs(), Rectf(0, 0, 1, 1));
    EXPECT_TRUE(splash.m_SplashScreenLogos.empty());
    // An empty list is not enough: the array must also give back its memory, which leaves its
    // capacity at 0.
    EXPECT_EQ(splash.m_SplashScreenLogos.capacity(), 0u) << "storage released";
    EXPECT_EQ(splash.GetBackgroundLandscape(), kInstanceIDNone);
    EXPECT_EQ(splash.GetBackgroundPortrait(), kInstanceIDNone);
    EXPECT_EQ(splash.m_SplashScreenBackgroundColor, ColorRGBAf(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f));
}

TEST(SplashScreenSettings, TheOverlayOpacityIsNeverNegative)
{
    SplashScreenSettings splash;
    // The limit is applied when the value is read through the getter: -0.25 answers 0, while 0.7
    // passes unchanged.
    splash.m_SplashScreenOverlayOpacity = -0.25f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.0f);
    splash.m_SplashScreenOverlayOpacity = 0.7f;
    EXPECT_EQ(splash.GetOverlayOpacity(), 0.7f);
}

TEST(SplashScreenSettings, LogosStreamAsCountThenReferenceAndDurationPairs)
{
    dynamic_array<SplashScreenLogo> logos;
    logos.push_back(SplashScreenLogo{PPtr<Sprite>(-12), 1.5f});
    logos.push_back(SplashScreenLogo{PPtr<Sprite>(-14), 2.5f});
    const std::vector<uint8_t> bytes = WriteField(logos, "m_SplashScreenLogos");
    // A count of 4 bytes, then 16 for each logo: 4 for the instance ID, 8 for the path ID and 4
    // for the duration, 36 in all.
    ASSERT_EQ(bytes.size(), 4u + 2u * 16u) << "nothing between the elements";
    int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    for (int i = 0; i < 2; ++i)
    {
        const uint8_t* element = bytes.data() + 4 + 16 * i;
        int32_t id;
        int64_t pathID;
        float duration;
        // The fields are copied out with memcpy because a pointer into a byte buffer need not be
        // aligned for the wider types.
        std::memcpy(&id, element, 4);
        std::memcpy(&pathID, element + 4, 8);
        std::memcpy(&duration, element + 12, 4);
        // The loop index rebuilds the inputs: i = 1 gives -14 and 2.5.
        EXPECT_EQ(id, -12 - 2 * i);
        EXPECT_EQ(pathID, 0);
        EXPECT_EQ(duration, 1.5f + i);
    }
    dynamic_array<SplashScreenLogo> read;
    ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { transfer.Transfer(read, "m_SplashScreenLogos"); });
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].logo.GetInstanceID(), -14);
    EXPECT_EQ(read[1].duration, 2.5f);
}

// The splash record's background colour as older player settings stored it.
using StoredSplashColour = SingleField<ColorRGBAf, "m_SplashScreenBackgroundColor">;

// The splash fields stand in the player settings, whose version they read.
template <class Record>
struct SplashColourOwner
{
    DECLARE_SERIALIZE(PlayerSettings)
    int version = kPlayerSettingsVersion;
    Record record;
};

template <class Record>
template <class TransferFunction>
void SplashColourOwner<Record>::Transfer(TransferFunction& transfer)
{
    // The version has to be declared before the record is transferred, because the record's colour
    // rule asks for it. When the stored side is written this is the case's version; on the reading
    // side it is the current one.
    transfer.SetVersion(version);
    record.Transfer(transfer);
}

TEST(SplashScreenSettings, OnlyOldDataWithTheOldDefaultColourGetsTheNewDefault)
{
    struct Case
    {
        int version;
        ColorRGBAf stored;
        ColorRGBAf expected;
    };
    const ColorRGBAf old = kSplashScreenOldDefaultBackgroundColor;
    const ColorRGBAf halfOld(old.r, old.g, old.b, 0.5f);
    // The colour is replaced only if the version is at most 11 and all four components match the
    // old default. Half alpha alone is enough to keep the stored colour, and at version 12 the old
    // colour counts as a deliberate choice.
    const Case cases[] = {
        {11, old, kSplashScreenDefaultBackgroundColor},
        {10, old, kSplashScreenDefaultBackgroundColor},
        {11, halfOld, halfOld},
        {12, old, old},
    };
    for (const Case& c : cases)
    {
        // The two owners hold different record types but carry the same type and field names,
        // which is how the lone stored colour finds its place in the full splash record.
        SplashColourOwner<StoredSplashColour> stored;
        stored.version = c.version;
        stored.record.value = c.stored;
        SplashColourOwner<SplashScreenSettings> read;
        ReadUnderStoredLayout(stored, read);
        EXPECT_EQ(read.record.m_SplashScreenBackgroundColor, c.expected) << c.version;
    }

    // The stream forms are always current: the old colour stays.
    SplashScreenSettings written;
    written.m_SplashScreenBackgroundColor = old;
    const std::vector<uint8_t> bytes = WriteStreamThrough([&](StreamWriteTransfer& transfer) { written.Transfer(transfer); });
    SplashScreenSettings read;
    ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { read.Transfer(transfer); });
    EXPECT_EQ(read.m_SplashScreenBackgroundColor, old);
}

TEST(VRSettings, TheRecordIsTwentyBytesWithEachDevicePadded)
{
    VRSettings vr;
    EXPECT_EQ(vr.cardboard.depthFormat, 0);
    EXPECT_EQ(vr.daydream.depthFormat, 0);
    EXPECT_EQ(vr.hololens.depthFormat, 1);
    EXPECT_FALSE(vr.cardboard.enableTransitionView);
    EXPECT_FALSE(vr.daydream.useSustainedPerformanceMode);
    const std::vector<uint8_t> reset = WriteField(vr, "vrSettings");
    // Cardboard and daydream take 8 bytes each, a 4-byte format and a 1-byte flag padded to 4;
    // hololens has just its format. The single 1 at byte 16 is the hololens default.
    const std::vector<uint8_t> resetGolden = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(reset, resetGolden);

    // Different values in each field make a swapped or shifted field show up in the bytes below.
    vr.cardboard = {2, true};
    vr.daydream = {3, true};
    vr.hololens.depthFormat = 4;
    const std::vector<uint8_t> golden = {2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0};
    const std::vector<uint8_t> bytes = WriteField(vr, "vrSettings");
    EXPECT_EQ(bytes, golden);

    VRSettings read;
    // The reader must consume the padding too, hence 20 and not the 14 bytes that carry values.
    EXPECT_EQ(ReadThrough<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { transfer.Transfer(read, "vrSettings"); }), 20u);
    EXPECT_EQ(read.daydream.depthFormat, 3);
    EXPECT_TRUE(read.daydream.useSustainedPerformanceMode);
    EXPECT_EQ(read.hololens.depthFormat, 4);
}
}
