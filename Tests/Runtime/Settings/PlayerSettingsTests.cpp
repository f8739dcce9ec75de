#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Input/GUI/DefaultCursor.h"
#include "Runtime/Settings/StandIns/GraphicsDevicePresence.h"
#include "Tests/Runtime/Settings/StoredTree.h"
#include "Tests/Runtime/Settings/StreamBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// A texture for the default cursor: registered as a kind of Texture2D.
class TestCursorTexture : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(TestCursorTexture, NamedObject)

public:
    explicit TestCursorTexture(MemoryLabel label) : NamedObject(label) {}
};
}

TypeRecord TestCursorTexture::s_TypeRecord = kUnregisteredTypeRecord;
static const TestClassRegistrar s_CursorTextureRegistrar(&TestCursorTexture::s_TypeRecord, kFirstTestClassID + 1200, "TestCursorTexture",
                                                         &NativeType::Texture2D, &ProduceNativeObject<TestCursorTexture>,
                                                         sizeof(TestCursorTexture));

namespace
{
// Whether the default cursor was set since the last look; the look clears
// the mark as the cursor code does when it applies the cursor.
bool TakeCursorChange()
{
    DefaultCursorRecord* record = GetDefaultCursorRecord();
    if (record == nullptr || !record->changed)
        return false;
    record->changed = false;
    return true;
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { settings = NewTestObject<PlayerSettings>(); }
    void TearDown() override
    {
        Object::DestroyObjectImmediately(settings);
        SetGfxDevicePresent(false);
        TakeCursorChange();
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    }

    PlayerSettings* settings = nullptr;
};

std::vector<uint8_t> WriteSettings(PlayerSettings& object)
{
    return WriteStream([&](StreamWriteTransfer& transfer) { object.VirtualTransfer(transfer); });
}

TEST_F(PlayerSettingsTest, AFreshObjectHoldsTheResetValues)
{
    EXPECT_EQ(settings->defaultScreenOrientation, kPlayerOrientationAutoRotation);
    EXPECT_EQ(settings->accelerometerFrequency, 60);
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    EXPECT_EQ(settings->defaultScreenHeight, 768);
    EXPECT_EQ(settings->defaultScreenWidthWeb, 960);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600);
    for (int orientation = 0; orientation < kAutorotationFlagCount; ++orientation)
        EXPECT_TRUE(settings->GetAutorotationAllowed(orientation)) << orientation;
    const AspectRatios& ratios = settings->m_SupportedAspectRatios;
    EXPECT_TRUE(ratios.others && ratios.ratio4x3 && ratios.ratio5x4 && ratios.ratio16x10 && ratios.ratio16x9);
    ASSERT_EQ(settings->m_StackTraceTypes.size(), 6u);
    for (int32_t type : settings->m_StackTraceTypes)
        EXPECT_EQ(type, 1);
    EXPECT_STREQ(settings->bundleVersion.c_str(), "1.0");
    EXPECT_STREQ(settings->macAppStoreCategory.c_str(), "public.app-category.games");
    EXPECT_EQ(settings->macFullscreenMode, 2);
    EXPECT_EQ(settings->iosShowActivityIndicatorOnLoading, -1);
    EXPECT_TRUE(settings->m_MTRendering);
    EXPECT_TRUE(settings->visibleInBackground);
    EXPECT_TRUE(settings->n3dsEnableSharedListOpt);
    EXPECT_EQ(settings->xboxOneLoggingLevel, 1);
    EXPECT_EQ(settings->wiiUGamePadMSAA, 1);
    EXPECT_TRUE(settings->preloadedAssets.empty());
    EXPECT_EQ(settings->vrSettings.hololens.depthFormat, 1);
    EXPECT_EQ(settings->GetActiveColorSpace(), kGammaColorSpace);
}

TEST_F(PlayerSettingsTest, ResetKeepsTheIdentityAndTheFirstStackTracePolicies)
{
    settings->companyName = "Kestu Games";
    settings->productName = "Arcade";
    settings->productGUID.data[2] = 77;
    settings->m_StackTraceTypes = {0, 2, 0};
    settings->defaultScreenWidth = 5;
    settings->Reset();
    EXPECT_STREQ(settings->companyName.c_str(), "Kestu Games");
    EXPECT_STREQ(settings->productName.c_str(), "Arcade");
    EXPECT_EQ(settings->productGUID.data[2], 77u);
    EXPECT_EQ(settings->defaultScreenWidth, 1024);
    const dynamic_array<int32_t> expected = {0, 2, 0, 1, 1, 1};
    EXPECT_TRUE(std::equal(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end(), expected.begin(), expected.end()));
}

