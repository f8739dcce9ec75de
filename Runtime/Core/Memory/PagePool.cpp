/*
 * Gives a subsystem's bump allocators their pages and takes them all back together. GetPage claims
 * a slot with an atomic counter, and PageAllocator cuts its page into pieces that are not freed
 * singly. After FreeAllPages a PageAllocator still points into its old page, so it must not be
 * used before StartNewPage.
 */
#include "Runtime/Core/Memory/PagePool.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"

void* PagePool::GetPage(size_t size)
{
    // fetch_add answers the old count, so threads arriving together get different slots without a
    // lock.
    const int32_t index = m_PageCount.fetch_add(1);
    if (index >= kMaxPages)
    {
        // Keep the count at the limit so that FreeAllPages sees real pages only.
        m_PageCount.fetch_sub(1);
        LogMessageWithLocation(Format("%s Page Allocator out of memory. Maximum allowed memory: %s", m_Name, FormatBytes(kMaxPoolBytes).c_str()), 0, "",
                               __LINE__, kLogModeError);
        return nullptr;
    }
    void* page = AllocateWithLabel(size, 64, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    __atomic_store_n(&m_Pages[index], page, __ATOMIC_RELEASE);
    return page;
}

void PagePool::FreeAllPages()
{
    const int32_t count = m_PageCount.load();
    for (int32_t i = 0; i < count; ++i)
    {
        FreeWithLabel(m_Pages[i], m_Label);
        m_Pages[i] = nullptr;
    }
    m_PageCount.store(0);
}

int32_t PagePool::GetPageCount() const
{
    return m_PageCount.load();
}

PageAllocator::PageAllocator(PagePool& pool) : m_Pool(&pool)
{
    StartNewPage(kDefaultPageSize);
}

void PageAllocator::StartNewPage(size_t size)
{
    m_Used = 0;
    m_Page = static_cast<uint8_t*>(m_Pool->GetPage(size));
    // Size 0 after a failure makes the next non-empty request try for a page again.
    m_PageSize = m_Page != nullptr ? static_cast<uint32_t>(size) : 0;
}

void* PageAllocator::Allocate(size_t size)
{
    size = (size + 7) & ~size_t(7);
    // The old page's tail is given up. A request of 40000 bytes gets a page of 40000, one of 100 a
    // page of 32768.
    if (m_Used + size > m_PageSize)
        StartNewPage(size > kDefaultPageSize ? size : kDefaultPageSize);
    if (m_Page == nullptr)
        return nullptr;
    void* ptr = m_Page + m_Used;
    m_Used += static_cast<uint32_t>(size);
    return ptr;
}
