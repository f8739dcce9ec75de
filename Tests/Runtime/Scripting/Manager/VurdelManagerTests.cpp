#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// A native class without a managed class of its own name.
class NativeOnlyThing : public GlobalGameManager
{
    KESTU_TEST_OBJECT_CLASS(NativeOnlyThing, GlobalGameManager)
public:
    explicit NativeOnlyThing(MemoryLabel label) : GlobalGameManager(label) {}
};
KESTU_REGISTER_TEST_CLASS(NativeOnlyThing, kFirstTestClassID + 1);

namespace
{
// Two script images: "KestuEngine.dll" with the engine's managed classes the
// native-type map pairs (Object, Component, Behaviour, GameManager, Collision),
// and "Game.dll".
struct ManagerImages
{
    ScriptingImagePtr engine;
    ScriptingImagePtr game;
    ScriptingClassPtr object;
    ScriptingClassPtr component;
    ScriptingClassPtr behaviour;
    ScriptingClassPtr collision;
};

const ManagerImages& Images()
{
    static const ManagerImages images = [] {
        const VurdelCorlib& corlib = vurdel::Corlib();
        ManagerImages m{};
        m.engine = vurdel::CreateImage("KestuEngine.dll");
        m.game = vurdel::CreateImage("Game.dll");
        vurdel::ClassBuilder object(m.engine, "KestuEngine", "Object");
        m.object = object.Field("m_CachedPtr", vurdel_class_get_type(corlib.intPtr)).Build();
        vurdel::ClassBuilder component(m.engine, "KestuEngine", "Component");
        m.component = component.Parent(m.object).Build();
        vurdel::ClassBuilder behaviour(m.engine, "KestuEngine", "Behaviour");
        m.behaviour = behaviour.Parent(m.component).Build();
        // Not derived from the managed Object: no engine class of its name.
        vurdel::ClassBuilder transform(m.engine, "KestuEngine", "Transform");
        transform.Build();
        vurdel::ClassBuilder collision(m.engine, "KestuEngine", "Collision");
        m.collision = collision.Build();
        vurdel::ClassBuilder exception(m.engine, "KestuEngine", "KestuException");
        exception.Parent(corlib.exception).Build();
        return m;
    }();
    return images;
}

// The stored form of a VurdelManager, laid out field by field: m_Scripts
// (count 0), m_AssemblyNames, m_AssemblyTypes.
std::vector<uint8_t> StoredManagerBytes(const std::vector<std::string>& names, const std::vector<int32_t>& types)
{
    std::vector<uint8_t> bytes;
    auto int32 = [&bytes](int32_t value) {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + 4);
    };
    int32(0);
    int32(static_cast<int32_t>(names.size()));
    for (const std::string& name : names)
    {
        int32(static_cast<int32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    int32(static_cast<int32_t>(types.size()));
    for (int32_t type : types)
        int32(type);
    return bytes;
}

class VurdelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Images();
        m_Manager = NewTestObject<VurdelManager>();
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        if (m_Manager != nullptr)
            Object::DestroyObjectImmediately(m_Manager);
    }

    // Read from the stored bytes and awakened as the global managers are.
    void Load(const std::vector<std::string>& names)
    {
        const std::vector<uint8_t> bytes = StoredManagerBytes(names, {3, 1, 4});
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*m_Manager, bytes), bytes.size());
        m_Manager->AwakeAfterLoad(0);
    }

    VurdelManager* m_Manager = nullptr;
};

TEST_F(VurdelManagerTest, LoadingOpensTheImagesInOrderAndWritingBackDropsTheAssemblyTypes)
{
    CapturedLog log;
    Load({"Game.dll", "", "KestuEngine.dll", "Absent.dll"});
    EXPECT_EQ(GetScriptingManagerPtr(), m_Manager);
    EXPECT_EQ(GetVurdelManagerPtr(), m_Manager);
    ASSERT_EQ(m_Manager->m_AssemblyNames.size(), 4u);
    EXPECT_EQ(m_Manager->GetAssemblyImage(0), Images().game);
    EXPECT_EQ(m_Manager->GetAssemblyImage(1), nullptr);
    EXPECT_EQ(m_Manager->GetAssemblyImage(2), Images().engine);
    EXPECT_EQ(m_Manager->GetAssemblyImage(3), nullptr);
    EXPECT_EQ(m_Manager->GetAssemblyIndex(Images().engine), 2);
    EXPECT_EQ(m_Manager->GetAssemblyIndex(nullptr), -1);
    EXPECT_EQ(m_Manager->GetClass("KestuEngine", "KestuEngine", "Component"), Images().component);

    const std::vector<uint8_t> written = WriteObject(*m_Manager);
    EXPECT_EQ(written, StoredManagerBytes({"Game.dll", "", "KestuEngine.dll", "Absent.dll"}, {}));
}

