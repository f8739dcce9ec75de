#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Objects/GameManager.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

// A player data folder of its own for each test, with the file system, the
// read manager and the persistent manager as the engine's start-up makes
// them. The manager slots and the pause state are restored afterwards, and
// every object made or loaded during the test is destroyed, with the preload
// manager.
class PlayerStartupTest : public ::testing::Test
{
protected:
    PlayerStartupTest();
    ~PlayerStartupTest() override;

    std::string DataPath(const char* name) const { return m_Folder.Join(name); }

    // The manager of the slot's class, in the slot, for the test.
    template <class T>
    T& InstallManager(int slot)
    {
        T* manager = NewAwakeTestObject<T>();
        SetGameManager(slot, manager);
        return *manager;
    }

    // Writes the built global managers, their assets and a first scene (the
    // game's own unless `writeScene` is given), empties every manager slot and
    // loads the managers as the player does. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE and load the first scene themselves.
    using SceneWriter = bool (*)(const std::string& path, std::string& error);
    void WriteAndLoadBuiltData(SceneWriter writeScene = nullptr);

    TemporaryFolder m_Folder;

private:
    GameManager* m_SavedManagers[kManagerSlotCount];
    std::string m_PreviousDirectory;
    int32_t m_SavedPauseState;
};

// Destroys every game object (with its hierarchy) and then every other live
// object, as the fixture does when the test ends.
void DestroyLiveObjects();

// Every live object's instance ID.
std::vector<InstanceID> LiveInstanceIDs();
