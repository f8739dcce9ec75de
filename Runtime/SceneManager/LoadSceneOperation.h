#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/LoadOperation.h"

class MessageIdentifier;
class RuntimeScene;

// Sent with the scene's build index (int) to every active game object after
// a single-scene load; never for the first scene nor for additive loads.
extern MessageIdentifier kOnLevelWasLoaded;

// Loads one scene: on the loading thread the assets its shared-assets file
// lists in its preload data, the shared assets, then every object of the
// level file except global managers; on the main thread the assets are
// finished in time slices and, once the scene may activate, the previous
// world is destroyed (single loads), the scene's objects are awakened
// together and its level managers installed. Made and queued by the scene
// manager, which owns the scene record; the operation holds one reference.
class LoadSceneOperation : public LoadOperation
{
public:
    explicit LoadSceneOperation(MemoryLabel label);
    ~LoadSceneOperation() override;

    // Set by the creator before queuing.
    void SetScene(RuntimeScene* scene);
    void SetLevelFilePath(const char* path) { m_LevelFilePath = path; }
    void SetMode(int32_t mode) { m_Mode = mode; }
    void SetMustCompleteNextFrame(bool value) { m_MustCompleteNextFrame = value; }

    RuntimeScene* GetScene() const { return m_Scene; }
    int32_t GetMode() const { return m_Mode; }

    bool GetAllowSceneActivation() const override { return __atomic_load_n(&m_AllowSceneActivation, __ATOMIC_ACQUIRE); }
    void SetAllowSceneActivation(bool allow) override { __atomic_store_n(&m_AllowSceneActivation, allow, __ATOMIC_RELEASE); }
    // Loading thread.
    void Perform() override;
    // True one step after the last object was integrated.
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }

private:
    void DestroyWorldKeepingDontDestroyOnLoad();
    // Registers the awake queue's objects with the object model, then activates the scene.
    void ActivateAwakeQueue();
    void ActivateScene();

    RuntimeScene* m_Scene = nullptr;
    core::string m_LevelFilePath;
    AwakeAfterLoadQueue m_AwakeQueue;
    int32_t m_Mode = 0;
    bool m_AllowSceneActivation = true;
    bool m_DelayedOnce = false;
    bool m_MustCompleteNextFrame = false;
};
