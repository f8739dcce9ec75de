/*
 * Walks the managed objects reachable from static fields or given roots and reports those matching
 * a class filter in batches. A calculation starts with begin, takes any number of from_statics and
 * from_root calls on the same state, and finishes with end, which sends the last batch. Visit
 * queues each object once, and Drain empties the queue, reporting and tracing as it goes. The
 * collector stays disabled from begin to end, so the two must be paired.
 */
#include <unordered_set>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCollector.h"
#include "PlatformLayer/Vurdel/VurdelInternal.h"

namespace
{
// The collector is held off for the whole walk, so the objects seen stay
// where they are and the walk may keep their addresses in native memory.
struct LivenessState
{
    // Null lets every object through.
    VurdelClass* filter;
    size_t batchSize;
    VurdelLivenessReportCallback report;
    void* userData;
    VurdelLivenessWorldCallback afterWalk;
    // Kept across roots, so an object reachable from several of them is reported once per
    // calculation.
    std::unordered_set<const VurdelObject*> visited;
    std::vector<VurdelObject*> pending;  // found, children not yet traced
    std::vector<VurdelObject*> batch;
};

void Visit(LivenessState& state, VurdelObject* object)
{
    // Marking an object when it is queued, not when it is traced, is what ends cycles and keeps
    // duplicates out of pending.
    if (object != nullptr && state.visited.insert(object).second)
        state.pending.push_back(object);
}

void VisitAt(LivenessState& state, const void* address)
{
    Visit(state, *static_cast<VurdelObject* const*>(address));
}

void Flush(LivenessState& state)
{
    // The callback gets the batch's own storage, which is cleared and reused afterwards, so the
    // array must not be kept. Without a callback the batch is just dropped.
    if (!state.batch.empty() && state.report != nullptr)
        state.report(state.batch.data(), static_cast<int32_t>(state.batch.size()), state.userData);
    state.batch.clear();
}

void TraceChildren(LivenessState& state, VurdelObject* object)
{
    const VurdelClass* klass = object->klass;
    if (klass->rank > 0)
    {
        VurdelArray* array = static_cast<VurdelArray*>(object);
        const VurdelClass* element = klass->elementClass;
        const char* elements = static_cast<const char*>(VurdelArrayElements(array));
        // Elements are references themselves, and Visit skips the null ones.
        if (!element->isValueType)
        {
            for (uintptr_t i = 0; i < array->maxLength; ++i)
                VisitAt(state, elements + i * kVurdelReferenceSize);
        }
        else if (element->hasReferences)
        {
            const size_t size = static_cast<size_t>(element->arrayElementSize);
            for (uintptr_t i = 0; i < array->maxLength; ++i)
            {
                // Reference offsets count from the start of a boxed object, but array elements
                // have no header, so its size comes off. With a 16-byte header and 24-byte
                // elements, the reference at offset 24 in element 2 lies 2 * 24 + 24 - 16 = 56
                // bytes into the elements.
                for (uint32_t r = 0; r < element->referenceCount; ++r)
                    VisitAt(state, elements + i * size + element->referenceOffsets[r] - kVurdelObjectHeaderSize);
            }
        }
        return;
    }
    // The object has its header here, so the offsets apply as they are.
    for (uint32_t r = 0; r < klass->referenceCount; ++r)
        VisitAt(state, reinterpret_cast<const char*>(object) + klass->referenceOffsets[r]);
}

void Drain(LivenessState& state)
{
    // An explicit stack instead of recursion, so a long linked list cannot overflow the thread's
    // stack.
    while (!state.pending.empty())
    {
        VurdelObject* object = state.pending.back();
        state.pending.pop_back();
        if (state.filter == nullptr || vurdel_class_has_parent(object->klass, state.filter))
        {
            state.batch.push_back(object);
            if (state.batch.size() >= state.batchSize)
                Flush(state);
        }
        // Objects the filter rejects are traced too, since matching ones may be reachable only
        // through them.
        TraceChildren(state, object);
    }
}
}

extern "C" {

void* vurdel_liveness_calculation_begin(VurdelClass* filterClass, int32_t maxObjects, VurdelLivenessReportCallback callback,
                                        void* userData, VurdelLivenessWorldCallback beforeWalk, VurdelLivenessWorldCallback afterWalk)
{
    vurdel::collector::Disable();
    if (beforeWalk != nullptr)
        beforeWalk();
    LivenessState* state = new LivenessState();
    state->filter = filterClass;
    // maxObjects limits one batch, not the total: with 100, 250 matches arrive as 100, 100 and, at
    // the end, 50. Zero or less selects the default.
    state->batchSize = static_cast<size_t>(maxObjects > 0 ? maxObjects : kVurdelDefaultLivenessBatch);
    state->report = callback;
    state->userData = userData;
    state->afterWalk = afterWalk;
    return state;
}

void vurdel_liveness_calculation_from_statics(void* opaque)
{
    if (opaque == nullptr)
        return;
    LivenessState& state = *static_cast<LivenessState*>(opaque);
    vurdel::ForEachClassWithStaticReferences([&](VurdelClass* klass) {
        const char* statics = static_cast<const char*>(klass->staticFields);
        for (uint32_t r = 0; r < klass->staticReferenceCount; ++r)
            VisitAt(state, statics + klass->staticReferenceOffsets[r]);
    });
    Drain(state);
}

void vurdel_liveness_calculation_from_root(VurdelObject* root, void* opaque)
{
    if (opaque == nullptr)
        return;
    LivenessState& state = *static_cast<LivenessState*>(opaque);
    // A null root, or one already seen, adds nothing to the walk.
    Visit(state, root);
    Drain(state);
}

void vurdel_liveness_calculation_end(void* opaque)
{
    if (opaque == nullptr)
        return;
    LivenessState* state = static_cast<LivenessState*>(opaque);
    // The leftover batch goes out before afterWalk runs and while the collector is still off, so
    // the reported addresses still hold.
    Flush(*state);
    if (state->afterWalk != nullptr)
        state->afterWalk();
    delete state;
    vurdel::collector::Enable();
}

} // extern "C"
