#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapTransfer.h"

struct GarbageCollectorState;
struct GarbageCollectorWalker;

// The reference visitor the unused-asset collector hands to a reference walk:
// every reference the walk meets marks the referenced object live and comes
// back unchanged. Main thread, during one collection.
class GenericSlowGarbageCollector final : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(GarbageCollectorWalker& walker) : m_Walker(&walker) {}

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

    // The collector's mark: an object of the ID table not yet marked is marked
    // and, unless its class is never traversed, queued on the walker. 0 and
    // unknown IDs are ignored. Answers the object's table index, or -1.
    static int32_t MarkInstanceID(InstanceID id, GarbageCollectorWalker& walker);

private:
    GarbageCollectorWalker* m_Walker;
};

// What one collection walks with: the collector's state, its queue of table
// indices still to visit, and the reference walk whose visitor marks. Not
// copyable: the walk and the visitor point into the record.
struct GarbageCollectorWalker
{
    explicit GarbageCollectorWalker(GarbageCollectorState& collectorState);
    GarbageCollectorWalker(const GarbageCollectorWalker&) = delete;
    GarbageCollectorWalker& operator=(const GarbageCollectorWalker&) = delete;

    GarbageCollectorState* state;
    // Marked objects whose references are still to be visited.
    dynamic_array<int32_t> queue;
    // The scripting runtime's reachability walk while one runs, else null.
    void* liveness = nullptr;
    ReferenceRemapTransfer transfer;
    GenericSlowGarbageCollector collector;
};

// (Re)fills a walker for a collection over the state: empty queue, a fresh
// walk that writes nothing back.
void InitGarbageCollectorWalker(GarbageCollectorWalker& walker, GarbageCollectorState& state);

// Calls every entry of the engine's extra-unload-roots list with the walker.
// Modules whose objects hold references the walk cannot see register there.
void InvokeCollectorCallbacks(GarbageCollectorWalker& walker);

// The scripting runtime's live-object walk reports the script objects it
// found reachable: each one's engine object is marked (0 for none, ignored).
void MarkReportedScriptObjects(ScriptingObjectPtr* objects, int32_t count, void* walker);
// Called by the runtime around its walk.
void BeforeScriptReachabilityWalk();
void AfterScriptReachabilityWalk();

// A mesh renderer's references, read directly instead of through its
// reference walk, marked in this order: the materials, the probe anchor,
// the additional vertex streams.
void MarkMeshRendererReferences(const InstanceID* materials, size_t materialCount, InstanceID probeAnchor, InstanceID additionalVertexStreams,
                                GarbageCollectorWalker& walker);
