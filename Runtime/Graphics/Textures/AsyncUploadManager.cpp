/*
 * Streams texture data from files to the graphics device in time slices. QueueUpload puts a
 * command on the incoming queue, IssueReads reserves room in a shared ring and starts a read in a
 * slot, CollectFinishedReads passes completed reads to the ready queue, and AsyncResourceUpload
 * uploads from there. FinishCommand then releases the ring space, moves the command's fence on and
 * pools the command. Callers keep the fence value from QueueUpload; the work is over once the
 * command's fence differs from it.
 */
#include "Runtime/Graphics/Textures/AsyncUploadManager.h"

#include <algorithm>
#include <chrono>
#include <new>

#include <sys/mman.h>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Settings/QualitySettings.h"

// Reservations are given back strictly in the order they were made: a
// failed read collected early must not free bytes that an earlier command in
// the ready queue still uploads from. Only the thread running the time slice
// reserves and releases.
struct AsyncUploadRing
{
    // One block of the ring. A block released out of turn waits here, marked, until the blocks
    // before it are released too.
    struct Reservation
    {
        uint32_t bytes;
        bool released;
    };

    uint8_t* data = nullptr;
    uint32_t size = 0;
    // Unwrapped, the used bytes run from readPosition to writePosition. Wrapped, they run from
    // readPosition to endMarker and then from 0 to writePosition. Equal positions mean an empty
    // ring without a wrap and a full one with it.
    std::atomic<uint32_t> readPosition{0};
    std::atomic<uint32_t> writePosition{0};
    std::atomic<uint32_t> wrapCount{0};
    std::atomic<uint32_t> endMarker{0};
    // Reservations not yet given back, oldest at firstSequence.
    dynamic_array<Reservation> outstanding{kMemGfxDevice};
    // The entry outstanding[i] has the sequence number firstSequence + i.
    uint32_t firstSequence = 0;

    // Finds one contiguous block, behind the write position if it fits there, else at 0. With size
    // 1024, read at 512 and write at 896, a request for 256 does not fit the 128 bytes left, so it
    // starts at 0, endMarker becomes 896 and the write position 256. A false result changes
    // nothing, so the caller can try again after a release.
    bool Reserve(uint32_t bytes, uint32_t& offset, uint32_t& sequence)
    {
        const uint32_t w = writePosition.load(), r = readPosition.load();
        uint32_t room = 0, start = w;
        if (wrapCount.load() != 0)
        {
            // One byte stays free, so that a further block cannot bring the write position onto
            // the read position. After the example above, 512 - 256 - 1 = 255 bytes are left.
            room = r > w ? r - w - 1 : 0;
        }
        else if (r <= w)
        {
            const uint32_t tail = size - w;
            // With nothing in use the whole ring is free from 0; otherwise only the bytes before
            // the read position are.
            const uint32_t head = r == w ? size : r;
            room = tail;
            if (tail < bytes && head >= bytes)
            {
                room = head;
                start = 0;
            }
        }
        if (room < bytes)
            return false;
        // A block at 0 while the write position is also 0 is an ordinary first block, not a wrap.
        if (start == 0 && w != 0)
        {
            endMarker.store(w);
            wrapCount.store(1);
            if (r == w)
            {
                // Everything before the wrap is back already.
                readPosition.store(0);
                wrapCount.store(0);
            }
        }
        writePosition.store(start + bytes);
        offset = start;
        sequence = firstSequence + static_cast<uint32_t>(outstanding.size());
        outstanding.push_back(Reservation{bytes, false});
        return true;
    }

    // Marks the block, then gives back the run of released blocks at the front. With 7, 8 and 9
    // outstanding, releasing 8 moves nothing; releasing 7 then gives back both, and firstSequence
    // becomes 9.
    void Release(uint32_t sequence)
    {
        // The subtraction is unsigned, so a number already given back becomes a huge index and is
        // ignored: 6 - 7 gives 0xFFFFFFFF.
        const uint32_t index = sequence - firstSequence;
        if (index >= outstanding.size())
            return;
        outstanding[index].released = true;
        size_t done = 0;
        while (done < outstanding.size() && outstanding[done].released)
            Advance(outstanding[done++].bytes);
        if (done != 0)
        {
            outstanding.erase(outstanding.begin(), outstanding.begin() + done);
            firstSequence += static_cast<uint32_t>(done);
        }
    }

private:
    // Moves the read position past the oldest block. In the wrapped example of Reserve, 384 bytes
    // take it from 512 to the marker at 896; the next block's 256 bytes find it there, so the wrap
    // ends and the position becomes 256.
    void Advance(uint32_t bytes)
    {
        const uint32_t w = writePosition.load();
        uint32_t r = readPosition.load();
        if (wrapCount.load() != 0)
        {
            const uint32_t end = endMarker.load();
            if (r >= end && w != 0)
            {
                wrapCount.store(0);
                r = std::min(bytes, w);
            }
            else
            {
                r += std::min(bytes, end - r);
            }
        }
        else
        {
            r += std::min(bytes, w - r);
        }
        readPosition.store(r);
    }
};

