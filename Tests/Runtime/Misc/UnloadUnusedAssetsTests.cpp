/*
 * Runs UnloadUnusedAssets over stored, runtime and scene objects and checks which of them survive,
 * what is logged, and whether an unloaded asset can be read again. The fixture writes textures to
 * a file and loads them, or creates runtime objects and records their instance IDs. Tests look up
 * objects that may go by ID, because a pointer to an unloaded object can no longer be used. The
 * last tests look inside the collector: the set of types whose references are skipped, and the
 * agreement between the fast marking paths and the generic reference walk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Misc/GarbageCollectorState.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Tests/Runtime/Misc/MiscTestClasses.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

namespace
{
// A scene component with one reference, walked by its transfer.
class TextureHolder : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(TextureHolder, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit TextureHolder(MemoryLabel label) : Kestu::Component(label) {}
    PPtr<Object> texture;
};

template <class TransferFunction>
void TextureHolder::Transfer(TransferFunction& transfer)
{
    // The base class transfers first, so its fields precede the texture in the stream.
    Super::Transfer(transfer);
    // Passing the reference to the transfer is what lets a reference walk find the texture; a
    // field left out here would not keep its target loaded.
    transfer.Transfer(texture, "m_Texture");
}
KESTU_IMPLEMENT_TRANSFER(TextureHolder)
KESTU_REGISTER_TEST_CLASS(TextureHolder, kFirstTestClassID + 2601);

class UnloadUnused : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Fills the set that GetSkipReferenceMarkingTypes returns; the test of that set reads it
        // without collecting it again.
        CollectSkipReferenceMarkingTypes();
    }
    void TearDown() override
    {
        // Each ID is looked up afresh because the unload under test may already have deleted the
        // object. A null result is then expected and skipped.
        for (InstanceID id : runtimeObjects)
            if (Object* object = Object::IDToPointer(id))
            {
                // Game objects take their own route of destruction. Components added to them in
                // the tests are not recorded here and are left to their game object.
                if (object->GetTypeRecord() == &NativeType::GameObject)
                    DestroyObjectChecked(object);
                else
                    Object::DestroyObjectImmediately(object);
            }
        DataFolderTest::TearDown();
    }

    template <class T>
    T* Runtime(const TypeRecord* type = T::GetTypeRecordStatic())
    {
        Object* object = Object::CreateFromType(type, kInstanceIDNone);
        // The ID is recorded and not the pointer, since the object may be gone by the time of
        // TearDown. The cast below is unchecked, so a type passed explicitly must be T or derive
        // from it.
        runtimeObjects.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }
    GameObject* SceneObject(const char* name)
    {
        // Transform is the first component named, so GetComponentAtIndex(0) gives the transform,
        // as several tests assume.
        GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        runtimeObjects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // Two textures stored in "textures.assets" at path IDs 1 and 2, both loaded.
    std::vector<InstanceID> StoredTextures(int count)
    {
        SerializedFileWriter writer;
        // The objects handed to the writer are runtime textures of their own, separate from the
        // stored ones loaded below. They count as unused assets in a later unload, which matters
        // where a test checks the printed number.
        for (int i = 1; i <= count; ++i)
            writer.AddObject(i, *Make<MiscTexture2D>());
        Write("textures.assets", writer);
        std::vector<InstanceID> ids;
        for (int i = 1; i <= count; ++i)
        {
            // Path IDs start at 1 and the vector at 0, so ids[0] belongs to path ID 1 and ids[1]
            // to path ID 2.
            ids.push_back(GetPersistentManager().GetInstanceIDForPath("textures.assets", i));
            // Get reads the object from the file. Without it the ID would name an object that is
            // not in memory, and there would be nothing to unload.
            EXPECT_NE(PPtr<Object>(ids.back()).Get(), nullptr);
        }
        return ids;
    }
    // Looks the ID up without loading anything. PPtr::Get would read an unloaded stored asset back
    // in and so hide that it had gone.
    static bool Alive(InstanceID id) { return Object::IDToPointer(id) != nullptr; }

    std::vector<InstanceID> runtimeObjects;
};

TEST_F(UnloadUnused, AFileTextureGoesUnlessASceneObjectReferencesIt)
{
    const std::vector<InstanceID> textures = StoredTextures(2);
    GameObject* scene = SceneObject("Holder");
    auto* holder = static_cast<TextureHolder*>(AddComponentUnchecked(*scene, &TextureHolder::s_TypeRecord));
    // Only the second texture is referenced, so the first shows what happens without a reference
    // in the same run.
    holder->texture = PPtr<Object>(textures[1]);

    CapturedLog log;
    UnloadUnusedAssets(true);
    EXPECT_FALSE(Alive(textures[0]));
    EXPECT_TRUE(Alive(textures[1]));
    // Scene game objects, their transforms and components stay.
    EXPECT_TRUE(Alive(scene->GetInstanceID()));
    EXPECT_TRUE(Alive(holder->GetInstanceID()));
    EXPECT_TRUE(Alive(scene->GetComponentAtIndex(0)->GetInstanceID()));
    // The marking must work with what is in memory; following the holder's reference may not cause
    // a load.
    EXPECT_EQ(log.CountContaining("incorrect caused some assets to load"), 0u);
}

TEST_F(UnloadUnused, RuntimeAssetsGoUnlessTheyCarryHideFlag32)
{
    MiscMaterial* plain = Runtime<MiscMaterial>();
    MiscMaterial* kept = Runtime<MiscMaterial>();
    // 32 is the single bit 0x20. The next material gets 0x1F, the five bits below it, to show that
    // none of those keeps an asset, alone or together.
    kept->SetHideFlags(32);
    MiscMaterial* otherFlags = Runtime<MiscMaterial>();
    otherFlags->SetHideFlags(0x1F);
    // The IDs are copied before the run, because the pointers to deleted materials cannot be asked
    // for them afterwards.
    const InstanceID ids[] = {plain->GetInstanceID(), kept->GetInstanceID(), otherFlags->GetInstanceID()};
    CapturedLog log;
    UnloadUnusedAssets(false);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_TRUE(Alive(ids[1]));
    EXPECT_FALSE(Alive(ids[2]));
}

TEST_F(UnloadUnused, ResourcesMapAndPreloadTablesKeepNothing)
{
    const std::vector<InstanceID> textures = StoredTextures(2);
    ResourceManager* resources = Runtime<ResourceManager>();
    resources->GetContainer().emplace(core::string("textures/first", kMemResource), PPtr<Object>(textures[0]));
    GameManager* previous = GetGameManager(kManagerSlotResourceManager);
    // Placing the manager in its slot makes it a global manager and so a root. It survives while
    // its map's texture goes, which shows that its references are not followed.
    SetGameManager(kManagerSlotResourceManager, resources);
    PreloadData* preload = Runtime<PreloadData>();
    // The flag keeps the preload table itself alive. Without it the table could be deleted, and
    // the loss of its texture would say nothing about whether its references are followed.
    preload->SetHideFlags(32);
    preload->m_Assets.push_back(PPtr<Object>(textures[1]));

    CapturedLog log;
    UnloadUnusedAssets(true);
    // The slot is restored before TearDown destroys this manager, otherwise it would be left
    // pointing at a deleted object.
    SetGameManager(kManagerSlotResourceManager, previous);
    EXPECT_TRUE(Alive(resources->GetInstanceID())) << "a global manager is a root";
    EXPECT_TRUE(Alive(preload->GetInstanceID()));
    EXPECT_FALSE(Alive(textures[0]));
    EXPECT_FALSE(Alive(textures[1]));
}

// A scene change closes the files nothing holds open, then unloads what
// nothing reaches; the resources map still names the unloaded asset by its
// instance ID, so that ID must read the asset from its file again.
TEST_F(UnloadUnused, AnUnloadedStoredAssetIsReadAgainUnderItsOwnInstanceID)
{
    struct Case
    {
        const char* name;
        // The two flags place the closing of unused files before or after the unload. With both
        // false the file is left as it was.
        bool filesClosedBefore;
        bool filesClosedAfter;
    };
    const Case cases[] = {
        {"its file open throughout", false, false},
        {"its file closed before the unload, as a scene change does", true, false},
        {"its file closed after the unload", false, true},
    };
    ResourceManager* resources = Runtime<ResourceManager>();
    GameManager* previous = GetGameManager(kManagerSlotResourceManager);
    SetGameManager(kManagerSlotResourceManager, resources);
    const std::vector<InstanceID> textures = StoredTextures(1);
    resources->GetContainer().emplace(core::string("effects/prefab", kMemResource), PPtr<Object>(textures[0]));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case begins with the asset loaded, as the previous game left it.
        ASSERT_NE(PPtr<Object>(textures[0]).Get(), nullptr);
        CapturedLog log;
        // Closing comes first here, so the unload runs on an asset whose file may no longer be
        // open.
        if (c.filesClosedBefore)
            GetPersistentManager().UnloadUnusedSerializedFiles();
        UnloadUnusedAssets(true);
        if (c.filesClosedAfter)
            GetPersistentManager().UnloadUnusedSerializedFiles();
        // The rest of the case depends on this: if the asset were still in memory, the Get below
        // would return the old object and prove nothing about reading it again.
        ASSERT_FALSE(Alive(textures[0]));

        // Both lookups run while the asset is out of memory, so they show that the link between
        // instance ID, file and path ID outlives the object.
        EXPECT_TRUE(GetPersistentManager().IsObjectAvailableOnDisk(textures[0]));
        EXPECT_EQ(GetPersistentManager().GetInstanceIDForPath("textures.assets", 1), textures[0]);
        // A path can have more than one entry, so the lookup gives a range. It must not be empty
        // before first is dereferenced.
        auto [first, last] = resources->GetPathRange("effects/prefab");
        ASSERT_NE(first, last);
        // This Get is the read from the file. It also leaves the asset loaded for the next case.
        Object* again = first->second.Get();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->GetInstanceID(), textures[0]);
        EXPECT_TRUE(again->IsPersistent());
        EXPECT_EQ(log.CountContaining("incorrect caused some assets to load"), 0u);
    }
    SetGameManager(kManagerSlotResourceManager, previous);
}

// Destroying is not unloading: a destroyed stored object is not read again.
TEST_F(UnloadUnused, ADestroyedStoredAssetIsNotReadAgain)
{
    const std::vector<InstanceID> textures = StoredTextures(1);
    Object::DestroyObjectImmediately(Object::IDToPointer(textures[0]));
    // The same call returns true after an unload; destroying the object cuts its ID off from the
    // stored copy.
    EXPECT_FALSE(GetPersistentManager().IsObjectAvailableOnDisk(textures[0]));
    EXPECT_EQ(PPtr<Object>(textures[0]).Get(), nullptr);
}

TEST_F(UnloadUnused, BuiltinResourcesStay)
{
    SerializedFileWriter writer;
    writer.AddObject(10001, *Make<MiscTexture2D>());
    // The built-in path name now leads to the file written here, so the lookup below resolves
    // object 10001 in it. The object thereby counts as a built-in resource, although its content
    // is an ordinary test texture.
    GetPersistentManager().SetPathRemap(kBuiltinResourcesPathName, Write("kestu default resources", writer).c_str());
    const InstanceID soft = GetPersistentManager().GetInstanceIDForPath(kBuiltinResourcesPathName, 10001);
    ASSERT_NE(PPtr<Object>(soft).Get(), nullptr);
    CapturedLog log;
    UnloadUnusedAssets(true);
    // Nothing references this texture, and unlike the stored textures in the other tests it stays.
    EXPECT_TRUE(Alive(soft));
}

// Held outside the test because the callback is a plain function that receives only the walker and
// has no other way to learn the ID.
InstanceID s_LoadDuringRun = kInstanceIDNone;
void LoadWhileMarking(GarbageCollectorWalker&)
{
    (void)PPtr<Object>(s_LoadDuringRun).Get();
}

TEST_F(UnloadUnused, ALoadDuringTheRunIsReportedAndTheSummaryPrinted)
{
    // Only the first texture is read before the run; the root callback reads the second.
    SerializedFileWriter writer;
    writer.AddObject(1, *Make<MiscTexture2D>());
    writer.AddObject(2, *Make<MiscTexture2D>());
    Write("textures.assets", writer);
    const std::vector<InstanceID> textures = {GetPersistentManager().GetInstanceIDForPath("textures.assets", 1),
                                              GetPersistentManager().GetInstanceIDForPath("textures.assets", 2)};
    ASSERT_NE(PPtr<Object>(textures[0]).Get(), nullptr);
    s_LoadDuringRun = textures[1];
    // Registered just around the run; a callback left behind would try to load this ID again in
    // later unloads.
    GlobalCallbacks::Get().extraUnloadRoots.Register(&LoadWhileMarking);
    CapturedLog log;
    UnloadUnusedAssets(false);
    GlobalCallbacks::Get().extraUnloadRoots.Unregister(&LoadWhileMarking);
    EXPECT_EQ(log.CountContaining("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."), 1u);
    // The first texture was found unmarked and goes; the one read during the run was not in the table.
    EXPECT_FALSE(Alive(textures[0]));
    // The printed number is the net fall in loaded objects, not the count of deletions: three
    // objects go and one is read during the run, so 3 - 1 = 2.
    const std::string console = log.Console();
    // Deleted: the first texture and the writer's two runtime sources; read: the second texture.
    const std::string expected =
        "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(Object::GetLoadedObjectCount()) + ".\n";
    EXPECT_NE(console.find(expected), std::string::npos) << console;
    // The times differ from run to run, so only the text around them is matched.
    EXPECT_NE(console.find("Total: "), std::string::npos);
    EXPECT_NE(console.find(" ms (FindLiveObjects: "), std::string::npos);
    EXPECT_NE(console.find(" ms  DeleteObjects: "), std::string::npos);
}

TEST_F(UnloadUnused, SummaryCountsTheDeletedObjects)
{
    // Nothing keeps these two materials, and no load happens during the run, so here the net fall
    // and the number deleted are both 2.
    Runtime<MiscMaterial>();
    Runtime<MiscMaterial>();
    CapturedLog log;
    UnloadUnusedAssets(false);
    const std::string expected =
        "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(Object::GetLoadedObjectCount()) + ".\n";
    EXPECT_NE(log.Console().find(expected), std::string::npos) << log.Console();
}

TEST_F(UnloadUnused, SkipSetHoldsTheClassesThatListTheAttributeThemselves)
{
    // One bit per type, addressed by the type's runtime index.
    const dynamic_bitset& skip = GetSkipReferenceMarkingTypes();
    const TypeRecord* listed[] = {&NativeType::ResourceManager, &NativeType::VurdelScript, &NativeType::PreloadData, &NativeType::TagManager};
    for (const TypeRecord* type : listed)
        EXPECT_TRUE(skip.test(type->runtimeTypeIndex)) << type->className;
    // Not inherited, and not on classes without it.
    const TypeRecord* unlisted[] = {&NativeType::TextAsset, &NativeType::GameObject, &NativeType::Transform, &NativeType::Texture2D};
    for (const TypeRecord* type : unlisted)
        EXPECT_FALSE(skip.test(type->runtimeTypeIndex)) << type->className;
}

// The table over every given object, none marked; marks go to the walker.
struct MarkingFixture
{
    explicit MarkingFixture(const std::vector<Object*>& objects, bool includeScripts) : walker(state)
    {
        state.includeScripts = includeScripts;
        for (Object* object : objects)
        {
            // One word holds both the type index and the state bits. The persistent bit is added
            // here, and marking later sets the marked bit in the same word.
            uint32_t flags = object->GetRuntimeTypeIndex();
            if (object->IsPersistent())
                flags |= kCollectorPersistentBit;
            // The index is taken before the push, when size() is still the position the new entry
            // will get. In the opposite order each ID would lead one entry too far.
            state.indexMap.Insert(object->GetInstanceID(), static_cast<int32_t>(state.objects.size()));
            state.objects.push_back({object, flags});
        }
        // Runs after the table is filled, so the walker starts from a complete table.
        InitGarbageCollectorWalker(walker, state);
    }
    std::vector<InstanceID> Marked() const
    {
        std::vector<InstanceID> marked;
        for (const GarbageCollectorObjectEntry& entry : state.objects)
            if ((entry.flags & kCollectorMarkedBit) != 0)
                marked.push_back(entry.object->GetInstanceID());
        // Sorting by ID makes the result depend on which entries are marked and not on their order
        // in the table.
        std::sort(marked.begin(), marked.end());
        return marked;
    }

    // Must stay declared before the walker: members are initialised in declaration order, and the
    // walker is constructed from this state.
    GarbageCollectorState state;
    GarbageCollectorWalker walker;
};

TEST_F(UnloadUnused, FastPathsMarkWhatTheReferenceWalkMarks)
{
    GameObject* parent = SceneObject("Parent");
    GameObject* child = SceneObject("Child");
    GameObject* grandchild = SceneObject("Grandchild");
    Transform& parentTransform = *static_cast<Transform*>(parent->GetComponentAtIndex(0));
    Transform& childTransform = *static_cast<Transform*>(child->GetComponentAtIndex(0));
    Transform& grandchildTransform = *static_cast<Transform*>(grandchild->GetComponentAtIndex(0));
    // The chain gives the middle transform both a parent and a child, so references in both
    // directions are covered.
    childTransform.SetParent(&parentTransform);
    grandchildTransform.SetParent(&childTransform);
    auto* holder = static_cast<TextureHolder*>(AddComponentUnchecked(*child, &TextureHolder::s_TypeRecord));
    VurdelScript* script = Runtime<VurdelScript>();
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponentUnchecked(*child, &NativeType::VurdelBehaviour));
    behaviour->SetScriptReference(script->GetInstanceID());

    std::vector<Object*> all = {parent, child, grandchild, &parentTransform, &childTransform, &grandchildTransform, holder, script, behaviour};
    // The fast paths read what persistent objects hold; the walk sees the same.
    for (Object* object : all)
        Object::SetIsPersistent(object, true);
    // A game object, a transform and a behaviour are tried in turn, each from the middle of the
    // hierarchy.
    for (Object* object : std::vector<Object*>{child, &childTransform, behaviour})
    {
        // Both settings are compared because the behaviour holds a reference to a script.
        for (bool includeScripts : {false, true})
        {
            // Each way of marking gets its own table, since marks left by the first would
            // otherwise show up in the second.
            MarkingFixture fast(all, includeScripts);
            // Takes an index into the table and not an ID, hence the lookup.
            MarkDependencies(fast.walker, fast.state.indexMap.Find(object->GetInstanceID()));
            MarkingFixture generic(all, includeScripts);
            // The generic way: the object's own transfer passes its references to the walker.
            object->VirtualTransfer(generic.walker.transfer);
            EXPECT_EQ(fast.Marked(), generic.Marked()) << object->GetTypeRecord()->className << " scripts " << includeScripts;
            // Two empty results would also compare equal, so this makes sure that something was
            // marked.
            EXPECT_FALSE(fast.Marked().empty()) << object->GetTypeRecord()->className;
        }
    }
    // Undone before TearDown, which destroys these as the runtime objects they really are.
    for (Object* object : all)
        Object::SetIsPersistent(object, false);
}
} // namespace