TEST_F(PlayerSettingsTest, ConsistencyClampsTheColourSpaceAndBringsSixPolicies)
{
    struct Case
    {
        int32_t storedColorSpace;
        int32_t repairedColorSpace;
        dynamic_array<int32_t> stored;
        dynamic_array<int32_t> repaired;
    };
    const Case cases[] = {
        {2, 1, {0, 1, 2, 0, 1, 2, 0, 1}, {0, 1, 2, 0, 1, 2}},
        {-1, 0, {2, 2, 0, 0}, {2, 2, 0, 0, 1, 1}},
        {1, 1, dynamic_array<int32_t>(), {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        settings->m_ActiveColorSpace = c.storedColorSpace;
        settings->m_StackTraceTypes = c.stored;
        settings->CheckConsistency();
        EXPECT_EQ(settings->m_ActiveColorSpace, c.repairedColorSpace);
        EXPECT_TRUE(std::equal(settings->m_StackTraceTypes.begin(), settings->m_StackTraceTypes.end(), c.repaired.begin(), c.repaired.end()))
            << c.stored.size();
    }
}

TEST_F(PlayerSettingsTest, AwakeningAShortPolicyArrayRepairsItBeforeApplyingSixPolicies)
{
    settings->m_StackTraceTypes = {kStackTraceLogNone, kStackTraceLogFull};
    settings->AwakeAfterLoad(0);
    ASSERT_EQ(settings->m_StackTraceTypes.size(), 6u);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeError), kStackTraceLogNone);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeAssert), kStackTraceLogFull);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeWarning), kStackTraceLogScriptOnly);
    EXPECT_EQ(GetStackTraceLogType(kLogTypeException), kStackTraceLogScriptOnly);
}

TEST_F(PlayerSettingsTest, LoadedSettingsSetTheDefaultCursorOnlyWithAGraphicsDevice)
{
    TestCursorTexture* texture = NewTestObject<TestCursorTexture>();
    settings->defaultCursor = PPtr<Texture2D>(texture->GetInstanceID());
    settings->cursorHotspot = Vector2f(3.0f, 4.0f);

    settings->AwakeAfterLoad(1);
    EXPECT_FALSE(TakeCursorChange()) << "no graphics device yet";

    SetGfxDevicePresent(true);
    settings->AwakeAfterLoad(4);
    EXPECT_FALSE(TakeCursorChange()) << "objects made at run time set no cursor";
    settings->AwakeAfterLoad(2);
    EXPECT_TRUE(TakeCursorChange());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.texture, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.hotspot, Vector2f(3.0f, 4.0f));

    // A reference that no longer resolves gives no cursor image.
    Object::DestroyObjectImmediately(texture);
    settings->AwakeAfterLoad(1);
    EXPECT_TRUE(TakeCursorChange());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.texture, kInstanceIDNone);
}

TEST_F(PlayerSettingsTest, GraphicsStartUpSetsTheDefaultCursorOfTheLoadedSettings)
{
    PlayerSettings::PostInitializeClass();
    EXPECT_FALSE(TakeCursorChange()) << "no settings loaded";
    TestCursorTexture* texture = NewTestObject<TestCursorTexture>();
    settings->defaultCursor = PPtr<Texture2D>(texture->GetInstanceID());
    settings->cursorHotspot = Vector2f(8.0f, 1.0f);
    SetGameManager(kManagerSlotPlayerSettings, settings);
    PlayerSettings::PostInitializeClass();
    SetGameManager(kManagerSlotPlayerSettings, nullptr);
    EXPECT_TRUE(TakeCursorChange());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.texture, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.hotspot, Vector2f(8.0f, 1.0f));
    Object::DestroyObjectImmediately(texture);
}

