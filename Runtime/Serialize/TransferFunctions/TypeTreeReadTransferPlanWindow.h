/*
 * Lets the read of a whole object follow a recorded list of steps instead of searching the stored
 * type tree for its fields. StartPlan opens the root, points planNext at the first step and sets
 * the window. NextPlanStep then matches a requested field to its step, and PlaceStep finds the
 * start, counting from planEnd, where the last found field ended. If the names stop matching or
 * the data is damaged, the root's resumeChild and resumePosition are set first, so that a search
 * goes on from where the plan stood. FinishPlan closes a recording and drops the pointers into the
 * plan.
 */
#pragma once
// TypeTreeReadTransfer's window over the locked block the plan copies from,
// and the plan's bookkeeping: starting, recording, placing and leaving it.
// Included at the end of TypeTreeReadTransfer.h.
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

// Empties the window unless it covers the whole object. That one stays usable until the object is
// done, while any other may no longer match the reader's block once the reader has moved.
inline void TypeTreeReadTransfer::ForgetWindow()
{
    if (!windowHoldsObject)
        SetWindow(nullptr, kNoWindowStart, 0);
}

inline void TypeTreeReadTransfer::SetWindow(const uint8_t* begin, size_t start, size_t size)
{
    // Keeps the address that position 0 would have, so one addition turns a position into a
    // pointer. With begin at 0x5000 and start 0x100 the origin is 0x4F00, and position 0x120 lies
    // at 0x5020. Integers are used because the origin itself may point outside the block.
    windowOrigin = reinterpret_cast<uintptr_t>(begin) - start;
    windowStart = start;
    windowEnd = start + size;
}

inline void TypeTreeReadTransfer::TakeWindow()
{
    const uint8_t* begin = nullptr;
    size_t start = 0;
    size_t size = 0;
    reader->GetTakeWindow(begin, start, size);
    SetWindow(begin, start, size);
}

// The caller must have checked that the window holds n bytes at this position, as nothing is
// tested here. The reader's cursor ends just past the bytes, as after an ordinary read.
inline const uint8_t* TypeTreeReadTransfer::TakeHeld(size_t position, size_t n)
{
    const uint8_t* bytes = WindowBytesAt(position);
    reader->MoveCursorInBlock(bytes + n);
    return bytes;
}

// Callers must test the result for null, which means the bytes could not be had in one piece and
// the field needs another way of reading.
inline const uint8_t* TypeTreeReadTransfer::TakeFromWindow(size_t position, size_t n)
{
    return WindowHolds(position, n) ? TakeHeld(position, n) : TakeFromNewWindow(position, n);
}

// Moves the root's search state to the last stored field found before the unread step. lastStart
// must still be that field's start when this runs. If no earlier step found a field, the root
// keeps the resume point it has.
inline void TypeTreeReadTransfer::SyncSearchWithPlan(const TypeTreeReadStep* unread)
{
    if (const TypeTreeReadStep* lastFound = LastFoundStep(unread))
    {
        FieldEntry& root = fieldStack[0];
        root.resumeChild = TypeTreeCursor(root.node.GetTree(), plan->children[static_cast<size_t>(lastFound->storedOrdinal)]);
        root.resumePosition = lastStart;
    }
}

inline const TypeTreeReadStep* TypeTreeReadTransfer::LastFoundStep(const TypeTreeReadStep* unread) const
{
    // The unread step itself is not considered. Missing steps are passed over because they have no
    // stored field to resume from: for found, missing, missing, unread, the first is returned.
    for (const TypeTreeReadStep* step = unread; step != plan->steps.begin();)
    {
        --step;
        if (step->kind != kTypeTreeReadStepMissing)
            return step;
    }
    return nullptr;
}

inline void TypeTreeReadTransfer::LeavePlan()
{
    // Has to come first, while planNext still marks how far the plan was followed.
    SyncSearchWithPlan(planNext);
    planMode = kPlanOff;
    quickStep = &kNoTypeTreeReadStep;
}

template <class T>
inline void TypeTreeReadTransfer::RecordSearched(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    // Taken before FindField, which can move the root's resume point.
    const TypeTreeCursor resumeBefore = fieldStack[0].resumeChild;
    TypeConverter converter = nullptr;
    const int found = FindField(name, typeName, &converter, ReadOptionsFor<T>());
    bool streams = false;
    if (found > 0)
    {
        // The class's own layout of the field, described apart from its object.
        TypeTree current(kMemTempAlloc);
        TypeTreeBuildTransfer build(current, flags);
        build.BeginField(name, typeName, nullptr, metaFlags);
        SerializeTraits<T>::Transfer(data, build);
        build.EndField();
        streams = StreamReadsStoredFieldAlike(fieldStack.back().node, current.Root());
    }
    size_t plainSize = 0;
    if constexpr (kCopiedAsStored<T>)
    {
        // A plain copy needs a stored size equal to the size in memory. A value that isn't a basic
        // type can't be byte-swapped as a whole, so it qualifies only when no swapping is needed.
        if (streams && sizeof(T) <= 0xFFFF && (SerializeTraits<T>::IsBasicType() || !ConvertEndianness()) &&
            fieldStack.back().node.GetNode().m_ByteSize == static_cast<int32_t>(sizeof(T)))
            plainSize = sizeof(T);
    }
    StoredNumberKind storedNumber = kStoredNumberNone;
    if constexpr (std::is_arithmetic_v<T>)
        storedNumber = StandardConverterStoredNumber<T>(converter);
    // A missing field is recorded too, so that a replay can pass over it without searching again.
    RecordStep(name, typeName, resumeBefore, found, streams, converter, plainSize, storedNumber);
    if (found == kTypeTreeFieldMissing)
        return;
    if (found > 0)
        SerializeTraits<T>::Transfer(data, *this);
    else if (converter != nullptr)
        converter(&data, *this);
    EndField();
}

