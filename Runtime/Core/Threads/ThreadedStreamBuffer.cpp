#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include <ctime>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Threads/AtomicWord.h"
#include "Runtime/Core/Threads/Semaphore.h"

namespace
{
constexpr uint32_t kStreamingMarker = 1234;
constexpr uint32_t kBufferAlignment = 64;
constexpr int64_t kSpinLockHeldByReader = -15;

uint32_t AlignStreamPosition(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

double MonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

uint32_t LoadPosition(const uint32_t* position) { return __atomic_load_n(position, __ATOMIC_SEQ_CST); }
}

ThreadedStreamBuffer::ThreadedStreamBuffer() = default;

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, uint32_t size, MemoryLabel label)
{
    Create(mode, size, label);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::ResetState()
{
    m_Mode = kModeReadOnly;
    m_OwnedBuffer = nullptr;
    m_Label = kMemThread;
    m_SpinLock = 0;
    m_GrowStep = 8192;
    m_SpinCount = 10000;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_WriterWaiting = 0;
    m_ReaderWaiting = 0;
    m_ReaderWaitTime = 0;
    m_WriterWaitTime = 0;
    m_PublishedReadPosition = 0;
    m_PublishedWritePosition = 0;
    m_Reader = Side();
    m_Writer = Side();
    m_ReaderWaitNotifier = nullptr;
    m_WriterWaitNotifier = nullptr;
    m_ReaderPoll = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size, MemoryLabel label)
{
    m_Mode = mode;
    m_Label = label;
    if (size != 0)
    {
        m_OwnedBuffer = static_cast<uint8_t*>(AllocateWithLabel(size, kBufferAlignment, label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Writer.buffer = m_OwnedBuffer;
        m_Writer.bufferSize = size;
    }
    m_Writer.position = m_Writer.base = 0;
    m_Writer.limit = m_Writer.bufferSize;
    m_Reader.position = m_Reader.base = m_Reader.limit = 0;
    m_Reader.buffer = m_Writer.buffer;
    m_Reader.bufferSize = m_Writer.bufferSize;
    m_PublishedReadPosition = m_PublishedWritePosition = 0;
    if (mode == kModeThreaded || mode == kModeCustomOverflow)
    {
        m_WriterSemaphore = new Semaphore();
        m_ReaderSemaphore = new Semaphore();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, uint32_t size)
{
    m_Mode = kModeReadOnly;
    m_Reader.buffer = m_Writer.buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_Reader.bufferSize = m_Writer.bufferSize = size;
    m_Reader.position = m_Reader.base = 0;
    m_Reader.limit = size;
    m_PublishedWritePosition = size;
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Reader.buffer != nullptr || m_Writer.buffer != nullptr)
    {
        if (m_Mode != kModeReadOnly && m_OwnedBuffer != nullptr)
            FreeWithLabel(m_OwnedBuffer, m_Label);
        m_Reader.position = m_Writer.position = 0;
    }
    delete m_WriterSemaphore;
    delete m_ReaderSemaphore;
    ResetState();
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Writer.position = m_Writer.base = 0;
    m_Writer.limit = m_Writer.bufferSize;
    m_Reader.position = m_Reader.base = m_Reader.limit = 0;
    m_PublishedReadPosition = m_PublishedWritePosition = 0;
}

void* ThreadedStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t pos = alignment > 1 ? AlignStreamPosition(m_Writer.position, alignment) : m_Writer.position;
    uint32_t end = pos + size;
    if (end > m_Writer.limit)
        HandleWriteOverflow(pos, end);
    m_Writer.position = end;
    return m_Writer.buffer + pos;
}

const void* ThreadedStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment)
{
    uint32_t pos = alignment > 1 ? AlignStreamPosition(m_Reader.position, alignment) : m_Reader.position;
    uint32_t end = pos + size;
    if (end > m_Reader.limit)
    {
        HandleReadOverflow(pos, end);
        if (end > m_Reader.limit)
            return nullptr;
    }
    m_Reader.position = end;
    return m_Reader.buffer + pos;
}

void ThreadedStreamBuffer::ReadData(void* destination, uint32_t size, uint32_t alignment)
{
    if (const void* source = GetReadDataPointer(size, alignment))
        std::memcpy(destination, source, size);
}

void ThreadedStreamBuffer::Wake(uint32_t* waiting, Semaphore* semaphore)
{
    // Only the side that clears the flag signals: one signal per wait. A
    // plain load first: nearly always nobody waits, and a locked exchange
    // on every publish would pull the flags' line from the other core.
    if (__atomic_load_n(waiting, __ATOMIC_SEQ_CST) == 0)
        return;
    uint32_t expected = 1;
    if (__atomic_compare_exchange_n(waiting, &expected, 0, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
        semaphore->Signal();
}

void ThreadedStreamBuffer::WakeReader()
{
    Wake(&m_ReaderWaiting, m_ReaderSemaphore);
}

void ThreadedStreamBuffer::WakeWriter()
{
    Wake(&m_WriterWaiting, m_WriterSemaphore);
}

void ThreadedStreamBuffer::PublishWrites()
{
    __atomic_store_n(&m_PublishedWritePosition, m_Writer.base + m_Writer.position, __ATOMIC_SEQ_CST);
    if (m_ReaderSemaphore != nullptr)
        WakeReader();
}

void ThreadedStreamBuffer::PublishStreamedChunk()
{
    // A release store: the writer goes on to the next chunk without waiting
    // for this one's stores to drain, as the full order of PublishWrites
    // would make it. Without that order a reader that starts to sleep at this
    // very moment may miss the wake; the next chunk's publish, the payload's
    // closing PublishWrites and the writer's own waits (which wake the
    // reader) all come after, so it sleeps at most a chunk longer.
    __atomic_store_n(&m_PublishedWritePosition, m_Writer.base + m_Writer.position, __ATOMIC_RELEASE);
    if (m_ReaderSemaphore != nullptr)
        WakeReader();
}

void ThreadedStreamBuffer::PublishReads()
{
    __atomic_store_n(&m_PublishedReadPosition, m_Reader.base + m_Reader.position, __ATOMIC_SEQ_CST);
    if (m_WriterSemaphore != nullptr)
        WakeWriter();
}

uint32_t ThreadedStreamBuffer::WritableLimit() const
{
    // The writer never passes data the reader has not released.
    const int64_t room = static_cast<int64_t>(m_Writer.bufferSize) + static_cast<int32_t>(LoadPosition(&m_PublishedReadPosition) - m_Writer.base);
    const int64_t clamped = room < 0 ? 0 : room;
    return static_cast<uint32_t>(clamped < m_Writer.bufferSize ? clamped : m_Writer.bufferSize);
}

void ThreadedStreamBuffer::WaitOn(WaitingSide& side, const uint32_t* otherPublished, uint32_t seenOtherPosition)
{
    __atomic_add_fetch(side.waiting, 1, __ATOMIC_SEQ_CST);
    // The other side may have moved after we looked: then no signal would come.
    if (LoadPosition(otherPublished) != seenOtherPosition)
        Wake(side.waiting, side.semaphore);
    Wake(side.otherWaiting, side.otherSemaphore);
    if (side.notifier != nullptr)
        side.notifier(true);
    const double start = MonotonicSeconds();
    side.semaphore->WaitForSignal();
    *side.waitTime += MonotonicSeconds() - start;
    if (side.notifier != nullptr)
        side.notifier(false);
}

void ThreadedStreamBuffer::WaitAsWriter(uint32_t seenReadPosition)
{
    WaitingSide side{&m_WriterWaiting, m_WriterSemaphore, &m_ReaderWaiting, m_ReaderSemaphore, m_WriterWaitNotifier, &m_WriterWaitTime};
    WaitOn(side, &m_PublishedReadPosition, seenReadPosition);
}

void ThreadedStreamBuffer::WaitAsReader(uint32_t seenWritePosition)
{
    WaitingSide side{&m_ReaderWaiting, m_ReaderSemaphore, &m_WriterWaiting, m_WriterSemaphore, m_ReaderWaitNotifier, &m_ReaderWaitTime};
    WaitOn(side, &m_PublishedWritePosition, seenWritePosition);
}

void ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& pos, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        const uint32_t grown = m_Writer.bufferSize + static_cast<uint32_t>(m_GrowStep);
        const uint32_t size = grown > end ? grown : end;
        m_OwnedBuffer = static_cast<uint8_t*>(ReallocateWithLabel(m_OwnedBuffer, size, kBufferAlignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        m_Reader.buffer = m_Writer.buffer = m_OwnedBuffer;
        m_Reader.bufferSize = m_Writer.bufferSize = size;
        m_Writer.limit = size;
        return;
    }
    if (m_Mode == kModeCustomOverflow)
    {
        HandleCustomWriteOverflow(pos, end);
        return;
    }
    if (m_Mode != kModeThreaded)
    {
        ErrorString("ThreadedStreamBuffer: write into a buffer that cannot take it.");
        return;
    }

    if (end > m_Writer.bufferSize)
    {
        // The value goes to the start; the reader skips the tail the same way.
        end -= pos;
        pos = 0;
        m_Writer.position = 0;
        m_Writer.base += m_Writer.bufferSize;
    }
    m_Writer.limit = WritableLimit();
    if (end <= m_Writer.limit)
        return;
    // What precedes this value may be what the reader needs to free the room.
    PublishWrites();
    int spin = 0;
    for (;;)
    {
        // The position a wait is about first, then the limit from it: a
        // limit from an earlier look would wait for the reader to move past
        // where it already stands, and no release would come to end it.
        const uint32_t seen = LoadPosition(&m_PublishedReadPosition);
        m_Writer.limit = WritableLimit();
        if (end <= m_Writer.limit)
            return;
        // Paused as the reader's spin is: a tight loop of loads keeps the
        // reader's position line away from the reader, which must write it.
        AtomicPause();
        if (spin < m_SpinCount)
            ++spin;
        else
            WaitAsWriter(seen);
    }
}

uint32_t ThreadedStreamBuffer::ReadableEnd()
{
    int64_t available = static_cast<int32_t>(LoadPosition(&m_PublishedWritePosition) - m_Reader.base);
    if (m_Mode == kModeCustomOverflow)
    {
        int64_t expected = 0;
        while (!__atomic_compare_exchange_n(&m_SpinLock, &expected, kSpinLockHeldByReader, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            expected = 0;
        if (__atomic_load_n(&m_Writer.buffer, __ATOMIC_RELAXED) != m_Reader.buffer)
            available = m_Reader.bufferSize;
        __atomic_store_n(&m_SpinLock, 0, __ATOMIC_RELEASE);
    }
    if (available < 0)
        available = 0;
    return static_cast<uint32_t>(available < m_Reader.bufferSize ? available : m_Reader.bufferSize);
}

void ThreadedStreamBuffer::HandleReadOverflow(uint32_t& pos, uint32_t& end)
{
    if (end > m_Reader.bufferSize && m_Mode != kModeReadOnly)
    {
        end -= pos;
        pos = 0;
        m_Reader.position = 0;
        m_Reader.base += m_Reader.bufferSize;
    }
    m_Reader.limit = ReadableEnd();
    if (m_Mode != kModeThreaded && m_Mode != kModeCustomOverflow)
    {
        // Nothing will ever arrive in a buffer without a writer thread.
        if (end > m_Reader.limit)
            ErrorString("ThreadedStreamBuffer: read past the end of the recorded data.");
        return;
    }
    int spin = 0;
    for (;;)
    {
        // As the writer does: the position a wait is about, then the limit
        // from it, so that data published before the look is never waited
        // past (its writer may be waiting on this reader for an answer).
        const uint32_t seen = LoadPosition(&m_PublishedWritePosition);
        m_Reader.limit = ReadableEnd();
        if (end <= m_Reader.limit)
            return;
        if (m_ReaderPoll != nullptr && m_ReaderPoll())
        {
            spin = 0;
        }
        else
        {
            AtomicPause();
            if (spin < m_SpinCount)
                ++spin;
            else
                WaitAsReader(seen);
        }
    }
}

uint32_t ThreadedStreamBuffer::EffectiveChunkSize(uint32_t chunkSize, uint32_t alignment) const
{
    const uint32_t step = alignment > 4 ? alignment : 4;
    if (m_Mode != kModeThreaded && m_Mode != kModeCustomOverflow)
        return chunkSize;
    // Half the ring, less the marker and the alignment slack, in whole steps.
    const uint32_t half = m_Writer.bufferSize / 2;
    const uint32_t slack = static_cast<uint32_t>(sizeof(kStreamingMarker)) + step;
    const uint32_t room = half > slack ? (half - slack) / step * step : 0;
    const uint32_t limited = room > step ? room : step;
    return chunkSize < limited ? chunkSize : limited;
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    WriteValueType<uint32_t>(size);
    const uint32_t chunk = EffectiveChunkSize(chunkSize, alignment);
    const uint32_t step = alignment > 4 ? alignment : 4;
    const uint8_t* source = static_cast<const uint8_t*>(data);
    for (uint32_t offset = 0; offset < size; offset += chunk)
    {
        const uint32_t length = size - offset < chunk ? size - offset : chunk;
        const uint32_t padded = AlignStreamPosition(length, step);
        uint8_t* target = static_cast<uint8_t*>(GetWriteDataPointer(padded, alignment > 4 ? alignment : 1));
        std::memcpy(target, source + offset, length);
        // Zeroed so that equal payloads give equal streams, byte for byte.
        std::memset(target + length, 0, padded - length);
        WriteValueType<uint32_t>(kStreamingMarker);
        PublishStreamedChunk();
    }
    PublishWrites();
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t chunkSize)
{
    ReadValueType<uint32_t>();
    const uint32_t chunk = EffectiveChunkSize(chunkSize, alignment);
    const uint32_t step = alignment > 4 ? alignment : 4;
    uint8_t* target = static_cast<uint8_t*>(destination);
    for (uint32_t offset = 0; offset < size; offset += chunk)
    {
        const uint32_t length = size - offset < chunk ? size - offset : chunk;
        const void* source = GetReadDataPointer(AlignStreamPosition(length, step), alignment > 4 ? alignment : 1);
        if (target != nullptr && source != nullptr)
            std::memcpy(target + offset, source, length);
        ReadValueType<uint32_t>();
        PublishReads();
    }
}
