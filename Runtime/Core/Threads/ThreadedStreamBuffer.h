#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/MemoryLabel.h"

class Semaphore;

// A byte stream from exactly one writer thread to exactly one reader thread
// without locks (ring mode), or a growable single-thread recording buffer,
// or a read-only view of recorded memory. The writer reserves each value at
// its position and from time to time publishes how far it wrote; the reader
// reserves the same sequence of sizes and alignments (the stream has no
// framing) and publishes how far it read. A blocked side spins, then sleeps
// on a semaphore until the other side publishes.
class ThreadedStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,        // ring shared by a writer and a reader thread
        kModeReadOnly = 1,        // the caller's memory, all published
        kModeGrowable = 2,        // one thread records, later reads
        kModeCustomOverflow = 4,  // ring whose write overflow a derived class handles
    };
    using WaitNotifier = void (*)(bool waiting);
    using PollCallback = bool (*)();

    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, uint32_t size, MemoryLabel label = kMemThread);
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // A size of 0 keeps the buffer already set (none: the first growable write makes one).
    void Create(Mode mode, uint32_t size, MemoryLabel label = kMemThread);
    void CreateReadOnly(const void* data, uint32_t size);
    void Destroy();
    // Rewinds a recording buffer for reuse, keeping its memory.
    void ResetGrowable();

    const void* GetBuffer() const { return m_Reader.buffer; }
    uint32_t GetRecordedSize() const { return m_Mode == kModeGrowable ? m_Writer.position : 0; }
    uint32_t GetBufferSize() const { return m_Writer.bufferSize; }
    static uint32_t GetMaxNonStreamedSize() { return 0; }
    Mode GetMode() const { return m_Mode; }

    // Writer side. A reserved pointer must be filled before the next
    // reservation: a reservation that has to wait publishes what precedes it.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
    template <typename T>
    void WriteValueType(const T& value, uint32_t alignment = alignof(T))
    {
        std::memcpy(GetWriteDataPointer(sizeof(T), alignment), &value, sizeof(T));
    }
    void WriteData(const void* data, uint32_t size, uint32_t alignment = 1) { std::memcpy(GetWriteDataPointer(size, alignment), data, size); }
    void PublishWrites();
    // A payload of any size, in chunks that each fit the ring with room to spare.
    void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // Reader side. Null when a buffer without a writer has nothing left.
    const void* GetReadDataPointer(uint32_t size, uint32_t alignment);
    template <typename T>
    T ReadValueType(uint32_t alignment = alignof(T))
    {
        T value{};
        if (const void* source = GetReadDataPointer(sizeof(T), alignment))
            std::memcpy(&value, source, sizeof(T));
        return value;
    }
    void ReadData(void* destination, uint32_t size, uint32_t alignment = 1);
    void PublishReads();
    // A null destination consumes the payload without copying it.
    void ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize);

    // Slow paths of the reservations; they may move pos and end.
    void HandleWriteOverflow(uint32_t& pos, uint32_t& end);
    void HandleReadOverflow(uint32_t& pos, uint32_t& end);

    // The chunk size a streamed payload really uses: in a ring, a chunk with
    // its marker takes at most half the ring, so the writer never waits for
    // room the reader can only free by reading that very chunk.
    uint32_t EffectiveChunkSize(uint32_t chunkSize, uint32_t alignment) const;

    void SetReaderWaitNotifier(WaitNotifier notifier) { m_ReaderWaitNotifier = notifier; }
    void SetWriterWaitNotifier(WaitNotifier notifier) { m_WriterWaitNotifier = notifier; }
    void SetReaderPollCallback(PollCallback callback) { m_ReaderPoll = callback; }
    // Seconds spent asleep on the semaphore, over all waits.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }

    uint32_t GetWritePosition() const { return m_Writer.position; }
    uint32_t GetReadPosition() const { return m_Reader.position; }
    uint32_t GetWriterBase() const { return m_Writer.base; }
    uint32_t GetReaderBase() const { return m_Reader.base; }
    // How far the reader has handed bytes back to the writer (base plus position).
    uint32_t GetPublishedReadPosition() const { return __atomic_load_n(&m_PublishedReadPosition, __ATOMIC_ACQUIRE); }

protected:
    // Restores every field to the defaults (mode read-only, no buffer).
    virtual void ResetState();
    // Mode 4: a derived class replaces the writer's buffer here.
    virtual void HandleCustomWriteOverflow(uint32_t& pos, uint32_t& end) {}

private:
    struct alignas(64) Side
    {
        uint32_t position = 0;
        uint32_t limit = 0; // reader: readable end; writer: writable limit
        uint32_t base = 0;
        uint32_t bufferSize = 0;
        uint8_t* buffer = nullptr;
    };

    // PublishWrites for a chunk of a streamed payload, which ends with a PublishWrites.
    void PublishStreamedChunk();
    uint32_t WritableLimit() const;
    uint32_t ReadableEnd();
    struct WaitingSide
    {
        uint32_t* waiting;
        Semaphore* semaphore;
        uint32_t* otherWaiting;
        Semaphore* otherSemaphore;
        WaitNotifier notifier;
        double* waitTime;
    };
    static void Wake(uint32_t* waiting, Semaphore* semaphore);
    void WakeReader();
    void WakeWriter();
    // Raises the flag, re-checks the other side's position, sleeps.
    static void WaitOn(WaitingSide& side, const uint32_t* otherPublished, uint32_t seenOtherPosition);
    void WaitAsWriter(uint32_t seenReadPosition);
    void WaitAsReader(uint32_t seenWritePosition);

    Mode m_Mode = kModeReadOnly;
    uint8_t* m_OwnedBuffer = nullptr;
    MemoryLabel m_Label = kMemThread;
    int64_t m_SpinLock = 0;
    int32_t m_GrowStep = 8192;
    int32_t m_SpinCount = 10000;
    Semaphore* m_WriterSemaphore = nullptr;
    Semaphore* m_ReaderSemaphore = nullptr;
    uint32_t m_WriterWaiting = 0;
    uint32_t m_ReaderWaiting = 0;
    double m_ReaderWaitTime = 0;
    double m_WriterWaitTime = 0;
    alignas(64) uint32_t m_PublishedReadPosition = 0;
    alignas(64) uint32_t m_PublishedWritePosition = 0;
    Side m_Reader;
    Side m_Writer;
    alignas(64) WaitNotifier m_ReaderWaitNotifier = nullptr;
    WaitNotifier m_WriterWaitNotifier = nullptr;
    PollCallback m_ReaderPoll = nullptr;
};
