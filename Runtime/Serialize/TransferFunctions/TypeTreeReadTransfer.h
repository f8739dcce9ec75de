#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Utilities/Inlining.h"
#include "Runtime/Serialize/CachedStreamReader.h"
#include "Runtime/Serialize/LocalReference.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SwapEndianBytes.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadPlan.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

// BeginField option: take the stored field whatever its type name.
constexpr int kTypeTreeReadAnyStoredType = 1;

// What BeginField found.
enum TypeTreeFieldResult : int
{
    kTypeTreeFieldConvert = -1,  // stored under another type name: the converter handed back, if any, reads it
    kTypeTreeFieldMissing = 0,   // not stored: nothing is read, no EndField
    kTypeTreeFieldVariable = 1,  // stored, of variable size or followed by padding
    kTypeTreeFieldFixed = 2,     // stored, fixed size and no padding
};

// Reads an object whose stored layout may differ from the class's current
// one. The class's transfer runs as usual and asks for each field by name and
// type name; the stored tree says where the field's bytes are. Fields the
// file lacks keep their values (DidReadLastField tells), stored fields nobody
// asks for are skipped, renamed fields are found under their earlier names,
// other stored types go through the registered converters, and the stored
// versions are visible to the class. With kTransferSwapEndianness every
// value read is byte-reversed.
//
// Use: Begin (stored root, position, size, flags, label), bind the reader
// with GetCachedReader().InitRead over the same range, run the object's
// transfer through TransferRoot, then End the reader. The stored tree must
// have been validated (ReadTypeTree does it). Counts read from the data are
// bounded by the bytes left in the range. One thread.
//
// Objects read through TransferRoot follow a read plan (TypeTreeReadPlan.h)
// made from the first object of their class and stored root: top-level
// fields the stored layout lacks cost nothing, those stored with the class's
// own layout are read by the stream back end, which shares this reader, and
// each field's stored position is found by the plan's compiled placement
// instead of the search. The results are those of the per-field path.
class TypeTreeReadTransfer : public TransferBase
{
public:
    // Readers make one per object: the making and Begin are inline.
    TypeTreeReadTransfer()
        : TransferBase(0, 0), plainStream(0, 0), fieldStack(kMemTempAlloc), arrayStack(kMemTempAlloc)
    {
        reader = &plainStream.GetCachedReader();
        static_assert(std::is_trivially_destructible_v<FieldEntry> && std::is_trivially_destructible_v<ArrayRecord>);
        // The stream back ends share storage and are never destroyed.
        static_assert(std::is_trivially_destructible_v<StreamReadTransfer> && std::is_trivially_destructible_v<SwappedStreamReadTransfer>);
        FieldEntry* fields = reinterpret_cast<FieldEntry*>(fieldStorage);
        ArrayRecord* arrays = reinterpret_cast<ArrayRecord*>(arrayStorage);
        fieldStack.assign_external(fields, fields + kInlineStackDepth);
        fieldStack.clear();
        arrayStack.assign_external(arrays, arrays + kInlineStackDepth);
        arrayStack.clear();
    }

    void Begin(TypeTreeCursor storedRoot, size_t position, size_t, int32_t transferFlags, int32_t label)
    {
        flags = transferFlags;
        memoryLabel = label;
        // The stream back ends take the same flags; the one of the stored byte
        // order holds the reader the caller binds next.
        if ((transferFlags & kTransferSwapEndianness) != 0 || swappedStreamLives || recording != nullptr)
        {
            BeginStreams(transferFlags, label);
        }
        else
        {
            plainStream.Restart(transferFlags, label);
            reader = &plainStream.GetCachedReader();
        }
        basePosition = position;
        m_OldBaseType = storedRoot;
        fieldStack.clear();
        arrayStack.clear();
        didReadLastField = false;
        planMode = kPlanOff;
        plan = nullptr;
        quickStep = &kNoTypeTreeReadStep;
    }
    CachedStreamReader& GetCachedReader() { return *reader; }
    // Off: every field goes through the per-field search (the plan's reference).
    void SetUsesReadPlan(bool uses) { usesReadPlan = uses; }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    bool ConvertEndianness() const { return HasFlag(kTransferSwapEndianness); }

