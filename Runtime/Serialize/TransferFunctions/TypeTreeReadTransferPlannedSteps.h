/*
 * Reads one field by its plan step, from the cheapest way to the most general. TransferQuick
 * handles an armed step and returns false, with the plan not advanced, when it can't.
 * TransferPlannedStep matches the names, places the field, then copies, converts, streams or
 * searches for it. Successful planned reads end in FoundAt, which sets lastStart and planEnd; the
 * next step's start is counted from planEnd, so a read path that left it out would misplace the
 * fields after it. Data that runs out of bounds, or a search that ends on a different stored
 * field, turns the plan off.
 */
#pragma once
// TypeTreeReadTransfer's planned path: the quick step, the general step, the
// conversions and stream reads a step takes, and the search a failed step
// falls back to. Included at the end of TypeTreeReadTransfer.h.
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

// Compares no names, so the caller must already know that the step belongs to this field. planEnd
// must be known as well, which ArmQuickStep checks when it arms a step.
template <class T>
inline bool TypeTreeReadTransfer::TransferQuick(T& data, const TypeTreeReadStep& step)
{
    const TypeTreeReadQuick quick = step.quick;
    if constexpr (kCopiedAsStored<T>)
    {
        if (quick == kTypeTreeReadQuickPlain)
        {
            // Guards against a value whose size differs from the one the step was recorded for.
            if (step.quickPlainSize != sizeof(T))
                return false;
            const size_t start = planEnd + step.skipBytes;
            const uint8_t* bytes = TakeFromWindow(start, sizeof(T));
            if (bytes == nullptr)
                return false;
            // Advancing only once the bytes are in hand lets the false returns above leave the
            // step to be read in another way.
            AdvanceQuickStep(step);
            CopyStoredValue(data, bytes);
            FoundAt(step, start, start + sizeof(T));
            return true;
        }
    }
    if (quick == kTypeTreeReadQuickMissing)
    {
        // planEnd stays as it is, since a missing field takes no stored bytes and the next step
        // still counts from the last field found.
        AdvanceQuickStep(step);
        didReadLastField = false;
        return true;
    }
    if (quick < kTypeTreeReadQuickStream)
        return false;
    const size_t start = planEnd + step.skipBytes;
    if (reader->IsOutOfBounds() || start >= reader->GetRangeEnd())
        return false;
    AdvanceQuickStep(step);
    if (quick == kTypeTreeReadQuickStream)
    {
        if constexpr (kReadFromWindow<T>)
        {
            // A failed attempt may have moved the cursor past the count. That does no harm,
            // because StreamStep first moves the reader back to start.
            if (ReadElementsFromWindow(data, step, start))
                return true;
        }
        StreamStep(data, step, start);
        return true;
    }
    if constexpr (std::is_arithmetic_v<T>)
    {
        // A standard number conversion from the locked block, inline.
        if (ConvertInPlace(data, step, start))
        {
            FoundAt(step, start, start + step.storedBytes);
            return true;
        }
    }
    ConvertByConverter(data, step, SerializeTraits<T>::GetTypeString(), start);
    return true;
}

inline void TypeTreeReadTransfer::AdvanceQuickStep(const TypeTreeReadStep& step)
{
    // Relies on the step being an element of the plan's contiguous steps, not a copy of one.
    planNext = &step + 1;
    quickStep = step.follower;
}

inline void TypeTreeReadTransfer::ArmQuickStep()
{
    // A quick step works out its start from planEnd and belongs to the root's own fields, so it is
    // armed only with a known end and no nested field open.
    const bool quick = planMode == kPlanReplay && fieldStack.size() == 1 && planEnd != kPlanEndUnknown && planNext != planStepsEnd;
    quickStep = quick ? planNext : &kNoTypeTreeReadStep;
}

// Returns false only when no step matched the names; the plan has then been left and the value has
// not been read.
template <class T>
bool TypeTreeReadTransfer::TransferPlannedStep(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    // Placing the field may move the reader before the window is used.
    ForgetWindow();
    const bool planned = TransferPlannedGeneral(data, name, typeName, metaFlags);
    ForgetWindow();
    return planned;
}