TEST_F(VurdelManagerTest, AMissingRequiredClassOfTheCoreTableIsReported)
{
    CapturedLog log;
    Load({"KestuEngine.dll"});
    // Loading looks the table up again with the class caches.
    EXPECT_GE(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.AnimationCurve"), 1u);
    log.Clear();
    RebuildCoreModuleScriptingClasses();
    EXPECT_EQ(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.AnimationCurve"), 1u);
    EXPECT_EQ(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.Color"), 0u) << "optional classes are silent";
    EXPECT_EQ(log.CountContaining("Unable to find method CallLowMemory in [KestuEngine.dll]KestuEngine.Application"), 1u);
    EXPECT_EQ(GetCoreModuleScriptingClasses().component, Images().component);
}

TEST_F(VurdelManagerTest, TheNativeTypeMapPairsOwnNamesAndGivesOthersTheirNearestBase)
{
    Load({"KestuEngine.dll"});
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().component), &NativeType::Component);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().behaviour), &NativeType::Behaviour);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().object), &NativeType::Object);
    // Transform has a managed namesake outside the engine's Object: it takes
    // the nearest base's class, without a pair of its own.
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::Transform.runtimeTypeIndex), Images().component);
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::Camera.runtimeTypeIndex), Images().behaviour);
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::GameManager.runtimeTypeIndex), Images().object);
    // The managed Collision pairs with the pseudo-type, not a component type.
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().collision), &NativeType::Collision);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(vurdel::Corlib().int32), &NativeType::Int);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(vurdel::Corlib().string), nullptr);
}

TEST_F(VurdelManagerTest, OneNativeObjectGetsOneWrapperAlsoFromTwoThreads)
{
    Load({"KestuEngine.dll"});
    Object* gameManager = NewTestObject<NativeOnlyThing>();
    ASSERT_NE(gameManager, nullptr);
    ScriptingObjectPtr first = GetOrCreateScriptingWrapper(gameManager);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(first), Images().object);
    EXPECT_EQ(GetOrCreateScriptingWrapper(gameManager), first);
    EXPECT_EQ(ScriptingObjectGetInstanceID(first), gameManager->GetInstanceID());
    EXPECT_EQ(ScriptingWrapperForInstanceID(gameManager->GetInstanceID()), first);
    EXPECT_EQ(ScriptingWrapperForInstanceID(kInstanceIDNone), nullptr);
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);

    Object* contested = NewTestObject<NativeOnlyThing>();
    ScriptingObjectPtr candidates[2] = {ScriptingObjectNew(Images().object), ScriptingObjectNew(Images().object)};
    ScriptingObjectPtr bound[2] = {};
    std::thread other([&] { bound[1] = BindScriptingWrapper(candidates[1], contested); });
    bound[0] = BindScriptingWrapper(candidates[0], contested);
    other.join();
    EXPECT_EQ(bound[0], bound[1]);
    EXPECT_EQ(contested->GetScriptingObjectHandle().Resolve(), bound[0]);
    const int unbound = bound[0] == candidates[0] ? 1 : 0;
    EXPECT_EQ(ScriptingObjectGetCachedPtr(candidates[unbound]), nullptr);

    const InstanceID id = gameManager->GetInstanceID();
    Object::DestroyObjectImmediately(gameManager);
    Object::DestroyObjectImmediately(contested);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(first), nullptr) << "a destroyed object's wrapper looks like null";
    EXPECT_EQ(ScriptingWrapperForInstanceID(id), nullptr);
}

TEST(ScriptCacheRegistry, RegisterKeepsTheFirstAndReleaseFreesWhenOnlyTheRegistryHoldsIt)
{
    VurdelManager* manager = NewTestObject<VurdelManager>();
    static int s_Freed = 0;
    auto destroy = [](ScriptCacheRecord*) { ++s_Freed; };
    ScriptCacheRecord first;
    first.key = 7;
    first.references = 2;  // the registry's and one user's
    first.destroy = destroy;
    ScriptCacheRecord second;
    second.key = 7;
    EXPECT_EQ(manager->RegisterScriptCache(&first), &first);
    EXPECT_EQ(manager->RegisterScriptCache(&second), &first) << "an existing cache stays";
    EXPECT_EQ(manager->FindScriptCache(7), &first);
    manager->ReleaseScriptCache(7);
    EXPECT_EQ(manager->FindScriptCache(7), &first) << "still used";
    first.references = 1;
    manager->ReleaseScriptCache(7);
    EXPECT_EQ(manager->FindScriptCache(7), nullptr);
    EXPECT_EQ(s_Freed, 1);
    Object::DestroyObjectImmediately(manager);
}
}