    // The stored root is taken as this object, whatever its type name. The
    // type name is a class name: its text stays as it is while the tree lives.
    template <class T>
    void TransferRoot(T& object, const char* typeName)
    {
        if (!usesReadPlan || !StartPlan(&kReadPlanTag<T>, typeName))
        {
            BeginField("Base", typeName, nullptr, kTypeTreeReadAnyStoredType);
            if (usesReadPlan)
                RecordPlan(&kReadPlanTag<T>, typeName);
        }
        object.Transfer(*this);
        FinishPlan();
        EndField();
    }

    template <class T>
    KESTU_FORCE_INLINE void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaFlagNone)
    {
        // Most top-level fields of a replayed object: the field the next step
        // expects, placed right after the one read before.
        const TypeTreeReadStep* step = quickStep;
        if (step->name == name && step->typeName == SerializeTraits<T>::GetTypeString() && TransferQuick(data, *step))
            return;
        TransferOffPlan(data, name, metaFlags);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        ReadStoredValue(data);
    }

    // Every field the quick step does not take: through the plan's general
    // step path at the top level, else found by name and read field by field.
    template <class T>
    [[gnu::noinline]] void TransferOffPlan(T& data, const char* name, TransferMetaFlags metaFlags)
    {
        // What this reads may open fields of its own, which the quick step must not take.
        quickStep = &kNoTypeTreeReadStep;
        if (planMode == kPlanOff || fieldStack.size() != 1 || !TransferPlannedStep(data, name, SerializeTraits<T>::GetTypeString(), metaFlags))
            TransferSearched(data, name);
        ArmQuickStep();
    }
    template <class T>
    void TransferSearched(T& data, const char* name)
    {
        TypeConverter converter = nullptr;
        const int found = FindField(name, SerializeTraits<T>::GetTypeString(), &converter, ReadOptionsFor<T>());
        if (found == kTypeTreeFieldMissing)
            return;
        if (found > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndField();
    }

    // The value of the innermost open field, read at its stored position.
    template <class T>
    void ReadStoredValue(T& value)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            uint8_t byte = 0;
            reader->ReadAt(byte, fieldStack.back().position);
            value = byte != 0;
        }
        else
        {
            reader->ReadAt(value, fieldStack.back().position);
            if (ConvertEndianness())
                SwapEndianBytes(value);
        }
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, TransferMetaFlags = kMetaFlagNone)
    {
        using Access = SerializeContainer<Container>;
        int32_t count = static_cast<int32_t>(Access::Size(data));
        if (!BeginArray("Array", "Array", count))
            return;
        Access::ResizeForRead(data, static_cast<size_t>(count), GetMemoryLabel());
        if (count > 0)
            ReadElements(Access::Data(data), count);
        EndArray();
    }

    // File and path ID start at 0 and are read by name; without file-relative
    // references "m_FileID" holds the instance ID itself.
    template <class Conversions>
    void TransferObjectReference(int32_t& instanceID)
    {
        int64_t pathID = 0;
        if (NeedsInstanceIDRemapping())
        {
            int32_t fileID = 0;
            Transfer(fileID, "m_FileID");
            Transfer(pathID, "m_PathID");
            instanceID = Conversions::LocalReferenceToInstanceID(LocalReference{fileID, pathID});
        }
        else
        {
            Transfer(instanceID, "m_FileID");
            Transfer(pathID, "m_PathID");
        }
    }

    // Positions come from the stored tree, whose alignment flags SkipField honours.
    void Align() {}

    void SetVersion(int version);
    bool StoredVersionIsCurrent() const;
    bool StoredVersionEquals(int version) const;
    bool StoredVersionAtMost(int version) const;
    bool DidReadLastField() const { return didReadLastField; }
    // The next field asked for may also be stored under this earlier name
    // (a script field's former serialized name); the offer lasts for that
    // one field, and null withdraws it.
    void OfferFormerName(const char* name) { offeredFormerName = name; }

    // The stored byte count of an opaque block (0 when it is not stored).
    void TransferTypeless(int32_t& byteCount, const char* name, TransferMetaFlags = kMetaFlagNone);
    // The block's bytes follow the count just read; null skips them.
    void TransferTypelessData(int32_t byteCount, void* destination);

    // The field brackets every read goes through (results: TypeTreeFieldResult).
    int BeginField(const char* name, const char* typeName, TypeConverter* converter, int options);
    void EndField()
    {
        if (!fieldStack.empty())
            fieldStack.pop_back();
        didReadLastField = true;
    }
    // Opens a stored array and gives its stored count (unchanged when the
    // file has no "size"); false when the array is not stored.
    bool BeginArray(const char* name, const char* typeName, int32_t& count);
    void EndArray();