namespace
{
// Null before CreateAsyncUploadManager and after DestroyAsyncUploadManager; the functions given to
// the device services test it.
AsyncUploadManager* s_Manager = nullptr;

// The large-page size of x86-64 Linux.
constexpr uint32_t kRingAlignment = 2u * 1024u * 1024u;
// Where each block of read data starts in the ring.
constexpr uint32_t kRingBlockAlignment = 64;

// A texture whose data cannot be read from its file was damaged on disk: the
// texture stays without its pixels and the run counts the damage.
void ReportFailedLoad(const AsyncUploadCommand& command)
{
    PrintConsoleMessage("async texture load: failed to load %s from %s\n", command.name.c_str(), command.path.c_str());
    CountLoadedDataError();
}

// The smallest power of two not below the value: 5 MiB gives 8 MiB, and 0 gives 1. The loop also
// ends at the top bit, because one more shift would give 0 and never reach a larger value.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value && result != 0x80000000u)
        result <<= 1;
    return result;
}

// All images plus the bytes of one spare pixel. IssueRead both sizes the reservation and places
// the copies inside it with this result, so the two uses must stay in agreement.
uint64_t ImageSetBytes(const AsyncUploadImage& image)
{
    return image.bytesPerImage * static_cast<uint64_t>(std::max(image.imageCount, 0)) +
           static_cast<uint64_t>(GetUncompressedBytesPerPixel(image.format));
}

void RunAsyncUploads(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, TextureID stopAfter)
{
    if (s_Manager != nullptr)
        s_Manager->AsyncResourceUpload(device, timeSliceMs, bufferSizeMB, stopAfter);
}

bool IsAsyncUploadDone(const AsyncUploadCommand* command, uint64_t fence)
{
    // No command means nothing to wait for. The command's counter is compared as 32 bits, hence
    // the narrowing.
    return command == nullptr || AsyncUploadManager::IsDone(command, static_cast<uint32_t>(fence));
}

void WaitForAsyncUploadRead()
{
    if (s_Manager != nullptr)
        s_Manager->WaitForCurrentRead();
}

// Constructing this static object ties the manager's creation and destruction to the runtime's
// start-up and clean-up.
const RegisterRuntimeInitializeAndCleanup s_Registration([](void*) { CreateAsyncUploadManager(); }, [](void*) { DestroyAsyncUploadManager(); });
} // namespace

