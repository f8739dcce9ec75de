/*
 * Runs the engine's class-table lookups over the script image and checks that the listed classes
 * and methods are not reported as absent. The image is loaded and registered first, then the
 * tables are built while the log is captured, and the captured messages are searched as one text.
 * Entries that are looked up without a report are checked afterwards through the tables' own
 * pointers.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Tests/Support/CapturedLog.h"

namespace EngineImageTests
{
namespace
{
// The player builds the class tables over the engine image at start-up and
// reports every class and method they name that the image lacks; none of
// these may be among them.
TEST(EngineImage, TheTablesFindEveryNotificationNetworkPlayableAndSmallTypeClass)
{
    VurdelImage* engine = vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll"));
    ASSERT_NE(engine, nullptr);
    dynamic_array<ScriptingImagePtr> images(kMemScriptManager);
    images.push_back(engine);
    // The tables search the registered images, so this has to come before any of them is built.
    SetLoadedScriptingImages(images);
    std::string reports;
    {
        // The log captures only within this block, so its messages are copied into reports before
        // it closes.
        CapturedLog log;
        BuildCommonScriptingClasses();
        RebuildCoreModuleScriptingClasses();
        // Dropping the cached module tables makes the getters below look their classes up again
        // while the log is listening; a table cached earlier would add no report.
        ReleaseScriptingClassCaches();
        GetAnimationModuleScriptingClasses();
        GetIMGUIScriptingClasses();
        GetAudioModuleScriptingClasses();
        GetTextRenderingModuleScriptingClasses();
        for (const CapturedLog::Entry& entry : log.Entries())
            reports += entry.message + "\n";
    }
    // Each message gets a newline when it is gathered, and the class names here end with one too.
    // Without it, Playables.Playable would also match a report about Playables.PlayableAsset. The
    // last three are plain fragments and match anywhere in a message.
    const char* const ours[] = {
        "[KestuEngine.dll]KestuEngine.iOS.LocalNotification\n",
        "[KestuEngine.dll]KestuEngine.iOS.RemoteNotification\n",
        "[KestuEngine.dll]KestuEngine.HostData\n",
        "[KestuEngine.dll]KestuEngine.FailedToLoadScriptObject\n",
        "[KestuEngine.dll]KestuEngine.SliderState\n",
        "[KestuEngine.dll]KestuEngine.NetworkMessageInfo\n",
        "[KestuEngine.dll]KestuEngine.NetworkPlayer\n",
        "[KestuEngine.dll]KestuEngine.NetworkViewID\n",
        "[KestuEngine.dll]KestuEngine.Keyframe\n",
        "[KestuEngine.dll]KestuEngine.PreferBinarySerialization\n",
        "[KestuEngine.dll]KestuEngine.HumanBone\n",
        "[KestuEngine.dll]KestuEngine.SkeletonBone\n",
        "[KestuEngine.dll]KestuEngine.StateMachineBehaviour\n",
        "[KestuEngine.dll]KestuEngine.Playables.Playable\n",
        "[KestuEngine.dll]KestuEngine.Playables.PlayableAsset\n",
        "[KestuEngine.dll]KestuEngine.Playables.PlayableBehaviour\n",
        "[KestuEngine.dll]KestuEngine.Playables.PlayableOutput\n",
        "[KestuEngine.dll]KestuEngine.Playables.ScriptPlayableOutput\n",
        "PlayerConnection",
        "Internal_CreatePlayable",
        "Internal_GetPlayableAssetDuration",
    };
    for (const char* name : ours)
        EXPECT_EQ(reports.find(name), std::string::npos) << name << " is reported missing:\n" << reports;
    // The optional entries are looked up silently; these must be found too.
    const CoreModuleScriptingClasses& core = GetCoreModuleScriptingClasses();
    EXPECT_NE(core.layerMask, nullptr);
    EXPECT_NE(core.hideInInspector, nullptr);
    EXPECT_NE(core.playableGraph, nullptr);
    EXPECT_NE(core.playableHandle, nullptr);
    EXPECT_NE(core.playableOutputHandle, nullptr);
    EXPECT_NE(core.playerConnection_MessageCallbackInternal, nullptr);
    EXPECT_NE(core.playableAsset_Internal_GetPlayableAssetDuration, nullptr);
    // These two entries belong to module tables rather than the core one, so they are read through
    // their own getters.
    EXPECT_NE(GetTextRenderingModuleScriptingClasses().characterInfo, nullptr);
    EXPECT_NE(GetAudioModuleScriptingClasses().webCamDevice, nullptr);
}
}
}