private:
    struct FieldEntry
    {
        TypeTreeCursor node;
        const char* requestedType;
        size_t position;
        int32_t expectedVersion;
        size_t resumePosition;
        TypeTreeCursor resumeChild;
    };

    struct ArrayRecord
    {
        int32_t elementIndex;
        size_t cachedPosition;
        int32_t cachedIndex;
        size_t fieldIndex; // the array's entry in fieldStack
    };

    template <class T>
    static constexpr int ReadOptionsFor()
    {
        if constexpr (requires { SerializeTraits<T>::AcceptsAnyStoredTypeName(); })
            return SerializeTraits<T>::AcceptsAnyStoredTypeName() ? kTypeTreeReadAnyStoredType : 0;
        else
            return 0;
    }

    // Elements of the innermost open array: at a fixed stride when the
    // stored element has a fixed size, else each asked for by name.
    template <class Element>
    void ReadElements(Element* elements, int32_t count)
    {
        using Traits = SerializeTraits<Element>;
        TypeConverter converter = nullptr;
        const int probe = BeginField("data", Traits::GetTypeString(), &converter, ReadOptionsFor<Element>());
        arrayStack.back().elementIndex = 0;
        if (probe == kTypeTreeFieldFixed)
        {
            const size_t entry = fieldStack.size() - 1;
            const size_t first = fieldStack[entry].position;
            const TypeTreeCursor firstChild = fieldStack[entry].node.FirstChild();
            const size_t stride = static_cast<size_t>(fieldStack[entry].node.GetNode().m_ByteSize);
            if constexpr (Traits::IsBasicType() && !std::is_same_v<Element, bool>)
            {
                if (stride == sizeof(Element) && (sizeof(Element) == 1 || !ConvertEndianness()))
                {
                    // Plain numbers as stored: one bulk read.
                    reader->SetPosition(first);
                    reader->Read(elements, static_cast<size_t>(count) * sizeof(Element));
                    arrayStack.back().elementIndex = count;
                    EndField();
                    return;
                }
            }
            for (int32_t i = 0; i < count; ++i)
            {
                FieldEntry& element = fieldStack[entry];
                element.position = element.resumePosition = first + static_cast<size_t>(i) * stride;
                element.resumeChild = firstChild;
                ++arrayStack.back().elementIndex;
                Traits::Transfer(elements[i], *this);
            }
            EndField();
            return;
        }
        if (probe != kTypeTreeFieldMissing)
            EndField();
        for (int32_t i = 0; i < count; ++i)
        {
            const int found = BeginField("data", Traits::GetTypeString(), &converter, ReadOptionsFor<Element>());
            if (found == kTypeTreeFieldMissing)
                continue;
            if (found > 0)
                Traits::Transfer(elements[i], *this);
            else if (converter != nullptr)
                converter(&elements[i], *this);
            EndField();
        }
    }

    // What PlaceStep found.
    enum StepPlace
    {
        kStepToSearch,   // nothing read: the search finds the field
        kStepPlaced,
        kStepInDamage,   // the walk to it read counts from damaged data: read as the search would from there
    };

    enum PlanMode : uint8_t
    {
        kPlanOff,
        kPlanReplay,
        kPlanRecord,
    };

    template <class T>
    static constexpr char kReadPlanTag = 0;

    // The field of the step the quick state allows (see quickStep), when it
    // needs nothing of the general step path; false, with nothing changed,
    // leaves it to that path.
    template <class T>
    KESTU_FORCE_INLINE bool TransferQuick(T& data, const TypeTreeReadStep& step);
    KESTU_FORCE_INLINE void AdvanceQuickStep(const TypeTreeReadStep& step);
    // The quick step is allowed while an object is replayed at the top level
    // with the end of the field read last known.
    void ArmQuickStep();

    // The general step path. Whatever it reads may move the reader to
    // another block: the window is taken again after it.
    template <class T>
    [[gnu::noinline]] bool TransferPlannedStep(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags);
    template <class T>
    bool TransferPlannedGeneral(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags);

    // Values whose stored bytes are their memory bytes (numbers byte-swapped
    // as the stream back ends swap them, bools normalised).
    template <class T>
    static constexpr bool kCopiedAsStored = SerializeTraits<T>::IsBasicType() || SerializeTraits<T>::AllowTransferOptimization();

    template <class T>
    KESTU_FORCE_INLINE void CopyStoredValue(T& data, const uint8_t* bytes);

    // The step's converter reads the stored field at start.
    template <class T>
    void ConvertStep(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start);
    template <class T>
    [[gnu::noinline]] void ConvertByConverter(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start);

    // A standard converter's work on a stored number in the locked block:
    // the bytes it would read, converted as it converts them.
    template <class T>
    KESTU_FORCE_INLINE bool ConvertInPlace(T& data, const TypeTreeReadStep& step, size_t start);
    template <class From, class T>
    KESTU_FORCE_INLINE void ConvertStoredBytes(T& data, const uint8_t* bytes);

    // Strings and arrays of plain numbers whose stored bytes lie in the
    // window: the count and the elements are copied from there, as the
    // stream back end would read them, without moving the reader and taking
    // the window again. Anything else (swapped bytes, a count past the
    // object, bytes beyond the window) takes the stream step.
    template <class T>
    static constexpr bool kReadFromWindow = [] {
        if constexpr (std::is_same_v<T, core::string>)
            return true;
        else if constexpr (requires { typename SerializeContainer<T>::value_type; })
        {
            using Element = typename SerializeContainer<T>::value_type;
            return SerializeTraits<Element>::IsBasicType() && !std::is_same_v<Element, bool>;
        }
        else
            return false;
    }();
    template <class T>
    KESTU_FORCE_INLINE bool ReadElementsFromWindow(T& data, const TypeTreeReadStep& step, size_t start);

    // The stream back end of the stored byte order reads the field at start.
    template <class T>
    [[gnu::noinline]] void StreamStep(T& data, const TypeTreeReadStep& step, size_t start);

    template <class T>
    bool PlaceFailed(T& data, const char* name, const char* typeName, const TypeTreeReadStep& step, StepPlace place, size_t start);

    // A step whose field the per-field search reads; the plan goes on from
    // the stored field the search found.
    template <class T>
    bool SearchStep(T& data, const char* name, const TypeTreeReadStep& step);

    // What a step that read its stored field [start, end) leaves behind.
    KESTU_FORCE_INLINE void FoundAt(const TypeTreeReadStep& step, size_t start, size_t end);

    // The plan's copies come from the reader's locked block, as TakeInBlockAt
    // gives them. The block's bytes are kept as a window, taken when the plan
    // starts; unless they hold the whole object, they are forgotten after any
    // step that may have moved the reader, and taken again when a copy misses.
    void ForgetWindow();
    void SetWindow(const uint8_t* begin, size_t start, size_t size);
    void TakeWindow();
    bool WindowHolds(size_t position, size_t n) const { return position >= windowStart && position + n <= windowEnd; }
    const uint8_t* WindowBytesAt(size_t position) const { return reinterpret_cast<const uint8_t*>(windowOrigin + position); }
    // The n bytes at position, which the window holds, with the reader moved past them.
    KESTU_FORCE_INLINE const uint8_t* TakeHeld(size_t position, size_t n);
    KESTU_FORCE_INLINE const uint8_t* TakeFromWindow(size_t position, size_t n);
    // Defined here: an out-of-line definition would have to say inline, which
    // contradicts the noinline that keeps this miss path out of every caller.
    [[gnu::noinline]] const uint8_t* TakeFromNewWindow(size_t position, size_t n)
    {
        TakeWindow();
        return WindowHolds(position, n) ? TakeHeld(position, n) : nullptr;
    }

    // The search resumes at the stored field the plan found last, before
    // the step unread.
    void SyncSearchWithPlan(const TypeTreeReadStep* unread);
    // The step before unread whose stored child the plan found last, null
    // for none: every step replayed reads its stored child, except those of
    // fields the stored layout lacks.
    const TypeTreeReadStep* LastFoundStep(const TypeTreeReadStep* unread) const;
    void LeavePlan();

    // The search, noting what it found as the plan's next step.
    template <class T>
    void RecordSearched(T& data, const char* name, const char* typeName, TransferMetaFlags metaFlags);

    // Opens the root and the class's plan for it, when there is one (else
    // false: the root is left to BeginField, and RecordPlan may follow).
    bool StartPlan(const void* classTag, const char* rootTypeName);
    void RecordPlan(const void* classTag, const char* rootTypeName);
    static void ReportRootNameMismatch();
    void FinishPlan();
    void FinishRecording();
    void RecordStep(const char* name, const char* typeName, TypeTreeCursor resumeBefore, int found, bool streams, TypeConverter converter,
                    size_t plainSize, StoredNumberKind storedNumber);
    // The step for the field asked for, or null (and no plan from here on)
    // when the object left the recorded path.
    const TypeTreeReadStep* NextPlanStep(const char* name, const char* typeName);
    // Where the step's stored field starts, found as the search finds it.
    StepPlace PlaceStep(const TypeTreeReadStep& step, size_t& start);
    StepPlace PlaceStepByWalking(const TypeTreeReadStep& step, size_t& start);
    // The stored field the walk reached, opened and read as the search's
    // BeginField would have; the rest of the object is left to the search.
    template <class T>
    void ReadInDamage(T& data, const TypeTreeReadStep& step, const char* typeName, size_t start);
    void SkipStoredChildren(uint32_t first, uint32_t end, size_t& position);
    // Begin's stream selection for the other byte order, or after it, and
    // the end of a recording left unfinished.
    void BeginStreams(int32_t transferFlags, int32_t label);
    // The reader usually stands at the field already, or before its padding.
    void MoveReaderTo(size_t position);
    // The field entry BeginField opens for the stored field.
    void OpenConvertedField(const TypeTreeReadStep& step, const char* typeName, size_t start);

    // BeginField without the check for calls outside the plan.
    int FindField(const char* name, const char* typeName, TypeConverter* converter, int options);

    TypeTreeCursor FindStoredChild(FieldEntry& parent, const char* name, const char* formerName, size_t& position);
    void PlaceArrayElement(size_t parentIndex, TypeTreeCursor element, size_t& position);
    void SkipField(TypeTreeCursor node, size_t& position);
    int32_t ReadCountAt(size_t position);

    // The stream back ends read identical fields; the selected one's reader is the reader.
    // One lives at a time (Begin picks it): a transfer is made per object.
    union
    {
        StreamReadTransfer plainStream;
        SwappedStreamReadTransfer swappedStream;
    };
    bool swappedStreamLives = false;
    CachedStreamReader* reader;
    size_t basePosition = 0;
    TypeTreeCursor m_OldBaseType;
    // Most objects nest no deeper than this: the stacks start in the
    // transfer itself, which readers make one per object.
    static constexpr size_t kInlineStackDepth = 24;
    alignas(FieldEntry) unsigned char fieldStorage[kInlineStackDepth * sizeof(FieldEntry)];
    alignas(ArrayRecord) unsigned char arrayStorage[kInlineStackDepth * sizeof(ArrayRecord)];
    dynamic_array<FieldEntry> fieldStack;
    dynamic_array<ArrayRecord> arrayStack;
    bool didReadLastField = false;
    const char* offeredFormerName = nullptr;

    bool usesReadPlan = true;
    PlanMode planMode = kPlanOff;
    const TypeTreeReadPlan* plan = nullptr;
    TypeTreeReadPlan* recording = nullptr;
    // A field was searched for at the top level outside the recorded steps.
    bool recordingStrayed = false;
    const TypeTreeReadStep* planNext = nullptr;
    const TypeTreeReadStep* planStepsEnd = nullptr;
    // planNext while the inline quick path may take it: an object replayed
    // at the top level, the end of the field read last known, a step left;
    // else kNoTypeTreeReadStep, which no field matches. Whatever opens a
    // field or leaves the plan clears it.
    const TypeTreeReadStep* quickStep = &kNoTypeTreeReadStep;
    // Where the stored child the plan found last starts (see LastFoundStep);
    // where it ends (padding included), when known.
    size_t lastStart = 0;
    static constexpr size_t kPlanEndUnknown = ~size_t(0);
    size_t planEnd = 0;
    // The run of plain steps being copied: its bytes in the locked block,
    // its stored position and its last step.
    const uint8_t* runBytes = nullptr;
    size_t runStart = 0;
    const TypeTreeReadStep* runLast = nullptr;
    // The locked block's bytes the plan copies from: the stored positions
    // [windowStart, windowEnd), those at position at windowOrigin + position
    // (none while not taken).
    static constexpr size_t kNoWindowStart = ~size_t(0);
    uintptr_t windowOrigin = 0;
    size_t windowStart = kNoWindowStart;
    size_t windowEnd = 0;
    bool windowHoldsObject = false;
};