TEST_F(PlayerSettingsTest, AutorotationOutsideTheFourOrientationsIsReportedOnce)
{
    settings->allowedAutorotateToLandscapeRight = false;
    EXPECT_FALSE(settings->GetAutorotationAllowed(kPlayerOrientationLandscapeRight));
    EXPECT_TRUE(settings->GetAutorotationAllowed(kPlayerOrientationLandscapeLeft));
    for (int index : {4, -1})
    {
        CapturedLog log;
        EXPECT_FALSE(settings->GetAutorotationAllowed(index));
        ASSERT_EQ(log.Entries().size(), 1u) << index;
        EXPECT_EQ(log.Entries()[0].message, "orientation out of range");
        EXPECT_EQ(log.Entries()[0].line, 314);
        EXPECT_EQ(log.Entries()[0].mode, 1u);
    }
}

TEST_F(PlayerSettingsTest, TheActiveColorSpaceReadsMinusOneWithoutSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    settings->m_ActiveColorSpace = kLinearColorSpace;
    SetGameManager(kManagerSlotPlayerSettings, settings);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(GetPlayerSettingsPtr(), settings);
    SetGameManager(kManagerSlotPlayerSettings, nullptr);
}

TEST_F(PlayerSettingsTest, AZeroMacFullscreenModeReadsAsOneAndIsWrittenBeforeTheRepair)
{
    settings->macFullscreenMode = 0;
    const std::vector<uint8_t> bytes = WriteSettings(*settings);
    EXPECT_EQ(settings->macFullscreenMode, 1) << "writing repairs the object";

    PlayerSettings* copy = NewTestObject<PlayerSettings>();
    ReadStream<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { copy->VirtualTransfer(transfer); });
    EXPECT_EQ(copy->macFullscreenMode, 1);
    // The stream itself carries the 0: a copy whose mode is 1 writes other bytes.
    copy->macFullscreenMode = 1;
    EXPECT_NE(WriteSettings(*copy), bytes);
    Object::DestroyObjectImmediately(copy);
}

TEST_F(PlayerSettingsTest, TheReservedFlagIsOneBytePaddedBeforeTheStoreCategory)
{
    settings->forceSingleInstance = true;
    settings->resizableWindow = true;
    settings->m_ReservedBool = true;
    const std::vector<uint8_t> bytes = WriteSettings(*settings);
    const std::string category = "public.app-category.games";
    const auto text = std::search(bytes.begin(), bytes.end(), category.begin(), category.end());
    ASSERT_NE(text, bytes.end());
    const size_t lengthAt = static_cast<size_t>(text - bytes.begin()) - 4;
    EXPECT_EQ(lengthAt % 4, 0u);
    EXPECT_EQ(bytes[lengthAt], category.size());
    size_t reservedAt = lengthAt - 1;
    while (bytes[reservedAt] == 0)
        --reservedAt;
    EXPECT_EQ(lengthAt - reservedAt - 1, (4 - (reservedAt + 1) % 4) % 4) << "zero padding up to a multiple of 4";
    EXPECT_EQ(bytes[reservedAt], 1);
    EXPECT_EQ(bytes[reservedAt - 1], 1) << "resizableWindow";
    EXPECT_EQ(bytes[reservedAt - 2], 1) << "forceSingleInstance";
}

