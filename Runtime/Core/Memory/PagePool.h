#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Pages for the bump allocators of one subsystem, handed out from any
// thread; they go back all at once.
class PagePool
{
public:
    static constexpr int32_t kMaxPages = 8192;
    // What the pool may hold, for its out-of-memory message.
    static constexpr int64_t kMaxPoolBytes = 0x10000000;

    PagePool(const char* name, MemoryLabel label) : m_Label(label), m_Name(name) {}
    ~PagePool() { FreeAllPages(); }
    PagePool(const PagePool&) = delete;
    PagePool& operator=(const PagePool&) = delete;

    // Null (with an error) past the page limit. Any thread.
    void* GetPage(size_t size);
    // Not while another thread takes pages.
    void FreeAllPages();
    int32_t GetPageCount() const;

private:
    MemoryLabel m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages] = {};
    std::atomic<int32_t> m_PageCount{0};
};

// Bump allocation from pages of a pool; one user, one thread.
class PageAllocator
{
public:
    static constexpr uint32_t kDefaultPageSize = 0x8000;

    explicit PageAllocator(PagePool& pool);
    // Sizes are rounded up to multiples of 8; a request that does not fit
    // opens a page of max(size, 32 KiB).
    void* Allocate(size_t size);
    void StartNewPage(size_t size);

private:
    uint8_t* m_Page = nullptr;
    uint32_t m_Used = 0;
    uint32_t m_PageSize = 0;
    PagePool* m_Pool;
};
