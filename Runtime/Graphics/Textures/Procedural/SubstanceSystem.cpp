/*
 * Runs procedural texture generation on one worker thread and brings its results back to the main
 * thread as texture uploads. Requests gather in m_Incoming; Update swaps them into m_WorkerBatch
 * when the worker is idle and wakes it, and the worker answers through m_ResultQueue under a lock.
 * Both queues are drained by the same dispatch code, so the queue a command sits in decides its
 * thread. Pixels then wait in m_Results by material until IntegrateResults uploads them. Atomic
 * counters follow the work, and WaitForCompletion polls them. The worker can also ask for an image
 * and sleep until Update fills it.
 */
#include "Runtime/Graphics/Textures/Procedural/SubstanceObjects.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/ImageReference.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Time/TimeManager.h"

namespace
{
SubstanceSystem* s_SubstanceSystem = nullptr;

} // namespace

SubstanceSystem* GetSubstanceSystem() { return s_SubstanceSystem; }

SubstanceSystem* CreateSubstanceSystem()
{
    if (s_SubstanceSystem == nullptr)
    {
        s_SubstanceSystem = KESTU_NEW(SubstanceSystem, kMemSubstance)();
        // Posted right after construction, so enabling is the first command the worker dispatches,
        // ahead of any request.
        s_SubstanceSystem->EnableGeneration();
    }
    return s_SubstanceSystem;
}

void DestroySubstanceSystem()
{
    SubstanceSystem* system = s_SubstanceSystem;
    // Cleared before the delete, so code reached from the destructor gets null from
    // GetSubstanceSystem instead of a half-destroyed system.
    s_SubstanceSystem = nullptr;
    if (system != nullptr)
        KESTU_DELETE(system, kMemSubstance);
}