AsyncUploadManager::AsyncUploadManager() : m_AllCommands(kMemGfxDevice), m_AllNodes(kMemGfxDevice)
{
    m_NodePool = CreateAtomicStack();
    m_CommandPool = CreateAtomicStack();
    // Nodes circulate between the pool and both queues, so the queues take
    // pool nodes as dummies and every node is freed once, at the end.
    m_IncomingQueue = CreateAtomicQueue(GetNode(), kMemThread);
    m_ReadyQueue = CreateAtomicQueue(GetNode(), kMemThread);
    for (int32_t i = 0; i < kAsyncUploadPoolPrealloc; ++i)
    {
        ReturnNode(GetNode());
        AsyncUploadCommand* command = GetCommand();
        ReturnCommand(*command);
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Reads still in flight write into the ring and signal the slots.
    if (AsyncReadManagerExists())
    {
        for (ReadSlot& slot : m_Slots)
        {
            if (slot.read.status.load() == AsyncReadCommand::kInProgress)
                GetAsyncReadManager().WaitForRequest(slot.read);
        }
    }
    FreeRing();
    // Queued commands are dropped; their nodes are freed with the others.
    while (m_IncomingQueue->Dequeue() != nullptr) {}
    while (m_ReadyQueue->Dequeue() != nullptr) {}
    DestroyAtomicQueueKeepingDummy(m_IncomingQueue, kMemThread);
    DestroyAtomicQueueKeepingDummy(m_ReadyQueue, kMemThread);
    for (AtomicNode* node : m_AllNodes)
        DeleteWithLabel(node, kMemGfxDevice);
    // The list holds the commands from GetCommand whether they are pooled, queued or deferred, so
    // they are freed here once. They were built by placement new, hence the explicit destructor
    // call.
    for (AsyncUploadCommand* command : m_AllCommands)
    {
        command->~AsyncUploadCommand();
        FreeWithLabel(command, kMemGfxDevice);
    }
    DestroyAtomicStack(m_NodePool);
    DestroyAtomicStack(m_CommandPool);
}

// Only a newly made node is added to m_AllNodes; a recycled one is listed already, and a second
// entry would free it twice.
AtomicNode* AsyncUploadManager::GetNode()
{
    if (AtomicNode* node = m_NodePool->Pop())
        return node;
    AtomicNode* node = NewAtomicNode(kMemGfxDevice);
    Mutex::AutoLock lock(m_AllocationMutex);
    m_AllNodes.push_back(node);
    return node;
}

void AsyncUploadManager::ReturnNode(AtomicNode* node) { m_NodePool->Push(node); }

AsyncUploadCommand* AsyncUploadManager::GetCommand()
{
    // The pool holds the address of poolLink, so this cast is right only while poolLink sits at
    // the very start of AsyncUploadCommand.
    AsyncUploadCommand* command = reinterpret_cast<AsyncUploadCommand*>(m_CommandPool->Pop());
    if (command == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(AsyncUploadCommand), alignof(AsyncUploadCommand), kMemGfxDevice, kAllocateOptionNone, __FILE__,
                                         __LINE__);
        command = new (memory) AsyncUploadCommand();
        Mutex::AutoLock lock(m_AllocationMutex);
        m_AllCommands.push_back(command);
        return command;
    }
    // A recycled command keeps its fence, so that old waiters see it moved on.
    const uint32_t fence = std::max<uint32_t>(command->fence.load(), 1);
    // Rebuilding in place resets what the last upload left. A stale prepareScheduled, for one,
    // would make CollectFinishedReads skip the copies.
    command->~AsyncUploadCommand();
    new (command) AsyncUploadCommand();
    command->fence.store(fence);
    return command;
}

// The caller must be finished with the command: after the push another thread may take it and
// rebuild it.
void AsyncUploadManager::ReturnCommand(AsyncUploadCommand& command)
{
    command.path.clear();
    command.name.clear();
    command.texture = nullptr;
    m_CommandPool->Push(&command.poolLink);
}

uint32_t AsyncUploadManager::QueueUpload(AsyncUploadCommand* command)
{
    // Read before the enqueue, since the uploading side may finish the command and move the fence
    // at any time after. The pending count also goes up first, so it does not fall behind the
    // issued count that AdjustRing compares with it.
    const uint32_t fence = command->fence.load();
    AtomicNode* node = GetNode();
    node->SetData(0, command);
    m_PendingCount.fetch_add(1);
    m_IncomingQueue->Enqueue(node);
    return fence;
}

// Any other value counts as done. If QueueUpload returned 5, the command is done at 6 and stays
// done for that caller when it is reused. A failed load moves the fence too, so done does not mean
// that the pixels arrived. The command must not be null.
bool AsyncUploadManager::IsDone(const AsyncUploadCommand* command, uint32_t fence) { return command->fence.load() != fence; }

void AsyncUploadManager::WaitForCurrentRead()
{
    if (m_PendingCount.load() == 0)
        return;
    // This slot is the next one CollectFinishedReads will look at, so waiting for it is what lets
    // that function move on.
    AsyncReadCommand& read = m_Slots[m_CompletionCursor].read;
    if (read.status.load() == AsyncReadCommand::kIdle)
        return;
    GetAsyncReadManager().WaitForRequest(read);
}

