#pragma once
#include <atomic>
#include <cstdint>

// A reader/writer lock in one 64-bit word: 0 free, n > 0 held by n readers,
// kWriterHeld held by one writer (plus readers about to back out). Both sides
// spin (with a pause hint, never yielding), so holders must not block or
// allocate for long: the name registries copy a new name before they take the
// writer side. No fairness, no recursion. Constant-initialised, so a static
// lock is usable from static initialisers. Any thread.
class ReadWriteSpinLock
{
public:
    // The 32-bit pattern of -15, not sign-extended.
    static constexpr uint64_t kWriterHeld = 0xFFFFFFF1u;

    constexpr ReadWriteSpinLock() = default;
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    // One atomic add enters: readers do not retry against each other. Under a
    // writer the add is taken back and the reader waits for the writer to go.
    void ReadLock()
    {
        for (;;)
        {
            if (m_Word.fetch_add(1, std::memory_order_acquire) < kWriterHeld)
                return;
            m_Word.fetch_sub(1, std::memory_order_relaxed);
            while (m_Word.load(std::memory_order_relaxed) >= kWriterHeld)
                Pause();
        }
    }
    void ReadUnlock() { m_Word.fetch_sub(1, std::memory_order_release); }

    void WriteLock()
    {
        uint64_t expected = 0;
        while (!m_Word.compare_exchange_weak(expected, kWriterHeld, std::memory_order_acquire, std::memory_order_relaxed))
        {
            Pause();
            expected = 0;
        }
    }
    // A subtraction, not a store of 0: readers backing out may still count in the word.
    void WriteUnlock() { m_Word.fetch_sub(kWriterHeld, std::memory_order_release); }

    // The raw word, for tests and assertions.
    uint64_t GetWord() const { return m_Word.load(std::memory_order_relaxed); }

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteSpinLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteSpinLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteSpinLock& m_Lock;
    };

private:
    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // A line of its own: every reader writes the word, and the registry data
    // read beside it must not share the line.
    alignas(64) std::atomic<uint64_t> m_Word{0};
    [[maybe_unused]] char m_Padding[64 - sizeof(std::atomic<uint64_t>)] = {};
};