void* SubstanceOnMalloc(size_t size, size_t alignment)
{
    // Uses the same memory label as SubstanceFreeImage, which frees the pixels the kit delivers.
    // Running out of memory is logged and returned to the kit as null.
    void* memory = AllocateWithLabel(size, alignment, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString(Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", static_cast<int>(size)));
    return memory;
}

void SubstanceFreeImage(void* pixels)
{
    if (pixels != nullptr)
        FreeWithLabel(pixels, kMemSubstance);
}

void UnpackAlphaGreenNormals(uint8_t* pixels, size_t pixelCount)
{
    for (size_t i = 0; i < pixelCount; ++i)
    {
        uint8_t* p = pixels + i * 4;
        // Maps a byte from 0..255 to -1..1. With alpha and green both 128, x and y are about
        // 0.004, the root is about 0.99998 and blue becomes 254, so the pixel ends as 128, 128,
        // 254, 255.
        const float x = 2.0f * static_cast<float>(p[3]) / 255.0f - 1.0f;
        const float y = 2.0f * static_cast<float>(p[1]) / 255.0f - 1.0f;
        const float squared = 1.0f - x * x - y * y;
        // Outside the unit circle the root has no real value: blue 0.
        const float blue = squared > 0.0f ? std::sqrt(squared) * 255.0f : 0.0f;
        // Alpha still holds x here; it must be copied to red before it is overwritten with 255.
        p[0] = p[3];
        p[2] = static_cast<uint8_t>(std::min(blue, 255.0f));
        p[3] = 255;
    }
}

SubstanceSystem::SubstanceSystem(int32_t processorUsage) : m_ProcessorUsage(processorUsage)
{
    SubstanceCallbacks callbacks{&SubstanceOnMalloc, &SubstanceSystem::OnOutputDelivered};
    // A failure is only logged: construction goes on and the worker still starts.
    if (substanceContextInit(&m_KitContext, &callbacks) != 0)
        ErrorString("Failed to initialize the procedural-texture kit");
    m_Worker.SetName("SubstanceWorker");
    // Started last, when the other members are set up. The worker sleeps on m_WakeSemaphore until
    // Update or the destructor signals it.
    m_Worker.Run(&SubstanceSystem::WorkerMain, this);
}

SubstanceSystem::~SubstanceSystem()
{
    // The flag is stored before the signal, because the worker reads it only after waking.
    m_Quit.store(true);
    m_WakeSemaphore.Signal();
    // A worker waiting for an image the main thread will no longer serve goes on.
    int32_t requested = 1;
    if (m_RequestFlag.compare_exchange_strong(requested, 0))
        m_LockSemaphore.Signal();
    // The queues and maps below are shared with the worker without locks, so nothing may be freed
    // until it has exited.
    m_Worker.WaitForExit(true);
    // Whatever never reached the worker or came back unread.
    for (dynamic_array<SubstanceCommand>* queue : {&m_Incoming, &m_WorkerBatch, &m_ResultQueue})
    {
        for (size_t i = 0; i < queue->size(); ++i)
            FreeCommandPayload((*queue)[i]);
    }
    for (ProceduralMaterialData* record : m_LinkList)
        KESTU_DELETE(record, kMemSubstance);
    m_LinkList.clear();
    for (auto& entry : m_GeneratedOutputs)
        SubstanceFreeImage(entry.second.pixels);
    for (auto& entry : m_Results)
    {
        for (SubstanceResult& result : entry.second)
            SubstanceFreeImage(result.image.pixels);
    }
    m_Results.clear();
    // Released after the queues, whose pending release commands still free kit handles.
    if (m_KitContext != nullptr)
        substanceContextRelease(m_KitContext);
}

void SubstanceSystem::FreeCommandPayload(const SubstanceCommand& command)
{
    switch (command.type)
    {
    // These types own a material record. The types that fall to the default hold IDs, fences,
    // flags or borrowed pointers, so there is nothing to free; a new command type that owns memory
    // needs a case here.
    case kSubstanceCommandDiscardRequest:
    case kSubstanceCommandGenerate:
    case kSubstanceCommandQueueLink:
    case kSubstanceCommandApplyAndGenerate:
    case kSubstanceCommandApply:
        KESTU_DELETE(static_cast<ProceduralMaterialData*>(command.payload.pointer), kMemSubstance);
        break;
    case kSubstanceCommandResult:
        SubstanceFreeImage(command.value.image.pixels);
        break;
    case kSubstanceCommandReleaseHandle:
        substanceHandleRelease(static_cast<SubstanceHandle*>(command.payload.pointer));
        break;
    default:
        break;
    }
}

void* SubstanceSystem::WorkerMain(void* userData)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    for (;;)
    {
        system.m_WakeSemaphore.WaitForSignal();
        // Checked before the batch is touched, so at shutdown an unprocessed batch is left for the
        // destructor to free.
        if (system.m_Quit.load())
            break;
        system.ProcessCommands(system.m_WorkerBatch);
        // Must come last: at 0 the main thread may swap m_WorkerBatch again, so the batch has to
        // be emptied by then.
        system.m_WorkerBusy.store(0);
    }
    return nullptr;
}

// ---- the result lock -------------------------------------------------------

bool SubstanceSystem::TryResultLock()
{
    // Makes a single attempt and returns at once, which lets Update skip a lock that is held
    // instead of stalling the main thread.
    int32_t expected = 0;
    return m_ResultLock.compare_exchange_strong(expected, 1);
}

void SubstanceSystem::AcquireResultLock()
{
    // Waiting has three steps: raise m_LockWaiter, try once more, then sleep. Without the second
    // try, a release falling between the first try and the flag would send no signal and the
    // sleeper would not wake. After waking, the loop competes for the lock again, since a signal
    // does not hand it over.
    while (!TryResultLock())
    {
        int32_t expected = 0;
        while (!m_LockWaiter.compare_exchange_weak(expected, 1))
            expected = 0;
        // The holder may have released between the try and the flag.
        if (TryResultLock())
        {
            expected = 1;
            // The lock is already held here. If the flag is still up it is simply withdrawn; if it
            // is down, a signal was sent and must be used up, or a later wait on this semaphore
            // would return too early.
            if (!m_LockWaiter.compare_exchange_strong(expected, 0))
                m_LockSemaphore.WaitForSignal(); // the releaser signalled: take it
            return;
        }
        m_LockSemaphore.WaitForSignal();
    }
}

void SubstanceSystem::ReleaseResultLock()
{
    // The lock is opened before the flag is read. In the other order, a waiter could raise its
    // flag after the check, fail its second try and sleep with no signal coming.
    m_ResultLock.store(0);
    int32_t expected = 1;
    if (m_LockWaiter.compare_exchange_strong(expected, 0))
        m_LockSemaphore.Signal();
}

void SubstanceSystem::PostResult(const SubstanceCommand& command)
{
    AcquireResultLock();
    m_InFlight.fetch_add(1);
    m_ResultQueue.push_back(command);
    ReleaseResultLock();
}

void SubstanceSystem::PostIncoming(const SubstanceCommand& command)
{
    // Counted when posted and uncounted in ProcessCommands after dispatch. m_Incoming has no lock,
    // so only the main thread may post here.
    m_InFlight.fetch_add(1);
    m_Incoming.push_back(command);
}

void SubstanceSystem::PostError(InstanceID material, const char* text, int32_t code)
{
    SubstanceCommand command;
    command.type = kSubstanceCommandError;
    command.payload.material = material;
    command.number = code;
    command.value.text = text;
    PostResult(command);
}

// ---- the main thread's step ------------------------------------------------

void SubstanceSystem::Update(bool blocking)
{
    // Any number of new links becomes a single command: after three QueueLink calls the exchange
    // yields 3 and one link command follows the three records in the queue.
    const int32_t links = m_LinkRequests.exchange(0);
    if (links >= 1)
    {
        SubstanceCommand command;
        command.type = kSubstanceCommandLinkPending;
        PostIncoming(command);
    }
    // If the worker is posting at this moment, its results wait for the next Update.
    if (TryResultLock())
    {
        ProcessCommands(m_ResultQueue);
        ReleaseResultLock();
    }
    int32_t idle = 0;
    // The exchange from 0 to 1 claims the batch; WorkerMain sets it back to 0. While the worker is
    // busy, requests pile up in m_Incoming, where later ones can still be merged.
    if (m_Incoming.size() != 0 && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        // The worker left its batch empty, so the swap also leaves m_Incoming empty and ready for
        // new requests.
        m_Incoming.swap(m_WorkerBatch);
        m_WakeSemaphore.Signal();
    }
    // While requests are held, a worker waiting for an input image stays asleep.
    if (!m_HoldImageRequests)
        ServiceImageInputRequest();
    // Animated materials are not stepped while WaitForCompletion runs.
    if (!m_Waiting.load() && !blocking && IsWorldPlaying())
    {
        const float time = GetTimeManagerPtr() != nullptr ? static_cast<float>(GetTimeManager().GetCurTime()) : 0.0f;
        // Materials that no longer exist are dropped here. Erasing moves the next ID into slot i,
        // so the index advances only for a material that was kept.
        for (size_t i = 0; i < m_AnimatedMaterials.size();)
        {
            if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(m_AnimatedMaterials[i]))
            {
                material->UpdateTime(time);
                ++i;
            }
            else
                m_AnimatedMaterials.erase(m_AnimatedMaterials.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    IntegrateResults();
}

void SubstanceSystem::IntegrateResults()
{
    // The cap spreads uploads over several updates. It counts materials, not textures: all results
    // of one material are integrated together.
    const int32_t n = std::min(static_cast<int32_t>(m_Results.size()), kSubstanceMaxIntegrationsPerUpdate);
    for (int32_t i = 0; i < n; ++i)
    {
        auto entry = m_Results.begin();
        std::vector<SubstanceResult>& results = entry->second;
        ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(entry->first);
        if (material != nullptr)
        {
            std::vector<void*> kept;
            for (SubstanceResult& result : results)
            {
                if (ProceduralTexture* texture = FindSubstanceObject<ProceduralTexture>(result.texture))
                {
                    texture->UploadGenerated(result.image);
                    kept.push_back(result.image.pixels);
                }
                else
                    SubstanceFreeImage(result.image.pixels);
                m_PendingResults.fetch_sub(1);
            }
            // Several textures may have been given the same pixel buffer, so buffers are freed
            // after all uploads and once each: A, B, A sorts to A, A, B and is reduced to A, B.
            std::sort(kept.begin(), kept.end());
            kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
            for (void* pixels : kept)
                SubstanceFreeImage(pixels);
            ProceduralMaterialData& data = material->GetData();
            // Only the first integration after linking lowers the package's count of pending first
            // generations; clearing the flag keeps later ones from doing so again.
            if (data.Has(kProceduralNewlyLinked))
            {
                data.Clear(kProceduralNewlyLinked);
                if (data.package != nullptr)
                    data.package->firstGenerationsPending.fetch_sub(1);
            }
            // One count per material entry, however many textures it held, matching the single
            // count a rebuild adds.
            material->m_PendingGenerations--;
        }
        else
        {
            for (SubstanceResult& result : results)
                SubstanceFreeImage(result.image.pixels);
            m_PendingResults.fetch_sub(static_cast<int32_t>(results.size()));
        }
        m_Results.erase(entry);
    }
    // Once the last waiting result has been handled, a fence is inserted behind the uploads and
    // the worker is sent to wait on it. m_PendingFences keeps IsProcessing true until that wait
    // ends.
    if (n >= 1 && m_PendingResults.load() == 0)
    {
        m_PendingFences.fetch_add(1);
        SubstanceCommand command;
        command.type = kSubstanceCommandWaitFence;
        command.payload.fence = GetGfxDevice().InsertCPUFence();
        PostIncoming(command);
    }
}

// The counters cover successive stages: commands posted but not fully dispatched, results not yet
// integrated, and fences not yet passed.
bool SubstanceSystem::IsProcessing() const { return m_InFlight.load() > 0 || m_PendingResults.load() > 0 || m_PendingFences.load() > 0; }

void SubstanceSystem::WaitForCompletion(SubstanceProgress* progress)
{
    m_Waiting.store(true);
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    // The link list is the worker's; the main thread only reads its length
    // as a progress figure (kept as an atomic copy).
    size_t count = m_LinkListLength.load();
    if (progress != nullptr)
        progress->total += static_cast<float>(count);
    // Only the main thread drives the work by calling Update. Any other thread just polls, so it
    // depends on the main thread continuing to update.
    while (IsProcessing())
    {
        if (mainThread)
            Update(false);
        if (progress != nullptr)
        {
            const size_t now = m_LinkListLength.load();
            // Progress is how far the link list has shrunk since the last poll. Starting with done
            // 0 and a list of 5, a drop to 3 gives done 2 and, at scale 1, an output of 0.4.
            progress->done = std::min(progress->done + static_cast<float>(count) - static_cast<float>(now), progress->total);
            if (progress->output != nullptr)
                *progress->output = progress->total == 0.0f ? 1.0f : progress->done * progress->scale / progress->total;
            count = now;
        }
        Thread::Sleep(0.001);
    }
    m_Waiting.store(false);
}

void SubstanceSystem::ServiceImageInputRequest()
{
    int32_t expected = 1;
    // Taking the flag from 1 to 0 claims the request. The destructor does the same exchange, so
    // only one of the two sends the signal for it.
    if (!m_RequestFlag.compare_exchange_strong(expected, 0))
        return;
    ImageReference& target = *m_RequestTarget;
    Texture* texture = FindSubstanceObject<Texture>(m_RequestTexture);
    if (texture != nullptr)
    {
        if (texture->ExtractImage(target, BlitMode::Bilinear, true, 0))
        {
            if (texture->GetLightmapFormat() == kLightmapFormatNormalAlphaGreen && target.GetFormat() == kTexFormatRGBA32)
            {
                // Unpacked row by row through GetRowPtr, so padding between rows, if there is any,
                // is left alone.
                for (int32_t y = 0; y < target.GetHeight(); ++y)
                    UnpackAlphaGreenNormals(target.GetRowPtr(y), static_cast<size_t>(target.GetWidth()));
            }
            target.FlipImageY();
            m_LockSemaphore.Signal();
            return;
        }
        ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(m_RequestMaterial);
        const char* name = material != nullptr ? material->GetName() : "";
        // A texture without data in memory and one whose format cannot be extracted need different
        // remedies, so they get different messages.
        if (texture->GetTextureData() == nullptr)
            ErrorStringObject(Format("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport", name),
                              texture->GetInstanceID());
        else
            ErrorStringObject(
                Format("ProceduralMaterial(%s): Texture input is compressed in undecompressable format, you should switch it to RAW, then reimport the material",
                       name),
                texture->GetInstanceID());
    }
    // A missing or unreadable texture gives an opaque red image. The signal must follow on this
    // path too, or the worker would sleep on.
    target.ClearImage(ColorRGBA32(255, 0, 0, 255), kClearImageAll);
    m_LockSemaphore.Signal();
}

void SubstanceSystem::RequestImageInput(InstanceID material, InstanceID texture, ImageReference* target)
{
    m_RequestMaterial = material;
    m_RequestTexture = texture;
    m_RequestTarget = target;
    // Set last, as it publishes the three fields above to the main thread. The target must stay
    // valid until the wait returns.
    m_RequestFlag.store(1);
    // Shares the semaphore with the result lock, so both waits must belong to the same thread; a
    // second waiter could take a signal meant for the first. Calling this on the main thread would
    // block the thread that has to answer.
    m_LockSemaphore.WaitForSignal();
}

void SubstanceSystem::RegisterAnimatedMaterial(InstanceID material)
{
    // Materials can register on each load, so a duplicate is ignored; otherwise one would be
    // stepped twice per update.
    if (std::find(m_AnimatedMaterials.begin(), m_AnimatedMaterials.end(), material) == m_AnimatedMaterials.end())
        m_AnimatedMaterials.push_back(material);
}

void SubstanceSystem::EnableGeneration()
{
    SubstanceCommand command;
    command.type = kSubstanceCommandEnableGeneration;
    PostIncoming(command);
}

void SubstanceSystem::AddResultForTests(InstanceID material, const SubstanceResult& result)
{
    // Skips the queue but keeps the same bookkeeping as the result command: one pending count per
    // stored result.
    m_Results[material].push_back(result);
    m_PendingResults.fetch_add(1);
}

// ---- dispatching -------------------------------------------------------------

void SubstanceSystem::EmptyQueue(dynamic_array<SubstanceCommand>& queue)
{
    // Small buffers are kept for the next batch, while one that grew past the limit is given back
    // so a burst does not hold its memory.
    if (queue.capacity() > kSubstanceCommandArrayKeptCapacity)
        queue.clear_dealloc();
    else
        queue.clear();
}

void SubstanceSystem::ProcessCommands(dynamic_array<SubstanceCommand>& queue)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        DispatchCommand(queue[i]);
        // Uncounted only after dispatch, so follow-up commands posted meanwhile are already
        // counted and m_InFlight does not touch 0 between the two.
        m_InFlight.fetch_sub(1);
    }
    EmptyQueue(queue);
}

void SubstanceSystem::DispatchCommand(const SubstanceCommand& command)
{
    // Read before the type is known, so it is meaningful only in cases whose payload is a material
    // record.
    ProceduralMaterialData* record = static_cast<ProceduralMaterialData*>(command.payload.pointer);
    switch (command.type)
    {
    case kSubstanceCommandRegisterPackageUser:
        AddPackageUser(static_cast<SubstanceHandle*>(command.payload.pointer), command.value.user);
        break;
    case kSubstanceCommandDiscardRequest:
        DiscardRequest(record);
        break;
    case kSubstanceCommandError:
    {
        ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(command.payload.material);
        ErrorStringObject(Format("%s Material(%s) Error Code (%u)", command.value.text, material != nullptr ? material->GetName() : "INVALID",
                                 static_cast<uint32_t>(command.number)),
                          command.payload.material);
        break;
    }
    case kSubstanceCommandLinkPending:
        LinkPending();
        break;
    case kSubstanceCommandEnableGeneration:
    {
        int32_t expected = 0;
        // The weak exchange may fail without cause, so it is retried until the value is seen to be
        // 1. Enabling twice has no further effect.
        while (!m_GenerationEnabled.compare_exchange_weak(expected, 1) && expected != 1)
            expected = 0;
        break;
    }
    case kSubstanceCommandGenerate:
        GenerateCommand(record);
        break;
    case kSubstanceCommandQueueAfterBatch:
        if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(command.payload.material))
            QueueSubstance(*material, true);
        break;
    case kSubstanceCommandQueueLink:
        // The list takes over the record; the destructor deletes those still in it. The length is
        // copied to an atomic because WaitForCompletion reads it from another thread.
        m_LinkList.push_back(record);
        m_LinkListLength.store(m_LinkList.size());
        break;
    case kSubstanceCommandApplyAndGenerate:
    {
        // The ID is copied out first because ApplyRequestToMaterial deletes the record.
        const InstanceID id = record->material;
        ApplyRequestToMaterial(record);
        if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(id))
            QueueSubstance(*material, false);
        break;
    }
    case kSubstanceCommandReleaseHandle:
        substanceHandleRelease(static_cast<SubstanceHandle*>(command.payload.pointer));
        break;
    case kSubstanceCommandApply:
        ApplyRequestToMaterial(record);
        break;
    case kSubstanceCommandResult:
        // The command's number carries the instance ID of the target texture. Results gather under
        // their material until IntegrateResults reaches it.
        m_Results[command.payload.material].push_back(SubstanceResult{command.number, command.value.image});
        m_PendingResults.fetch_add(1);
        break;
    case kSubstanceCommandWaitFence:
        GetGfxDevice().WaitOnCPUFence(command.payload.fence);
        // Uncounted only after the wait, so WaitForCompletion does not return before the fence has
        // passed.
        m_PendingFences.fetch_sub(1);
        break;
    case kSubstanceCommandGenerationDone:
        // Ends a counted generation that has no results for IntegrateResults to count down.
        if (ProceduralMaterial* material = FindSubstanceObject<ProceduralMaterial>(command.payload.material))
            material->m_PendingGenerations--;
        break;
    default:
        break;
    }
}

