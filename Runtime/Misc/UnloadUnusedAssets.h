#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

class dynamic_bitset;
struct GarbageCollectorState;
struct GarbageCollectorWalker;

// Frees every loaded object nothing in the running game reaches: roots are
// the global managers, what bundles keep, scene components, script-held
// objects (with includeScriptReferences) and what the extra-roots callbacks
// mark; everything reachable from them through references stays. Objects
// with hide flag 32, asset bundles and scene game objects and transforms are
// never deleted. Prints two summary lines. Main thread only; nothing may be
// created or loaded while it runs.
void UnloadUnusedAssets(bool includeScriptReferences);

// The classes that list the skip attribute themselves (not their
// subclasses): marked, never walked. Filled once at engine start-up.
void CollectSkipReferenceMarkingTypes();
const dynamic_bitset& GetSkipReferenceMarkingTypes();

// Marks a root: an unmarked object of the table is marked and queued on the
// root stack. 0 and unknown IDs are ignored.
void MarkRootInstanceID(InstanceID id, GarbageCollectorState& state);
// Sets the marked bit; unless the class is skipped, pushes the index.
void MarkEntry(GarbageCollectorState& state, int32_t index, dynamic_array<int32_t>& stack);
// The runtime type indices the skip set can hold.
constexpr uint32_t kSkipReferenceMarkingTypeCount = 1024;

// Marks what the object of the table index references: the fast paths of
// game objects, transforms and script behaviours, else the class's
// reference walk.
void MarkDependencies(GarbageCollectorWalker& walker, int32_t index);