template <class T>
inline bool TypeTreeReadTransfer::TransferPlannedGeneral(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags)
{
    if (planMode == kPlanRecord)
    {
        RecordSearched(data, name, typeName, metaFlags);
        return true;
    }
    const TypeTreeReadStep* step = NextPlanStep(name, typeName);
    if (step == nullptr)
        return false;
    if (step->kind == kTypeTreeReadStepMissing)
    {
        didReadLastField = false;
        return true;
    }
    if (step->kind == kTypeTreeReadStepSearch)
        return SearchStep(data, name, *step);
    size_t start = 0;
    if constexpr (kCopiedAsStored<T>)
    {
        // The size and byte order are tested again here because the copy depends on this T and
        // this reader, whatever the step recorded.
        if (step->plainSize == sizeof(T) && (SerializeTraits<T>::IsBasicType() || !ConvertEndianness()))
        {
            const uint8_t* bytes = nullptr;
            // Neighbouring plain fields are fetched together once. If a run starts at 100, a field
            // with runOffset 8 is read from 108 without being placed again. The block is checked
            // anew because the reader may have changed blocks since. runBytes can be null even
            // with runLast set, when the whole run could not be taken.
            if (step <= runLast && runBytes != nullptr && reader->HoldsInBlock(runBytes + step->runOffset, sizeof(T)))
            {
                // A later field of the run being copied.
                start = runStart + step->runOffset;
                bytes = runBytes + step->runOffset;
            }
            else
            {
                const StepPlace place = PlaceStep(*step, start);
                if (place != kStepPlaced)
                    return PlaceFailed(data, name, typeName, *step, place, start);
                if (step->runSteps > 1)
                {
                    runBytes = reader->TakeInBlockAt(start, step->runBytes);
                    runStart = start;
                    runLast = step + (step->runSteps - 1);
                    bytes = runBytes;
                }
                // A run that doesn't fit in the block may still begin with a field that does, so
                // this one is tried alone.
                if (bytes == nullptr)
                    bytes = reader->TakeInBlockAt(start, sizeof(T));
            }
            if (bytes != nullptr)
            {
                CopyStoredValue(data, bytes);
                FoundAt(*step, start, start + sizeof(T));
                return true;
            }
            // Across the block's end: read as any other stream step.
            StreamStep(data, *step, start);
            return true;
        }
    }
    const StepPlace place = PlaceStep(*step, start);
    if (place != kStepPlaced)
        return PlaceFailed(data, name, typeName, *step, place, start);
    if (step->kind == kTypeTreeReadStepConvert)
    {
        ConvertStep(data, *step, typeName, start);
        return true;
    }
    StreamStep(data, *step, start);
    return true;
}

template <class T>
inline void TypeTreeReadTransfer::CopyStoredValue(T& data, const uint8_t* bytes)
{
    if constexpr (std::is_same_v<T, bool>)
    {
        // Any nonzero byte becomes true; copying a byte such as 2 straight into a bool would give
        // it an invalid value.
        data = bytes[0] != 0;
    }
    else
    {
        // The stored bytes may lie at any alignment, so they are copied rather than read through a
        // cast pointer.
        std::memcpy(static_cast<void*>(&data), bytes, sizeof(T));
        if constexpr (SerializeTraits<T>::IsBasicType())
        {
            if (ConvertEndianness())
                SwapEndianBytes(data);
        }
    }
}

template <class T>
inline void TypeTreeReadTransfer::ConvertStep(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start)
{
    if constexpr (std::is_arithmetic_v<T>)
    {
        // Placing the field may have moved the reader.
        ForgetWindow();
        if (ConvertInPlace(data, step, start))
        {
            FoundAt(step, start, start + step.storedBytes);
            return;
        }
    }
    ConvertByConverter(data, step, typeName, start);
}

template <class T>
void TypeTreeReadTransfer::ConvertByConverter(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start)
{
    // The converter may read through this transfer: no quick step inside.
    const bool quick = quickStep != &kNoTypeTreeReadStep;
    quickStep = &kNoTypeTreeReadStep;
    OpenConvertedField(step, typeName, start);
    step.converter(&data, *this);
    EndField();
    // Follows EndField so that the end comes from the step's recorded size, not from where the
    // converter happened to leave the reader.
    FoundAt(step, start, start + step.storedBytes);
    ForgetWindow();
    if (quick)
        ArmQuickStep();
}

template <class T>
inline bool TypeTreeReadTransfer::ConvertInPlace(T& data, const TypeTreeReadStep& step, size_t start)
{
    // The stored size of each number kind, in StoredNumberKind's order.
    static constexpr uint8_t kStoredBytes[] = {0, 8, 4, 4, 2, 2, 1, 1, 1, 4, 8};
    // Catches a kind added before kStoredNumberDouble without a size here, but not two entries in
    // the wrong order.
    static_assert(sizeof(kStoredBytes) == kStoredNumberDouble + 1);
    const StoredNumberKind kind = step.storedNumber;
    if (kind == kStoredNumberNone || kind > kStoredNumberDouble)
        return false;
    // Takes the stored width, not sizeof(T): an Int16 read into a float takes 2 bytes.
    const uint8_t* bytes = TakeFromWindow(start, kStoredBytes[kind]);
    if (bytes == nullptr)
        return false;
    switch (kind)
    {
        case kStoredNumberUInt64: ConvertStoredBytes<uint64_t>(data, bytes); break;
        case kStoredNumberInt32: ConvertStoredBytes<int32_t>(data, bytes); break;
        case kStoredNumberUInt32: ConvertStoredBytes<uint32_t>(data, bytes); break;
        case kStoredNumberUInt16: ConvertStoredBytes<uint16_t>(data, bytes); break;
        case kStoredNumberInt16: ConvertStoredBytes<int16_t>(data, bytes); break;
        case kStoredNumberUInt8: ConvertStoredBytes<uint8_t>(data, bytes); break;
        case kStoredNumberInt8: ConvertStoredBytes<int8_t>(data, bytes); break;
        case kStoredNumberBool: ConvertStoredBytes<bool>(data, bytes); break;
        case kStoredNumberFloat: ConvertStoredBytes<float>(data, bytes); break;
        default: ConvertStoredBytes<double>(data, bytes); break; // the last kind the check above lets through
    }
    return true;
}