// ---- kit output delivery (worker, inside substanceHandleStart) --------------

void SubstanceSystem::OnOutputDelivered(SubstanceHandle*, uint32_t outputUID, const SubstanceTexture& texture, void* userData)
{
    SubstanceSystem* system = static_cast<SubstanceSystem*>(userData);
    if (system == nullptr)
        system = s_SubstanceSystem;
    // Without a system there is no map to search, so a default iterator stands in; the test below
    // checks the system first and does not compare it.
    auto found = system != nullptr ? system->m_OutputsInFlight.find(outputUID) : decltype(system->m_OutputsInFlight.end()){};
    if (system == nullptr || found == system->m_OutputsInFlight.end())
    {
        // The callback owns the delivered pixels, so an output nobody asked for is freed at once.
        SubstanceFreeImage(texture.pixels);
        return;
    }
    SubstanceGeneratedImage& image = system->m_GeneratedOutputs[found->second.texture];
    SubstanceFreeImage(image.pixels); // a later delivery of the same texture wins
    image.pixels = texture.pixels;
    image.packed = SubstanceGeneratedImage::Pack(texture.width, texture.height, texture.format, texture.channelsOrder, texture.mipCount);
}

// ---- package users -------------------------------------------------------------

void SubstanceSystem::AddPackageUser(SubstanceHandle* handle, InstanceID material)
{
    std::lock_guard<std::mutex> lock(m_PackageUsersMutex);
    m_PackageUsers[handle].insert(material);
}

