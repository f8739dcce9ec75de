/*
 * Keeps reference-counted command buffers in one growable array per event. Add shares the caller's
 * buffer by taking a reference, while copying and assigning go through CopyFrom, which makes new
 * buffers. Entries hold raw pointers, so ClearEvent must drop their references before an array is
 * destroyed or refilled.
 */
#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"

#include <algorithm>

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

CommandBufferEventLists::CommandBufferEventLists(int32_t eventCount)
    : m_EventCount(eventCount), m_Events(new dynamic_array<Entry>[static_cast<size_t>(eventCount)])
{
}

CommandBufferEventLists::CommandBufferEventLists(const CommandBufferEventLists& other) : CommandBufferEventLists(other.m_EventCount)
{
    CopyFrom(other);
}

CommandBufferEventLists& CommandBufferEventLists::operator=(const CommandBufferEventLists& other)
{
    // Without this check ClearAll would release the very buffers about to be copied.
    if (this == &other)
        return *this;
    ClearAll();
    if (m_EventCount != other.m_EventCount)
    {
        delete[] m_Events;
        m_EventCount = other.m_EventCount;
        m_Events = new dynamic_array<Entry>[static_cast<size_t>(m_EventCount)];
    }
    CopyFrom(other);
    return *this;
}

CommandBufferEventLists::~CommandBufferEventLists()
{
    ClearAll();
    delete[] m_Events;
}

void CommandBufferEventLists::TakeOverFrom(CommandBufferEventLists& source)
{
    if (this == &source)
        return;
    // Copied while the source still has its buffers. After ClearAll the first swap moves the
    // originals here and leaves the source's list empty; the second fills it with the copies. With
    // 2 events here and 3 in the source, the source keeps its third list and the spare copies are
    // released on return.
    CommandBufferEventLists copies(source);
    ClearAll();
    const int32_t count = std::min(m_EventCount, source.m_EventCount);
    for (int32_t event = 0; event < count; ++event)
    {
        m_Events[event].swap(source.m_Events[event]);
        source.m_Events[event].swap(copies.m_Events[event]);
    }
}

// Appends, so the lists must be empty, and the other side must have at least as many events. There
// is no Retain because each entry owns the new buffer's first reference.
void CommandBufferEventLists::CopyFrom(const CommandBufferEventLists& other)
{
    for (int32_t event = 0; event < m_EventCount; ++event)
    {
        for (const Entry& entry : other.m_Events[event])
        {
            MemoryLabel label = entry.buffer->GetMemoryLabel();
            m_Events[event].push_back({KESTU_NEW(RenderingCommandBuffer, label)(*entry.buffer, label), entry.mask});
        }
    }
}

void CommandBufferEventLists::Add(int32_t event, RenderingCommandBuffer* buffer, int32_t mask)
{
    if (event < 0 || event >= m_EventCount || buffer == nullptr)
        return;
    // Adding the same buffer twice makes two entries with a reference each.
    buffer->Retain();
    m_Events[event].push_back({buffer, mask});
}

void CommandBufferEventLists::ClearEvent(int32_t event)
{
    if (event < 0 || event >= m_EventCount)
        return;
    for (const Entry& entry : m_Events[event])
        entry.buffer->Release();
    m_Events[event].clear();
}

void CommandBufferEventLists::ClearAll()
{
    for (int32_t event = 0; event < m_EventCount; ++event)
        ClearEvent(event);
}

int32_t CommandBufferEventLists::CountCommandBuffers() const
{
    int32_t count = 0;
    for (int32_t event = 0; event < m_EventCount; ++event)
        count += static_cast<int32_t>(m_Events[event].size());
    return count;
}

void CommandBufferEventLists::EndFrame()
{
    for (int32_t event = 0; event < m_EventCount; ++event)
    {
        for (const Entry& entry : m_Events[event])
            entry.buffer->EndFrame();
    }
}