template <class From, class T>
inline void TypeTreeReadTransfer::ConvertStoredBytes(T& data, const uint8_t* bytes)
{
    From stored{};
    // Any byte swap has to happen at the stored width, before the number changes type.
    CopyStoredValue(stored, bytes);
    const T converted = ConvertStoredNumber<T>(stored);
    std::memcpy(static_cast<void*>(&data), &converted, sizeof(T));
}

template <class T>
inline bool TypeTreeReadTransfer::ReadElementsFromWindow(T& data, const TypeTreeReadStep& step, size_t start)
{
    using Access = SerializeContainer<T>;
    using Element = typename Access::value_type;
    // The elements are copied as one block with no swap, so data in the other byte order is left
    // to the stream.
    if (ConvertEndianness())
        return false;
    const uint8_t* countBytes = TakeFromWindow(start, sizeof(int32_t));
    if (countBytes == nullptr)
        return false;
    int32_t count;
    std::memcpy(&count, countBytes, sizeof(count));
    if (count < 0)
        return false;
    // The window lies in the object's range: elements found in it fit in
    // what is left of the range, as the stream back end checks.
    const size_t bytes = static_cast<size_t>(count) * sizeof(Element);
    const uint8_t* elements = TakeFromWindow(start + sizeof(int32_t), bytes);
    if (elements == nullptr)
        return false;
    // Resizing waits until the elements are known to be in the window, so a damaged count can't
    // cause a huge allocation here.
    Access::ResizeForRead(data, static_cast<size_t>(count), GetMemoryLabel());
    if (bytes != 0)
        std::memcpy(static_cast<void*>(Access::Data(data)), elements, bytes);
    // A string pads its characters to 4, as the stream back end aligns.
    if constexpr (std::is_same_v<T, core::string>)
        reader->Align4();
    // The reader's position already includes a string's padding. A string of 5 characters at 100
    // has its count at 100 and its characters at 104 to 108, and the field ends at 112.
    FoundAt(step, start, reader->GetPosition());
    return true;
}

template <class T>
void TypeTreeReadTransfer::StreamStep(T& data, const TypeTreeReadStep& step, size_t start)
{
    MoveReaderTo(start);
    if (ConvertEndianness())
    {
        // Handed over on each read, as the streams keep their own user data and label.
        swappedStream.SetUserData(userData);
        swappedStream.SetMemoryLabel(memoryLabel);
        SerializeTraits<T>::Transfer(data, swappedStream);
    }
    else
    {
        plainStream.SetUserData(userData);
        plainStream.SetMemoryLabel(memoryLabel);
        SerializeTraits<T>::Transfer(data, plainStream);
    }
    // Past damaged data the stream's end says nothing: the search goes on
    // from the field, skipping it as it skips any other.
    if (reader->IsOutOfBounds())
    {
        // Must precede LeavePlan, which copies lastStart into the root's resume position. planNext
        // is already past this step, so this is the field the search resumes from.
        lastStart = start;
        didReadLastField = true;
        LeavePlan();
        return;
    }
    FoundAt(step, start, reader->GetPosition());
    ForgetWindow();
}

template <class T>
inline bool TypeTreeReadTransfer::PlaceFailed(T& data, const char* name, const char* typeName, const TypeTreeReadStep& step, StepPlace place, size_t start)
{
    if (place == kStepInDamage)
    {
        ReadInDamage(data, step, typeName, start);
        return true;
    }
    // The start is not passed on, because the search works out the position itself.
    return SearchStep(data, name, step);
}

template <class T>
inline bool TypeTreeReadTransfer::SearchStep(T& data, const char* name, const TypeTreeReadStep& step)
{
    // Starts the search after the last field found before this step, not after the step itself.
    SyncSearchWithPlan(&step);
    TransferSearched(data, name);
    const FieldEntry& root = fieldStack[0];
    // The plan goes on only if the search stopped at the stored child this step was recorded with.
    // Otherwise later steps would be placed relative to the wrong field. The value has been dealt
    // with either way, so the result is true.
    if (planMode != kPlanReplay || step.storedOrdinal < 0 || !root.resumeChild.IsValid() ||
        root.resumeChild.GetNodeIndex() != plan->children[static_cast<size_t>(step.storedOrdinal)])
    {
        planMode = kPlanOff;
        return true;
    }
    lastStart = root.resumePosition;
    // The search gives a start but no end, so the next step can't add skipBytes to planEnd and is
    // placed by walking.
    planEnd = kPlanEndUnknown;
    return true;
}

inline void TypeTreeReadTransfer::FoundAt(const TypeTreeReadStep& step, size_t start, size_t end)
{
    lastStart = start;
    // Padding counts as part of the field: with alignAfter an end of 41 becomes 44, and 44 stays
    // 44. The next step's skipBytes is counted from the padded end.
    planEnd = step.alignAfter ? (end + 3) & ~size_t(3) : end;
    didReadLastField = true;
}