void SubstanceSystem::RemovePackageUser(SubstanceHandle* handle, InstanceID material)
{
    std::lock_guard<std::mutex> lock(m_PackageUsersMutex);
    // Uses find so that an unknown handle does not gain an empty entry.
    auto found = m_PackageUsers.find(handle);
    if (found != m_PackageUsers.end())
        found->second.erase(material);
}

std::set<InstanceID> SubstanceSystem::GetPackageUsers(SubstanceHandle* handle)
{
    std::lock_guard<std::mutex> lock(m_PackageUsersMutex);
    // Returns a copy, so callers can walk the users without holding the mutex. An unknown handle
    // gives an empty set and leaves an empty entry behind until ForgetPackage erases it.
    return m_PackageUsers[handle];
}

void SubstanceSystem::ForgetPackage(SubstancePackage* package)
{
    {
        std::lock_guard<std::mutex> lock(m_PackageUsersMutex);
        m_PackageUsers.erase(package->handle);
    }
    SubstancePackage* expected = package;
    // Clears the active package only if it is still this one. The exchange overwrites its expected
    // value on failure, hence the local copy.
    m_ActivePackage.compare_exchange_strong(expected, nullptr);
}

void SubstanceSystem::ReleaseHandle(SubstanceHandle* handle)
{
    // A busy worker may be using kit handles, so the main thread queues the release for a later
    // batch. On the worker itself, or while it is idle, the handle is released directly.
    if (Thread::CurrentThreadIsMainThread() && m_WorkerBusy.load() > 0)
    {
        SubstanceCommand command;
        command.type = kSubstanceCommandReleaseHandle;
        command.payload.pointer = handle;
        PostIncoming(command);
        return;
    }
    substanceHandleRelease(handle);
}
