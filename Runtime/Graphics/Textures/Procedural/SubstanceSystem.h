#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceTypes.h"

class ImageReference;
class ProceduralMaterial;

// Command types between the main thread and the worker.
enum SubstanceCommandType : int32_t
{
    kSubstanceCommandRegisterPackageUser = 0,
    kSubstanceCommandDiscardRequest = 1,
    kSubstanceCommandError = 2,
    kSubstanceCommandLinkPending = 3,
    kSubstanceCommandNone = 4,
    kSubstanceCommandEnableGeneration = 5,
    kSubstanceCommandGenerate = 6,
    kSubstanceCommandQueueAfterBatch = 7,
    kSubstanceCommandQueueLink = 8,
    kSubstanceCommandApplyAndGenerate = 9,
    kSubstanceCommandReleaseHandle = 10,
    kSubstanceCommandApply = 11,
    kSubstanceCommandResult = 12,
    kSubstanceCommandWaitFence = 13,
    kSubstanceCommandGenerationDone = 14,
};

// A command, copied whole. The payload is a pointer or a material instance
// ID; types 2 and 12 also carry an int32 and a 16-byte value.
struct SubstanceCommand
{
    int32_t type = kSubstanceCommandNone;
    union
    {
        void* pointer;
        InstanceID material;
        uint32_t fence;
    } payload{nullptr};
    int32_t number = 0;
    union
    {
        SubstanceGeneratedImage image;
        const char* text;
        InstanceID user;
    } value{SubstanceGeneratedImage{}};
};

// What WaitForCompletion reports while it waits.
struct SubstanceProgress
{
    float* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
};

// The coordinator between the main thread, which owns materials and
// textures, and a worker thread that drives the kit. The threads meet only
// in three command arrays, a spin lock with a waiter semaphore, a wake
// semaphore and atomic counters. Members say which thread owns them.
class SubstanceSystem
{
public:
    // Starts the worker. Generation stays disabled until a type 5 command.
    explicit SubstanceSystem(int32_t processorUsage = kSubstanceUseHalfTheProcessors);
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // ---- main thread
    void Update(bool blocking);
    bool IsProcessing() const;
    // Any thread; only the main thread also updates while it waits.
    void WaitForCompletion(SubstanceProgress* progress);
    void ServiceImageInputRequest();
    // Appends to the incoming queue and counts the command in flight.
    void PostIncoming(const SubstanceCommand& command);
    void EnableGeneration();
    void QueueSubstance(ProceduralMaterial& material, bool afterBatch);
    // True when a link request for the material was already queued.
    bool QueueLink(ProceduralMaterial& material);
    void ApplyRequestToMaterial(ProceduralMaterialData* record);
    void ReleaseImageCaches(SubstanceHandle* handle);
    void RegisterAnimatedMaterial(InstanceID material);
    const std::vector<InstanceID>& GetAnimatedMaterials() const { return m_AnimatedMaterials; }
    const dynamic_array<SubstanceCommand>& GetIncomingQueue() const { return m_Incoming; }

    // ---- any thread
    void PostResult(const SubstanceCommand& command);
    void AcquireResultLock();
    void ReleaseResultLock();
    // Deferred to the worker when the main thread calls while it owns a batch.
    void ReleaseHandle(SubstanceHandle* handle);
    // Package users and the active package no longer name the package.
    void ForgetPackage(SubstancePackage* package);
    void AddPackageUser(SubstanceHandle* handle, InstanceID material);
    void RemovePackageUser(SubstanceHandle* handle, InstanceID material);
    std::set<InstanceID> GetPackageUsers(SubstanceHandle* handle);
    int32_t GetPendingResults() const { return m_PendingResults.load(); }
    int32_t GetPendingFences() const { return m_PendingFences.load(); }
    int32_t GetInFlightCount() const { return m_InFlight.load(); }
    int32_t GetProcessorUsage() const { return m_ProcessorUsage; }
    SubstanceContext* GetKitContext() const { return m_KitContext; }

