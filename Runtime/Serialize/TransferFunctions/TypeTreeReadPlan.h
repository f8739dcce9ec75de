#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// How one class's top-level fields are found in one stored layout, recorded
// from the first object the type-tree read takes through it and replayed for
// every later object of the same class, stored root, root type name (the
// renames found depend on it) and flags.
//
// Each step is a prediction checked before it is used: the field the class
// asks for (name and type name) must be the one recorded, and the search
// must not have been used at the top level between steps, or the object
// falls back to the per-field search from that field on. What a step does:
//   missing: the stored layout lacks the field, nothing is searched for;
//   stream:  the stored field has the class's own layout, so it is read by
//   (or renamed) the stream back end from its stored position;
//   convert: stored under another type name: the converter found then reads
//            it from its stored position;
//   search:  otherwise different: the per-field path.
//
// Where a stream or convert step's field starts is compiled from the stored
// layout once (its placement): right after the field the previous step read,
// with the stored fields in between skipped as the search skips them (fixed
// sizes by one addition, the rest by walking their counts), the same field
// again, or from the object's start when the field was found by the
// search's restart over a layout of fixed-size fields only. Replaying keeps
// just the stored child last found and where it starts; the search's
// resume point is rebuilt from those only when the search is needed.
//
// Stream steps of plain values (numbers, and without byte swapping plain
// structures whose stored bytes are their memory bytes) that follow each
// other in the stored layout form runs for the general step path: the first
// field of a run checks once that the whole run lies in the reader's locked
// block, and every field of it is then copied from its known offset. The
// quick path (TypeTreeReadQuick) copies each plain field from the block on
// its own, which costs it no more than a run's check.
enum TypeTreeReadStepKind : uint8_t
{
    kTypeTreeReadStepMissing,
    kTypeTreeReadStepStream,
    kTypeTreeReadStepConvert,
    kTypeTreeReadStepSearch,
};

// Where a stream or convert step finds its stored field.
enum TypeTreeReadPlacement : uint8_t
{
    kTypeTreeReadPlaceSearch,     // by the search (the stored layout before it holds counts)
    kTypeTreeReadPlaceAfter,      // after the field the previous step found, skipping what lies between
    kTypeTreeReadPlaceAgain,      // the field the previous step found, asked for again
    kTypeTreeReadPlaceFromStart,  // from the object's start, over fixed-size fields only
};

// What a replayed step does without the general step path, once the field
// asked for is the step's: the compiled placement and kind in one byte.
enum TypeTreeReadQuick : uint8_t
{
    kTypeTreeReadQuickNone,     // the general step path
    kTypeTreeReadQuickMissing,  // not stored: nothing to do
    kTypeTreeReadQuickPlain,    // a plain value right after the last field, copied as stored
    kTypeTreeReadQuickStream,   // read by the stream back end right after the last field
    kTypeTreeReadQuickConvert,  // converted right after the last field
};

constexpr uint32_t kNoTypeTreeNode = 0xFFFFFFFFu;

struct TypeTreeReadStep
{
    const char* name;
    const char* typeName;
    uint32_t resumeBefore;  // node index of the child the search resumes at, kNoTypeTreeNode for none
    int32_t resumeOrdinal;  // its place among the root's children, -1 for none
    int32_t storedOrdinal;  // the stored child read, -1 for none
    TypeConverter converter;  // of a convert step
    uint32_t runOffset;     // a plain field's offset from its run's start
    uint32_t runBytes;      // on a run's first step, the bytes of the run (its last padding aside), else 0
    uint16_t runSteps;      // on a run's first step, the steps it spans, else 0
    uint16_t plainSize;     // bytes of a field copied as stored, 0 for any other
    TypeTreeReadStepKind kind;
    bool alignAfter;        // the stored field is followed by padding to 4 bytes
    TypeTreeReadPlacement placement;
    bool skipWalks;         // a skipped stored field holds counts or padding: skipped field by field
    bool skipReads;         // a skipped stored field holds counts: skipping it reads them
    uint32_t skipFirst;     // ordinal of the first stored child skipped before the field
    uint32_t skipBytes;     // the bytes skipped, when they need no walk
    uint32_t storedBytes;   // a converted field's stored size (it has a fixed one)
    uint32_t storedNode;    // node index of the stored field, kNoTypeTreeNode for none
    uint32_t storedFirstChild;  // node index of its first child, kNoTypeTreeNode for none
    uint16_t quickPlainSize;  // plainSize of a field placed right after the last, else 0
    bool quickAfter;        // placed after the last field with nothing to walk over
    TypeTreeReadQuick quick;
    StoredNumberKind storedNumber;  // a convert step's stored number, when a standard converter reads it
    const TypeTreeReadStep* follower;  // the next step, kNoTypeTreeReadStep after the last
};

