#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A component that records the "OnLevelWasLoaded" messages it receives.
class LevelListener : public Kestu::Component
{
    KESTU_TEST_OBJECT_CLASS(LevelListener, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit LevelListener(MemoryLabel label) : Kestu::Component(label) {}
    static void RegisterHandlers();

    int32_t marker = 0;
};

// An asset a scene's preload data lists.
class PreloadedAsset : public NamedObject
{
    KESTU_TEST_OBJECT_CLASS(PreloadedAsset, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit PreloadedAsset(MemoryLabel label) : NamedObject(label) {}
    void AwakeAfterLoad(int mode) override;

    int32_t value = 0;
    int awakenings = 0;
};

// Fill the rows of two level-manager classes this suite does not link, so
// that scenes can store them and get default ones: each keeps one value.
#define KESTU_LEVEL_MANAGER_ROW_STANDIN(Class, Row)              \
    class Class : public LevelGameManager                        \
    {                                                            \
        KESTU_DECLARE_OBJECT_CLASS(Class, LevelGameManager, &NativeType::Row) \
        KESTU_DECLARE_TRANSFER()                                 \
                                                                 \
    public:                                                      \
        explicit Class(MemoryLabel label) : LevelGameManager(label) {} \
        void Reset() override { value = -1; }                    \
        int32_t value = 0;                                       \
    };
KESTU_LEVEL_MANAGER_ROW_STANDIN(RowRenderSettings, RenderSettings)
KESTU_LEVEL_MANAGER_ROW_STANDIN(RowLightmapSettings, LightmapSettings)
#undef KESTU_LEVEL_MANAGER_ROW_STANDIN

// Each "OnLevelWasLoaded": the receiving game object's name and the build index.
struct LevelLoadedRecord
{
    std::string gameObject;
    int32_t buildIndex;
    bool operator==(const LevelLoadedRecord& other) const { return gameObject == other.gameObject && buildIndex == other.buildIndex; }
};
std::vector<LevelLoadedRecord>& LevelLoadedLog();

// The scene paths of the fixture's build settings.
constexpr const char kTitleScenePath[] = "Assets/Scenes/Title.kestu";
constexpr const char kArenaScenePath[] = "Assets/Scenes/Arena.kestu";

// A player's data folder written with the serialized-file writer:
// "globalgamemanagers" with build settings of the two scenes, "level0" (a
// root "Title" with a listener and a child "TitleText") and "level1" (a root
// "Arena" with a listener), and "sharedassets0.assets" and
// "sharedassets1.assets", each with its preload data at path ID 1 listing
// one asset at path ID 2. The scene manager is reset after every case.
class PlayerDataFixture : public DataFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "globalgamemanagers" with build settings of the version.
    void WriteGlobalGameManagers(const char* version);
    // Loads "globalgamemanagers" and installs its build settings in slot 10.
    BuildSettings* LoadGlobalGameManagers();
    // The start-up scene, then level0 in mode 2 loaded synchronously.
    void StartPlayer();
    // UpdatePreloading until the operation is done; false when it never is.
    bool RunFramesUntilDone(AsyncOperation& operation, int maxFrames = 2000);
    // The preload thread has performed the operation.
    bool WaitUntilPerformed(PreloadManagerOperation& operation);

    // The live game object of the name, else null.
    static GameObject* FindGameObject(const char* name);
    // A runtime game object with a transform and a listener, destroyed after the case.
    GameObject& MakeListeningGameObject(const char* name);

    CapturedLog m_Log;

    // Writes the level file with a root of the name and, after it, render
    // settings objects with the values given.
    void WriteLevel(const char* file, const char* rootName, const char* childName, std::initializer_list<int32_t> renderSettings = {});

private:
    void WriteSharedAssets(const char* file, int32_t assetValue);
};