inline bool TypeTreeReadTransfer::StartPlan(const void* classTag, const char* rootTypeName)
{
    // The first step's skipBytes counts from the object's start, so planEnd begins there. Clearing
    // runLast keeps a run of the previous object from being taken for one of this object.
    planEnd = basePosition;
    runLast = nullptr;
    // Only the outermost object is planned; with a field already open, the caller gets false.
    if (!fieldStack.empty())
        return false;
    plan = FindTypeTreeReadPlan(*m_OldBaseType.GetTree(), m_OldBaseType.GetNodeIndex(), classTag, rootTypeName, flags);
    if (plan == nullptr)
        return false;
    // BeginField's root, with what it checks known from the plan.
    didReadLastField = false;
    if (!plan->rootNameIsBase)
        ReportRootNameMismatch();
    const TypeTreeCursor first = plan->children.empty() ? TypeTreeCursor() : TypeTreeCursor(m_OldBaseType.GetTree(), plan->children[0]);
    fieldStack.push_back({m_OldBaseType, rootTypeName, basePosition, 1, basePosition, first});
    planNext = plan->steps.begin();
    planStepsEnd = plan->steps.end();
    planMode = kPlanReplay;
    // An object whose range lies in the locked block stays in it: reads
    // inside the range need no other block, and reads outside it leave
    // the range (out of bounds) without locking one.
    const uint8_t* object = reader->GetRangeInBlock();
    // Set before any later ForgetWindow, which reads it to decide whether the window may be
    // dropped.
    windowHoldsObject = object != nullptr;
    if (windowHoldsObject)
        SetWindow(object, reader->GetRangeStart(), reader->GetRangeEnd() - reader->GetRangeStart());
    else
        TakeWindow();
    // The root is open and the plan starts at the object's start.
    ArmQuickStep();
    return true;
}

inline void TypeTreeReadTransfer::FinishPlan()
{
    if (recording != nullptr)
        FinishRecording();
    // Also puts the quick step back on its sentinel, so no member set here still points into the
    // plan's steps afterwards.
    planMode = kPlanOff;
    plan = nullptr;
    planNext = planStepsEnd = nullptr;
    quickStep = &kNoTypeTreeReadStep;
}

inline const TypeTreeReadStep* TypeTreeReadTransfer::NextPlanStep(const char* name, const char* typeName)
{
    if (planNext != planStepsEnd)
    {
        const TypeTreeReadStep* step = planNext;
        // Equal pointers settle the usual case cheaply; strcmp covers the same text stored at
        // another address.
        if ((step->name == name || std::strcmp(step->name, name) == 0) &&
            (step->typeName == typeName || std::strcmp(step->typeName, typeName) == 0))
        {
            ++planNext;
            return step;
        }
    }
    // planNext has not moved past the step that failed to match, so the search resumes after the
    // last field found before it.
    LeavePlan();
    return nullptr;
}

inline TypeTreeReadTransfer::StepPlace TypeTreeReadTransfer::PlaceStep(const TypeTreeReadStep& step, size_t& start)
{
    if (step.quickAfter && planEnd != kPlanEndUnknown)
    {
        // With planEnd 40 and skipBytes 8 the field starts at 48. A start at or past the range's
        // end is sent to the search instead of being read.
        start = planEnd + step.skipBytes;
        return !reader->IsOutOfBounds() && start < reader->GetRangeEnd() ? kStepPlaced : kStepToSearch;
    }
    return PlaceStepByWalking(step, start);
}

template <class T>
inline void TypeTreeReadTransfer::ReadInDamage(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start)
{
    FieldEntry& root = fieldStack[0];
    TypeTree* tree = m_OldBaseType.GetTree();
    // The search state is put on this very field and the plan turned off before reading, because
    // the converter or the nested Transfer may look up fields through this transfer.
    root.resumeChild = TypeTreeCursor(tree, step.storedNode);
    root.resumePosition = start;
    planMode = kPlanOff;
    OpenConvertedField(step, typeName, start);
    if (step.kind == kTypeTreeReadStepConvert)
        step.converter(&data, *this);
    else
        SerializeTraits<T>::Transfer(data, *this);
    EndField();
}

inline void TypeTreeReadTransfer::MoveReaderTo(size_t position)
{
    // Within the window, as SetPosition would place it.
    if (position >= windowStart && position < windowEnd && !reader->IsOutOfBounds())
    {
        reader->MoveCursorInBlock(WindowBytesAt(position));
        return;
    }
    const size_t at = reader->GetPosition();
    if (at == position)
        return;
    // From 41 to 44 is just the padding to the next multiple of 4, so aligning is enough; other
    // distances need a real move.
    if (((at + 3) & ~size_t(3)) == position)
        reader->Align4();
    else
        reader->SetPosition(position);
}

inline void TypeTreeReadTransfer::OpenConvertedField(const TypeTreeReadStep& step, const char* typeName, size_t start)
{
    TypeTree* tree = m_OldBaseType.GetTree();
    // A stored field without children gets an invalid cursor, so a lookup inside it has no child
    // to start from.
    const TypeTreeCursor firstChild = step.storedFirstChild != kNoTypeTreeNode ? TypeTreeCursor(tree, step.storedFirstChild) : TypeTreeCursor();
    didReadLastField = false;
    // The caller must pair this with EndField, or later fields would be looked up inside this one.
    fieldStack.push_back({TypeTreeCursor(tree, step.storedNode), typeName, start, 1, start, firstChild});
}
