#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlatformLayer/Enlighten/EnlightenData.h"

// The kit's multithreaded CPU update manager: commands go through a queue to
// the kit's own command thread, which also runs each update step; the step
// solves on the host's thread group. A recording manager logs every command
// instead and answers busy as a test sets it.
namespace Enlighten
{
// One piece of solving: Step is called while it reports more work.
class IWorker
{
public:
    virtual ~IWorker() = default;
    virtual bool Step(uint64_t value) = 0;
};
class IInterrupt
{
public:
    virtual ~IInterrupt() = default;
    virtual bool ShouldStop() = 0;
};
struct WorkerTask
{
    IWorker* worker = nullptr;
    IInterrupt* interrupt = nullptr;
    uint64_t value = 0;
};
static_assert(sizeof(WorkerTask) == 24);

// The host's threads: RunOnAllThreads hands task i to thread i and returns
// when every thread is done.
class IThreadGroup
{
public:
    virtual ~IThreadGroup() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual int32_t GetThreadCount() const = 0;
    virtual void RunOnAllThreads(const WorkerTask* tasks) = 0;
};

struct UpdateManagerWorkerProperties
{
    int32_t mode = 0;
    float indirectOutputScale = 1;
    float bounceScale = 1;
    float temporalCoherenceThreshold = 1;
    float fifth = 0.2f;
    float positive = 1.0f; // refused unless > 0
    int32_t zero = 0;
    uint8_t flags = 0x3C;
};
static_assert(sizeof(UpdateManagerWorkerProperties) == 32);

struct UpdateManagerProperties
{
    int32_t irradianceFormat = 5;
    int32_t value1 = 1;
    int32_t directional = 0;
    int32_t value4 = 4;
    IThreadGroup* threadGroup = nullptr;
    int64_t allOnes = -1;
};

enum LightType : int32_t
{
    kDirectionalLight = 0,
    kPointLight = 1,
    kSpotLight = 2,
};

struct InputLight
{
    int32_t type = kDirectionalLight;
    float colour[3] = {1, 1, 1};
    float intensity = 1;
    float direction[3] = {0, -1, 0}; // the way the light travels
    float position[3] = {};
    float range = 10;
    float falloff[16] = {};
    // Spot lights: the full cone angles in radians; full light inside the
    // inner one, none outside the outer one.
    float outerAngle = 0;
    float innerAngle = 0;
};

// Kit texture formats of an output texture block.
enum OutputTextureFormat : int32_t
{
    kOutputTextureRGBA8 = 3,
    kOutputTextureRGB9E5 = 11,
};

// The host's texture block one output of a system is written into; the host
// encodes the kit's float texels in the block's format.
class IGpuTextureUpdater
{
public:
    virtual void Release() { delete this; }
    virtual ~IGpuTextureUpdater() = default;
    virtual void* GetBlockAddress() = 0;
    virtual int32_t GetRowPitch() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // Row y of the block from width RGBA floats.
    virtual void WriteRow(int32_t y, const float* rgba) = 0;
    virtual bool HasFormat(int32_t format) = 0;
};

class IGpuTexture
{
public:
    virtual void Release() { delete this; }
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

// A system and its output: RGBA float irradiance per output texel, written
// also into the system's output textures when it has them.
class CpuSystem
{
public:
    CpuSystem(const SystemId& id, const InputWorkspace* workspace, const void* visibility) : m_Id(id), m_Workspace(workspace), m_Visibility(visibility) {}
    virtual ~CpuSystem();
    CpuSystem(const CpuSystem&) = delete;
    CpuSystem& operator=(const CpuSystem&) = delete;

    // The solution space's two output textures (irradiance, directionality;
    // either may be null); the system releases them.
    void SetOutputTextures(IGpuTexture* irradiance, IGpuTexture* directionality);
    IGpuTexture* GetOutputTexture(int32_t index) const { return index == 0 ? m_Irradiance : index == 1 ? m_Directionality : nullptr; }
    // Run on the kit's thread after a solve wrote the system's output, with
    // whether each output holds valid data.
    virtual void OnOutputWritten(bool irradianceValid, bool directionalityValid) {}