    // ---- worker thread
    void ProcessCommands(dynamic_array<SubstanceCommand>& queue);
    void GenerateCommand(ProceduralMaterialData* record);
    void LinkPending();
    void DiscardRequest(ProceduralMaterialData* record);
    void SetPackageMemoryBudget(SubstancePackage* package, bool active, bool addUser);
    void ActivatePackage(SubstancePackage* package);
    // Posts a type 2 command with the message and the code against the material.
    void PostError(InstanceID material, const char* text, int32_t code);
    // Asks the main thread for a texture's pixels and waits for them.
    void RequestImageInput(InstanceID material, InstanceID texture, ImageReference* target);
    ProceduralMaterialData* GetCurrentRequest() const { return m_CurrentRequest; }
    std::map<InstanceID, SubstanceGeneratedImage>& GetGeneratedOutputs() { return m_GeneratedOutputs; }
    std::map<uint32_t, SubstanceOutputDesc>& GetOutputsInFlight() { return m_OutputsInFlight; }
    // The processor count the hardware resources use (the device's by default).
    void SetProcessorCountForTests(int32_t count) { m_ProcessorCountOverride = count; }

    // For tests: the worker waits for an image input; results waiting for integration.
    bool IsImageRequestWaiting() const { return m_RequestFlag.load() == 1; }
    // For tests: while held, Update leaves the worker's image request waiting,
    // so a test can act while the worker is known to be inside a batch.
    void HoldImageRequestsForTests(bool hold) { m_HoldImageRequests = hold; }
    std::map<InstanceID, std::vector<SubstanceResult>>& GetResults() { return m_Results; }
    void AddResultForTests(InstanceID material, const SubstanceResult& result);

private:
    static void* WorkerMain(void* system);
    static void OnOutputDelivered(SubstanceHandle* handle, uint32_t outputUID, const SubstanceTexture& texture, void* userData);
    void DispatchCommand(const SubstanceCommand& command);
    // What a command owns, freed when it is never dispatched (shut-down).
    static void FreeCommandPayload(const SubstanceCommand& command);
    void IntegrateResults();
    bool TryResultLock();
    static void EmptyQueue(dynamic_array<SubstanceCommand>& queue);

    SubstanceContext* m_KitContext = nullptr;
    std::map<uint32_t, SubstanceOutputDesc> m_OutputsInFlight; // worker
    Semaphore m_WakeSemaphore;
    Semaphore m_LockSemaphore;
    std::atomic<int32_t> m_InFlight{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    dynamic_array<SubstanceCommand> m_Incoming;    // main thread
    dynamic_array<SubstanceCommand> m_WorkerBatch; // worker
    dynamic_array<SubstanceCommand> m_ResultQueue; // under the result lock
    std::atomic<int32_t> m_ResultLock{0};
    std::atomic<int32_t> m_LockWaiter{0};
    std::atomic<int32_t> m_LinkRequests{0};
    std::vector<ProceduralMaterialData*> m_LinkList;             // worker
    std::atomic<size_t> m_LinkListLength{0};                     // its length, for progress
    ProceduralMaterialData* m_CurrentRequest = nullptr;          // worker
    std::map<InstanceID, SubstanceGeneratedImage> m_GeneratedOutputs; // worker
    std::map<InstanceID, std::vector<SubstanceResult>> m_Results;     // main thread
    std::atomic<int32_t> m_PendingResults{0};
    std::atomic<int32_t> m_PendingFences{0};
    std::atomic<int32_t> m_GenerationEnabled{0};
    InstanceID m_RequestMaterial = kInstanceIDNone;
    InstanceID m_RequestTexture = kInstanceIDNone;
    ImageReference* m_RequestTarget = nullptr;
    std::atomic<int32_t> m_RequestFlag{0};
    bool m_HoldImageRequests = false; // main thread
    std::vector<InstanceID> m_AnimatedMaterials; // main thread
    std::atomic<SubstancePackage*> m_ActivePackage{nullptr};
    int32_t m_ProcessorUsage;
    int32_t m_ProcessorCountOverride = 0;
    std::atomic<bool> m_Waiting{false};
    std::mutex m_PackageUsersMutex;
    std::map<SubstanceHandle*, std::set<InstanceID>> m_PackageUsers;
    Thread m_Worker;
    std::atomic<bool> m_Quit{false};
};

// The one system, or null when the loaded data holds no procedural material.
SubstanceSystem* GetSubstanceSystem();
// Creates the system when missing, with generation enabled (a procedural
// material's after-load step calls it); main thread.
SubstanceSystem* CreateSubstanceSystem();
void DestroySubstanceSystem();
// The allocation callback of the kit's output images.
void* SubstanceOnMalloc(size_t size, size_t alignment);
void SubstanceFreeImage(void* pixels);
// Alpha-green normal map pixels (RGBA32) unpacked in place.
void UnpackAlphaGreenNormals(uint8_t* pixels, size_t pixelCount);