// The member definitions of the planned path and of the plan's window and
// bookkeeping, kept apart from the class for their length. They say inline,
// as they were when written in the class, so the compiler weighs them alike.
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransferPlanWindow.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransferPlannedSteps.h"

template <class From, class To>
void ConvertStoredValue(void* destination, TypeTreeReadTransfer& transfer)
{
    From stored{};
    transfer.ReadStoredValue(stored);
    const To converted = ConvertStoredNumber<To>(stored);
    std::memcpy(destination, &converted, sizeof(To));
}

// The per-type paths of the basic types and of strings are compiled once, in
// TypeTreeReadTransfer.cpp: nearly every class transfers the same few types,
// and each file that transfers would otherwise compile its own copies of
// these paths (a large share of an unoptimised build's code). Inline calls
// still inline in an optimised build.
#define KESTU_TYPE_TREE_READ_VALUE_PATHS(Keyword, T)                                                                                        \
    Keyword template void TypeTreeReadTransfer::Transfer<T>(T&, const char*, TransferMetaFlags);                                            \
    Keyword template void TypeTreeReadTransfer::TransferOffPlan<T>(T&, const char*, TransferMetaFlags);                                     \
    Keyword template bool TypeTreeReadTransfer::TransferPlannedStep<T>(T&, const char*, const char*, TransferMetaFlags);                   \
    Keyword template void TypeTreeReadTransfer::StreamStep<T>(T&, const TypeTreeReadStep&, size_t);                                         \
    Keyword template void TypeTreeReadTransfer::ConvertByConverter<T>(T&, const TypeTreeReadStep&, const char*, size_t);
