/*
 * Checks how sprite atlas requests travel from the manager to its script listeners and what the
 * caller is told. A listener written in C++ notes each tag and registration action in a shared
 * list without registering an atlas, and the cases read that list next to the manager's static
 * fields. Those statics outlive a case, so the fixture resets them around each one.
 */
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SpriteAtlasRequests.h"
#include "Tests/Scripts/Engine/Objects/ScriptObjectTest.h"

using namespace KestuEngine;

namespace
{
struct Heard
{
    std::string tag;
    VurdelObject* action;
};
std::vector<Heard>& HeardRequests()
{
    static std::vector<Heard> heard;
    return heard;
}

// A listener that notes the request and never registers an atlas.
void AtlasListener_Note(VurdelString* tag, VurdelObject* action) { HeardRequests().push_back({Text(tag), action}); }

VurdelClass* ListenerClass()
{
    // The image is built on first use and kept for later cases. The signature text must agree with
    // the parameters of AtlasListener_Note.
    static VurdelClass* klass = SingleMethodClass<&AtlasListener_Note>(
        "Assembly - AtlasListeners.dll", "AtlasListener", "public static void Note(string tag, System.Action<KestuEngine.U2D.SpriteAtlas> action)");
    return klass;
}

class SpriteAtlasRequests : public ScriptObjectTest
{
protected:
    SpriteAtlasRequests()
    {
        // The base constructor has already loaded the engine image by now, so its statics can be
        // reached. Clearing the action as well lets a case see whether a request created one.
        SpriteAtlasManager_t::Statics& statics = StaticsOf<SpriteAtlasManager_t>();
        statics.atlasRequested = nullptr;
        statics.s_RegisterAction = nullptr;
        HeardRequests().clear();
    }
    ~SpriteAtlasRequests() override
    {
        // Drops the listeners so that they do not hear requests made by later cases.
        StaticsOf<SpriteAtlasManager_t>().atlasRequested = nullptr;
        HeardRequests().clear();
    }

    static VurdelObject* NewAtlasListener()
    {
        VurdelClass* callback = vurdel_class_from_name(GetScriptObjectImage().engine, "KestuEngine.U2D", "AtlasRequestCallback");
        // Every call makes a new delegate, but all have the same static method and no target.
        return vurdel::NewDelegate(callback, nullptr, vurdel::FindMethod(ListenerClass(), "Note", 2));
    }
};

TEST_F(SpriteAtlasRequests, WithoutAListenerTheAnswerIsFalseAndNoActionIsMade)
{
    EXPECT_FALSE(SpriteAtlasManager_RequestAtlas(String("ui")));
    // The fixture cleared this field, so null here means the request did not create the action.
    EXPECT_EQ(StaticsOf<SpriteAtlasManager_t>().s_RegisterAction, nullptr);
}

TEST_F(SpriteAtlasRequests, EveryRequestPassesTheOneRegistrationActionAndIsTakenWithoutACallBack)
{
    SpriteAtlasManager_add_atlasRequested(NewAtlasListener());
    EXPECT_TRUE(SpriteAtlasManager_RequestAtlas(String("ui")));
    EXPECT_TRUE(SpriteAtlasManager_RequestAtlas(String("icons")));
    ASSERT_EQ(HeardRequests().size(), 2u);
    EXPECT_EQ(HeardRequests()[0].tag, "ui");
    EXPECT_EQ(HeardRequests()[1].tag, "icons");
    ASSERT_NE(HeardRequests()[0].action, nullptr);
    // Both requests carry the very same object, the one cached in the manager's static field,
    // rather than an action made per request.
    EXPECT_EQ(HeardRequests()[0].action, HeardRequests()[1].action);
    EXPECT_EQ(HeardRequests()[0].action, StaticsOf<SpriteAtlasManager_t>().s_RegisterAction);
}

TEST_F(SpriteAtlasRequests, EveryListenerHearsInSubscriptionOrderAndRemovalSilencesOne)
{
    VurdelObject* first = NewAtlasListener();
    SpriteAtlasManager_add_atlasRequested(first);
    SpriteAtlasManager_add_atlasRequested(NewAtlasListener());
    EXPECT_TRUE(SpriteAtlasManager_RequestAtlas(String("ui")));
    EXPECT_EQ(HeardRequests().size(), 2u);
    SpriteAtlasManager_remove_atlasRequested(first);
    EXPECT_TRUE(SpriteAtlasManager_RequestAtlas(String("ui")));
    // The list is not cleared in between: two listeners heard the first request and one was left
    // for the second, so 2 + 1 = 3.
    EXPECT_EQ(HeardRequests().size(), 3u);
}

TEST_F(SpriteAtlasRequests, TheEngineFindsRequestAtlasByName)
{
    const VurdelMethod* found = GetCoreModuleScriptingClasses().spriteAtlasManager_RequestAtlas;
    ASSERT_NE(found, nullptr);
    SpriteAtlasManager_add_atlasRequested(NewAtlasListener());
    // A string is a reference type, so the object pointer itself goes into the array, not the
    // address of a variable holding it.
    void* arguments[] = {String("ui")};
    VurdelObject* answer = vurdel_runtime_invoke(found, nullptr, arguments, nullptr);
    // An invocation by method returns a bool boxed, so it is unboxed before the check.
    EXPECT_TRUE(vurdel::UnboxValue<bool>(answer, vurdel::Corlib().boolean));
    ASSERT_EQ(HeardRequests().size(), 1u);
    EXPECT_EQ(HeardRequests()[0].tag, "ui");
}
}
