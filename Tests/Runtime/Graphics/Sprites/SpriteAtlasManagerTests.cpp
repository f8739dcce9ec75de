/*
 * Tests how sprites and sprite atlases find each other by tag. A loaded sprite without an atlas
 * waits under its tags, the manager's update asks the scripts for the pending tags, and
 * registering an atlas binds the sprites waiting for it. The script side is replaced by a managed
 * method with a native body, which records what is asked and answers from a shared listener. The
 * fixture installs that method and a fresh manager before each test and undoes both afterwards, so
 * tests do not see each other's tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Graphics/Sprites/SpriteAtlasManager.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteRendererTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using Tags = std::vector<std::string>;

// What the scripts answer: the tags asked, in order; a tag in `refused` is
// not taken, one in `raising` raises.
struct ScriptedListener
{
    Tags asked;
    Tags refused;
    Tags raising;
};
// The state is static because RequestAtlas is registered as a plain function and can capture
// nothing. The fixture assigns a new listener before each test to clear it.
ScriptedListener& Listener()
{
    static ScriptedListener listener;
    return listener;
}

bool RequestAtlas(VurdelString* tagString)
{
    const std::string tag = vurdel::ToUTF8(tagString);
    // Recorded before the answer is decided, so refused and raising tags appear in the asked list
    // too.
    Listener().asked.push_back(tag);
    for (const std::string& raising : Listener().raising)
    {
        if (raising == tag)
            vurdel_raise_exception(vurdel_exception_from_name_msg(vurdel_get_corlib(), "System", "InvalidOperationException", "listener failed"));
    }
    for (const std::string& refused : Listener().refused)
    {
        if (refused == tag)
            return false;
    }
    return true;
}

// The managed method the manager calls, with a native body.
ScriptingMethodPtr RequestAtlasMethod()
{
    // The image and its class are built on first use and then shared by the later tests in the
    // process.
    static ScriptingMethodPtr method = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        VurdelImage* image = vurdel::CreateImage("SpriteAtlasTests.dll");
        vurdel::ClassBuilder manager(image, "KestuEngine.U2D", "SpriteAtlasManager");
        manager.Method(vurdel::StaticMethod("RequestAtlas", &RequestAtlas, vurdel_class_get_type(corlib.boolean), {vurdel_class_get_type(corlib.string)}));
        return ScriptingFindMethod(manager.Build(), "RequestAtlas", 1);
    }();
    return method;
}

class SpriteAtlasManagerTest : public SpriteRendererTest
{
protected:
    // The installed method is saved here, before the body overwrites it, so that the destructor
    // can put it back.
    SpriteAtlasManagerTest() : m_Saved(GetCoreModuleScriptingClasses().spriteAtlasManager_RequestAtlas)
    {
        // A manager of this test's own.
        m_Manager = GetSpriteAtlasManagerPtr();
        // Destroyed and rebuilt in the same storage, so the address returned by
        // GetSpriteAtlasManagerPtr stays valid for other users while the tables start afresh.
        m_Manager->~SpriteAtlasManager();
        new (m_Manager) SpriteAtlasManager();
        GetCoreModuleScriptingClasses().spriteAtlasManager_RequestAtlas = RequestAtlasMethod();
        Listener() = ScriptedListener();
    }
    ~SpriteAtlasManagerTest() override
    {
        GetCoreModuleScriptingClasses().spriteAtlasManager_RequestAtlas = m_Saved;
        // Atlases are remembered by ID because a test may already have destroyed one; the lookup
        // then gives null and the atlas is skipped.
        for (InstanceID id : m_Atlases)
        {
            if (Object* atlas = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(atlas);
        }
        m_Manager->~SpriteAtlasManager();
        new (m_Manager) SpriteAtlasManager();
    }

    SpriteAtlasManager& Manager() { return *m_Manager; }

    // Only prepares the sprite. The test calls AwakeAfterLoad itself, because the mode decides
    // whether the sprite searches: kAwakePlain does, kAwakeCreated does not.
    Sprite& TaggedSprite(const Tags& tags, const char* name = "S")
    {
        Sprite& sprite = NewSprite();
        sprite.SetName(name);
        for (const std::string& tag : tags)
            sprite.m_AtlasTags.push_back(core::string(tag.c_str()));
        // Must equal the key used in NewAtlas, or a bound sprite would find no packed data to
        // copy.
        sprite.m_RenderDataKey.second = 42;
        return sprite;
    }

    // Creates an atlas with one packed entry under key 42 but does not register it, so a test can
    // choose when the manager learns of it.
    SpriteAtlas& NewAtlas(const char* tag)
    {
        SpriteAtlas* atlas = NewTestObject<SpriteAtlas>();
        atlas->SetTag(core::string(tag));
        SpriteRenderDataKey key;
        key.second = 42;
        SpriteAtlasData data;
        data.textureRect = Rectf(8, 16, 32, 32);
        data.uvTransform = Vector4f(50, 1, 50, 2);
        data.settingsRaw = kSpritePacked | kSpriteRectanglePacking;
        atlas->AddRenderData(key, data);
        m_Atlases.push_back(atlas->GetInstanceID());
        return *atlas;
    }

    static Tags Pending(const SpriteAtlasManager& manager)
    {
        Tags tags;
        for (const core::string& tag : manager.GetPendingTags())
            tags.push_back(tag.c_str());
        return tags;
    }

    // The manager returns null when a tag has no entry; an empty vector lets such a result be
    // compared like any other.
    static std::vector<InstanceID> IDs(const dynamic_array<InstanceID>* ids)
    {
        return ids != nullptr ? std::vector<InstanceID>(ids->begin(), ids->end()) : std::vector<InstanceID>();
    }

private:
    SpriteAtlasManager* m_Manager;
    ScriptingMethodPtr m_Saved;
    std::vector<InstanceID> m_Atlases;
};

TEST_F(SpriteAtlasManagerTest, ASpriteWithoutAtlasWaitsUnderEachTagAndTheUpdateAsksInOrder)
{
    EXPECT_NE(GetPlayerLoopCallbacks()[kPlayerLoopSpriteAtlasUpdate], nullptr) << "the manager fills its player-loop slot";
    Sprite& sprite = TaggedSprite({"b", "a"});
    sprite.AwakeAfterLoad(kAwakePlain);
    EXPECT_EQ(sprite.m_SpriteAtlas.GetInstanceID(), kInstanceIDNone);
    EXPECT_EQ(IDs(Manager().FindWaitingSprites(core::string("a"))), std::vector<InstanceID>{sprite.GetInstanceID()});
    EXPECT_EQ(IDs(Manager().FindWaitingSprites(core::string("b"))), std::vector<InstanceID>{sprite.GetInstanceID()});
    // Pending tags keep the order in which they were requested, while the listener below is asked
    // in sorted order.
    EXPECT_EQ(Pending(Manager()), (Tags{"b", "a"}));
    EXPECT_TRUE(Manager().AreRequestsPending());

    // Goes through the player-loop slot instead of calling Update directly, so the registration of
    // the callback is tested too.
    GetPlayerLoopCallbacks()[kPlayerLoopSpriteAtlasUpdate]();
    EXPECT_EQ(Listener().asked, (Tags{"a", "b"}));
    EXPECT_TRUE(Manager().GetPendingTags().empty()) << "both were taken";
    EXPECT_FALSE(Manager().AreRequestsPending());
}

TEST_F(SpriteAtlasManagerTest, RepeatedTagsAreAskedOnceInByteOrder)
{
    TaggedSprite({"b"}).AwakeAfterLoad(kAwakePlain);
    TaggedSprite({"a"}).AwakeAfterLoad(kAwakePlain);
    TaggedSprite({"b"}).AwakeAfterLoad(kAwakePlain);
    TaggedSprite({"ab"}).AwakeAfterLoad(kAwakePlain);
    Manager().Update();
    // Four requests, b, a, b and ab, become three questions. Byte order puts "ab" after its prefix
    // "a" and before "b".
    EXPECT_EQ(Listener().asked, (Tags{"a", "ab", "b"}));
}

TEST_F(SpriteAtlasManagerTest, ATagNotTakenEndsThePassAndKeepsEverythingPending)
{
    Listener().refused = {"a"};
    TaggedSprite({"a", "b"}).AwakeAfterLoad(kAwakePlain);
    // Drops messages logged while the sprite awoke, so the count below covers the update alone.
    log.Clear();
    Manager().Update();
    // "a" sorts first and is refused, so the pass ends before "b" is asked.
    EXPECT_EQ(Listener().asked, Tags{"a"});
    EXPECT_EQ(log.CountContaining("SpriteAtlasManager.atlasRequested wasn't listened to while a requested."), 1u);
    EXPECT_EQ(Pending(Manager()), (Tags{"a", "b"}));
    // Having pending tags and having requests to make are separate states: both tags are still
    // waiting, yet the next update asks nothing.
    EXPECT_FALSE(Manager().AreRequestsPending());
    Manager().Update();
    EXPECT_EQ(Listener().asked, Tags{"a"}) << "asked again only when a new tag is requested";

    Listener().raising = {"a"};
    Listener().refused.clear();
    // The new tag "c" starts another pass. That pass reaches "a" first again, which now raises, so
    // "c" stays pending with the others.
    TaggedSprite({"c"}).AwakeAfterLoad(kAwakePlain);
    log.Clear();
    Manager().Update();
    EXPECT_EQ(log.CountContaining("Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback."), 1u);
    EXPECT_EQ(Pending(Manager()), (Tags{"a", "b", "c"}));
}

TEST_F(SpriteAtlasManagerTest, RegisteringBindsTheWaitingSpritesAndCopiesThePackedData)
{
    Sprite& first = TaggedSprite({"a"});
    Sprite& second = TaggedSprite({"x", "a"});
    first.AwakeAfterLoad(kAwakePlain);
    second.AwakeAfterLoad(kAwakePlain);
    SpriteRenderer& renderer = MakeRenderer();
    // The renderer shows the sprite before the atlas arrives, so registering also has to refresh a
    // renderer already in use.
    renderer.SetSprite(first.GetInstanceID());

    SpriteAtlas& atlas = NewAtlas("a");
    Manager().Register(atlas.GetInstanceID());
    EXPECT_EQ(first.m_SpriteAtlas.GetInstanceID(), atlas.GetInstanceID());
    EXPECT_EQ(second.m_SpriteAtlas.GetInstanceID(), atlas.GetInstanceID());
    EXPECT_EQ(Manager().FindWaitingSprites(core::string("a")), nullptr);
    // Binding through "a" removes only that tag's waiting list; the second sprite's entry under
    // "x" remains.
    EXPECT_NE(Manager().FindWaitingSprites(core::string("x")), nullptr);
    EXPECT_EQ(first.GetRenderData().textureRect, Rectf(8, 16, 32, 32));
    EXPECT_EQ(first.GetRenderData().uvTransform, Vector4f(50, 1, 50, 2));
    // The value 3 is the two packing flags set in NewAtlas, combined.
    EXPECT_EQ(first.GetRenderData().settingsRaw, 3u);
    EXPECT_EQ(first.GetRenderData().atlasRectOffset, Vector2f(-1, -1)) << "not copied";
    EXPECT_TRUE(first.GetRenderData().IsGeometryDirty());
    EXPECT_EQ(renderer.GetCachedSprite(), &first) << "the renderer was refreshed, not dropped";

    // Registering the same atlas twice must not list it twice under its tag.
    Manager().Register(atlas.GetInstanceID());
    EXPECT_EQ(IDs(Manager().FindAtlases(core::string("a"))), std::vector<InstanceID>{atlas.GetInstanceID()});

    // A sprite made afterwards finds the atlas at once.
    Sprite& later = TaggedSprite({"a"});
    later.AwakeAfterLoad(kAwakePlain);
    EXPECT_EQ(later.m_SpriteAtlas.GetInstanceID(), atlas.GetInstanceID());
}

TEST_F(SpriteAtlasManagerTest, SeveralMatchingAtlasesBindTheLowestIDWithAWarning)
{
    SpriteAtlas& x = NewAtlas("x");
    SpriteAtlas& y = NewAtlas("y");
    // The test does not assume which atlas received the lower ID, so it compares them and builds
    // the expected message from the result.
    SpriteAtlas& low = x.GetInstanceID() < y.GetInstanceID() ? x : y;
    SpriteAtlas& high = &low == &x ? y : x;
    const std::string listed = std::string(low.GetTag().c_str()) + "," + high.GetTag().c_str() + ",";
    // The higher ID is registered first, so choosing the first registered atlas would fail the
    // test.
    Manager().Register(high.GetInstanceID());
    Manager().Register(low.GetInstanceID());
    Sprite& sprite = TaggedSprite({"y", "x"}, "Hero");
    log.Clear();
    sprite.AwakeAfterLoad(kAwakePlain);
    EXPECT_EQ(sprite.m_SpriteAtlas.GetInstanceID(), low.GetInstanceID());
    EXPECT_EQ(log.CountContaining("Sprite Hero matches more than one atlases (" + listed + "). Default to first atlas."), 1u);
}

TEST_F(SpriteAtlasManagerTest, ADestroyedAtlasIsSkippedThenPruned)
{
    SpriteAtlas* atlas = &NewAtlas("a");
    // Copied now because the atlas object is gone by the time the ID is compared.
    const InstanceID id = atlas->GetInstanceID();
    Manager().Register(id);
    Object::DestroyObjectImmediately(atlas);
    Sprite& sprite = TaggedSprite({"a"});
    // The search meets the dead ID, leaves the sprite unbound and only marks the table for
    // pruning. The entry stays until the next update removes it.
    sprite.AwakeAfterLoad(kAwakePlain);
    EXPECT_EQ(sprite.m_SpriteAtlas.GetInstanceID(), kInstanceIDNone);
    EXPECT_TRUE(Manager().IsPrunePending());
    EXPECT_EQ(IDs(Manager().FindAtlases(core::string("a"))), std::vector<InstanceID>{id});
    Manager().Update();
    EXPECT_FALSE(Manager().IsPrunePending());
    EXPECT_EQ(Manager().FindAtlases(core::string("a")), nullptr);
}

TEST_F(SpriteAtlasManagerTest, MadeFromCodeASpriteDoesNotSearchButCopiesFromItsAtlas)
{
    SpriteAtlas& atlas = NewAtlas("a");
    Manager().Register(atlas.GetInstanceID());
    Sprite& searching = TaggedSprite({"a"});
    searching.AwakeAfterLoad(kAwakeCreated);
    EXPECT_EQ(searching.m_SpriteAtlas.GetInstanceID(), kInstanceIDNone);
    EXPECT_TRUE(Manager().GetPendingTags().empty());

    Sprite& named = TaggedSprite({});
    named.m_SpriteAtlas = PPtr<SpriteAtlas>(atlas.GetInstanceID());
    named.AwakeAfterLoad(kAwakeCreated);
    EXPECT_EQ(named.GetRenderData().textureRect, Rectf(8, 16, 32, 32));

    // Another key: the render data stays as it was.
    Sprite& unknown = TaggedSprite({});
    // The atlas has an entry for key 42 only, so the lookup for 7 finds nothing to copy.
    unknown.m_RenderDataKey.second = 7;
    unknown.m_SpriteAtlas = PPtr<SpriteAtlas>(atlas.GetInstanceID());
    unknown.AwakeAfterLoad(kAwakeCreated);
    EXPECT_EQ(unknown.GetRenderData().textureRect, Rectf(0, 0, 0, 0));
}

TEST_F(SpriteAtlasManagerTest, ReservedTagsAreNeverEntered)
{
    Sprite& sprite = TaggedSprite({"", "~", "ok"}, "Odd");
    log.Clear();
    sprite.AwakeAfterLoad(kAwakePlain);
    // Two of the three tags are reported and left out; the remaining one is entered normally.
    EXPECT_EQ(log.CountContaining("Odd carries the atlas tag"), 2u);
    EXPECT_EQ(Pending(Manager()), Tags{"ok"});
    SpriteAtlas& atlas = NewAtlas("~");
    Manager().Register(atlas.GetInstanceID());
    EXPECT_EQ(Pending(Manager()), Tags{"ok"});
    EXPECT_NE(Manager().FindWaitingSprites(core::string("ok")), nullptr) << "the tables stay intact";
}

TEST_F(SpriteAtlasManagerTest, AnAtlasKeepsItsTableThroughItsStoredForm)
{
    SpriteAtlas& atlas = NewAtlas("tag");
    for (int64_t i = 0; i < 100; ++i)
    {
        SpriteRenderDataKey key;
        key.first.data[0] = static_cast<uint32_t>(i * 7);
        // For i = 42 the first part is 294, so this key differs from the one NewAtlas added and
        // the atlas ends up with 100 + 1 entries.
        key.second = i;
        SpriteAtlasData data;
        data.downscaleMultiplier = static_cast<float>(i);
        atlas.AddRenderData(key, data);
    }
    // The target starts with another tag, so the comparison below shows that reading replaces it.
    SpriteAtlas& read = NewAtlas("other");
    const std::vector<uint8_t> bytes = WriteObject(atlas);
    EXPECT_EQ(ReadObject<StreamReadTransfer>(read, bytes), bytes.size());
    EXPECT_EQ(read.GetTag(), core::string("tag"));
    EXPECT_EQ(read.GetEntryCount(), 101u);
    for (int64_t i = 0; i < 100; ++i)
    {
        SpriteRenderDataKey key;
        key.first.data[0] = static_cast<uint32_t>(i * 7);
        key.second = i;
        const SpriteAtlasData* found = read.FindRenderData(key);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(found->downscaleMultiplier, static_cast<float>(i));
    }
    SpriteRenderDataKey missing;
    missing.second = 1000;
    EXPECT_EQ(read.FindRenderData(missing), nullptr);
    // Writing the copy must give the same bytes, which also shows that the failed lookup just
    // before added no entry.
    EXPECT_EQ(WriteObject(read), bytes);
}
} // namespace
