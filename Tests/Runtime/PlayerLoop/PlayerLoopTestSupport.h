#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/GameObjects/BehaviourManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// What the tests' steps, hooks, scripts, devices and receivers saw, in order.
std::vector<std::string>& Events();
// The events that begin with one of the prefixes, in order.
std::vector<std::string> EventsStartingWith(std::initializer_list<const char*> prefixes);
// The frame slots the recording steps saw, in order.
std::vector<int>& SlotCalls();

// Stores a recording step into every frame slot 0-113.
void FillFrameSlotsWithRecorders();
// A recording step for one slot or hook: appends "slot:N" to Events() (and N
// to SlotCalls()); display hooks append "hook:N(index)".
PlayerLoopFunction RecorderFor(int slot);
PlayerLoopDisplayHook DisplayHookRecorderFor(int hook);

// Each test runs on a clean frame: the slot table, the frame and batch
// flags, the device, manager slots 1, 7, 8 and 10 and the pause state are
// saved and restored; the device is a fresh RecordingGfxDevice whose frame,
// present, display, sRGB, upload, statistics and plug-in calls also reach
// Events() as "device:<line>"; Events() and SlotCalls() start empty.
class PlayerLoopTest : public ::testing::Test
{
protected:
    PlayerLoopTest();
    ~PlayerLoopTest() override;

    // Puts the object into the manager slot for the test; destroyed after it.
    template <class T>
    T& InstallManager(int slot)
    {
        T* manager = NewAwakeTestObject<T>();
        SetGameManager(slot, manager);
        m_Installed.push_back(manager->GetInstanceID());
        return *manager;
    }
    // Build settings in slot 10: pause and focus take effect.
    BuildSettings& InstallBuildSettings();

    RecordingGfxDevice device;

private:
    PlayerLoopCallbacks m_SavedCallbacks;
    GameManager* m_SavedManagers[kManagerSlotCount];
    std::vector<InstanceID> m_Installed;
    bool m_SavedBatchMode;
    bool m_SavedRendering;
    int32_t m_SavedPauseState;
};

// A behaviour in all three update managers that records "label:Update",
// "label:FixedUpdate" and "label:LateUpdate".
class RecordingUpdateBehaviour : public Behaviour
{
    KESTU_TEST_OBJECT_CLASS(RecordingUpdateBehaviour, Behaviour)

public:
    explicit RecordingUpdateBehaviour(MemoryLabel label);
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string label;
    bool record = true;
    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
    BehaviourListNode lateNode;
};

// A component that records the application messages it receives as
// "name:OnApplicationPause(1)" and so on.
class ApplicationMessageReceiver : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(ApplicationMessageReceiver, Kestu::Component)

public:
    explicit ApplicationMessageReceiver(MemoryLabel label) : Kestu::Component(label) {}
    std::string name;
};

// Makes the image "KestuEngine.dll" with the script entry points the frame
// and the pause handling call; each records "script:Class.Method" (with its
// int argument in parentheses). Also the loaded image list. Main thread.
void InstallRecordingScripts();