// A step no field is asked for by (its name is null): where a replay has no step to offer.
inline constexpr TypeTreeReadStep kNoTypeTreeReadStep{};

struct TypeTreeReadPlan
{
    explicit TypeTreeReadPlan(MemoryLabel label) : rootTypeName(label), children(label), steps(label) {}

    TypeTreeReadPlan* next = nullptr;
    uint32_t rootIndex = 0;
    const void* classTag = nullptr;
    int32_t flags = 0;
    bool rootNameIsBase = true;  // the stored root's name is the one the root is asked for by
    dynamic_array<char> rootTypeName;  // with its terminating zero
    const char* rootTypeNameText = nullptr;  // the text it was copied from
    dynamic_array<uint32_t> children;  // node indices of the stored root's children, in order
    dynamic_array<TypeTreeReadStep> steps;
};

// The plan a tree holds for the class, root, root type name and flags, or
// null. Lock-free: plans are only added while the tree lives. Once per
// object read: inline. Root type names are class names that do not change:
// the text a plan was recorded with is known by its address too.
inline const TypeTreeReadPlan* FindTypeTreeReadPlan(const TypeTree& tree, uint32_t rootIndex, const void* classTag, const char* rootTypeName,
                                                    int32_t flags)
{
    for (const TypeTreeReadPlan* plan = tree.GetReadPlans(); plan != nullptr; plan = plan->next)
    {
        if (plan->rootIndex == rootIndex && plan->classTag == classTag && plan->flags == flags &&
            (plan->rootTypeNameText == rootTypeName || TypeTreeStringEquals(plan->rootTypeName.data(), rootTypeName)))
            return plan;
    }
    return nullptr;
}
// A new, empty plan for the stored root (its children listed).
TypeTreeReadPlan* CreateTypeTreeReadPlan(TypeTreeCursor root, const void* classTag, const char* rootTypeName, int32_t flags);
// Hands a finished plan to its tree; a plan another thread published first wins.
void PublishTypeTreeReadPlan(TypeTree& tree, TypeTreeReadPlan* plan);
void DestroyTypeTreeReadPlan(TypeTreeReadPlan* plan);
// Groups a recorded plan's consecutive plain stream steps into runs.
void CompileTypeTreeReadRuns(TypeTreeReadPlan& plan);
// Works out where each step's stored field starts (its placement), from the
// stored root the plan was recorded over. False when the recorded steps do
// not follow each other as the search would have found them (the plan is
// then of no use).
bool CompileTypeTreeReadPlacements(TypeTreeReadPlan& plan, TypeTreeCursor root);
// The stored child's place among the plan's children, -1 for none.
int32_t FindTypeTreeReadPlanChild(const TypeTreeReadPlan& plan, TypeTreeCursor child);

// True when the stream back end reads the stored field exactly as the
// per-field path does: the same type, size, version and children as the
// class's field (its own trailing padding aside), every version 1 (the stream
// back end answers version questions as if stored versions were current),
// and every array of plain, non-bool values, whose counts both paths bound
// alike.
bool StreamReadsStoredFieldAlike(TypeTreeCursor stored, TypeTreeCursor current);