#define KESTU_TYPE_TREE_READ_BASIC_PATHS(Keyword, T)                                \
    KESTU_TYPE_TREE_READ_VALUE_PATHS(Keyword, T)                                    \
    Keyword template void TypeTreeReadTransfer::TransferBasicData<T>(T&);           \
    Keyword template void TypeTreeReadTransfer::ReadStoredValue<T>(T&);             \
    Keyword template void TypeTreeReadTransfer::ReadElements<T>(T*, int32_t);
// The standard converters: from each stored number kind to each basic type.
#define KESTU_STORED_NUMBER_CONVERTERS(Keyword, To)                                                  \
    Keyword template void ConvertStoredValue<uint64_t, To>(void*, TypeTreeReadTransfer&);           \
    Keyword template void ConvertStoredValue<int32_t, To>(void*, TypeTreeReadTransfer&);            \
    Keyword template void ConvertStoredValue<uint32_t, To>(void*, TypeTreeReadTransfer&);           \
    Keyword template void ConvertStoredValue<uint16_t, To>(void*, TypeTreeReadTransfer&);           \
    Keyword template void ConvertStoredValue<int16_t, To>(void*, TypeTreeReadTransfer&);            \
    Keyword template void ConvertStoredValue<uint8_t, To>(void*, TypeTreeReadTransfer&);            \
    Keyword template void ConvertStoredValue<int8_t, To>(void*, TypeTreeReadTransfer&);             \
    Keyword template void ConvertStoredValue<bool, To>(void*, TypeTreeReadTransfer&);               \
    Keyword template void ConvertStoredValue<float, To>(void*, TypeTreeReadTransfer&);              \
    Keyword template void ConvertStoredValue<double, To>(void*, TypeTreeReadTransfer&);
#define KESTU_TYPE_TREE_READ_PATHS(Keyword)                                                               \
    KESTU_TYPE_TREE_READ_VALUE_PATHS(Keyword, core::string)                                               \
    Keyword template void TypeTreeReadTransfer::TransferSTLStyleArray<core::string>(core::string&, TransferMetaFlags);
#define KESTU_EXTERN_TYPE_TREE_READ_BASIC(T, ...) \
    KESTU_TYPE_TREE_READ_BASIC_PATHS(extern, T) \
    KESTU_STORED_NUMBER_CONVERTERS(extern, T)
KESTU_BASIC_TRANSFER_TYPES(KESTU_EXTERN_TYPE_TREE_READ_BASIC)
KESTU_TYPE_TREE_READ_PATHS(extern)
#undef KESTU_EXTERN_TYPE_TREE_READ_BASIC