AsyncUploadTicket GetTextureUploadTicket(const AsyncUploadManager*, const Object* object)
{
    // Null and objects that are not textures give a ticket without a command. IsDone would
    // dereference it, so test the command first.
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::Texture))
        return AsyncUploadTicket{nullptr, 0};
    const Texture& texture = static_cast<const Texture&>(*object);
    return AsyncUploadTicket{texture.GetPendingUploadCommand(), texture.GetPendingUploadFence()};
}

// Fills the scaled and padded copies from the pixels just read, all within the command's own ring
// block. It uses no state of the manager, so it can run on a worker; prepareFence keeps the upload
// behind it.
void AsyncUploadManager::PrepareJob(void* userData)
{
    AsyncUploadCommand& command = *static_cast<AsyncUploadCommand*>(userData);
    const AsyncUploadImage read = {command.data, command.bytesPerImage, command.width, command.height, command.imageCount, command.format,
                                   command.GetMipCount()};
    const MipImageSource source = MakeMipImageSource(read);
    const MipImageSource scaled = MakeMipImageSource(command.scaledImage);
    const MipImageSource padded = MakeMipImageSource(command.paddedImage);
    const bool padOnly = command.GetLightmapFormat() == kLightmapFormatPadOnly;
    for (int32_t image = 0; image < command.imageCount; ++image)
    {
        // Every level of the copies is filled (from the nearest level read),
        // so no uninitialised ring bytes reach the device.
        const int32_t levels = std::max(padOnly ? 0 : scaled.mipCount, padded.mipCount);
        for (int32_t mip = 0; mip < levels; ++mip)
        {
            if (!padOnly && mip < scaled.mipCount)
                CopyImageMip(source, scaled, image, mip, false, true);
            if (mip < padded.mipCount)
                CopyImageMip(source, padded, image, mip, true, false);
        }
    }
}

// Looks at the slots from the completion cursor on and stops at the first without a result, so
// commands become ready in slot order even when a later read ends sooner.
void AsyncUploadManager::CollectFinishedReads()
{
    for (int32_t i = 0; i < kAsyncUploadSlotCount; ++i)
    {
        AsyncReadCommand& read = m_Slots[m_CompletionCursor].read;
        const int32_t status = read.status.load();
        AsyncUploadCommand* command = static_cast<AsyncUploadCommand*>(read.userData);
        if (status == AsyncReadCommand::kCompleted)
        {
            if ((command->flags & kAsyncUploadNeedsPreparedCopies) != 0)
            {
                if (command->prepareScheduled == 0)
                {
                    // Later calls come back to this slot while the job runs, and the mark keeps
                    // them from scheduling it again. Without workers the copies are made here at
                    // once.
                    command->prepareScheduled = 1;
                    if (GetJobQueue() == nullptr || GetJobWorkerCount() == 0)
                        PrepareJob(command);
                    else
                        ScheduleJob(command->prepareFence, &AsyncUploadManager::PrepareJob, command);
                }
                // The slot stays occupied until its copies are done, which also holds back the
                // slots after it.
                if (!command->prepareFence.IsEmpty() && !IsFenceDone(command->prepareFence))
                    break;
            }
            AtomicNode* node = GetNode();
            node->SetData(0, command);
            m_ReadyQueue->Enqueue(node);
        }
        else if (status == AsyncReadCommand::kFailed)
        {
            // A failed command does not pass through FinishCommand, so its ring space, finished
            // count and fence are settled here. The report must come before ReturnCommand, which
            // clears the name and path it prints.
            m_Ring->Release(command->reservationSequence);
            if (!command->prepareFence.IsEmpty())
                SyncFence(command->prepareFence);
            ReportFailedLoad(*command);
            ++m_FinishedCount;
            command->fence.fetch_add(1);
            ReturnCommand(*command);
        }
        else
        {
            break;
        }
        {
            // Going idle lets IssueReads use the slot again. IssueRead fills these fields under
            // the same mutex.
            Mutex::AutoLock lock(m_SlotMutex);
            read.status.store(AsyncReadCommand::kIdle);
            read.path.clear();
            read.buffer = nullptr;
            read.size = 0;
            read.waiting = false;
        }
        m_CompletionCursor = (m_CompletionCursor + 1) % kAsyncUploadSlotCount;
    }
}

