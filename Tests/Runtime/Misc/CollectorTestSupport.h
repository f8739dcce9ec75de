#pragma once
#include <initializer_list>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Misc/GarbageCollectorState.h"

// A collection over objects known only by instance ID (the mark never
// touches the objects): entry i of the table is ids[i], with runtime type
// index i.
struct CollectorFixture
{
    explicit CollectorFixture(std::initializer_list<InstanceID> ids) : walker(state)
    {
        int32_t index = 0;
        for (InstanceID id : ids)
        {
            state.objects.push_back({nullptr, static_cast<uint32_t>(index)});
            state.indexMap.Insert(id, index);
            this->ids.push_back(id);
            ++index;
        }
    }

    bool IsMarked(size_t index) const { return (state.objects[index].flags & kCollectorMarkedBit) != 0; }
    // The IDs of the marked entries, in table order.
    std::vector<InstanceID> MarkedIDs() const
    {
        std::vector<InstanceID> marked;
        for (size_t i = 0; i < ids.size(); ++i)
            if (IsMarked(i))
                marked.push_back(ids[i]);
        return marked;
    }
    // The IDs queued for traversal, in queue order.
    std::vector<InstanceID> QueuedIDs() const
    {
        std::vector<InstanceID> queued;
        for (int32_t index : walker.queue)
            queued.push_back(ids[index]);
        return queued;
    }

    GarbageCollectorState state;
    GarbageCollectorWalker walker;
    std::vector<InstanceID> ids;
};
