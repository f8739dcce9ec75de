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
// asks for (name and type name) and the stored child the previous field left
// the search at must be the ones recorded, or the object falls back to the
// per-field search from that field on. What a step does:
//   missing: the stored layout lacks the field, nothing is searched for;
//   stream:  the stored field has the class's own layout, so it is read by
//   (or renamed) the stream back end from its stored position;
//   convert: stored under another type name: the converter found then reads
//            it from its stored position;
//   search:  otherwise different: the per-field path.
//
// Stream steps of plain values (numbers, and without byte swapping plain
// structures whose stored bytes are their memory bytes) that follow each
// other in the stored layout form runs: the first field of a run checks once
// that the whole run lies in the reader's locked block, and every field of it
// is then copied from its known offset.
enum TypeTreeReadStepKind : uint8_t
{
    kTypeTreeReadStepMissing,
    kTypeTreeReadStepStream,
    kTypeTreeReadStepConvert,
    kTypeTreeReadStepSearch,
};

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
};

constexpr uint32_t kNoTypeTreeNode = 0xFFFFFFFFu;

struct TypeTreeReadPlan
{
    explicit TypeTreeReadPlan(MemoryLabel label) : rootTypeName(label), children(label), steps(label) {}

    TypeTreeReadPlan* next = nullptr;
    uint32_t rootIndex = 0;
    const void* classTag = nullptr;
    int32_t flags = 0;
    dynamic_array<char> rootTypeName;  // with its terminating zero
    dynamic_array<uint32_t> children;  // node indices of the stored root's children, in order
    dynamic_array<TypeTreeReadStep> steps;
};

// The plan a tree holds for the class, root, root type name and flags, or
// null. Lock-free: plans are only added while the tree lives.
const TypeTreeReadPlan* FindTypeTreeReadPlan(const TypeTree& tree, uint32_t rootIndex, const void* classTag, const char* rootTypeName,
                                             int32_t flags);
// A new, empty plan for the stored root (its children listed).
TypeTreeReadPlan* CreateTypeTreeReadPlan(TypeTreeCursor root, const void* classTag, const char* rootTypeName, int32_t flags);
// Hands a finished plan to its tree; a plan another thread published first wins.
void PublishTypeTreeReadPlan(TypeTree& tree, TypeTreeReadPlan* plan);
void DestroyTypeTreeReadPlan(TypeTreeReadPlan* plan);
// Groups a recorded plan's consecutive plain stream steps into runs.
void CompileTypeTreeReadRuns(TypeTreeReadPlan& plan);
// The stored child's place among the plan's children, -1 for none.
int32_t FindTypeTreeReadPlanChild(const TypeTreeReadPlan& plan, TypeTreeCursor child);

// True when the stream back end reads the stored field exactly as the
// per-field path does: the same type, size, version and children as the
// class's field (its own trailing padding aside), every version 1 (the stream
// back end answers version questions as if stored versions were current),
// and every array of plain, non-bool values, whose counts both paths bound
// alike.
bool StreamReadsStoredFieldAlike(TypeTreeCursor stored, TypeTreeCursor current);