// Sends the pixels to the device as the command's dimension requires. False means an unhandled
// dimension; a kind of texture the device lacks is skipped and still answers true, so it raises no
// error.
bool AsyncUploadManager::UploadCommand(GfxDevice& device, AsyncUploadCommand& command)
{
    GLTextureSettings settings;
    settings.m_FilterMode = command.GetFilterMode();
    settings.m_Aniso = command.GetAniso();
    settings.m_MipBias = command.mipBias;
    settings.m_WrapU = command.GetWrapU();
    settings.m_WrapV = command.GetWrapV();
    settings.m_WrapW = command.GetWrapW();
    Texture2D::FixFilterForFormat(settings, command.format);
    const int32_t colorSpace = command.flags & kAsyncUploadColorSpaceMask;
    const int32_t dimension = command.GetDimension();
    const int32_t mipCount = std::max(command.GetMipCount(), 1);
    const bool hasMips = (command.flags & kAsyncUploadHasMips) != 0;
    const int32_t lightmapFormat = command.GetLightmapFormat();
    const int32_t masterLimit = Texture::GetMasterTextureLimit();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const uint8_t* pixels = command.ownedData != nullptr ? command.ownedData : command.data;
    const uint64_t totalBytes = command.bytesPerImage * static_cast<uint64_t>(std::max(command.imageCount, 0));

    CheckDeviceTakesTextureFormat(command.name.c_str(), 0, command.format);
    // Replaces what the ID held, then applies the sampling settings. The last argument tells
    // whether either side is not a power of two: 256 by 100 passes true.
    auto uploadImage = [&](TextureID id, const AsyncUploadImage& image) {
        device.DeleteTexture(id);
        Texture2D::UploadImageToDevice(id, image.data, image.bytesPerImage, image.width, image.height, image.mipCount, image.format,
                                       kUploadTextureDefault, lightmapFormat, colorSpace, masterLimit, device);
        settings.Apply(device, id, kTexDim2D, image.mipCount > 1, colorSpace, kShadowSamplingLeave,
                       !IsPowerOfTwo(image.width) || !IsPowerOfTwo(image.height));
    };
    const GraphicsFormat deviceFormat = GetGraphicsFormat(command.format, colorSpace != 0 ? 1 : 0);
    switch (dimension)
    {
    case kTexDim2D:
        // Without prepared copies both IDs get the pixels as read. With them the first ID gets the
        // scaled image and the second the padded one, except that the pad-only format gives the
        // padded image to the first ID alone.
        if ((command.flags & kAsyncUploadNeedsPreparedCopies) == 0)
        {
            const AsyncUploadImage read = {const_cast<uint8_t*>(pixels), command.bytesPerImage, command.width, command.height, 1, command.format,
                                           mipCount};
            uploadImage(command.textureID, read);
            if ((command.flags & kAsyncUploadPaddedToSecondID) != 0)
                uploadImage(command.secondTextureID, read);
        }
        else if (lightmapFormat == kLightmapFormatPadOnly)
        {
            uploadImage(command.textureID, command.paddedImage);
        }
        else
        {
            uploadImage(command.textureID, command.scaledImage);
            if ((command.flags & kAsyncUploadPaddedToSecondID) != 0)
                uploadImage(command.secondTextureID, command.paddedImage);
        }
        return true;
    case kTexDim3D:
        if (caps.has3DTexture)
        {
            // IssueRead turns away commands of 0x40000000 bytes or more, so the total fits in 32
            // bits.
            device.UploadTexture3D(command.textureID, command.data, static_cast<uint32_t>(totalBytes), command.width, command.height,
                                   command.imageCount, GetGraphicsFormat(command.format, 0), mipCount, kUploadTextureDefault);
            settings.Apply(device, command.textureID, dimension, hasMips, colorSpace, kShadowSamplingLeave, false);
        }
        return true;
    case kTexDimCube:
        device.DeleteTexture(command.textureID);
        device.UploadTextureCube(command.textureID, pixels, static_cast<uint32_t>(totalBytes), static_cast<uint32_t>(command.bytesPerImage),
                                 command.width, deviceFormat, mipCount, kUploadTextureDefault);
        settings.Apply(device, command.textureID, dimension, hasMips, colorSpace, kShadowSamplingLeave, false);
        return true;
    case kTexDim2DArray:
        if (caps.has2DArrayTexture)
        {
            device.UploadTexture2DArray(command.textureID, command.data, command.bytesPerImage, command.width, command.height, command.imageCount,
                                        deviceFormat, mipCount, kUploadTextureDefault);
            settings.Apply(device, command.textureID, dimension, hasMips, colorSpace, kShadowSamplingLeave, false);
        }
        return true;
    case kTexDimCubeArray:
        if (caps.hasCubemapArrayTexture)
        {
            // Six faces make one cube: 12 images are passed as 2 cubes.
            device.UploadTextureCubeArray(command.textureID, command.data, command.bytesPerImage, command.width, command.imageCount / 6,
                                          deviceFormat, mipCount, kUploadTextureDefault);
            settings.Apply(device, command.textureID, dimension, hasMips, colorSpace, kShadowSamplingLeave, false);
        }
        return true;
    default:
        return false;
    }
}

