/*
 * Supports the social tests with a simulated game service, script callbacks that record what they
 * hear, and a reset platform for each case. The callbacks are delegates bound to instances of a
 * listener class built here in its own script image; its native methods append to one heard list
 * with the frame number. The fixture loads the images before its world is built, holds the
 * service's completions until Drain, and delivers queued callbacks one per ServiceFrame. Heard
 * calls, the last array and the platform statics outlive a fixture, so constructor and destructor
 * both reset them.
 */
#include "Tests/Scripts/Engine/SocialPlatforms/Support/SocialTest.h"

#include <cstdio>
#include <cstdlib>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"
#include "Scripts/Engine/SocialPlatforms/Social.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"

using namespace KestuEngine;

namespace
{
// Game.Listener: what a script's callback closure holds.
struct Listener_t : VurdelObject
{
    VurdelString* tag;
};

// Points at the running fixture's frame counter; while no fixture lives it is null and a call is
// recorded with frame -1.
int* CurrentFrame = nullptr;

void Hear(Listener_t* self, const std::string& arguments)
{
    SocialTest::Heard().push_back({vurdel::ToUTF8(self->tag) + "(" + arguments + ")", CurrentFrame != nullptr ? *CurrentFrame : -1});
}
void Listener_OnBool(Listener_t* self, bool value) { Hear(self, value ? "true" : "false"); }
void Listener_OnBoolText(Listener_t* self, bool value, VurdelString* text)
{
    Hear(self, std::string(value ? "true" : "false") + ", " + (text != nullptr ? "\"" + vurdel::ToUTF8(text) + "\"" : "null"));
}
void Listener_OnArray(Listener_t* self, VurdelArray* array)
{
    SocialTest::LastArray() = array;
    Hear(self, array != nullptr ? std::to_string(array->maxLength) + " items" : "null");
}

VurdelImage* ListenerImage()
{
    static VurdelImage* image = [] {
        RegisterInternalCallList();
        vurdel::ImageBuilder builder("Assembly - SocialListeners.dll", "KestuEngine; KestuEngine.SocialPlatforms");
        {
            auto c = builder.Class<Listener_t>("public class Game.Listener");
            VURDEL_FIELD("public string tag", tag);
            c.Method<&Listener_OnBool>("public void OnBool(bool value)");
            c.Method<&Listener_OnBoolText>("public void OnBoolText(bool value, string text)");
            // Three declarations share one native function because a delegate needs a method whose
            // parameter type matches; the native side just counts the elements.
            c.Method<&Listener_OnArray>("public void OnAchievements(IAchievement[] achievements)");
            c.Method<&Listener_OnArray>("public void OnProfiles(IUserProfile[] profiles)");
            c.Method<&Listener_OnArray>("public void OnDescriptions(IAchievementDescription[] descriptions)");
        }
        std::string error;
        VurdelImage* built = builder.Build(&error);
        if (built == nullptr)
        {
            std::fprintf(stderr, "the social listener image did not build: %s\n", error.c_str());
            std::abort();
        }
        return built;
    }();
    return image;
}

VurdelClass* ListenerClass()
{
    static VurdelClass* klass = vurdel_class_from_name(ListenerImage(), "Game", "Listener");
    return klass;
}

// The engine image, the listeners' and the extra one; loaded by the first
// fixture of the process.
bool LoadSocialImages(ScriptingImagePtr extraImage)
{
    // The lambda runs once per process, so only the first fixture's extra image is loaded; a
    // different one passed later is ignored.
    static const bool loaded = [extraImage] {
        if (extraImage != nullptr)
            LoadTestScriptImages({OpenEngineScriptImage(), ListenerImage(), extraImage});
        else
            LoadTestScriptImages({OpenEngineScriptImage(), ListenerImage()});
        return true;
    }();
    return loaded;
}

// Makes a closed delegate class such as Action<bool> from its generic definition. The name carries
// the number of type arguments, as in Action`2, and has to match the list passed in.
VurdelClass* Action(const char* definitionName, std::initializer_list<VurdelClass*> arguments)
{
    VurdelClass* definition = vurdel_class_from_name(vurdel_get_corlib(), "System", definitionName);
    std::vector<const VurdelType*> types;
    for (VurdelClass* argument : arguments)
        types.push_back(vurdel_class_get_type(argument));
    std::string error;
    VurdelClass* inflated = vurdel::InflateClass(definition, types.data(), static_cast<uint32_t>(types.size()), true, &error);
    EXPECT_NE(inflated, nullptr) << error;
    return inflated;
}

VurdelObject* NewListenerDelegate(VurdelClass* delegateClass, const char* tag, const char* method, int32_t parameterCount)
{
    auto* listener = static_cast<Listener_t*>(vurdel::NewObject(ListenerClass()));
    listener->tag = vurdel::NewString(tag);
    return vurdel::NewDelegate(delegateClass, listener, vurdel::FindMethod(ListenerClass(), method, parameterCount));
}

}

void ResetSocialPlatformStatics()
{
    StaticStorageOf<ActivePlatform_t>()._active = nullptr;
    GameCenterPlatform_t::Statics& statics = StaticsOf<GameCenterPlatform_t>();
    statics = GameCenterPlatform_t::Statics{};
    // The blank statics are given empty arrays and an empty list, so code that reads a length or
    // walks the requests finds a real object.
    statics.s_AchievementDescriptions = NewAchievementDescriptionArray(0);
    statics.s_Friends = NewUserProfileArray(0);
    statics.s_Users = NewUserProfileArray(0);
    statics.s_Leaderboards = vurdel::NewList(vurdel::ClassOf<GcLeaderboard_t>());
}

