/*
 * Covers the player settings object: its reset values, the repairs made by CheckConsistency, what
 * AwakeAfterLoad applies to the log and the default cursor, and the stored form. For storage,
 * FillWithSample moves many fields off their defaults, and the object is then written, read by
 * stream or by type tree, and written again, so that comparing bytes stands in for comparing
 * fields. Effects on global state go through the manager slot, the graphics device pointer, the
 * cursor record and the stack trace policies, which the tests and TearDown put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Input/GUI/DefaultCursor.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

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
// The registered base is Texture2D while the C++ base is NamedObject. That is enough for a
// PPtr<Texture2D> holding its instance ID to resolve in the cursor tests, without a real texture.
static const TestClassRegistrar s_CursorTextureRegistrar(&TestCursorTexture::s_TypeRecord, kFirstTestClassID + 1200, "TestCursorTexture",
                                                         &NativeType::Texture2D, &ProduceNativeObject<TestCursorTexture>,
                                                         sizeof(TestCursorTexture));

namespace
{
// Whether the default cursor was set since the last look; the look clears
// the mark as the cursor code does when it applies the cursor.
bool TakeCursorChange()
{
    // A missing record counts as no change. Reading also clears the mark, so two calls in a row
    // give true at most once.
    DefaultCursorRecord* record = GetDefaultCursorRecord();
    if (record == nullptr || !record->changed)
        return false;
    record->changed = false;
    return true;
}

class PlayerSettingsTest : public ::testing::Test
{
protected:
    // The new object is not placed in the manager slot; tests that need it there set the slot and
    // clear it themselves.
    void SetUp() override { settings = NewTestObject<PlayerSettings>(); }
    void TearDown() override
    {
        Object::DestroyObjectImmediately(settings);
        SetGfxDevice(nullptr);
        // The cursor mark and the stack trace policies are process-wide. Tests here change both,
        // so they are put back for the next one.
        TakeCursorChange();
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
    }

    PlayerSettings* settings = nullptr;
};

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
    // 1 is the script-only policy, as the awakening test below shows for the entries it adds.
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
    // Three policies only: Reset keeps them and fills up to six with 1, giving 0, 2, 0, 1, 1, 1.
    // The width of 5 is there to show that Reset did run on ordinary fields.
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
    // The colour space is clamped to 0..1, so 2 becomes 1 and -1 becomes 0. Policies are brought
    // to exactly six: eight lose the last two, four gain two entries of 1, an empty array gets six
    // of them.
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

// The shell starts in the default orientation: a value it does not know
// would leave it without a root view, so the check resets it with an error.
TEST_F(PlayerSettingsTest, ConsistencyResetsAnUnknownDefaultOrientationWithAnError)
{
    // -1, 5 and 127 lie outside 0 to 4 and become 4. The stored 0 and 4 are kept, and no error may
    // be logged for them.
    const int32_t stored[] = {-1, 5, 127, 0, 4};
    const int32_t repaired[] = {4, 4, 4, 0, 4};
    for (size_t i = 0; i < std::size(stored); ++i)
    {
        CapturedLog log;
        settings->defaultScreenOrientation = stored[i];
        settings->CheckConsistency();
        EXPECT_EQ(settings->defaultScreenOrientation, repaired[i]) << stored[i];
        EXPECT_EQ(log.CountContaining("PlayerSettings defaultScreenOrientation is"), stored[i] == repaired[i] ? 0u : 1u) << stored[i];
    }
}

TEST_F(PlayerSettingsTest, AwakeningAShortPolicyArrayRepairsItBeforeApplyingSixPolicies)
{
    settings->m_StackTraceTypes = {kStackTraceLogNone, kStackTraceLogFull};
    // Applying needs six entries, so the array has to be filled up first. The two stored entries
    // reach errors and asserts; the added ones make warnings and exceptions script-only.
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

    RecordingGfxDevice device;
    SetGfxDevice(&device);
    // Modes 1 and 2 are expected to set the cursor once a device exists, mode 4 is not. The mark
    // is still clear here, since the call before stopped at the missing device.
    settings->AwakeAfterLoad(4);
    EXPECT_FALSE(TakeCursorChange()) << "objects made at run time set no cursor";
    settings->AwakeAfterLoad(2);
    EXPECT_TRUE(TakeCursorChange());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.texture, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.hotspot, Vector2f(3.0f, 4.0f));

    // A reference that no longer resolves gives no cursor image.
    Object::DestroyObjectImmediately(texture);
    // The stored ID is unchanged, but its object is gone. The cursor is still set, with no
    // texture, so the record does not keep an ID that leads nowhere.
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
    // No graphics device is set in this test: unlike AwakeAfterLoad, this call sets the cursor
    // without one.
    PlayerSettings::PostInitializeClass();
    // The slot is needed only during the call. Clearing it here keeps it from pointing at the
    // object that TearDown destroys.
    SetGameManager(kManagerSlotPlayerSettings, nullptr);
    EXPECT_TRUE(TakeCursorChange());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.texture, texture->GetInstanceID());
    EXPECT_EQ(GetDefaultCursorRecord()->defaults.hotspot, Vector2f(8.0f, 1.0f));
    Object::DestroyObjectImmediately(texture);
}

TEST_F(PlayerSettingsTest, AutorotationOutsideTheFourOrientationsIsReportedOnce)
{
    // One flag is cleared and its neighbour stays set, so a lookup that mixed the two sides up
    // would fail.
    settings->allowedAutorotateToLandscapeRight = false;
    EXPECT_FALSE(settings->GetAutorotationAllowed(kPlayerOrientationLandscapeRight));
    EXPECT_TRUE(settings->GetAutorotationAllowed(kPlayerOrientationLandscapeLeft));
    // The first value past the four orientations and the first below them: both answer false and
    // log one error per call.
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
    // Writing emits the stored 0 first and then repairs the object to 1; reading takes the 0 and
    // makes the same repair. After a transfer the 0 is therefore found only in the bytes.
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    EXPECT_EQ(settings->macFullscreenMode, 1) << "writing repairs the object";

    PlayerSettings* copy = NewTestObject<PlayerSettings>();
    ReadObject<StreamReadTransfer>(*copy, bytes);
    EXPECT_EQ(copy->macFullscreenMode, 1);
    // The stream itself carries the 0: a copy whose mode is 1 writes other bytes.
    copy->macFullscreenMode = 1;
    // Both objects are otherwise fresh, so the mode is what makes the bytes differ: 1 here, 0 in
    // the first stream.
    EXPECT_NE(WriteObject(*copy), bytes);
    Object::DestroyObjectImmediately(copy);
}

TEST_F(PlayerSettingsTest, TheReservedFlagIsOneBytePaddedBeforeTheStoreCategory)
{
    // All three flags are 1, so their bytes can be told from zero padding when the test walks back
    // from the text.
    settings->forceSingleInstance = true;
    settings->resizableWindow = true;
    settings->m_ReservedBool = true;
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    const std::string category = "public.app-category.games";
    const auto text = std::search(bytes.begin(), bytes.end(), category.begin(), category.end());
    ASSERT_NE(text, bytes.end());
    // A string is stored as a 4-byte length followed by its characters, so the length starts 4
    // bytes before the text. Its low byte comes first and holds 25 here.
    const size_t lengthAt = static_cast<size_t>(text - bytes.begin()) - 4;
    EXPECT_EQ(lengthAt % 4, 0u);
    EXPECT_EQ(bytes[lengthAt], category.size());
    size_t reservedAt = lengthAt - 1;
    // Skips the padding and stops at the reserved flag. This works only because the flag is set; a
    // 0 would be taken for padding.
    while (bytes[reservedAt] == 0)
        --reservedAt;
    // The expected padding is 0 when the flag ends on a multiple of 4, else what is missing to the
    // next one: a flag at offset 18 ends at 19 and takes 1 byte.
    EXPECT_EQ(lengthAt - reservedAt - 1, (4 - (reservedAt + 1) % 4) % 4) << "zero padding up to a multiple of 4";
    EXPECT_EQ(bytes[reservedAt], 1);
    EXPECT_EQ(bytes[reservedAt - 1], 1) << "resizableWindow";
    EXPECT_EQ(bytes[reservedAt - 2], 1) << "forceSingleInstance";
}

// Every field away from its default, so a field missed or misplaced by a
// back end shows in the bytes.
void FillWithSample(PlayerSettings& s)
{
    // Four different bytes in each word, so a wrong byte order changes the value.
    s.productGUID.data[0] = 0x01020304;
    s.productGUID.data[3] = 0xA0B0C0D0;
    s.companyName = "Company";
    s.productName = "Product name of some length";
    s.cloudProjectId = "cloud";
    s.projectName = "project";
    s.organizationId = "organization";
    s.cloudEnabled = true;
    // References get IDs of their own, here and below, so the remap test can tell from a number
    // which field was visited.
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
    const std::vector<uint8_t> native = WriteObject(*settings);
    EXPECT_EQ(native.size() % 4, 3u) << "the form ends after three flag bytes, unaligned";

    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { settings->Transfer(transfer); });

    PlayerSettings* fromNative = NewTestObject<PlayerSettings>();
    PlayerSettings* fromSwapped = NewTestObject<PlayerSettings>();
    // The return value is the number of bytes used and must cover the whole stream; a field read
    // too wide or too narrow would shift what follows.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*fromNative, native), native.size());
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*fromSwapped, swapped), swapped.size());
    // Writing the copies again in native order compares everything the form holds at once, also
    // for the copy that came from swapped bytes.
    EXPECT_EQ(WriteObject(*fromNative), native);
    EXPECT_EQ(WriteObject(*fromSwapped), native);
    EXPECT_STREQ(fromSwapped->productName.c_str(), "Product name of some length");
    EXPECT_EQ(fromSwapped->preloadedAssets.size(), 2u);
    EXPECT_EQ(fromSwapped->preloadedAssets[1].GetInstanceID(), -42);
    EXPECT_EQ(fromSwapped->xboxSpeechDB, 0xFFFFFFF0u);
    EXPECT_EQ(fromSwapped->metroInputSource, 2);
    Object::DestroyObjectImmediately(fromNative);
    Object::DestroyObjectImmediately(fromSwapped);
}

const NodeDescription* FindNode(const std::vector<NodeDescription>& nodes, const std::string& name, size_t from = 0)
{
    // Gives the first match at or after from, or null. Field names such as data can repeat in the
    // tree, so callers pass the position of the field they mean. The pointer points into the
    // vector and lives no longer than it does.
    const auto found = std::find_if(nodes.begin() + static_cast<std::ptrdiff_t>(from), nodes.end(),
                                    [&](const NodeDescription& node) { return node.name == name; });
    return found != nodes.end() ? &*found : nullptr;
}

TEST_F(PlayerSettingsTest, TheTypeTreeReadOfTheCurrentLayoutReadsEveryField)
{
    FillWithSample(*settings);
    const std::vector<uint8_t> native = WriteObject(*settings);
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { settings->Transfer(transfer); });
    TypeTree tree;
    // One tree serves both byte orders: it describes the fields, and the flag passed to the read
    // says whether to swap.
    BuildObjectTree(tree, *settings);
    for (bool otherOrder : {false, true})
    {
        SCOPED_TRACE(otherOrder ? "other byte order" : "native");
        PlayerSettings* copy = NewTestObject<PlayerSettings>();
        CapturedLog log;
        const std::vector<uint8_t>& bytes = otherOrder ? swapped : native;
        EXPECT_EQ(ReadObjectByTree(*copy, tree, bytes, otherOrder ? kTransferSwapEndianness : kTransferNoFlags), bytes.size());
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(WriteObject(*copy), native);
        Object::DestroyObjectImmediately(copy);
    }
}

TEST_F(PlayerSettingsTest, TheTypeTreeNamesTheTypesOfMathIdentifierAndReferenceFields)
{
    TypeTree tree;
    BuildObjectTree(tree, *settings);
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].type, "PlayerSettings");

    const NodeDescription* guid = FindNode(nodes, "productGUID");
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(guid->type, "GUID");
    EXPECT_EQ(guid->byteSize, 16);
    // Nodes are listed with children right after their parent, so the index of the GUID gives the
    // four words as the next four entries.
    const size_t guidAt = static_cast<size_t>(guid - nodes.data());
    for (int i = 0; i < 4; ++i)
    {
        const NodeDescription& word = nodes[guidAt + 1 + static_cast<size_t>(i)];
        EXPECT_EQ(word.name, "data[" + std::to_string(i) + "]");
        EXPECT_EQ(word.type, "unsigned int");
        EXPECT_EQ(word.depth, guid->depth + 1);
    }

    // Small float vectors and float colours mark their own node; rectangles do not.
    struct Expected
    {
        const char* name;
        const char* type;
        int32_t byteSize;
        bool marked;
    };
    // Sizes are those of the whole field: two floats make 8 bytes, four floats make 16. The colour
    // and the rectangle have the same size, and only the colour carries the mark.
    const Expected fields[] = {
        {"cursorHotspot", "Vector2f", 8, true},
        {"m_SplashScreenBackgroundColor", "ColorRGBA", 16, true},
        {"m_SplashScreenBackgroundLandscapeUvs", "Rectf", 16, false},
        {"defaultCursor", "PPtr<Texture2D>", 12, false},
        {"m_VirtualRealitySplashScreen", "PPtr<Texture2D>", 12, false},
    };
    for (const Expected& field : fields)
    {
        SCOPED_TRACE(field.name);
        const NodeDescription* node = FindNode(nodes, field.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->type, field.type);
        EXPECT_EQ(node->byteSize, field.byteSize);
        EXPECT_EQ((node->metaFlags & kMetaFlagSmallFloatVector) != 0, field.marked);
        // Walks the field's own subtree: it ends at the first node that is not deeper than the
        // field.
        for (size_t i = static_cast<size_t>(node - nodes.data()) + 1; i < nodes.size() && nodes[i].depth > node->depth; ++i)
            EXPECT_EQ(nodes[i].metaFlags & kMetaFlagSmallFloatVector, 0u) << nodes[i].name << " inherits no mark";
    }

    const NodeDescription* logos = FindNode(nodes, "m_SplashScreenLogos");
    ASSERT_NE(logos, nullptr);
    const NodeDescription* logo = FindNode(nodes, "logo", static_cast<size_t>(logos - nodes.data()));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->type, "PPtr<Sprite>");
    const NodeDescription* assets = FindNode(nodes, "preloadedAssets");
    ASSERT_NE(assets, nullptr);
    const NodeDescription* asset = FindNode(nodes, "data", static_cast<size_t>(assets - nodes.data()));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->type, "PPtr<Object>");
}

// Records every reference it is handed and answers it moved by 1000.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        visits.push_back(instanceID);
        // Null stays null, or empty references would turn into IDs. For others the shift is
        // downward: -24 becomes -1024.
        return instanceID == kInstanceIDNone ? kInstanceIDNone : instanceID - 1000;
    }
    std::vector<int32_t> visits;
};

TEST_F(PlayerSettingsTest, TheRemapVisitsAndReplacesEveryReferenceInDeclarationOrder)
{
    FillWithSample(*settings);
    // The sample leaves these three unset; with IDs of their own they show up in the visit order.
    settings->splashScreenSettings.m_SplashScreenBackgroundLandscape = PPtr<Texture2D>(-50);
    settings->splashScreenSettings.m_SplashScreenBackgroundPortrait = PPtr<Texture2D>(-52);
    settings->splashScreenSettings.m_VirtualRealitySplashScreen = PPtr<Texture2D>(-54);
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(kTransferNoFlags, true);
    remap.SetGenerateIDFunctor(&functor);
    settings->VirtualTransfer(remap);
    // The nested splash screen settings are finished before the holographic screen is reached,
    // which is why -54 comes before -32; the preloaded assets follow in array order.
    EXPECT_EQ(functor.visits, (std::vector<int32_t>{-24, -30, -50, -52, -54, -32, -40, -42}));
    EXPECT_EQ(settings->defaultCursor.GetInstanceID(), -1024);
    EXPECT_EQ(settings->splashScreenSettings.m_SplashScreenLogos[0].logo.GetInstanceID(), -1030);
    EXPECT_EQ(settings->splashScreenSettings.GetBackgroundPortrait(), -1052);
    EXPECT_EQ(settings->splashScreenSettings.m_VirtualRealitySplashScreen.GetInstanceID(), -1054);
    EXPECT_EQ(settings->m_HolographicTrackingLossScreen.GetInstanceID(), -1032);
    EXPECT_EQ(settings->preloadedAssets[1].GetInstanceID(), -1042);
    EXPECT_EQ(settings->bundleVersion, "2.3.4") << "plain data is left alone";
}

// Player settings of a layout that kept some fields under their older names.
struct StoredRenamedFields
{
    DECLARE_SERIALIZE(PlayerSettings)
    bool enableHWStatistics = false;
    bool overrideIPodMusic = true;
    // This and the bundle version differ from the reset values, 640 against 960 and 0.9 against
    // 1.0, so a field that was not matched would keep its default and fail the test.
    int32_t defaultWebScreenWidth = 640;
    core::string iPhoneBundleVersion{"0.9"};
    int32_t singlePassStereoRendering = 1;
};

template <class TransferFunction>
void StoredRenamedFields::Transfer(TransferFunction& transfer)
{
    // The stored version is the current one, so the old names alone mark the data as older.
    transfer.SetVersion(kPlayerSettingsVersion);
    transfer.Transfer(enableHWStatistics, "enableHWStatistics");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    // Two one-byte flags came before, so padding is needed ahead of the 4-byte width.
    transfer.Align();
    transfer.Transfer(defaultWebScreenWidth, "defaultWebScreenWidth");
    transfer.Transfer(iPhoneBundleVersion, "iPhoneBundleVersion");
    transfer.Transfer(singlePassStereoRendering, "singlePassStereoRendering");
}

TEST_F(PlayerSettingsTest, ValuesStoredUnderOldNamesReachTheirFields)
{
    StoredRenamedFields stored;
    CapturedLog log;
    ReadObjectUnderStoredLayout(*settings, stored);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(settings->submitAnalytics);
    EXPECT_TRUE(settings->muteOtherAudioSources);
    EXPECT_EQ(settings->defaultScreenWidthWeb, 640);
    EXPECT_STREQ(settings->bundleVersion.c_str(), "0.9");
    EXPECT_EQ(settings->m_StereoRenderingPath, 1);
    EXPECT_EQ(settings->defaultScreenHeightWeb, 600) << "absent fields keep their values";
    // This rename is checked in the table alone, as the stored struct has no such field.
    const FieldRenameSet* shaders = FindFieldRenames(GetFieldRenameTable(), "PlayerSettings", "keepLoadedShadersAlive");
    ASSERT_NE(shaders, nullptr);
    ASSERT_EQ(shaders->size(), 1u);
    EXPECT_STREQ((*shaders)[0], "preloadShaders");
}
}
