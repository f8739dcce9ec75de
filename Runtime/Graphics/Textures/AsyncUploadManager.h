#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/AtomicWord.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/Formats/GraphicsFormat.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Textures/TextureLimits.h"

class AtomicQueue;
class AtomicStack;
class GfxDevice;
class Object;
class Texture;

// One image set of an upload: the read data, or a copy the prepare job makes.
struct AsyncUploadImage
{
    uint8_t* data = nullptr;
    uint64_t bytesPerImage = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    TextureFormat format = 0;
    int32_t mipCount = 0;
};

// Bits of AsyncUploadCommand::flags.
enum AsyncUploadFlags : uint8_t
{
    kAsyncUploadColorSpaceMask = 0x3,
    kAsyncUploadNeedsPreparedCopies = 0x4,
    kAsyncUploadPaddedToSecondID = 0x8,
    kAsyncUploadHasMips = 0x10,
};

// One upload of streamed texture data. Pooled: a command is reused once its
// fence moved on, so a waiter keeps (command, fence) and never the command
// alone. The first member links it into the pool.
struct AsyncUploadCommand
{
    AtomicNode poolLink;
    TextureID textureID = 0;
    TextureID secondTextureID = 0;
    uint64_t bytesPerImage = 0;
    int32_t imageCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t extra = 0;     // 2D: top mips to skip; the other classes: their mip count
    float mipBias = 0.0f;
    TextureFormat format = 0;
    // Bits 0-7 mips, 8-13 aniso, 14-17 dimension, 18-21 lightmap format,
    // 22-24 filter, 25-26 wrap U, 27-28 wrap V, 29-30 wrap W.
    uint32_t packedSettings = 0;
    uint8_t flags = 0;
    uint8_t* data = nullptr;
    uint8_t* ownedData = nullptr;   // freed after the upload when set (label GfxDevice)
    AsyncUploadImage paddedImage;
    AsyncUploadImage scaledImage;
    Texture* texture = nullptr;
    uint64_t fileOffset = 0;
    uint64_t readSize = 0;          // bytes read from the file
    std::atomic<uint32_t> fence{1};
    uint32_t reservedBytes = 0;
    uint32_t reservationSequence = 0; // order of the reservation in the ring
    JobFence prepareFence;
    uint8_t prepareScheduled = 0;
    core::string path;
    core::string name;

    int32_t GetMipCount() const { return static_cast<int32_t>(packedSettings & 0xFFu); }
    int32_t GetAniso() const { return static_cast<int32_t>((packedSettings >> 8) & 0x3Fu); }
    int32_t GetDimension() const { return static_cast<int32_t>((packedSettings >> 14) & 0xFu); }
    int32_t GetLightmapFormat() const { return static_cast<int32_t>((packedSettings >> 18) & 0xFu); }
    int32_t GetFilterMode() const { return static_cast<int32_t>((packedSettings >> 22) & 0x7u); }
    int32_t GetWrapU() const { return static_cast<int32_t>((packedSettings >> 25) & 0x3u); }
    int32_t GetWrapV() const { return static_cast<int32_t>((packedSettings >> 27) & 0x3u); }
    int32_t GetWrapW() const { return static_cast<int32_t>((packedSettings >> 29) & 0x3u); }
};

// The ring of read data (AsyncUploadManager.cpp).
struct AsyncUploadRing;

// Creates device textures from streamed pixel data without blocking the
// frame: reads through the asynchronous read manager into a ring, optional
// scaled and padded copies on job workers, and a few milliseconds of device
// uploads per frame. Producers (main and loading threads) call GetCommand,
// QueueUpload and IsDone; the time slice runs on the thread that owns the
// real device.
class AsyncUploadManager
{
public:
    AsyncUploadManager();
    ~AsyncUploadManager();
    AsyncUploadManager(const AsyncUploadManager&) = delete;
    AsyncUploadManager& operator=(const AsyncUploadManager&) = delete;

