#pragma once
#include <map>
#include <vector>

#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/IPersistentManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A concrete object that records its main-thread clean-up.
class TestObject : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(TestObject, EditorExtension)

public:
    explicit TestObject(MemoryLabel label) : EditorExtension(label) {}
    // Also runs for TestDerivedObject, so the count covers both classes.
    ~TestObject() override { ++s_Destructions; }
    void MainThreadCleanup() override { s_CleanedUpIDs.push_back(GetInstanceID()); }

    // Both statics last for the whole process, so a test should reset them or compare with earlier
    // values.
    static std::vector<InstanceID> s_CleanedUpIDs;
    static int s_Destructions;
};

class TestDerivedObject : public TestObject
{
    KESTU_TEST_OBJECT_CLASS(TestDerivedObject, TestObject)

public:
    explicit TestDerivedObject(MemoryLabel label) : TestObject(label) {}
};

// Objects "on disk" by positive ID; records what the object model asks.
class FakePersistentManager : public IPersistentManager
{
public:
    FakePersistentManager() { SetPersistentManagerInterface(this); }
    ~FakePersistentManager() override { SetPersistentManagerInterface(nullptr); }

    Object* ReadObject(InstanceID id) override
    {
        // Logged before any check, so refused requests are recorded too.
        readRequests.push_back(id);
        for (const Detach& detach : detached)
        {
            // After a detach with mode 1 the ID reads as null even if onDisk still has it. Other
            // modes do not block it.
            if (detach.id == id && detach.mode == 1)
                return nullptr;
        }
        return onDisk.count(id) != 0 ? onDisk[id] : nullptr;
    }
    // Ignores detaches and only counts the call, leaving readRequests untouched.
    Object* DereferenceOnLoadingThread(InstanceID id) override
    {
        ++threadSafeRequests;
        return onDisk.count(id) != 0 ? onDisk[id] : nullptr;
    }
    Object* FindLoadedObject(InstanceID id) override { return loading.count(id) != 0 ? loading[id] : nullptr; }
    // Being a key is enough: an entry in availableOnDisk mapped to false still counts as
    // available.
    bool IsObjectAvailableOnDisk(InstanceID id) override { return onDisk.count(id) != 0 || availableOnDisk.count(id) != 0; }
    InstanceID LocalReferenceToInstanceID(const LocalReference& reference) override { return static_cast<InstanceID>(reference.pathID * 2); }
    // Halving drops the remainder, so only even IDs survive the round trip: 14 gives path 7 and
    // back 14, but 15 also gives 7.
    LocalReference InstanceIDToLocalReference(InstanceID id) override { return {0, id / 2}; }
    void DetachObject(InstanceID id, int mode) override
    {
        // Looks the object up at the moment of the call, which lets a test check whether detaching
        // came before removal from the ID map.
        detached.push_back({id, mode, Object::IDToPointer(id) != nullptr});
    }

    struct Detach
    {
        InstanceID id;
        int mode;
        bool stillInMapWhenDetached;
    };
    std::map<InstanceID, Object*> onDisk;
    std::map<InstanceID, Object*> loading;
    std::map<InstanceID, bool> availableOnDisk;
    std::vector<InstanceID> readRequests;
    std::vector<Detach> detached;
    int threadSafeRequests = 0;
};
