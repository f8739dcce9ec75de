/*
 * Gives the project-wide player settings their defaults, repairs loaded values and passes on the
 * few that other systems act on. The constructor ends in Reset, and a load is followed up by
 * CheckConsistency, which limits values, and AwakeAfterLoad, which hands over the cursor and the
 * stack-trace policies. Both bring the policy array to its full length themselves, so neither
 * depends on the other having run. The free functions reach the one instance through its manager
 * slot, and the graphics device asks for the graphics-jobs setting through a function pointer
 * installed here.
 */
#include "Runtime/Settings/PlayerSettings.h"

#include "Runtime/Core/Objects/LoadedValueChecks.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/LoadedValueChecks.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Input/GUI/DefaultCursor.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
// Stack-trace policy of an entry added to a short array: script frames only.
constexpr int32_t kDefaultStackTraceType = kStackTraceLogScriptOnly;

// Loader awake modes that come with a file read.
constexpr int kAwakeModeLoadedFromDisk = 1;
constexpr int kAwakeModeLoadedFromDiskThreaded = 2;

// Line the out-of-range autorotation report names.
constexpr int32_t kAutorotationReportLine = 314;

struct FieldRenameEntry
{
    // Name under which older data stores the value.
    const char* oldName;
    // Has to equal the name string Transfer passes for the field, which is not always the C++
    // member name.
    const char* currentName;
};

// Changing a name string in Transfer calls for a new row here, or values stored under the old name
// no longer find their field. For example, data holding "iPhoneBundleVersion" fills bundleVersion.
constexpr FieldRenameEntry kFieldRenames[] = {
    {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"iPhoneBundleVersion", "bundleVersion"},
    {"enableHWStatistics", "submitAnalytics"},
    // No field of this player has the current name; registered all the same.
    {"preloadShaders", "keepLoadedShadersAlive"},
    {"Override IPod Music", "muteOtherAudioSources"},
    {"singlePassStereoRendering", "m_StereoRenderingPath"},
};

// The device waits for graphics jobs only when the settings turn them on.
bool GraphicsJobsEnabled()
{
    // Uses the pointer form because the device may ask while no settings are loaded; the answer is
    // then false. The field is read on each call, so a later change shows at the next query.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->graphicsJobs;
}
// Installs the function and not its current result, so the settings may be loaded after this runs.
void InstallGraphicsJobsService(void*) { GetGfxDeviceServices().graphicsJobsEnabled = &GraphicsJobsEnabled; }
void RemoveGraphicsJobsService(void*)
{
    // Clears the hook only while it still points here, so a function installed by other code in
    // the meantime stays in place.
    if (GetGfxDeviceServices().graphicsJobsEnabled == &GraphicsJobsEnabled)
        GetGfxDeviceServices().graphicsJobsEnabled = nullptr;
}
const RegisterRuntimeInitializeAndCleanup s_GraphicsJobsService(&InstallGraphicsJobsService, &RemoveGraphicsJobsService);

// Gives null both for a reference that resolves to nothing and for one that resolves to an object
// of another type, so SetDefaultCursor never receives a non-texture from here.
Object* ResolveDefaultCursorTexture(const PPtr<Texture2D>& reference)
{
    Object* texture = ResolveInstanceID(reference.GetInstanceID());
    return texture != nullptr && texture->IsDerivedFrom(&NativeType::Texture2D) ? texture : nullptr;
}
}

// The initialiser list covers the members that need the memory label; the plain bool and integer
// fields hold no value until Reset has run.
PlayerSettings::PlayerSettings(MemoryLabel label)
    : GlobalGameManager(label),
      cloudProjectId(label),
      projectName(label),
      organizationId(label),
      companyName(label),
      productName(label),
      m_StackTraceTypes(label),
      macAppStoreCategory(label),
      bundleVersion(label),
      preloadedAssets(label)
{
    // A virtual call made in a constructor runs this class's own Reset, even when a derived object
    // is being built.
    Reset();
}

PlayerSettings::~PlayerSettings() = default;

// A new plain field needs its default here, since the constructor sets none itself. productGUID
// and the cloud project, project, organization, company and product strings are not assigned, so
// they keep what they hold.
void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = kPlayerOrientationAutoRotation;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    // Drops the stored reference only; the cursor already handed to SetDefaultCursor is not
    // touched by Reset.
    defaultCursor = PPtr<Texture2D>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    splashScreenSettings.Reset();
    m_HolographicTrackingLossScreen = PPtr<Texture2D>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = kGammaColorSpace;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    // A new object has an empty array and gets six default entries. An array that already has six
    // entries keeps them.
    RepairStackTraceTypes();
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    forceIOSSpeakersWhenRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    m_ReservedBool = false;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = true;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    // Must not be 0, because Transfer turns a 0 in this field into 1.
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    xboxOneVurdelLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    m_SupportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    preloadedAssets.clear_dealloc();
    metroInputSource = kMetroInputSourceDefault;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = false;
    vrSettings.Reset();
    protectGraphicsMemory = false;
    useHDRDisplay = false;
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    cloudEnabled = false;
    enableNativePlatformBackendsForNewInputSystem = false;
    disableOldInputManagerSupport = false;
}

