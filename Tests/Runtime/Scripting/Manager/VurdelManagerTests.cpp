/*
 * Tests the manager that ties script assemblies to the engine: which images it opens, which
 * classes it finds there, how native types map to managed classes and how a native object gets its
 * wrapper. Most tests call Load first, which writes a small serialized file with a chosen list of
 * assembly names, reads the manager from it and awakens it. The results are then compared with the
 * classes of prepared test images. The last test also binds wrappers from two threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/InternalCallExceptions.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Tests/Runtime/Scripting/Manager/ManagerTestClasses.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

// A native class without a managed class of its own name.
class NativeOnlyThing : public GlobalGameManager
{
    KESTU_TEST_OBJECT_CLASS(NativeOnlyThing, GlobalGameManager)
public:
    explicit NativeOnlyThing(MemoryLabel label) : GlobalGameManager(label) {}
};
// Having no managed counterpart, objects of this class receive a wrapper of the nearest base that
// has one, which is Object.
KESTU_REGISTER_TEST_CLASS(NativeOnlyThing, kFirstTestClassID + 1);

namespace
{
// A manager read from a file that the serialized-file writer made, its
// object bytes laid out by hand (with assembly kinds, which our own transfer
// never writes), and awakened as the global managers are.
class VurdelManagerTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Called for its effect alone: the test images have to exist before a manager looks for
        // them.
        Images();
        m_Manager = Make<VurdelManager>();
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        // The file was opened from the test's data folder, so it is released before the base class
        // cleans up.
        if (m_File != nullptr)
            m_File->Release();
        DataFolderTest::TearDown();
    }

    // May be called repeatedly in a test; the same manager is then read again with the new names.
    // A failed ASSERT in here leaves only this function, not the test that called it.
    void Load(const std::vector<std::string>& names)
    {
        SerializedFileWriter writer;
        // The kinds 3, 1 and 4 are stored whatever the names are, so that a test can see them
        // vanish when the manager is written back.
        writer.AddObjectBytes(1, writer.AddTypeOf(*m_Manager), StoredManagerBytes(names, {3, 1, 4}));
        if (m_File != nullptr)
            m_File->Release();
        int result = 0;
        // A new number for each load, as in globalgamemanagers1 and globalgamemanagers2, keeps a
        // later load from writing over an earlier file.
        const std::string name = "globalgamemanagers" + std::to_string(++m_Loads);
        m_File = OpenSerializedFile(Write(name, writer).c_str(), 0, &result);
        ASSERT_EQ(result, kSerializedFileOpened);
        m_File->ReadObject(1, 1, false, *m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }

    VurdelManager* m_Manager = nullptr;
    SerializedFile* m_File = nullptr;
    int m_Loads = 0;
};

TEST_F(VurdelManagerTest, LoadingOpensTheImagesInOrderAndWritingBackDropsTheAssemblyTypes)
{
    CapturedLog log;
    Load({"Game.dll", "", "KestuEngine.dll", "Absent.dll"});
    EXPECT_EQ(GetScriptingManagerPtr(), m_Manager);
    EXPECT_EQ(GetVurdelManagerPtr(), m_Manager);
    ASSERT_EQ(m_Manager->m_AssemblyNames.size(), 4u);
    EXPECT_EQ(m_Manager->GetAssemblyImage(0), Images().game);
    // An empty name and an assembly that can't be found keep their slots with a null image. Were
    // they dropped, the engine image would move from index 2 to 1 and no longer match its name.
    EXPECT_EQ(m_Manager->GetAssemblyImage(1), nullptr);
    EXPECT_EQ(m_Manager->GetAssemblyImage(2), Images().engine);
    EXPECT_EQ(m_Manager->GetAssemblyImage(3), nullptr);
    EXPECT_EQ(m_Manager->GetAssemblyIndex(Images().engine), 2);
    // Slots 1 and 3 hold null images, so a plain search for null would answer 1; null has to be
    // turned away instead.
    EXPECT_EQ(m_Manager->GetAssemblyIndex(nullptr), -1);
    EXPECT_EQ(m_Manager->GetClass("KestuEngine", "KestuEngine", "Component"), Images().component);

    const std::vector<uint8_t> written = WriteObject(*m_Manager);
    // The same four names in the same order, but with an empty list of kinds.
    EXPECT_EQ(written, StoredManagerBytes({"Game.dll", "", "KestuEngine.dll", "Absent.dll"}, {}));
}

// Two images define the exception class, so the class of the raised object tells which image was
// asked. The order of the names decides between them, and the engine image steps in when the first
// opened image has no such class.
TEST_F(VurdelManagerTest, KestuExceptionComesFromTheFirstImageElseFromTheEngineImage)
{
    struct Case
    {
        std::vector<std::string> names;
        ScriptingClassPtr raised;
    };
    const Case cases[] = {
        {{"Modded.dll", "KestuEngine.dll"}, Images().moddedKestuException},
        {{"KestuEngine.dll", "Modded.dll"}, Images().kestuException},
        {{"", "Game.dll", "KestuEngine.dll"}, Images().kestuException},  // the first that opened lacks the class
    };
    CapturedLog log;
    for (const Case& c : cases)
    {
        Load(c.names);
        // The message passes through a format string, so the comparison below covers the
        // formatting too.
        const CaughtScriptingException caught = CatchScriptingException([] { RaiseKestuException("%s", "raised"); });
        ASSERT_TRUE(caught.Raised());
        EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(caught.exception)), c.raised) << c.names[0];
        EXPECT_EQ(caught.message, "raised");
    }
}

TEST_F(VurdelManagerTest, AMissingRequiredClassOfTheCoreTableIsReported)
{
    CapturedLog log;
    Load({"KestuEngine.dll"});
    // Loading looks the table up again with the class caches.
    EXPECT_GE(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.AnimationCurve"), 1u);
    // Loading may report the same class more than once. Starting from an empty log makes a single
    // rebuild countable.
    log.Clear();
    RebuildCoreModuleScriptingClasses();
    EXPECT_EQ(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.AnimationCurve"), 1u);
    EXPECT_EQ(log.CountContaining("Unable to find type [KestuEngine.dll]KestuEngine.Color"), 0u) << "optional classes are silent";
    EXPECT_EQ(log.CountContaining("Unable to find method CallLowMemory in [KestuEngine.dll]KestuEngine.Application"), 1u);
    // Missing entries don't stop the rebuild: classes that do exist are still filled in.
    EXPECT_EQ(GetCoreModuleScriptingClasses().component, Images().component);
}

TEST_F(VurdelManagerTest, TheNativeTypeMapPairsOwnNamesAndGivesOthersTheirNearestBase)
{
    CapturedLog log;
    Load({"KestuEngine.dll"});
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().component), &NativeType::Component);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().behaviour), &NativeType::Behaviour);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().object), &NativeType::Object);
    // Transform has a managed namesake outside the engine's Object: it takes
    // the nearest base's class, without a pair of its own.
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::Transform.runtimeTypeIndex), Images().component);
    // Camera has no class of its own in the test images, so the walk up its bases ends at
    // Behaviour; GameManager gets as far as Object.
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::Camera.runtimeTypeIndex), Images().behaviour);
    EXPECT_EQ(m_Manager->GetClassForTypeIndex(NativeType::GameManager.runtimeTypeIndex), Images().object);
    // The managed Collision pairs with the pseudo-type, not a component type.
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(Images().collision), &NativeType::Collision);
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(vurdel::Corlib().int32), &NativeType::Int);
    // Primitive types such as int have a native partner, but string has none and gives null.
    EXPECT_EQ(m_Manager->GetNativeTypeForClass(vurdel::Corlib().string), nullptr);
}

TEST_F(VurdelManagerTest, OneNativeObjectGetsOneWrapperAlsoFromTwoThreads)
{
    CapturedLog log;
    Load({"KestuEngine.dll"});
    Object* gameManager = NewTestObject<NativeOnlyThing>();
    ASSERT_NE(gameManager, nullptr);
    // The first call creates the wrapper and the second must return the same one, since scripts
    // compare objects by their wrappers.
    ScriptingObjectPtr first = GetOrCreateScriptingWrapper(gameManager);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(first), Images().object);
    EXPECT_EQ(GetOrCreateScriptingWrapper(gameManager), first);
    EXPECT_EQ(ScriptingObjectGetInstanceID(first), gameManager->GetInstanceID());
    EXPECT_EQ(ScriptingWrapperForInstanceID(gameManager->GetInstanceID()), first);
    EXPECT_EQ(ScriptingWrapperForInstanceID(kInstanceIDNone), nullptr);
    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);

    Object* contested = NewTestObject<NativeOnlyThing>();
    // Both candidates exist before the thread starts, so the race is confined to the binding.
    ScriptingObjectPtr candidates[2] = {ScriptingObjectNew(Images().object), ScriptingObjectNew(Images().object)};
    ScriptingObjectPtr bound[2] = {};
    // Each thread writes its own element and the array is read after the join, so the test needs
    // no lock.
    std::thread other([&] { bound[1] = BindScriptingWrapper(candidates[1], contested); });
    bound[0] = BindScriptingWrapper(candidates[0], contested);
    other.join();
    // Whichever thread wins, both must be given the winner's wrapper, and the object's handle must
    // resolve to it.
    EXPECT_EQ(bound[0], bound[1]);
    EXPECT_EQ(contested->GetScriptingObjectHandle().Resolve(), bound[0]);
    // Picks the loser: if candidate 0 was bound, candidate 1 must have stayed without a native
    // pointer, otherwise the reverse.
    const int unbound = bound[0] == candidates[0] ? 1 : 0;
    EXPECT_EQ(ScriptingObjectGetCachedPtr(candidates[unbound]), nullptr);

    // Saved before the object goes, so that the lookup by ID can be tried afterwards.
    const InstanceID id = gameManager->GetInstanceID();
    Object::DestroyObjectImmediately(gameManager);
    Object::DestroyObjectImmediately(contested);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(first), nullptr) << "a destroyed object's wrapper looks like null";
    EXPECT_EQ(ScriptingWrapperForInstanceID(id), nullptr);
}
}