    const SystemId& GetId() const { return m_Id; }
    const InputWorkspace* GetInputWorkspace() const { return m_Workspace; }
    // Per cluster RGB; zero until set.
    std::vector<float>& ClusterAlbedo() { return m_ClusterAlbedo; }
    // Per cluster RGB of the light the cluster's surfaces emit; zero until set.
    std::vector<float>& ClusterEmission() { return m_ClusterEmission; }
    // Width x height x 4 floats, written by the solve.
    const std::vector<float>& Output() const { return m_Output; }
    std::vector<float>& MutableOutput() { return m_Output; }
    int32_t environment = 0;
    int32_t updateCounter = 0;
    // The solve wrote a new output (read and cleared by the host).
    std::atomic<bool> outputWritten{false};

private:
    SystemId m_Id;
    const InputWorkspace* m_Workspace;
    const void* m_Visibility;
    IGpuTexture* m_Irradiance = nullptr;
    IGpuTexture* m_Directionality = nullptr;
    std::vector<float> m_ClusterAlbedo;
    std::vector<float> m_ClusterEmission;
    std::vector<float> m_Output;
};

struct ProbeSet
{
    SystemId id;
    const RadProbeSetCore* core = nullptr;
    std::vector<float> positions; // xyzw per probe
    float* output = nullptr;     // 27 floats per probe
    size_t outputBytes = 0;
    int32_t environment = 0;
    // Raised by each solve that wrote the output; the host reads it while
    // commands may run.
    std::atomic<int32_t> updateCounter{0};
};

class MultithreadCpuUpdateManager
{
public:
    explicit MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, bool recording = false);
    virtual ~MultithreadCpuUpdateManager();
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

    // The system factory; hosts derive to make their own system type.
    virtual CpuSystem* CreateSystem(const SystemId& id, const InputWorkspace* workspace, const void* visibility);
    // One update step: enqueues a solve of every system and probe set.
    virtual void Update();

    // Commands, run in order on the command thread. The manager owns added systems.
    void EnqueueAddSystem(CpuSystem* system);
    void EnqueueRemoveSystem(const SystemId& id);
    void EnqueueAddProbeSet(ProbeSet* probeSet);
    void EnqueueRemoveProbeSet(const SystemId& id);
    void EnqueueSetLights(std::vector<InputLight> lights);
    // One light under its identifier; adding an identifier again replaces it.
    void EnqueueAddLight(const SystemId& id, const InputLight& light);
    void EnqueueRemoveLight(const SystemId& id);
    // Six face colours (RGB each).
    void EnqueueSetEnvironment(const float (&faces)[6][3]);
    // The environment under its identifier: six faces of resolution x
    // resolution RGBA texels, faces consecutive; without data (null) the
    // environment is black.
    void EnqueueSetEnvironmentData(const SystemId& id, int32_t resolution, const float* texels);
    // Every system and probe set takes the environment in at the next step.
    void EnqueueEnvironmentChanged();
    void EnqueueSetSystemEnvironment(const SystemId& id, int32_t environment);
    // False (nothing queued) when the record's positive word is not positive.
    bool EnqueueWorkerProperties(const UpdateManagerWorkerProperties& properties);
    void EnqueueSetAllUpdateCounters(int32_t value);
    // The system's cluster albedo, RGB per cluster.
    void EnqueueSetMaterialAlbedo(const SystemId& id, std::vector<float> albedo);
    // The system's cluster emission, RGB per cluster.
    void EnqueueSetMaterialEmission(const SystemId& id, std::vector<float> emission);

    bool IsBusy();
    void FlushAndWait();
    void StopCommandThread();

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    const UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    // Valid after FlushAndWait.
    CpuSystem* FindSystem(const SystemId& id);
    ProbeSet* FindProbeSet(const SystemId& id);
    size_t GetSystemCount();

    // Recording mode: the commands as text, in order; busy as set.
    std::vector<std::string> TakeLog();
    void SetRecordedBusy(bool busy) { m_RecordedBusy = busy; }

    // The solve of one system over rows [begin, end): direct light, the
    // environment average, and one bounce over the texel's cluster links of
    // what each cluster reflects and emits.
    static void SolveRows(CpuSystem& system, const std::vector<InputLight>& lights, const float (&environment)[3], const std::vector<float>& clusterLight,
                          float bounceScale, int32_t begin, int32_t end);

private:
    void Enqueue(std::string record, std::function<void()> command);
    void CommandLoop();
    void Solve();

    UpdateManagerProperties m_Properties;
    UpdateManagerWorkerProperties m_WorkerProperties;
    bool m_Recording;
    std::atomic<bool> m_RecordedBusy{false};

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Queue;
    bool m_Executing = false;
    bool m_Quit = false;
    std::vector<std::string> m_Log;
    std::thread m_CommandThread;

    // Command-thread state.
    std::map<std::array<uint8_t, 16>, std::unique_ptr<CpuSystem>> m_Systems;
    std::map<std::array<uint8_t, 16>, std::unique_ptr<ProbeSet>> m_ProbeSets;
    std::vector<InputLight> m_Lights;
    std::vector<std::array<uint8_t, 16>> m_LightIds; // parallel to m_Lights; zeros for SetLights
    float m_Environment[3] = {};
    bool m_ThreadGroupStarted = false;
};

std::string IdToHex(const SystemId& id);
// The kit's falloff table before the host sets its entries: 1 everywhere.
void GetDefaultFalloffTable(float (&table)[16]);
} // namespace Enlighten