// Must follow the upload, as it gives up the pixels. The fence moves before ReturnCommand because
// GetCommand carries the fence of a pooled command over; moved later, it could change under the
// command's next user.
void AsyncUploadManager::FinishCommand(AsyncUploadCommand& command)
{
    if (command.ownedData != nullptr)
    {
        FreeWithLabel(command.ownedData, kMemGfxDevice);
        command.ownedData = nullptr;
    }
    ++m_FinishedCount;
    if (m_Ring != nullptr)
        m_Ring->Release(command.reservationSequence);
    command.fence.fetch_add(1);
    ReturnCommand(command);
}

// Collecting first lets reads that have ended upload in this same slice. The ring is adjusted
// before reads are issued, because IssueReads does nothing without one. A new command therefore
// needs at least two calls, one to start its read and a later one to upload it. A nonzero
// stopAfter ends the loop once that texture has been handled.
void AsyncUploadManager::AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, TextureID stopAfter)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const double budget = static_cast<double>(timeSliceMs) / 1000.0;
    CollectFinishedReads();
    // The clock is checked only between commands: with a slice of 2 ms, an upload begun at 1.9 ms
    // still runs to its end. A slice of 0 uploads nothing, but reads are still collected and
    // issued.
    while (std::chrono::duration<double>(Clock::now() - start).count() < budget)
    {
        AtomicNode* node = m_ReadyQueue->Dequeue();
        if (node == nullptr)
            break;
        // The data is taken before the node goes back, since another thread may pop the node and
        // refill it at once.
        AsyncUploadCommand& command = *static_cast<AsyncUploadCommand*>(node->GetData(0));
        ReturnNode(node);
        if (!command.prepareFence.IsEmpty())
            SyncFence(command.prepareFence);
        if (!UploadCommand(device, command))
        {
            // The size and format of the pixels came from the texture's file.
            LoadedDataErrorScope damage;
            ErrorString("AsyncResourceUpload failed.");
        }
        if (!command.name.empty())
            device.SetTextureName(command.textureID, command.name.c_str());
        // Decided before FinishCommand, after which the command may already serve another upload.
        const bool stop = stopAfter != 0 && command.textureID == stopAfter;
        FinishCommand(command);
        if (stop)
            break;
    }
    AdjustRing(bufferSizeMB);
    IssueReads();
}

void AsyncUploadManager::FreeRing()
{
    if (m_Ring == nullptr)
        return;
    FreeAsyncUploadRingData(m_Ring->data);
    m_Ring->~AsyncUploadRing();
    FreeWithLabel(m_Ring, kMemGfxDevice);
    m_Ring = nullptr;
}

