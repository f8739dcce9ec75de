/*
 * Exercises the life of native objects: how they get an instance ID, enter the map, are found by
 * ID or by type, tell listeners and script counterparts what happens to them, and are destroyed.
 * ObjectTest keeps the objects its tests make and destroys them at the end, and ObjectEventTest
 * adds a log that the listener functions write to. FakePersistentManager plays the part of the
 * files on disk, so that a test can see which lookups go there. The tests at the end drive
 * InstanceIDMap directly and compare it with a std::map.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Core/Objects/ManagedTestClasses.h"
#include "Tests/Runtime/Core/Objects/TestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These records are static and earlier tests destroyed objects too, so each test starts by
        // clearing them.
        TestObject::s_CleanedUpIDs.clear();
        TestObject::s_Destructions = 0;
    }
    void TearDown() override
    {
        for (Object* object : m_Created)
            Object::DestroyObjectImmediately(object);
    }
    template <class T = TestObject>
    T* Make()
    {
        T* object = NewTestObject<T>();
        m_Created.push_back(object);
        return object;
    }
    // For objects a test destroys itself.
    void Forget(Object* object) { m_Created.erase(std::find(m_Created.begin(), m_Created.end(), object)); }

    // Objects that TearDown still has to destroy. One that a test destroys itself must be taken
    // out first, or TearDown would destroy it a second time.
    std::vector<Object*> m_Created;
};

TEST(InstanceIDs, RuntimeObjectsGetNegativeEvenIDsFromMinus12InAFreshProcess)
{
    // Re-executed as a process of its own, so no earlier test has drawn IDs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two objects take -12 and -14, and the ID drawn directly is -16, so objects and
    // AllocateRuntimeInstanceID share one sequence that goes down by 2. The block runs in a child
    // process whose expectations would not reach this one, so the result travels as the exit code.
    EXPECT_EXIT(
        {
            Object* first = NewTestObject<TestObject>();
            Object* second = NewTestObject<TestObject>();
            const InstanceID next = AllocateRuntimeInstanceID();
            const bool ok = first->GetInstanceID() == -12 && second->GetInstanceID() == -14 && next == -16;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, IDsAreNeverReusedAndTheObjectIsFoundUntilDestroyed)
{
    TestObject* a = Make();
    const InstanceID idA = a->GetInstanceID();
    EXPECT_LT(idA, 0);
    EXPECT_EQ(idA % 2, 0);
    EXPECT_EQ(Object::IDToPointer(idA), a);

    Forget(a);
    Object::DestroyObjectImmediately(a);
    TestObject* b = Make();
    // Nothing else draws an ID between the two objects, so the second gets the next one down: -14
    // after -12. The freed ID is not handed out again.
    EXPECT_EQ(b->GetInstanceID(), idA - 2);
    EXPECT_EQ(Object::IDToPointer(idA), nullptr);
}

TEST_F(ObjectTest, ADestroyedObjectRanItsCleanUpSlotAndIsNoLongerFound)
{
    FakePersistentManager disk;
    TestObject* object = Make();
    const InstanceID id = object->GetInstanceID();
    // Counted while the object is alive, so its destruction must lower the number by exactly one.
    const size_t before = Object::GetLoadedObjectCount();
    Forget(object);
    Object::DestroyObjectImmediately(object);

    EXPECT_EQ(TestObject::s_CleanedUpIDs, std::vector<InstanceID>{id}); // slot 2 ran while the ID was still set
    EXPECT_EQ(TestObject::s_Destructions, 1);
    EXPECT_EQ(Object::GetLoadedObjectCount(), before - 1);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // A reference still holding the ID reads null, and a runtime ID is never looked for on disk.
    PPtr<TestObject> stale(id);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_TRUE(disk.readRequests.empty());
    EXPECT_FALSE(IsObjectAvailable(id));
    EXPECT_FALSE(Object_DoesObjectWithInstanceIDExist(id));
    // Null is accepted, and the call only has to return.
    Object::DestroyObjectImmediately(nullptr);
}

TEST_F(ObjectTest, APersistentObjectIsDetachedFromItsFileBeforeItLeavesTheMap)
{
    FakePersistentManager disk;
    Object* object = Object::CreateFromType(TestObject::GetTypeRecordStatic(), 40, kMemBaseObject, kCreateObjectDefault);
    Object::SetIsPersistent(object, true);
    // The entry exists but holds no object, so a lookup of 40 reaches the fake file and comes back
    // with null.
    disk.onDisk[40] = nullptr; // the file would read it back
    EXPECT_TRUE(object->IsPersistent());
    Object::DestroyObjectImmediately(object);

    ASSERT_EQ(disk.detached.size(), 1u);
    EXPECT_EQ(disk.detached[0].id, 40);
    EXPECT_EQ(disk.detached[0].mode, 1);
    // The file must let go of the object while its ID can still be found, so the detaching comes
    // before the removal from the map.
    EXPECT_TRUE(disk.detached[0].stillInMapWhenDetached);
    PPtr<TestObject> reference(40);
    EXPECT_EQ(reference.Get(), nullptr);
    // The single request comes from the reference above. By then 40 is out of the map, and a
    // positive ID missing there is looked for on disk. Destroying the object asked for nothing.
    EXPECT_EQ(disk.readRequests, std::vector<InstanceID>{40});
}

// The default mode enters the object in the map by itself. The deferred mode sets the ID and type
// but leaves the map alone until RegisterLoadedObject is called. The lock-held mode registers too,
// but for a caller that already holds the map's lock.
TEST_F(ObjectTest, CreationModesDecideWhetherAGivenIDIsRegistered)
{
    const TypeRecord* type = TestObject::GetTypeRecordStatic();
    Object* registered = Object::CreateFromType(type, 100, kMemBaseObject, kCreateObjectDefault);
    Object* deferred = Object::CreateFromType(type, 102, kMemBaseObject, kCreateObjectDeferred);
    // The two lock-held creations must sit between this call and the unlock, since that mode
    // relies on the caller's lock.
    Object::LockInstanceIDMap();
    Object* lockHeld = Object::CreateFromType(type, 104, kMemBaseObject, kCreateObjectLockHeld);
    // With no ID given, the object draws a runtime ID, which is why a negative one is expected
    // below.
    Object* lockHeldNew = Object::CreateFromType(type, kInstanceIDNone, kMemBaseObject, kCreateObjectLockHeld);
    Object::UnlockInstanceIDMap();

    EXPECT_EQ(Object::IDToPointer(100), registered);
    EXPECT_EQ(Object::IDToPointer(102), nullptr);
    EXPECT_EQ(deferred->GetInstanceID(), 102);
    EXPECT_EQ(deferred->GetRuntimeTypeIndex(), type->runtimeTypeIndex);
    EXPECT_EQ(Object::IDToPointer(104), lockHeld);
    EXPECT_LT(lockHeldNew->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(lockHeldNew->GetInstanceID()), lockHeldNew);

    // The persistent manager integrates the deferred object on the main thread.
    Object::LockInstanceIDMap();
    Object::RegisterLoadedObject(deferred);
    Object::UnlockInstanceIDMap();
    EXPECT_EQ(Object::IDToPointer(102), deferred);

    // These objects were not made through Make, so TearDown does not know them and the test
    // destroys them itself.
    for (Object* object : {registered, deferred, lockHeld, lockHeldNew})
        Object::DestroyObjectImmediately(object);
}

TEST_F(ObjectTest, ClassesWithoutAFactoryMakeNothingAndRegisterNothing)
{
    const size_t before = Object::GetLoadedObjectCount();
    EXPECT_EQ(Object::CreateFromType(nullptr, kInstanceIDNone), nullptr);
    EXPECT_EQ(Object::CreateFromType(&NativeType::Behaviour, kInstanceIDNone), nullptr);   // abstract
    EXPECT_EQ(Object::CreateFromType(&NativeType::MeshRenderer, kInstanceIDNone), nullptr); // its unit is not linked here
    EXPECT_EQ(Object::CreateFromType(&NativeType::EditorExtension, 60), nullptr);
    // An unchanged count shows that the refused calls left no entry behind, including the one that
    // gave the ID 60.
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);
}

// The word lies at byte 12. Bits 0 to 10 hold the memory label, bits 13 to 19 the hide flags, bit
// 20 persistence, and bits 21 to 31 the type index. Hide flags of 5 are thus stored as 5 << 13, or
// 40960, and persistence adds 1 << 20.
TEST_F(ObjectTest, TheFlagWordHoldsLabelHideFlagsPersistenceAndTypeIndex)
{
    TestObject* object = NewTestObject<TestObject>(kMemTexture);
    m_Created.push_back(object);
    uint32_t flags;
    std::memcpy(&flags, reinterpret_cast<const char*>(object) + 12, sizeof(flags));
    EXPECT_EQ(flags & 0x7FFu, static_cast<uint32_t>(kMemTexture));
    EXPECT_EQ((flags >> 11) & 0x3u, 0u);
    EXPECT_EQ(flags >> 21, TestObject::GetTypeRecordStatic()->runtimeTypeIndex);
    EXPECT_EQ(object->GetMemoryLabel(), kMemTexture);

    // Hide flags have seven bits, so 0xFF is cut to 0x7F. The eighth bit would otherwise land in
    // bit 20 and mark the object as persistent.
    object->SetHideFlags(0xFF);
    EXPECT_EQ(object->GetHideFlags(), 0x7F);
    EXPECT_EQ(Object_GetHideFlags(object), 0x7F);
    Object_SetHideFlags(object, 5);
    EXPECT_EQ(object->GetHideFlags(), 5);
    Object::SetIsPersistent(object, true);
    // Read again because the first copy does not follow changes made to the object.
    std::memcpy(&flags, reinterpret_cast<const char*>(object) + 12, sizeof(flags));
    EXPECT_EQ((flags >> 13) & 0x7Fu, 5u);
    EXPECT_EQ((flags >> 20) & 1u, 1u);
    Object::SetIsPersistent(object, false);
    EXPECT_FALSE(object->IsPersistent());
    // The setters share one word with the label, so this checks that they changed only their own
    // bits.
    EXPECT_EQ(object->GetMemoryLabel(), kMemTexture);

    // An object never registered keeps all-ones type bits.
    TestObject unregistered(kMemBaseObject);
    EXPECT_EQ(unregistered.GetRuntimeTypeIndex(), kObjectTypeIndexUnset);
    EXPECT_EQ(unregistered.GetInstanceID(), kInstanceIDNone);
}

TEST_F(ObjectTest, ScriptsReadTheInstanceIDAtByteOffsetEight)
{
    TestObject* object = Make();
    InstanceID atOffset;
    // Reads the raw bytes at the published offset instead of using the getter, so moving the
    // member without changing the offset fails here.
    std::memcpy(&atOffset, reinterpret_cast<const char*>(object) + Object_GetOffsetOfInstanceIDInCPlusPlusObject(), sizeof(atOffset));
    EXPECT_EQ(Object_GetOffsetOfInstanceIDInCPlusPlusObject(), 8);
    EXPECT_EQ(atOffset, object->GetInstanceID());
}

// The Itanium ABI stores 1 + the byte offset in the virtual table in a
// pointer to a virtual member function; slots follow the two destructors.
template <class PointerToMember>
size_t VirtualSlotOf(PointerToMember member)
{
    // With 8-byte pointers, slot 2 lies at offset 16, so the first word holds 17 and (17 - 1) / 8
    // gives 2 again. The second word is not needed. The size check stops the build where a member
    // pointer has another shape.
    uintptr_t words[2];
    static_assert(sizeof(member) == sizeof(words));
    std::memcpy(words, &member, sizeof(words));
    return (words[0] - 1) / sizeof(void*);
}

// The numbers depend on the order in which Object declares its virtual functions. Adding, removing
// or moving one shifts the slots behind it and fails here.
TEST(ObjectVirtualSlots, OperationsSitInTheirNumberedSlots)
{
    EXPECT_EQ(VirtualSlotOf(&Object::MainThreadCleanup), 2u);
    EXPECT_EQ(VirtualSlotOf(&Object::AwakeAfterLoad), 3u);
    EXPECT_EQ(VirtualSlotOf(&Object::AwakeAfterLoadThreaded), 4u);
    EXPECT_EQ(VirtualSlotOf(&Object::CheckConsistency), 5u);
    EXPECT_EQ(VirtualSlotOf(&Object::Reset), 6u);
    EXPECT_EQ(VirtualSlotOf(&Object::ResetFromContext), 7u);
    EXPECT_EQ(VirtualSlotOf(&Object::IsScriptBacked), 8u);
    EXPECT_EQ(VirtualSlotOf(&Object::GetTypeRecord), 9u);
    EXPECT_EQ(VirtualSlotOf(&Object::GetName), 10u);
    EXPECT_EQ(VirtualSlotOf(&Object::SetName), 11u);
    EXPECT_EQ(VirtualSlotOf(&Object::SetHideFlags), 13u);
    EXPECT_EQ(VirtualSlotOf(&Object::GetDataMemorySize), 14u);
    EXPECT_EQ(VirtualSlotOf(&Object::SetCachedScriptingObject), 15u);
    // VirtualTransfer is overloaded, so the cast is needed to pick the version whose slot is
    // checked.
    EXPECT_EQ(VirtualSlotOf(static_cast<void (Object::*)(StreamWriteTransfer&)>(&Object::VirtualTransfer)), 17u);
    EXPECT_EQ(VirtualSlotOf(static_cast<void (Object::*)(TypeTreeReadTransfer&)>(&Object::VirtualTransfer)), 22u);
    EXPECT_EQ(VirtualSlotOf(&Object::UnnamedHookSlot23), 23u);
}

TEST_F(ObjectTest, FindObjectsOfTypeCoversSubclassesAndSortsRuntimeObjectsFirst)
{
    TestObject* runtimeBase = Make();
    TestDerivedObject* runtimeDerived = Make<TestDerivedObject>();
    Object* loaded = Object::CreateFromType(TestDerivedObject::GetTypeRecordStatic(), 200);
    m_Created.push_back(loaded);

    dynamic_array<Object*> found;
    // The last argument asks for sorting by ID. If the base object has -12, the derived one made
    // after it has -14, and the result runs -14, -12, 200.
    Object::FindObjectsOfType(TestObject::GetTypeRecordStatic(), found, true);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], runtimeDerived); // -N-2 < -N
    EXPECT_EQ(found[1], runtimeBase);
    EXPECT_EQ(found[2], loaded);

    dynamic_array<InstanceID> ids;
    // Asking for the derived class leaves out the plain TestObject, so two IDs remain of the three
    // objects.
    Object::FindInstanceIDsOfType(TestDerivedObject::GetTypeRecordStatic(), ids, true);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], runtimeDerived->GetInstanceID());
    EXPECT_EQ(ids[1], 200);

    dynamic_array<Object*> none;
    // A null type, like a class with no live objects, adds nothing to the result.
    Object::FindObjectsOfType(nullptr, none);
    Object::FindObjectsOfType(&NativeType::Texture, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ObjectTest, LookupsConsultThePersistentManagerOnlyForPositiveIDsAndNeverForZero)
{
    FakePersistentManager disk;
    // Read by the loader: ID and type bits set, not in the map.
    Object* onDisk = Object::CreateFromType(TestObject::GetTypeRecordStatic(), 300, kMemBaseObject, kCreateObjectDeferred);
    disk.onDisk[300] = onDisk;
    // Marks 302 as present on disk without giving it an object, so availability can be tested
    // apart from loading.
    disk.availableOnDisk[302] = true;

    EXPECT_EQ(PPtr<TestObject>(300).Get(), onDisk);
    EXPECT_EQ(PPtr<TestObject>(kInstanceIDNone).Get(), nullptr);
    EXPECT_EQ(LoadPersistentObjectByInstanceID(-300), nullptr);
    EXPECT_EQ(ResolveInstanceID(0), nullptr);
    // Only 300 was asked for. The zero and negative IDs were answered with null before the manager
    // was reached.
    EXPECT_EQ(disk.readRequests, std::vector<InstanceID>{300});

    EXPECT_TRUE(IsObjectAvailable(302));
    EXPECT_TRUE(Object_DoesObjectWithInstanceIDExist(302));
    EXPECT_FALSE(IsObjectAvailable(304));
    EXPECT_FALSE(Object_DoesObjectWithInstanceIDExist(0));

    // A reference of the wrong class reads null rather than a wrongly typed object.
    EXPECT_EQ(PPtr<TestDerivedObject>(300).Get(), nullptr);

    // The second argument selects the thread-safe path, which the fake manager counts separately.
    EXPECT_EQ(DereferenceInstanceID(300, true), onDisk);
    EXPECT_EQ(disk.threadSafeRequests, 1);
    // The two conversions undo each other here: {1, 21} gives 42, and 42 gives back the path ID
    // 21.
    EXPECT_EQ(LocalReferenceToInstanceID({1, 21}), 42);
    EXPECT_EQ(InstanceIDToLocalReference(42).pathID, 21);
    // This object was created deferred and the test never registered it, so it is freed by the
    // call meant for objects outside the map.
    Object::DeleteUnregistered(onDisk);
}

TEST_F(ObjectTest, ThreadSafeLookupsLockAndFallBackToTheLoadingObjects)
{
    FakePersistentManager disk;
    TestObject* live = Make();
    TestObject loading(kMemBaseObject);
    // Known only to the manager's table of loading objects and not to the map, so finding 500
    // proves the fallback.
    disk.loading[500] = &loading;
    const InstanceID liveID = live->GetInstanceID();

    Object* foundLive = nullptr;
    Object* foundLoading = nullptr;
    Object* foundByDereference = nullptr;
    std::thread worker([&] {
        foundLive = Object::InstanceIDToObjectThreadSafe(liveID, 1);
        foundLoading = Object::InstanceIDToObjectThreadSafe(500, 1);
    });
    // Joining comes before the results are read, since the worker writes to these locals without a
    // lock.
    worker.join();
    EXPECT_EQ(foundLive, live);
    EXPECT_EQ(foundLoading, &loading);

    SetPersistentManagerInterface(nullptr); // without a manager the locked map answers
    std::thread second([&] { foundByDereference = DereferenceInstanceID(liveID, true); });
    second.join();
    SetPersistentManagerInterface(&disk);
    EXPECT_EQ(foundByDereference, live);
}

// The loader's table loses the object to the map while it is asked, as
// when the main thread integrates it between the lookup's two looks: the
// lookup still finds it, so a reading thread does not make a second object
// under its ID.
class HandingOverPersistentManager : public FakePersistentManager
{
public:
    // Answers null even for the object it has just registered, so the lookup can find it only by
    // looking in the map once more. Erasing the entry keeps a second call from registering the
    // same object again.
    Object* FindLoadedObject(InstanceID id) override
    {
        if (Object* object = handedOver.count(id) != 0 ? handedOver[id] : nullptr)
        {
            Object::RegisterLoadedObject(object);
            handedOver.erase(id);
        }
        return nullptr;
    }
    std::map<InstanceID, Object*> handedOver;
};

TEST_F(ObjectTest, AnObjectHandedOverToTheMapDuringAThreadSafeLookupIsFound)
{
    HandingOverPersistentManager disk;
    Object* loaded = Object::CreateFromType(TestObject::GetTypeRecordStatic(), 700, kMemBaseObject, kCreateObjectDeferred);
    disk.handedOver[700] = loaded;
    EXPECT_EQ(Object::InstanceIDToObjectThreadSafe(700, 1), loaded);
    EXPECT_EQ(Object::IDToPointer(700), loaded);
    // ID 702 is in neither the map nor the table, so the second look must also be able to end with
    // null.
    EXPECT_EQ(Object::InstanceIDToObjectThreadSafe(702, 1), nullptr);
    // The lookup moved the object into the map, so it is destroyed like any registered object.
    Object::DestroyObjectImmediately(loaded);
}

TEST_F(ObjectTest, ClearLoadedInstanceIDsZeroesWhatTheMapHolds)
{
    TestObject* live = Make();
    // One ID that the map holds, one that it does not, and one that is already zero: only the
    // first changes.
    InstanceID ids[] = {live->GetInstanceID(), 998, 0};
    Object::ClearLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 998);
    EXPECT_EQ(ids[2], 0);
}

#if !defined(NDEBUG)
TEST_F(ObjectTest, ChangingTheMapOffTheMainThreadIsCaught)
{
    CapturedLog log;
    Object* object = nullptr;
    std::thread worker([&] { object = NewTestObject<TestObject>(); });
    worker.join();
    // The report does not stop the creation, so the object is still handed to TearDown, which
    // destroys it.
    m_Created.push_back(object);
    EXPECT_GE(log.CountContaining("off the main thread"), 1u);
}
#endif

// ---------------------------------------------------------------------------
// Script counterparts

TEST_F(ObjectTest, ADestroyedObjectLeavesItsScriptCounterpartWithANullNativePointer)
{
    ScriptingObjectPtr counterpart = ScriptingObjectNew(GetManagedEngineObjectClass());
    ASSERT_NE(counterpart, nullptr);
    TestObject* object = Make();
    // The link has two directions. This sets the counterpart's pointer to the native object, and
    // SetCachedScriptingObject below sets the way back.
    ScriptingObjectSetCachedPtr(counterpart, object);

    object->SetCachedScriptingObject(counterpart);
    EXPECT_TRUE(object->GetScriptingObjectHandle().HasHandle());
    EXPECT_EQ(object->GetScriptingObjectHandle().mode, kScriptingHandleStrongWithPointer);
    EXPECT_EQ(object->GetScriptingObjectHandle().Resolve(), counterpart);

    Forget(object);
    Object::DestroyObjectImmediately(object);
    // A script may hold the counterpart longer than the native object lives, so destruction must
    // clear this pointer or it would be left dangling.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(counterpart), nullptr);
}

TEST(ScriptingObjectHandle, AcquireAndReleaseFollowTheModes)
{
    ScriptingObjectPtr target = ScriptingObjectNew(GetManagedEngineObjectClass());
    ASSERT_NE(target, nullptr);
    ScriptingObjectHandle handle;
    // Acquiring null records the mode but makes no handle, so the mode alone does not tell whether
    // there is a target.
    handle.Acquire(nullptr, kScriptingHandleStrongWithPointer);
    EXPECT_FALSE(handle.HasHandle());
    EXPECT_EQ(handle.mode, kScriptingHandleStrongWithPointer);
    handle.Release();
    EXPECT_EQ(handle.mode, kScriptingHandleNone);

    handle.Acquire(target, kScriptingHandleWeak);
    EXPECT_TRUE(handle.HasHandle());
    // A weak handle keeps no direct pointer, so the target has to be reached through Resolve.
    EXPECT_EQ(handle.object, nullptr);
    EXPECT_EQ(handle.Resolve(), target);
    // Copied because Release clears the handle, and the check below needs the old value to show
    // that the runtime gave it up as well.
    const uint64_t runtimeHandle = handle.handle;
    handle.Release();
    EXPECT_FALSE(handle.HasHandle());
    EXPECT_EQ(ScriptingHandleGetTarget(runtimeHandle), nullptr);
}

// ---------------------------------------------------------------------------
// Events

struct EventLog
{
    std::vector<std::pair<int, int>> calls; // (listener, kind)
    Object* removeDuring = nullptr;
    // The callback and user data of the listener that RemovingListener takes off the object during
    // a walk. While the callback is null, nothing is removed.
    ObjectEventCallback removeCallback = nullptr;
    void* removeUserData = nullptr;
    // While set, RemovingListener adds a ListenerA with its own user data each time it runs.
    bool addDuring = false;
};
// The listeners write through this without a null check, so it must be set whenever an event can
// be sent, including during destruction.
EventLog* s_EventLog = nullptr;

void ListenerA(void* userData, Object*, int32_t kind) { s_EventLog->calls.push_back({*static_cast<int*>(userData), kind}); }

void SelfRemovingListener(void* userData, Object* object, int32_t kind)
{
    s_EventLog->calls.push_back({*static_cast<int*>(userData), kind});
    // Takes off the very entry that is being called, so the walk must not depend on that entry
    // once the listener returns.
    Object::RemoveEvent(object, &SelfRemovingListener, userData);
}

void RemovingListener(void* userData, Object* object, int32_t kind)
{
    s_EventLog->calls.push_back({*static_cast<int*>(userData), kind});
    if (s_EventLog->removeCallback != nullptr)
        Object::RemoveEvent(object, s_EventLog->removeCallback, s_EventLog->removeUserData);
    if (s_EventLog->addDuring)
        Object::AddEvent(object, &ListenerA, userData);
}

class ObjectEventTest : public ObjectTest
{
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        s_EventLog = &m_Log;
    }
    void TearDown() override
    {
        // The base class destroys the remaining objects here, and that calls their listeners. The
        // log pointer must therefore be cleared afterwards and not before.
        ObjectTest::TearDown();
        s_EventLog = nullptr;
    }
    EventLog m_Log;
    // The addresses serve as user data and the values appear in the log, so the first number of a
    // logged pair tells which listener ran.
    int m_One = 1, m_Two = 2, m_Three = 3;
};

TEST_F(ObjectEventTest, TheNewestListenerIsCalledFirstAndPairsAreCountedSeparately)
{
    TestObject* object = Make();
    Object::AddEvent(object, &ListenerA, &m_One);
    Object::AddEvent(object, &ListenerA, &m_Two);
    // The same pair is added a second time on purpose: it gets its own entry and is called twice.
    Object::AddEvent(object, &ListenerA, &m_Two);
    EXPECT_TRUE(Object::HasEvent(object, &ListenerA, &m_Two));
    EXPECT_FALSE(Object::HasEvent(object, &ListenerA, &m_Three));

    Object::InvokeEvent(object, kObjectEventBecameVisible);
    EXPECT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {1, 0}}));

    // Removes just one of the two equal entries, so the next event still reaches m_Two once.
    Object::RemoveEvent(object, &ListenerA, &m_Two);
    Object::RemoveEvent(object, &ListenerA, &m_Three); // not present: ignored
    m_Log.calls.clear();
    Object::InvokeEvent(object, kObjectEventBecameInvisible);
    EXPECT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}}));
}

TEST_F(ObjectEventTest, ListenersMayRemoveThemselvesAndAddOthersDuringTheWalk)
{
    TestObject* object = Make();
    Object::AddEvent(object, &ListenerA, &m_One);
    Object::AddEvent(object, &SelfRemovingListener, &m_Two);
    m_Log.addDuring = true;
    Object::AddEvent(object, &RemovingListener, &m_Three);

    // The walk starts at the newest entry, RemovingListener with 3, which adds a ListenerA in
    // front of itself. It goes on to 2, which removes itself, and then to 1.
    Object::InvokeEvent(object, 3);
    // The listener added during the walk sits before the walk's head.
    EXPECT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{3, 3}, {2, 3}, {1, 3}}));
    EXPECT_FALSE(Object::HasEvent(object, &SelfRemovingListener, &m_Two));

    m_Log.calls.clear();
    m_Log.addDuring = false;
    Object::InvokeEvent(object, 3);
    // The first pair is now the ListenerA added during the last walk and the second is
    // RemovingListener, both with the number 3. The self-removing listener no longer appears.
    EXPECT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{3, 3}, {3, 3}, {1, 3}}));
}

TEST_F(ObjectEventTest, AListenerRemovedByAnEarlierOneIsSkippedAndItsEntryFreed)
{
    TestObject* object = Make();
    // Warm the pool so that its first bubble exists before counting.
    Object::AddEvent(object, &ListenerA, &m_One);
    Object::RemoveEvent(object, &ListenerA, &m_One);
    // The starting point for the comparison at the end. Taking it before the pool has its first
    // block would make that block look like a leak.
    const uint64_t poolBlocks = GetLiveAllocationCount(kMemManager);

    m_Log.removeCallback = &ListenerA;
    m_Log.removeUserData = &m_Two;
    // Each round adds two entries and must give both back. Over this many rounds, entries that
    // were kept would use up the pool's block and force new ones.
    for (int i = 0; i < 1000; ++i)
    {
        Object::AddEvent(object, &ListenerA, &m_Two);        // called after...
        Object::AddEvent(object, &RemovingListener, &m_One); // ...this one, which removes it
        m_Log.calls.clear();
        Object::InvokeEvent(object, 0);
        // Only the remover is logged. The ListenerA behind it was taken out before the walk got
        // there and must not be called.
        ASSERT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{1, 0}}));
        Object::RemoveEvent(object, &RemovingListener, &m_One);
    }
    EXPECT_FALSE(object->HasEvents());
    EXPECT_EQ(GetLiveAllocationCount(kMemManager), poolBlocks);
}

TEST_F(ObjectEventTest, DestructionTellsTheListenersAndReleasesTheirEntries)
{
    TestObject* object = Make();
    Object::AddEvent(object, &ListenerA, &m_One);
    Object::AddEvent(object, &SelfRemovingListener, &m_Two);
    Forget(object);
    Object::DestroyObjectImmediately(object);
    // Each listener is told once, newest first. The one that removes itself on the way does not
    // keep the older one from being reached.
    EXPECT_EQ(m_Log.calls, (std::vector<std::pair<int, int>>{{2, kObjectEventDestroyed}, {1, kObjectEventDestroyed}}));
}
}

#include "Runtime/Core/Objects/InstanceIDMap.h"

namespace
{
TEST(InstanceIDMap, StartsWithItsFullBucketCountAndRefusesTheMarkerKeys)
{
    CapturedLog log;
    InstanceIDMap map;
    EXPECT_EQ(map.BucketCount(), kInstanceIDMapInitialBuckets);
    // A made-up address that is only stored and compared, never read through.
    Object* const some = reinterpret_cast<Object*>(uintptr_t(64));
    // The map keeps -1 and -2 for its own marks, so inserting them is ignored, finding them gives
    // null, and erasing one has no effect.
    map.Insert(-1, some);
    map.Insert(-2, some);
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Find(-1), nullptr);
    EXPECT_FALSE(map.Contains(-2));
    map.Erase(-2);
    map.Insert(-12, some);
    EXPECT_EQ(map.Find(-12), some);
    map.Erase(-12);
    EXPECT_EQ(map.Find(-12), nullptr);
    EXPECT_EQ(map.BucketCount(), kInstanceIDMapInitialBuckets);
}

// Erasing moves later entries of a probe run back; a model map checks that
// every live ID stays findable and every erased one stays gone, through
// growth past the initial size and the shrink back to it.
TEST(InstanceIDMap, MatchesAModelThroughGrowthErasureAndShrink)
{
    InstanceIDMap map;
    std::map<InstanceID, Object*> model;
    // Gives each ID its own non-null address, which is never read through. ID 2 becomes 48. The
    // cast to an unsigned 32-bit value keeps negative IDs apart from positive ones.
    const auto pointer = [](InstanceID id) { return reinterpret_cast<Object*>(uintptr_t(uint32_t(id)) * 16 + 16); };
    // Walks the map and looks each entry up in the model. Equal sizes and an equal number of
    // visits then show that the two hold the same IDs.
    const auto check = [&] {
        ASSERT_EQ(map.Size(), model.size());
        size_t visited = 0;
        map.ForEach([&](InstanceID id, Object* object) {
            ++visited;
            EXPECT_EQ(model.count(id), 1u);
            EXPECT_EQ(object, pointer(id));
        });
        EXPECT_EQ(visited, model.size());
    };
    // Runtime IDs (-12, -14, ...) and persistent ones (2, 4, ...), enough to grow twice.
    const int count = static_cast<int>(kInstanceIDMapInitialBuckets) * 3 / 2;
    for (int i = 0; i < count; ++i)
    {
        // Even steps give 2, 6, 10 and odd ones -14, -18, -22, so no ID comes twice and the marker
        // keys are not touched.
        const InstanceID id = (i & 1) != 0 ? -12 - 2 * i : 2 + 2 * i;
        map.Insert(id, pointer(id));
        model[id] = pointer(id);
    }
    // One and a half times as many entries as the initial buckets do not fit without growing, and
    // two doublings give four times the start.
    EXPECT_EQ(map.BucketCount(), kInstanceIDMapInitialBuckets * 4);
    check();
    // Every third one goes; a lookup of each ID answers as the model does.
    std::mt19937 random(7);
    for (int i = 0; i < count; ++i)
    {
        const InstanceID id = (i & 1) != 0 ? -12 - 2 * i : 2 + 2 * i;
        if (random() % 3 == 0)
        {
            map.Erase(id);
            model.erase(id);
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const InstanceID id = (i & 1) != 0 ? -12 - 2 * i : 2 + 2 * i;
        const bool live = model.count(id) != 0;
        ASSERT_EQ(map.Contains(id), live) << id;
        ASSERT_EQ(map.Find(id), live ? pointer(id) : nullptr) << id;
    }
    check();
    // Replacing keeps one entry; erasing all but a few shrinks at the next insertion.
    map.Insert(2, pointer(4));
    map.Insert(2, pointer(2));
    // The random pass may have erased ID 2, in which case the insertion added it again, so the
    // model is given it too.
    model[2] = pointer(2);
    EXPECT_EQ(map.Find(2), pointer(2));
    // Leaves only the IDs from -100 to 100, at most 47 of them. The map is erased first, because
    // the key is read from the model's entry, which the next line removes.
    for (auto it = model.begin(); it != model.end();)
    {
        if (it->first > 100 || it->first < -100)
        {
            map.Erase(it->first);
            it = model.erase(it);
        }
        else
            ++it;
    }
    // Erasing alone does not give buckets back, so the count is still the grown one.
    EXPECT_EQ(map.BucketCount(), kInstanceIDMapInitialBuckets * 4);
    // The insertion finds the table far too large and takes it straight back to its initial size,
    // which places the surviving entries anew.
    map.Insert(1000000, pointer(1000000));
    model[1000000] = pointer(1000000);
    EXPECT_EQ(map.BucketCount(), kInstanceIDMapInitialBuckets);
    check();
    // The check above goes from the map to the model. This goes the other way and shows that each
    // surviving ID can still be looked up after the shrink.
    for (const auto& [id, object] : model)
        EXPECT_EQ(map.Find(id), object);
}
}
