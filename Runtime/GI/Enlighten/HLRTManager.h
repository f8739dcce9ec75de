#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "PlatformLayer/Enlighten/UpdateManager.h"

class Thread;
class Semaphore;
struct AtlasTextureSet;

// The kit's thread group over engine threads named "EnlightenWorker", each
// blocking on its start semaphore between tasks.
class HLRTThreadGroup : public Enlighten::IThreadGroup
{
public:
    explicit HLRTThreadGroup(int32_t threadCount);
    ~HLRTThreadGroup() override;

    void Start() override;
    void Stop() override;
    int32_t GetThreadCount() const override { return m_ThreadCount; }
    void RunOnAllThreads(const Enlighten::WorkerTask* tasks) override;

    struct Record;

private:
    int32_t m_ThreadCount;
    std::vector<std::unique_ptr<Thread>> m_Threads;
    std::vector<std::unique_ptr<Record>> m_Records;
};

// The kit's system with the atlas texture set its outputs live in (null
// until its outputs are created). Going away it gives back the set's two
// references of its outputs; the kit's thread marks the set's textures for
// upload after each solve.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    using Enlighten::CpuSystem::CpuSystem;
    ~AtlasedSystem() override;
    void OnOutputWritten(bool irradianceValid, bool directionalityValid) override;
    AtlasTextureSet* atlasTextureSet = nullptr;
};

// The kit update manager as the GI runtime creates it: systems are made as
// AtlasedSystem.
class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    using Enlighten::MultithreadCpuUpdateManager::MultithreadCpuUpdateManager;
    Enlighten::CpuSystem* CreateSystem(const Enlighten::SystemId& id, const Enlighten::InputWorkspace* workspace, const void* visibility) override;
};

// Worker threads for the tier's CPU budget in percent: the processors'
// share, at least 1 and at most the processor count.
int32_t GetWorkerThreadCount(int32_t processorCount, int32_t budgetPercent);