// For example, a loaded array of 0, 2, 0 becomes 0, 2, 0, 1, 1, 1, and an array of eight loses its
// last two entries.
void PlayerSettings::RepairStackTraceTypes()
{
    m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, kDefaultStackTraceType, true);
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values move to the nearer end: -3 becomes 0 (gamma) and 7 becomes 1 (linear).
    if (m_ActiveColorSpace < kGammaColorSpace)
        m_ActiveColorSpace = kGammaColorSpace;
    else if (m_ActiveColorSpace > kLinearColorSpace)
        m_ActiveColorSpace = kLinearColorSpace;
    // AwakeAfterLoad indexes this array by log type up to the full count, so a shorter one would
    // be read past its end.
    if (m_StackTraceTypes.size() != static_cast<size_t>(kStackTraceTypeCount))
        RepairStackTraceTypes();
    // The shell starts in this orientation: one it does not know leaves it
    // without a root view.
    ResetLoadedOutOfRange(defaultScreenOrientation, kPlayerOrientationPortrait, kPlayerOrientationAutoRotation,
                          kPlayerOrientationAutoRotation, "PlayerSettings", "defaultScreenOrientation", GetInstanceID());
}

void PlayerSettings::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode == kAwakeModeLoadedFromDisk || mode == kAwakeModeLoadedFromDiskThreaded) && IsGfxDevice())
        SetDefaultCursor(ResolveDefaultCursorTexture(defaultCursor), cursorHotspot);
    // Data may hold any number of policies; six are applied.
    if (m_StackTraceTypes.size() != static_cast<size_t>(kStackTraceTypeCount))
        RepairStackTraceTypes();
    // The array index is the log type and the entry is its policy. The length was brought to the
    // count just above, so each index exists.
    for (int32_t logType = 0; logType < kStackTraceTypeCount; ++logType)
        SetStackTraceLogType(static_cast<LogType>(logType), static_cast<StackTraceLogType>(m_StackTraceTypes[logType]));
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    switch (orientation)
    {
        case kPlayerOrientationPortrait: return allowedAutorotateToPortrait;
        case kPlayerOrientationPortraitUpsideDown: return allowedAutorotateToPortraitUpsideDown;
        case kPlayerOrientationLandscapeRight: return allowedAutorotateToLandscapeRight;
        case kPlayerOrientationLandscapeLeft: return allowedAutorotateToLandscapeLeft;
        // Auto-rotation itself (4) also ends here: it is a valid default orientation but not a
        // single direction that can be allowed.
        default:
            // The reported line is a fixed constant, so the message stays the same when code above
            // it moves.
            LogMessageWithLocation("orientation out of range", 0, "", kAutorotationReportLine, kLogModeError);
            return false;
    }
}

void PlayerSettings::InitializeClass()
{
    // Has to run before data with the older names is read, since a rename registered later cannot
    // affect a finished read.
    for (const FieldRenameEntry& rename : kFieldRenames)
        RegisterFieldRename("PlayerSettings", rename.oldName, rename.currentName);
}

void PlayerSettings::PostInitializeClass()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // With settings already in the slot, this sets the cursor that AwakeAfterLoad skips when it
    // runs without a graphics device. An empty slot leaves the cursor alone.
    if (settings != nullptr)
        SetDefaultCursor(ResolveDefaultCursorTexture(settings->defaultCursor), settings->cursorHotspot);
}

PlayerSettings& GetPlayerSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    // The reference returned below cannot express absence. Code that may run before the settings
    // are loaded has to call GetPlayerSettingsPtr and test the result.
    AssertMsg(settings != nullptr, "the player settings are not loaded");
    return *settings;
}

PlayerSettings* GetPlayerSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding nothing but a PlayerSettings. A null
    // pointer passes through it as null.
    return static_cast<PlayerSettings*>(GetGameManagerIfExists(kManagerSlotPlayerSettings));
}

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // -1 lies outside the 0..1 range of real colour spaces, so callers can tell missing settings
    // from gamma (0).
    return settings != nullptr ? settings->GetActiveColorSpace() : -1;
}

// InitializeClass and PostInitializeClass are handed over by the registration below; no code here
// calls them directly.
KESTU_IMPLEMENT_TRANSFER(PlayerSettings)
KESTU_REGISTER_NATIVE_CLASS(PlayerSettings, {.initCallback = &PlayerSettings::InitializeClass,
                                             .postInitCallback = &PlayerSettings::PostInitializeClass,
                                             .cleanupCallback = nullptr});
