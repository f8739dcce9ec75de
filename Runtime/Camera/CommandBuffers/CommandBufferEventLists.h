#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class RenderingCommandBuffer;

// The command buffers attached to each of a fixed number of events (25 for
// a camera), each with the mask of passes it runs at, in attachment order.
// Holds one reference per attachment. Main thread.
class CommandBufferEventLists
{
public:
    struct Entry
    {
        RenderingCommandBuffer* buffer;
        int32_t mask;
    };

    explicit CommandBufferEventLists(int32_t eventCount);
    // Every command buffer copied deeply under its own label.
    CommandBufferEventLists(const CommandBufferEventLists& other);
    CommandBufferEventLists& operator=(const CommandBufferEventLists& other);
    ~CommandBufferEventLists();
    // Takes the source's command buffers over and gives the source deep copies
    // of them in their place, so that whoever holds the source's buffers keeps
    // them while the two lists run apart (a light record that unshares).
    void TakeOverFrom(CommandBufferEventLists& source);

    int32_t GetEventCount() const { return m_EventCount; }
    // Takes a reference. An event outside the lists is ignored.
    void Add(int32_t event, RenderingCommandBuffer* buffer, int32_t mask);
    const dynamic_array<Entry>& GetEvent(int32_t event) const { return m_Events[event]; }

    // Releases every reference of one event, or of all.
    void ClearEvent(int32_t event);
    void ClearAll();
    int32_t CountCommandBuffers() const;
    bool HasAny() const { return CountCommandBuffers() > 0; }
    // The per-frame reset of every command buffer.
    void EndFrame();

private:
    void CopyFrom(const CommandBufferEventLists& other);

    int32_t m_EventCount;
    dynamic_array<Entry>* m_Events;
};
