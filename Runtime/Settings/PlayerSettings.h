/*
 * Declares the player settings object and defines, in its Transfer templates, the stored form of
 * its fields. One Transfer serves reading and writing, so the sequence of calls, the name strings
 * and the Align points together are the data format, and a change to any of them affects existing
 * data. Member declaration order is independent of that sequence and differs from it in several
 * places. Loaded values arrive unchecked; CheckConsistency and AwakeAfterLoad repair the ones the
 * player depends on. Other code gets the single instance through the accessors declared after the
 * class.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Files/GUID.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsGUID.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Settings/SettingsLimits.h"
#include "Runtime/Settings/SplashScreenSettings.h"
#include "Runtime/Settings/VRSettings.h"

// Only named as the argument of PPtr here, so the full definition is not needed; code that
// resolves the reference includes it.
class Texture2D;

// Screen aspect ratios the product supports; "Others" comes first in memory
// and last in the stored form.
struct AspectRatios
{
    // Declares the Transfer template that is defined near the end of this header.
    DECLARE_SERIALIZE(AspectRatios)
    bool others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
};

// `defaultScreenOrientation` values.
enum PlayerSettingsOrientation : int32_t
{
    // The values are stored in the settings data, so they cannot be renumbered. 0 to 3 are also
    // the indexes GetAutorotationAllowed accepts.
    kPlayerOrientationPortrait = 0,
    kPlayerOrientationPortraitUpsideDown = 1,
    // Right comes before left, in the enum as in the stored flags; swapping the two would exchange
    // the meaning of existing data.
    kPlayerOrientationLandscapeRight = 2,
    kPlayerOrientationLandscapeLeft = 3,
    // The highest valid value, and also the one that replaces an out-of-range orientation after a
    // load.
    kPlayerOrientationAutoRotation = 4,
};

enum ActiveColorSpace : int32_t
{
    // The two values double as the lower and upper limits in CheckConsistency; a further colour
    // space has to extend the limit there as well.
    kGammaColorSpace = 0,
    kLinearColorSpace = 1,
};

// Where the player takes its input from on one platform this player does not
// run on; stored as an int.
enum MetroInputSource : int32_t
{
    // The fixed underlying type lets the enum hold any stored int32_t, so values without an
    // enumerator survive a read and a write.
    kMetroInputSourceDefault = 0,
};

// The project-wide settings of the player (manager slot 0). The player reads
// a few fields in place; every other field is stored and written back
// unchanged. Main thread.
class alignas(16) PlayerSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(PlayerSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    // The label goes to the base class and to the string and array members initialised from it.
    explicit PlayerSettings(MemoryLabel label);
    ~PlayerSettings() override;

    void Reset() override;
    // Loader modes 1 and 2 set the default cursor when a graphics device
    // exists; every mode applies the stack-trace policies.
    void AwakeAfterLoad(int mode) override;
    // Colour space into 0..1; exactly six stack-trace policies.
    void CheckConsistency() override;

    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3
    // landscape left; any other index is reported and gives false.
    bool GetAutorotationAllowed(int orientation) const;
    // Returns the field as it is. It lies in 0..1 only once CheckConsistency has run on loaded
    // data. The free function of the same name adds the case of missing settings.
    int GetActiveColorSpace() const { return m_ActiveColorSpace; }

    // Registers the renames of fields stored under older names.
    static void InitializeClass();
    // With a graphics device: sets the default cursor from the stored one.
    static void PostInitializeClass();

    // Fields in declaration order; other code reads them in place.
    GUID productGUID;
    // Stored close to the end, with the other project identity strings, although it is declared
    // near the start.
    core::string cloudProjectId;
    bool cloudEnabled;
    core::string projectName;
    core::string organizationId;
    core::string companyName;
    core::string productName;
    // Its fields are transferred straight into this object's own level and not as a named child,
    // so their names must not clash with names used here.
    SplashScreenSettings splashScreenSettings;
    PPtr<Texture2D> m_HolographicTrackingLossScreen;
    // Kept as a reference and resolved when the cursor is set. An unresolved reference or one to
    // another type gives a null cursor texture.
    PPtr<Texture2D> defaultCursor;
    // Passed to SetDefaultCursor together with the texture, also when that texture is null.
    Vector2f cursorHotspot;
    bool AndroidProfiler;
    // Holds a PlayerSettingsOrientation. With 4 the four allowedAutorotate flags describe the
    // permitted directions.
    int32_t defaultScreenOrientation;
    int32_t targetDevice;
    bool useOnDemandResources;
    int32_t accelerometerFrequency;
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    // Also read from the older name "defaultWebScreenWidth"; the height below has a matching
    // rename.
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    int32_t displayResolutionDialog;
    AspectRatios m_SupportedAspectRatios;
    // Also read from the older name "singlePassStereoRendering".
    int32_t m_StereoRenderingPath;
    int32_t m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    // Indexed by LogType, each entry a StackTraceLogType. It may have any length straight after a
    // read and has six entries after CheckConsistency or AwakeAfterLoad.
    dynamic_array<int32_t> m_StackTraceTypes;
    // Declared before the iOS field but stored after it, so the declaration order is no guide to
    // the data.
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t iosShowActivityIndicatorOnLoading;
    int32_t tizenShowActivityIndicatorOnLoading;
    int32_t iosAppInBackgroundBehavior;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    // Stored with the n3ds flags much later in Transfer, not with the display flags beside it
    // here.
    bool ignoreAlphaClear;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    // Also read from the older name "Override IPod Music".
    bool muteOtherAudioSources;
    bool prepareIOSForRecording;
    bool forceIOSSpeakersWhenRecording;
    // Also read from the older name "enableHWStatistics".
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    // Never 0 after a transfer: Transfer replaces 0 with 1. Reset gives 2.
    int32_t macFullscreenMode;
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    bool forceSingleInstance;
    bool resizableWindow;
    bool gpuSkinning;
    // Read by the graphics device through the function installed in the source file, each time it
    // asks.
    bool graphicsJobs;
    int32_t graphicsJobMode;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    // Unsigned, unlike the int32_t fields around it, so its stored type differs from theirs as
    // well.
    uint32_t xboxSpeechDB;
    bool xboxEnableFitness;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    // Takes part in Transfer like any other flag. Removing it would take one entry out of the
    // stored layout.
    bool m_ReservedBool;
    core::string macAppStoreCategory;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    int32_t xboxOneResolution;
    int32_t xboxOneVurdelLoggingLevel;
    int32_t xboxOneLoggingLevel;
    bool xboxOneDisableEsram;
    int32_t videoMemoryForVertexBuffers;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    int32_t wiiUTVResolution;
    int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int32_t wiiUControllerCount;
    // Also read from the older name "iPhoneBundleVersion"; Reset gives "1.0".
    core::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    // Transferred through a plain int32_t, so the data holds an integer and not an enum type.
    MetroInputSource metroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool xboxOneDisableKinectGpuReservation;
    bool xboxOneEnable7thCore;
    // Stored as a named child object, in contrast to splashScreenSettings.
    VRSettings vrSettings;
    bool protectGraphicsMemory;
    bool useHDRDisplay;
    // This flag and the next are the last two entries of the stored form, after the pixel density
    // and scaling fields declared below them.
    bool enableNativePlatformBackendsForNewInputSystem;
    bool disableOldInputManagerSupport;
    int32_t targetPixelDensity;
    int32_t resolutionScalingMode;

private:
    // First entries kept, added entries 1, entries past the sixth dropped.
    void RepairStackTraceTypes();
};

// The manager of slot 0; it must exist.
PlayerSettings& GetPlayerSettings();
// Null while slot 0 is empty.
PlayerSettings* GetPlayerSettingsPtr();
// For rendering code: the active colour space, -1 without player settings.
int GetActiveColorSpace();

// Defined in the header because the template has to be visible wherever a back end instantiates
// it.
template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stored names are not valid C++ identifiers, so they have to be kept as strings here and
    // cannot be derived from the members.
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    // Closes the run of five one-byte flags, so the field stored after this struct starts aligned.
    transfer.Align();
}

// Runs for reading and writing alike, so a statement that changes a field also changes the object
// being written. A new field needs a call here, a declaration and a default in Reset. Inserting or
// moving calls changes the stored order.
template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    // Base class data comes first in the stored form.
    Super::Transfer(transfer);
    transfer.SetVersion(kPlayerSettingsVersion);

    transfer.Transfer(productGUID, "productGUID");
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    // Each Align is part of the format: it pads after one-byte flags so that the next wider field
    // starts aligned. A flag added to a run belongs before the Align that ends it.
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    // Calls the member's own Transfer directly, which is why no name is given and no child level
    // appears.
    splashScreenSettings.Transfer(transfer);
    transfer.Transfer(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Align();
    // The length comes from the data, so right after this call it need not be six.
    transfer.Transfer(m_StackTraceTypes, "m_StackTraceTypes");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    // The four flags are stored in the order of orientation values 0 to 3.
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    // This name and the next contain spaces and capitals unlike their members. Tidying them
    // without a rename entry would cut the link to stored values.
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(m_ReservedBool, "m_ReservedBool");
    transfer.Align();
    transfer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    // Every back end repairs it, the writing ones too: an object written
    // with 0 is left holding 1.
    if (macFullscreenMode == 0)
        macFullscreenMode = 1;
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    // This flag and the two after it are each followed by their own Align, so each takes a padded
    // slot. Joining them into one run would shift what follows.
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneVurdelLoggingLevel, "xboxOneVurdelLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram");
    transfer.Align();
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    // A nested object: its flags and its own closing Align are handled by AspectRatios::Transfer.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Align();
    // Starts from the current value so that writing stores it, and so that a back end that leaves
    // the variable alone leaves the setting unchanged.
    int32_t inputSource = metroInputSource;
    transfer.Transfer(inputSource, "metroInputSource");
    // Copies a read value back; when writing it assigns the same value again. No range check is
    // made.
    metroInputSource = static_cast<MetroInputSource>(inputSource);
    transfer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore");
    transfer.Align();
    transfer.Transfer(vrSettings, "vrSettings");
    transfer.Align();
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Align();
    transfer.Transfer(useHDRDisplay, "useHDRDisplay");
    transfer.Align();
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Align();
    // The project identity strings sit here in the stored order, far from their declarations.
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
}