// Every field away from its default, so a field missed or misplaced by a
// back end shows in the bytes.
void FillWithSample(PlayerSettings& s)
{
    s.productGUID.data[0] = 0x01020304;
    s.productGUID.data[3] = 0xA0B0C0D0;
    s.companyName = "Company";
    s.productName = "Product name of some length";
    s.cloudProjectId = "cloud";
    s.projectName = "project";
    s.organizationId = "organization";
    s.cloudEnabled = true;
    s.defaultCursor = PPtr<Texture2D>(-24);
    s.cursorHotspot = Vector2f(1.5f, -2.5f);
    s.splashScreenSettings.m_SplashScreenLogos.push_back(SplashScreenLogo{PPtr<Sprite>(-30), 2.0f});
    s.splashScreenSettings.m_SplashScreenBackgroundColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    s.splashScreenSettings.m_SplashScreenDrawMode = 1;
    s.m_HolographicTrackingLossScreen = PPtr<Texture2D>(-32);
    s.defaultScreenOrientation = 2;
    s.accelerometerFrequency = 30;
    s.m_StackTraceTypes = {2, 2, 0, 1, 0, 2};
    s.iosAppInBackgroundBehavior = 3;
    s.allowedAutorotateToPortraitUpsideDown = false;
    s.disableDepthAndStencilBuffers = true;
    s.muteOtherAudioSources = true;
    s.forceIOSSpeakersWhenRecording = true;
    s.graphicsJobMode = 1;
    s.xboxSpeechDB = 0xFFFFFFF0u;
    s.xboxEnablePIXSampling = true;
    s.n3dsEnableVSync = true;
    s.xboxOneDisableEsram = true;
    s.psp2AcquireBGM = false;
    s.wiiUSupportsProController = true;
    s.wiiUControllerCount = 4;
    s.m_SupportedAspectRatios.others = false;
    s.m_SupportedAspectRatios.ratio16x9 = false;
    s.bundleVersion = "2.3.4";
    s.preloadedAssets.push_back(PPtr<Object>(-40));
    s.preloadedAssets.push_back(PPtr<Object>(-42));
    s.metroInputSource = static_cast<MetroInputSource>(2);
    s.xboxOneEnable7thCore = true;
    s.vrSettings.daydream.useSustainedPerformanceMode = true;
    s.vrSettings.cardboard.depthFormat = 2;
    s.useHDRDisplay = true;
    s.resolutionScalingMode = 1;
    s.disableOldInputManagerSupport = true;
}

TEST_F(PlayerSettingsTest, BothStreamOrdersReadBackEveryField)
{
    FillWithSample(*settings);
    const std::vector<uint8_t> native = WriteSettings(*settings);
    EXPECT_EQ(native.size() % 4, 3u) << "the form ends after three flag bytes, unaligned";

    const std::vector<uint8_t> swapped = WriteSwappedStream([&](SwappingWriteTransfer& transfer) { settings->Transfer(transfer); });

    PlayerSettings* fromNative = NewTestObject<PlayerSettings>();
    PlayerSettings* fromSwapped = NewTestObject<PlayerSettings>();
    EXPECT_EQ(ReadStream<StreamReadTransfer>(native, [&](StreamReadTransfer& t) { fromNative->VirtualTransfer(t); }), native.size());
    EXPECT_EQ(ReadStream<SwappedStreamReadTransfer>(swapped, [&](SwappedStreamReadTransfer& t) { fromSwapped->VirtualTransfer(t); }),
              swapped.size());
    EXPECT_EQ(WriteSettings(*fromNative), native);
    EXPECT_EQ(WriteSettings(*fromSwapped), native);
    EXPECT_STREQ(fromSwapped->productName.c_str(), "Product name of some length");
    EXPECT_EQ(fromSwapped->preloadedAssets.size(), 2u);
    EXPECT_EQ(fromSwapped->preloadedAssets[1].GetInstanceID(), -42);
    EXPECT_EQ(fromSwapped->xboxSpeechDB, 0xFFFFFFF0u);
    EXPECT_EQ(fromSwapped->metroInputSource, 2);
    Object::DestroyObjectImmediately(fromNative);
    Object::DestroyObjectImmediately(fromSwapped);
}

TEST_F(PlayerSettingsTest, ValuesStoredUnderOldNamesReachTheirFields)
{
    const StoredNode stored = Record("Base", 12,
                                     {Value("enableHWStatistics", 0), Value("Override IPod Music", 1), Value("defaultWebScreenWidth", 640),
                                      Text("iPhoneBundleVersion", "0.9"), Value("singlePassStereoRendering", 1)});
    StoredTreeReadTransfer transfer(stored, "PlayerSettings");
    settings->Transfer(transfer);
    EXPECT_FALSE(settings->submitAnalytics);
    EXPECT_TRUE(settings->muteOtherAudioSources);
    EXPECT_EQ(settings->defaultScreenWidthWeb, 640);
    EXPECT_STREQ(settings->bundleVersion.c_str(), "0.9");
    EXPECT_EQ(settings->m_StereoRenderingPath, 1);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600) << "absent fields keep their values";
    EXPECT_STREQ(FindOldFieldName("PlayerSettings", "keepLoadedShadersAlive", 0), "preloadShaders");
}
}