// Order matters: callbacks still queued run before the reset, since they may write to the statics
// being cleared. The default options take the place of the fixture's, whose store path belongs to
// the case. At the end every Texture2D the search finds is destroyed, not only profile images.
void ForgetSocialPlatform()
{
    ConfigureGameService(GameServiceOptions());
    while (GetPendingGameCenterCallbackCount() > 0)
        RunPendingGameCenterCallback();
    ResetSocialPlatformStatics();
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Texture2D, textures);
    for (Object* texture : textures)
        Object::DestroyObjectImmediately(texture);
}

void SettleGameService()
{
    // A callback may start another request, so draining and delivering repeat until both queues
    // are empty, with 20 rounds as the limit if scripts keep asking.
    for (int round = 0; round < 20 && (DrainGameServiceCompletions() > 0 || GetPendingGameCenterCallbackCount() > 0); ++round)
    {
        while (GetPendingGameCenterCallbackCount() > 0)
            RunPendingGameCenterCallback();
    }
}

GameServiceDocument StoredGameService(const std::string& path)
{
    GameServiceDocument stored;
    std::string error;
    EXPECT_TRUE(ReadGameServiceDocument(TemporaryFolder::ReadFile(path), stored, error)) << error;
    return stored;
}

std::vector<SocialTest::HeardCall>& SocialTest::Heard()
{
    static std::vector<HeardCall> heard;
    return heard;
}
std::vector<std::string> SocialTest::HeardTexts()
{
    std::vector<std::string> texts;
    for (const HeardCall& call : Heard())
        texts.push_back(call.text);
    return texts;
}
VurdelArray*& SocialTest::LastArray()
{
    static VurdelArray* last = nullptr;
    return last;
}

// The comma expression loads the images before the base constructor runs, then passes the base
// kImagesLoaded.
SocialTest::SocialTest(ScriptingImagePtr extraImage) : ScriptedWorldTest((LoadSocialImages(extraImage), kImagesLoaded))
{
    CurrentFrame = &frame;
    GetGameCenterScriptingClasses();
    UseDocument("");
    // Leftover callbacks run first, so whatever they write or report is removed by the resets that
    // follow.
    while (GetPendingGameCenterCallbackCount() > 0)
        RunPendingGameCenterCallback();
    ResetSocialPlatformStatics();
    Heard().clear();
    LastArray() = nullptr;
}

SocialTest::~SocialTest()
{
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        RunPendingGameCenterCallback();
    // The list keeps every request for the process; the case's requests free
    // their service records now, as their finalisers would.
    VurdelList* requests = StaticsOf<GameCenterPlatform_t>().s_Leaderboards;
    // Has to come before ForgetSocialPlatform, which replaces this list with an empty one.
    for (int32_t i = 0; requests != nullptr && i < requests->size; ++i)
        GcLeaderboard_Dispose(*static_cast<GcLeaderboard_t**>(vurdel::ListElementAddress(requests, i)));
    ForgetSocialPlatform();
    Heard().clear();
    LastArray() = nullptr;
    CurrentFrame = nullptr;
}

void SocialTest::UseDocument(const std::string& json, bool missing)
{
    // Empty JSON leaves the store file as it is, so the service can also be configured again over
    // what it has saved.
    if (!json.empty())
        TemporaryFolder::WriteFile(StorePath(), json);
    GameServiceOptions options;
    options.storePath = StorePath();
    options.missing = missing;
    // Completions wait for Drain and the clock stands at kNow, so neither timing nor dates vary
    // from run to run.
    options.holdCompletions = true;
    options.clock = [] { return kNow; };
    ConfigureGameService(options);
}

int SocialTest::Drain() { return DrainGameServiceCompletions(); }

void SocialTest::ServiceFrame()
{
    // The callback runs before the counter goes up, so it's recorded under the frame it ran in.
    RunPendingGameCenterCallback();
    ++frame;
}

VurdelObject* SocialTest::BoolCallback(const char* tag)
{
    static VurdelClass* klass = Action("Action`1", {vurdel::Corlib().boolean});
    return NewListenerDelegate(klass, tag, "OnBool", 1);
}
VurdelObject* SocialTest::BoolTextCallback(const char* tag)
{
    static VurdelClass* klass = Action("Action`2", {vurdel::Corlib().boolean, vurdel::Corlib().string});
    return NewListenerDelegate(klass, tag, "OnBoolText", 2);
}
VurdelObject* SocialTest::ArrayCallback(const char* tag, const char* elementInterface)
{
    // The delegate class isn't kept in a static as in the other two callbacks, because the element
    // type changes with the argument. An interface name other than the two tested below falls to
    // OnDescriptions.
    VurdelClass* contract = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Achievement_t>()), "KestuEngine.SocialPlatforms", elementInterface);
    const std::string name = elementInterface;
    const char* method = name == "IAchievement" ? "OnAchievements" : name == "IUserProfile" ? "OnProfiles" : "OnDescriptions";
    return NewListenerDelegate(Action("Action`1", {vurdel::ArrayClassOf(contract)}), tag, method, 1);
}