    // A command from the pool, its fence at least 1. Any thread.
    AsyncUploadCommand* GetCommand();
    // Answers the fence value a waiter compares with. Any thread.
    uint32_t QueueUpload(AsyncUploadCommand* command);
    static bool IsDone(const AsyncUploadCommand* command, uint32_t fence);
    // Blocks until the read at the completion cursor completes; returns at
    // once when nothing is pending or that slot is idle.
    void WaitForCurrentRead();
    // One time slice on the device.
    void AsyncResourceUpload(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB, TextureID stopAfter);

    // For tests and statistics.
    uint32_t GetRingSize() const { return static_cast<uint32_t>(m_RingSize); }
    uint32_t GetPeakRingSize() const { return static_cast<uint32_t>(m_PeakRingSize); }
    bool HasRing() const { return m_Ring != nullptr; }
    // Bytes of the ring's data block, 0 without a ring.
    uint32_t GetRingCapacity() const;
    uint32_t GetIssuedCount() const { return m_IssuedCount; }

private:
    struct ReadSlot
    {
        AsyncReadCommand read;
    };

    void CollectFinishedReads();
    bool UploadCommand(GfxDevice& device, AsyncUploadCommand& command);
    void FinishCommand(AsyncUploadCommand& command);
    void AdjustRing(int32_t bufferSizeMB);
    void IssueReads();
    bool IssueRead(AsyncUploadCommand& command);
    void ReturnCommand(AsyncUploadCommand& command);
    AtomicNode* GetNode();
    void ReturnNode(AtomicNode* node);
    void FreeRing();
    static void PrepareJob(void* userData);

    uint32_t m_IssuedCount = 0;
    uint32_t m_FinishedCount = 0;
    std::atomic<int32_t> m_PendingCount{0};
    int32_t m_RingSize = 0;
    int32_t m_RequestedRingSize = 0;
    int32_t m_CompletionCursor = 0;
    int32_t m_IssueCursor = 0;
    int32_t m_PeakRingSize = 0;
    AtomicQueue* m_IncomingQueue = nullptr;
    AtomicQueue* m_ReadyQueue = nullptr;
    AsyncUploadCommand* m_DeferredCommand = nullptr;
    Mutex m_SlotMutex;
    ReadSlot m_Slots[kAsyncUploadSlotCount];
    AsyncUploadRing* m_Ring = nullptr;
    AtomicStack* m_NodePool = nullptr;
    AtomicStack* m_CommandPool = nullptr;
    // Every node and command ever made, freed at destruction.
    Mutex m_AllocationMutex;
    dynamic_array<AsyncUploadCommand*> m_AllCommands;
    dynamic_array<AtomicNode*> m_AllNodes;
};

// The upload a texture queued: its command and that command's fence value
// at queuing time. An upload has finished once the fence differs from it.
struct AsyncUploadTicket
{
    AsyncUploadCommand* command;
    uint32_t ticket;
};
// For a texture (or a derived class) the pair it stored when it queued its
// asynchronous upload, (null, 0) when it never did; (null, 0) for null and
// for every other class. The manager is not consulted. Any thread.
AsyncUploadTicket GetTextureUploadTicket(const AsyncUploadManager* manager, const Object* object);

// The ring's data block: label GfxDevice, aligned and advised for large
// pages, since a ring lives for one burst of uploads and is then freed.
uint8_t* AllocateAsyncUploadRingData(uint32_t size);
void FreeAsyncUploadRingData(uint8_t* data);

AsyncUploadManager& GetAsyncUploadManager();
// Null before start-up and after clean-up.
AsyncUploadManager* GetAsyncUploadManagerPtr();
void CreateAsyncUploadManager();
void DestroyAsyncUploadManager();
// The player loop's and the preload manager's call: one time slice with the
// current quality level's budget and ring size.
void ScheduleAsyncUploadTimeSlice();
// The current quality level's upload ring size in MiB (4 without one).
int32_t GetCurrentAsyncUploadBufferSize();
// Runs uploads in short steps until the command's upload with this fence has
// finished, whatever the quality level's time slice; nothing without a device.
void CompleteAsyncUpload(const AsyncUploadCommand* command, uint32_t fence);