// Acts only when all issued commands are finished, because reads and uploads point into the ring.
// With nothing more queued it frees the ring and restarts the counts; otherwise it provides a ring
// of at least the setting, held to 1 to 1024 MiB, or of the larger size IssueRead asked for.
void AsyncUploadManager::AdjustRing(int32_t bufferSizeMB)
{
    if (m_IssuedCount != m_FinishedCount)
        return;
    int32_t expected = static_cast<int32_t>(m_IssuedCount);
    // Test and reset are one atomic step. An upload queued meanwhile raises the pending count
    // above the issued count, so the exchange fails and that command stays counted.
    if (m_PendingCount.compare_exchange_strong(expected, 0))
    {
        FreeRing();
        m_RingSize = 0;
        m_RequestedRingSize = 0;
        m_IssuedCount = 0;
        m_FinishedCount = 0;
        return;
    }
    const int64_t minimum = static_cast<int64_t>(std::clamp(bufferSizeMB, 1, 1024)) * kMebibyte;
    m_RequestedRingSize = static_cast<int32_t>(std::max<int64_t>(m_RequestedRingSize, minimum));
    // A ring that is large enough is kept, so a lowered setting shows only after the ring has been
    // freed.
    if (m_RequestedRingSize <= m_RingSize)
        return;
    FreeRing();
    m_RingSize = m_RequestedRingSize;
    m_PeakRingSize = std::max(m_PeakRingSize, m_RingSize);
    void* memory = AllocateWithLabel(sizeof(AsyncUploadRing), alignof(AsyncUploadRing), kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    m_Ring = new (memory) AsyncUploadRing();
    m_Ring->size = NextPowerOfTwo(static_cast<uint32_t>(m_RingSize));
    m_Ring->data = AllocateAsyncUploadRingData(m_Ring->size);
}

void AsyncUploadManager::IssueReads()
{
    if (m_Ring == nullptr)
        return;
    auto next = [this]() -> AsyncUploadCommand* {
        AtomicNode* node = m_IncomingQueue->Dequeue();
        if (node == nullptr)
            return nullptr;
        AsyncUploadCommand* command = static_cast<AsyncUploadCommand*>(node->GetData(0));
        ReturnNode(node);
        return command;
    };
    // A command put off earlier goes first. It has already left the incoming queue, so
    // m_DeferredCommand is what keeps it and its place in the order.
    AsyncUploadCommand* command = m_DeferredCommand != nullptr ? m_DeferredCommand : next();
    while (command != nullptr)
    {
        // The slot is tested first, so that no ring space is reserved for a command that has no
        // slot to read with.
        if (m_Slots[m_IssueCursor].read.status.load() == AsyncReadCommand::kIdle && IssueRead(*command))
        {
            m_IssueCursor = (m_IssueCursor + 1) % kAsyncUploadSlotCount;
            m_DeferredCommand = nullptr;
            command = next();
        }
        else
        {
            m_DeferredCommand = command;
            break;
        }
    }
}

// Reserves one block for the pixels and any prepared copies, then requests the read. False means
// the ring has no room at present; the command is unchanged and must be offered again.
bool AsyncUploadManager::IssueRead(AsyncUploadCommand& command)
{
    const bool prepared = (command.flags & kAsyncUploadNeedsPreparedCopies) != 0;
    const AsyncUploadImage read = {nullptr, command.bytesPerImage, command.width, command.height, command.imageCount, command.format, 0};
    uint64_t size = ImageSetBytes(read);
    if (prepared)
        size += ImageSetBytes(command.scaledImage) + ImageSetBytes(command.paddedImage);
    // One image of 16384 bytes with 4 bytes a pixel needs 16388, already a multiple of 4; the
    // later rounding to 64 reserves 16448.
    size = (size + 3) & ~uint64_t(3);
    if (size >= 0x40000000u)
    {
        // No ring grows this far: the command fails like a read would.
        ReportFailedLoad(command);
        // Counted as issued and finished at once, which keeps the two counts level for AdjustRing
        // although nothing was read.
        ++m_IssuedCount;
        ++m_FinishedCount;
        command.fence.fetch_add(1);
        ReturnCommand(command);
        return true;
    }
    // Asks AdjustRing for a larger ring once the issued commands are finished. A command of 5 MiB
    // does not fit a ring of 4 MiB and is put off; the next ring is rounded up to 8 MiB.
    if (size >= static_cast<uint64_t>(m_RingSize))
        m_RequestedRingSize = std::max(m_RequestedRingSize, static_cast<int32_t>(size));
    // Every block starts on a cache line: a read into a misaligned
    // destination copies at a fraction of the speed. The ring's size is a
    // power of two of at least a mebibyte, so the rounding never makes a
    // block that fits too large.
    const uint32_t reserved = static_cast<uint32_t>((size + kRingBlockAlignment - 1) & ~uint64_t(kRingBlockAlignment - 1));
    uint32_t offset = 0, sequence = 0;
    if (!m_Ring->Reserve(reserved, offset, sequence))
        return false;
    AsyncReadCommand& slot = m_Slots[m_IssueCursor].read;
    {
        Mutex::AutoLock lock(m_SlotMutex);
        command.reservedBytes = reserved;
        command.reservationSequence = sequence;
        command.data = m_Ring->data + offset;
        if (prepared)
        {
            // The copies follow the read data in the same block, placed by the sizes summed above.
            command.scaledImage.data = command.data + ImageSetBytes(read);
            command.paddedImage.data = command.scaledImage.data + ImageSetBytes(command.scaledImage);
        }
        slot.buffer = command.data;
        // Never more than the space reserved for the read data.
        slot.size = std::min(command.readSize, command.bytesPerImage * static_cast<uint64_t>(std::max(command.imageCount, 0)));
        slot.offset = command.fileOffset;
        slot.path = command.path;
        slot.userData = &command;
        GetAsyncReadManager().Request(slot);
    }
    ++m_IssuedCount;
    return true;
}

uint8_t* AllocateAsyncUploadRingData(uint32_t size)
{
    // The alignment also gives madvise the page-aligned start it demands. A ring of 1 MiB is below
    // one large page and gets no advice; the result is ignored, as the call is only a hint.
    void* data = AllocateWithLabel(size, kRingAlignment, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__);
    // The ring is new for every burst of uploads and every byte of it is
    // first written by a read: large pages turn thousands of first-touch
    // faults on the read thread into a few.
    if (size >= kRingAlignment)
        madvise(data, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(data);
}

void FreeAsyncUploadRingData(uint8_t* data) { FreeWithLabel(data, kMemGfxDevice); }

uint32_t AsyncUploadManager::GetRingCapacity() const { return m_Ring != nullptr ? m_Ring->size : 0; }

// Call this only while the manager exists; GetAsyncUploadManagerPtr gives null otherwise.
AsyncUploadManager& GetAsyncUploadManager() { return *s_Manager; }
AsyncUploadManager* GetAsyncUploadManagerPtr() { return s_Manager; }

void CreateAsyncUploadManager()
{
    if (s_Manager != nullptr)
        return;
    void* memory = AllocateWithLabel(sizeof(AsyncUploadManager), alignof(AsyncUploadManager), kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    s_Manager = new (memory) AsyncUploadManager();
    // The device services get these functions only once the manager is complete.
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.runAsyncUploads = &RunAsyncUploads;
    services.isAsyncUploadDone = &IsAsyncUploadDone;
    services.waitForAsyncUploadRead = &WaitForAsyncUploadRead;
}

void DestroyAsyncUploadManager()
{
    if (s_Manager == nullptr)
        return;
    // Withdrawn first, so the services no longer lead here while the destructor waits for reads
    // and frees the ring.
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.runAsyncUploads = nullptr;
    services.isAsyncUploadDone = nullptr;
    services.waitForAsyncUploadRead = nullptr;
    s_Manager->~AsyncUploadManager();
    FreeWithLabel(s_Manager, kMemDefault);
    s_Manager = nullptr;
}

void ScheduleAsyncUploadTimeSlice()
{
    // Without a device or a current quality level there is no budget.
    GfxDevice* device = GetGfxDevicePtr();
    QualitySettings* quality = GetQualitySettingsPtr();
    if (device == nullptr || quality == nullptr)
        return;
    const int32_t level = quality->m_CurrentQuality;
    if (level < 0 || static_cast<size_t>(level) >= quality->m_QualitySettings.size())
        return;
    const QualitySetting& setting = quality->m_QualitySettings[level];
    // The last argument, 0, names no texture to stop after, so only the time budget and the ready
    // queue limit the slice.
    device->ExecuteAsyncUploads(setting.asyncUploadTimeSlice, setting.asyncUploadBufferSize, 0);
}

// Unlike the time slice, CompleteAsyncUpload goes ahead without quality settings, so a missing or
// invalid level gives a default of 4 MB here.
int32_t GetCurrentAsyncUploadBufferSize()
{
    constexpr int32_t kDefaultBufferSizeMB = 4;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return kDefaultBufferSizeMB;
    const int32_t level = quality->m_CurrentQuality;
    if (level < 0 || static_cast<size_t>(level) >= quality->m_QualitySettings.size())
        return kDefaultBufferSizeMB;
    return quality->m_QualitySettings[level].asyncUploadBufferSize;
}

// Without a device or a command this returns at once, so its return alone does not prove that the
// upload is done.
void CompleteAsyncUpload(const AsyncUploadCommand* command, uint32_t fence)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || command == nullptr)
        return;
    device->SyncAsyncUpload(TextureID(), command, fence, GetCurrentAsyncUploadBufferSize());
}
