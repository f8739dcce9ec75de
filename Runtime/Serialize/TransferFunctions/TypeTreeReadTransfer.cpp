/*
 * Finds the bytes of the fields a class asks for by walking the stored type tree, and builds and
 * replays the plans that shorten that walk. BeginField opens a field through FindField, which
 * pushes its position and resume point on fieldStack; EndField or EndArray pops it, so opens and
 * closes must nest. Positions come from SkipField, which adds up stored sizes and reads array
 * counts from the data itself, while arrayStack tells which element comes next. RecordPlan,
 * RecordStep and FinishRecording make a plan, in that order, during one object's read, and
 * PlaceStepByWalking places a later object's fields from it.
 */
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
constexpr uint32_t kPaddingFlags = kMetaFlagAlignBytes | kMetaFlagAnyChildAlignsBytes;
// Larger than the element indices in use, so the cachedIndex <= index test in PlaceArrayElement
// fails until a real position has been cached.
constexpr int32_t kNoCachedElement = 0x7FFFFFFF;

// Fixed size and nothing inside padded: the field can be skipped, and array
// elements of it indexed, by arithmetic.
bool HasFixedLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize != -1 && (node.m_MetaFlags & kPaddingFlags) == 0;
}

bool IsRenamedFrom(const FieldRenameSet* renames, const char* storedName)
{
    if (renames == nullptr)
        return false;
    for (const char* earlier : *renames)
    {
        if (std::strcmp(earlier, storedName) == 0)
            return true;
    }
    return false;
}

// Elements of a stored array take at least this many bytes each.
size_t MinimumElementSize(TypeTreeCursor array)
{
    // A stored array node has two children: the count first, then the one node that describes
    // every element.
    const TypeTreeCursor element = array.FirstChild().Next();
    if (!element.IsValid())
        return 1;
    const TypeTreeNode& node = element.GetNode();
    // Elements of variable size (-1) or of size 0 count as one byte, so a count stays bounded by
    // the bytes left.
    return node.m_ByteSize > 0 ? static_cast<size_t>(node.m_ByteSize) : 1;
}
}

// The two streams share a union and swappedStreamLives tells which one is alive. Restart may only
// be called on the living one; the other is constructed over it, with no destructor call because
// both are trivially destructible.
void TypeTreeReadTransfer::BeginStreams(int32_t transferFlags, int32_t label)
{
    if ((transferFlags & kTransferSwapEndianness) != 0)
    {
        if (swappedStreamLives)
            swappedStream.Restart(transferFlags, label);
        else
            std::construct_at(&swappedStream, transferFlags, label);
        swappedStreamLives = true;
        // The reader changes with the byte order, so a reference taken from GetCachedReader before
        // Begin may belong to the other stream.
        reader = &swappedStream.GetCachedReader();
    }
    else
    {
        if (swappedStreamLives)
            std::construct_at(&plainStream, transferFlags, label);
        else
            plainStream.Restart(transferFlags, label);
        swappedStreamLives = false;
        reader = &plainStream.GetCachedReader();
    }
    // A plan still held here comes from an object whose recording never reached FinishRecording.
    // It was not published, so this transfer still owns it and frees it.
    if (recording != nullptr)
    {
        DestroyTypeTreeReadPlan(recording);
        recording = nullptr;
    }
}

int32_t TypeTreeReadTransfer::ReadCountAt(size_t position)
{
    int32_t count = 0;
    reader->ReadAt(count, position);
    if (ConvertEndianness())
        SwapEndianBytes(count);
    return count;
}

// Moves position past one stored field and its trailing padding. Fixed sizes are added at once,
// arrays are measured by their stored count, and other nodes are walked child by child.
void TypeTreeReadTransfer::SkipField(TypeTreeCursor node, size_t& position)
{
    const TypeTreeNode& record = node.GetNode();
    // Only padding inside the field rules out the addition. The field's own trailing padding is
    // added at the end, so a 5-byte field at 8 gives 13 and then 16.
    if (record.m_ByteSize != -1 && (record.m_MetaFlags & kMetaFlagAnyChildAlignsBytes) == 0)
    {
        position += static_cast<size_t>(record.m_ByteSize);
    }
    else if (record.m_IsArray != 0)
    {
        int32_t count = ReadCountAt(position);
        // The count takes 4 bytes and the elements follow it: 3 elements of 12 bytes in an array
        // at 100 start at 104 and end at 140.
        position += 4;
        const TypeTreeCursor element = node.FirstChild().Next();
        // The element's own padding matters here too: a padded 5-byte element does not repeat
        // every 5 bytes, so such elements are walked one by one.
        const bool fixed = HasFixedLayout(element.GetNode());
        // A count that cannot fit in the range would walk far past it.
        if (!reader->CheckCountAt(count, MinimumElementSize(node), position))
            count = 0;
        if (fixed)
        {
            position += static_cast<size_t>(count) * static_cast<size_t>(element.GetNode().m_ByteSize);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
                SkipField(element, position);
        }
    }
    else
    {
        for (TypeTreeCursor child = node.FirstChild(); child.IsValid(); child = child.Next())
            SkipField(child, position);
    }
    // Rounds up to a multiple of 4 counted from position 0, not from the field's start: 13 becomes
    // 16, and 16 stays.
    if ((record.m_MetaFlags & kMetaFlagAlignBytes) != 0)
        position = (position + 3) & ~size_t(3);
}

// Returns the stored child and sets position to its start. When nothing matches the cursor is
// invalid and position means nothing. The first pass compares current names only, so from the
// resume point on a current name wins over an earlier one.
TypeTreeCursor TypeTreeReadTransfer::FindStoredChild(FieldEntry& parent, const char* name, const char* formerName, size_t& position)
{
    // Fields are asked for in stored order, so the search resumes where the last one stopped.
    position = parent.resumePosition;
    // The resume child is the one found last, not the one after it, so asking for the same name
    // again finds it again. Array elements, all asked for under one name, depend on this.
    for (TypeTreeCursor child = parent.resumeChild; child.IsValid(); child = child.Next())
    {
        if (TypeTreeStringEquals(child.Name(), name))
            return child;
        SkipField(child, position);
    }
    // Asked out of order or under a changed name: from the first child. Without
    // earlier names the children from the resume point on were already compared.
    const FieldRenameSet* renames = FindFieldRenames(GetFieldRenameTable(), parent.requestedType, name);
    // A field's first child starts where the field itself starts, so the second pass counts from
    // there.
    position = parent.position;
    for (TypeTreeCursor child = parent.node.FirstChild(); child.IsValid(); child = child.Next())
    {
        if (renames == nullptr && formerName == nullptr && child == parent.resumeChild)
            break;
        if (TypeTreeStringEquals(child.Name(), name) || IsRenamedFrom(renames, child.Name()) ||
            (formerName != nullptr && TypeTreeStringEquals(child.Name(), formerName)))
            return child;
        SkipField(child, position);
    }
    return TypeTreeCursor();
}

// Moves position from the first element's start to that of the element due next, and counts that
// element as taken. A caller that opens an element only to probe it must set elementIndex back, as
// ReadElements does.
void TypeTreeReadTransfer::PlaceArrayElement(size_t parentIndex, TypeTreeCursor element, size_t& position)
{
    // An element asked for without BeginArray around it is the first one.
    if (arrayStack.empty() || arrayStack.back().fieldIndex != parentIndex)
        return;
    ArrayRecord& array = arrayStack.back();
    const int32_t index = array.elementIndex;
    const TypeTreeNode& record = element.GetNode();
    if (HasFixedLayout(record))
    {
        position += static_cast<size_t>(index) * static_cast<size_t>(record.m_ByteSize);
    }
    else
    {
        int32_t at = 0;
        // Elements of varying size are walked on from the last one placed, so reading in order
        // skips each element once. An index below the cached one is walked from the first element.
        if (array.cachedIndex <= index)
        {
            at = array.cachedIndex;
            position = array.cachedPosition;
        }
        for (; at < index; ++at)
            SkipField(element, position);
        array.cachedIndex = index;
        array.cachedPosition = position;
    }
    ++array.elementIndex;
}

int TypeTreeReadTransfer::BeginField(const char* name, const char* typeName, TypeConverter* converter, int options)
{
    // A top-level field asked for past the plan (a typeless block, say)
    // moves the search's resume point: the plan knows nothing of it.
    if (fieldStack.size() == 1 && planMode != kPlanOff)
    {
        if (planMode == kPlanReplay)
            LeavePlan();
        else
            recordingStrayed = true;
    }
    // Nested fields come straight here, since a plan covers only the root's own fields.
    // TransferSearched calls FindField directly, so its searches do not count as straying.
    return FindField(name, typeName, converter, options);
}

// Opens the field and pushes its entry. The caller must close it with EndField after every result
// but kTypeTreeFieldMissing, even when the stored type differs and no converter was found.
int TypeTreeReadTransfer::FindField(const char* name, const char* typeName, TypeConverter* converter, int options)
{
    if (converter != nullptr)
        *converter = nullptr;
    // EndField sets this again, so it stays false after a field that is not stored.
    didReadLastField = false;

    if (fieldStack.empty())
    {
        if (!TypeTreeStringEquals(m_OldBaseType.Name(), name))
            ReportRootNameMismatch();
        // The first field opened is the root. It is taken whatever its type name, and a different
        // name is only reported.
        fieldStack.push_back({m_OldBaseType, typeName, basePosition, 1, basePosition, m_OldBaseType.FirstChild()});
        return kTypeTreeFieldVariable;
    }

    const size_t parentIndex = fieldStack.size() - 1;
    size_t position = 0;
    const char* formerName = offeredFormerName;
    // The offer is used up by this search even when the field is found under its current name, so
    // fields nested in it do not inherit it.
    offeredFormerName = nullptr;
    const TypeTreeCursor found = FindStoredChild(fieldStack[parentIndex], name, formerName, position);
    if (!found.IsValid())
        return kTypeTreeFieldMissing;

    FieldEntry& parent = fieldStack[parentIndex];
    // The resume point is saved before an array element is placed. It keeps the first element's
    // start, to which PlaceArrayElement adds the whole offset each time; saving the placed
    // position would add the offsets twice.
    parent.resumeChild = found;
    parent.resumePosition = position;
    if (parent.node.GetNode().m_IsArray != 0 && !(found == parent.node.FirstChild()))
        PlaceArrayElement(parentIndex, found, position);

    // The push may move the stack's entries, so parent must not be used after it. The expected
    // version is 1 until SetVersion changes it.
    fieldStack.push_back({found, typeName, position, 1, position, found.FirstChild()});
    if (TypeTreeStringEquals(found.Type(), typeName) || (options & kTypeTreeReadAnyStoredType) != 0)
        return HasFixedLayout(found.GetNode()) ? kTypeTreeFieldFixed : kTypeTreeFieldVariable;
    if (converter != nullptr)
        *converter = FindTypeConverter(found.Type(), typeName);
    return kTypeTreeFieldConvert;
}

// On true, both the array's field and its record stay open until EndArray. The count is left alone
// when "size" is not stored, or has another type that no converter reads.
bool TypeTreeReadTransfer::BeginArray(const char* name, const char* typeName, int32_t& count)
{
    if (BeginField(name, typeName, nullptr, 0) == kTypeTreeFieldMissing)
        return false;
    const TypeTreeCursor array = fieldStack.back().node;
    TypeConverter converter = nullptr;
    const int found = BeginField("size", "int", &converter, 0);
    if (found != kTypeTreeFieldMissing)
    {
        const bool readsCount = found > 0 || converter != nullptr;
        int32_t stored = 0;
        if (found > 0)
            ReadStoredValue(stored);
        else if (converter != nullptr)
            converter(&stored, *this);
        // Taken before EndField, which removes the entry that holds the position.
        const size_t elementsStart = fieldStack.back().position + 4;
        EndField();
        // Containers are sized from this count: it must fit in what is left of the range.
        if (readsCount)
            count = reader->CheckCountAt(stored, MinimumElementSize(array), elementsStart) ? stored : 0;
    }
    // Pushed once "size" is closed, so the top of fieldStack is the array itself and
    // PlaceArrayElement can match its elements to this record.
    arrayStack.push_back({0, size_t(-1), kNoCachedElement, fieldStack.size() - 1});
    return true;
}

void TypeTreeReadTransfer::EndArray()
{
    if (!arrayStack.empty())
        arrayStack.pop_back();
    // BeginArray opened two things, so both stacks are popped. Call this only after it returned
    // true, or an outer field is closed instead.
    if (!fieldStack.empty())
        fieldStack.pop_back();
    didReadLastField = true;
}

// Applies to the innermost open field, so a class must call it before it asks
// StoredVersionIsCurrent. With no field open, that answers true while the other two version
// questions answer false.
void TypeTreeReadTransfer::SetVersion(int version)
{
    if (!fieldStack.empty())
        fieldStack.back().expectedVersion = version;
}

bool TypeTreeReadTransfer::StoredVersionIsCurrent() const
{
    return fieldStack.empty() || fieldStack.back().node.GetNode().m_Version == fieldStack.back().expectedVersion;
}

bool TypeTreeReadTransfer::StoredVersionEquals(int version) const
{
    return !fieldStack.empty() && fieldStack.back().node.GetNode().m_Version == version;
}

bool TypeTreeReadTransfer::StoredVersionAtMost(int version) const
{
    return !fieldStack.empty() && fieldStack.back().node.GetNode().m_Version <= version;
}

void TypeTreeReadTransfer::TransferTypeless(int32_t& byteCount, const char* name, TransferMetaFlags)
{
    int32_t count = 0;
    if (BeginArray(name, "TypelessData", count))
    {
        byteCount = count;
        EndArray();
    }
    else
    {
        byteCount = 0;
    }
}

// Reads from where the reader stands, with no position of its own, so it must directly follow
// TransferTypeless with no other read between them.
void TypeTreeReadTransfer::TransferTypelessData(int32_t byteCount, void* destination)
{
    if (byteCount > 0 && destination != nullptr)
        reader->Read(destination, static_cast<size_t>(byteCount));
}

void TypeTreeReadTransfer::ReportRootNameMismatch()
{
    ErrorString("name != m_OldBaseType.Name()");
}

// Expects the root to be open and none of its fields read yet. The plan belongs to this transfer
// until FinishRecording publishes or destroys it.
void TypeTreeReadTransfer::RecordPlan(const void* classTag, const char* rootTypeName)
{
    recordingStrayed = false;
    // An array root has its elements placed by index: no plan.
    if (fieldStack.size() != 1 || m_OldBaseType.GetNode().m_IsArray != 0)
        return;
    recording = CreateTypeTreeReadPlan(m_OldBaseType, classTag, rootTypeName, flags);
    recording->rootNameIsBase = TypeTreeStringEquals(m_OldBaseType.Name(), "Base");
    planMode = kPlanRecord;
}

void TypeTreeReadTransfer::FinishRecording()
{
    // Only an object read to its end gives a whole plan. One whose class
    // searched past the recorded steps gives a plan without steps, which
    // leaves every object of it to the search.
    if (planMode == kPlanRecord)
    {
        CompileTypeTreeReadRuns(*recording);
        // An emptied plan is still published, so later objects find it and do not record again.
        if (recordingStrayed || !CompileTypeTreeReadPlacements(*recording, m_OldBaseType))
            recording->steps.clear();
        PublishTypeTreeReadPlan(*m_OldBaseType.GetTree(), recording);
    }
    else
        DestroyTypeTreeReadPlan(recording);
    // The plan now belongs to the tree or is gone. A pointer kept here would make the next Begin
    // destroy it.
    recording = nullptr;
}

// Must run while the found field is still open, because the stored node is taken from the top of
// fieldStack. resumeBefore is the root's resume child from before the search.
void TypeTreeReadTransfer::RecordStep(const char* name, const char* typeName, TypeTreeCursor resumeBefore, int found, bool streams,
                                      TypeConverter converter, size_t plainSize, StoredNumberKind storedNumber)
{
    TypeTreeReadStep step = {};
    step.name = name;
    step.typeName = typeName;
    step.resumeBefore = resumeBefore.IsValid() ? resumeBefore.GetNodeIndex() : kNoTypeTreeNode;
    step.resumeOrdinal = FindTypeTreeReadPlanChild(*recording, resumeBefore);
    step.storedOrdinal = -1;
    // Search is the fallback kind: it stays for a field whose type differs without a converter, or
    // that cannot be placed.
    step.kind = kTypeTreeReadStepSearch;
    if (found == kTypeTreeFieldMissing)
    {
        step.kind = kTypeTreeReadStepMissing;
    }
    else
    {
        const TypeTreeCursor stored = fieldStack.back().node;
        step.storedOrdinal = FindTypeTreeReadPlanChild(*recording, stored);
        step.alignAfter = (stored.GetNode().m_MetaFlags & kMetaFlagAlignBytes) != 0;
        // A placement is worked out between two of the root's children, so both the field and the
        // resume point must be in the plan's list.
        const bool placeable = step.storedOrdinal >= 0 && step.resumeOrdinal >= 0;
        if (streams && placeable)
        {
            step.kind = kTypeTreeReadStepStream;
            // Kept in 16 bits, so the size passed in must not exceed 65535.
            step.plainSize = static_cast<uint16_t>(plainSize);
        }
        else if (found == kTypeTreeFieldConvert && converter != nullptr && placeable)
        {
            step.kind = kTypeTreeReadStepConvert;
            step.storedNumber = storedNumber;
        }
        step.converter = converter;
    }
    recording->steps.push_back(step);
}

// Sets start to the step's stored field. For example, if the last field ended at 24 and 8 fixed
// bytes are skipped, start is 32.
TypeTreeReadTransfer::StepPlace TypeTreeReadTransfer::PlaceStepByWalking(const TypeTreeReadStep& step, size_t& start)
{
    size_t position = 0;
    bool reads = false;
    switch (step.placement)
    {
        case kTypeTreeReadPlaceAfter:
            if (planEnd != kPlanEndUnknown && !step.skipReads)
            {
                // The end of the last field is known and the skipped fields hold no counts, so no
                // data is read on the way.
                position = planEnd;
            }
            else
            {
                // Walking reads counts: walked as the search walks, from the
                // field it found last (skipped first) or the first child, so
                // that damaged data reads alike.
                reads = true;
                position = lastStart;
                if (const TypeTreeReadStep* lastFound = LastFoundStep(&step))
                    SkipField(TypeTreeCursor(m_OldBaseType.GetTree(), plan->children[static_cast<size_t>(lastFound->storedOrdinal)]), position);
                else
                    position = basePosition;
            }
            break;
        case kTypeTreeReadPlaceAgain:
            start = lastStart;
            return !reader->IsOutOfBounds() && start < reader->GetRangeEnd() ? kStepPlaced : kStepToSearch;
        case kTypeTreeReadPlaceFromStart:
            position = basePosition;
            break;
        default:
            return kStepToSearch;
    }
    if (step.skipWalks)
        SkipStoredChildren(step.skipFirst, static_cast<uint32_t>(step.storedOrdinal), position);
    else
        position += step.skipBytes;
    start = position;
    // A start at or past the range's end is refused, as is any start once the reader has gone out
    // of bounds.
    if (!reader->IsOutOfBounds() && start < reader->GetRangeEnd())
        return kStepPlaced;
    // When no count was read, the search can simply begin afresh. After counts were read, the
    // caller must read on from start, as the search would have at that point.
    return reads ? kStepInDamage : kStepToSearch;
}

// Skips the children from first up to but not including end, which is the field wanted. Equal
// ordinals leave position as it is.
void TypeTreeReadTransfer::SkipStoredChildren(uint32_t first, uint32_t end, size_t& position)
{
    TypeTree* tree = m_OldBaseType.GetTree();
    for (uint32_t ordinal = first; ordinal < end; ++ordinal)
        SkipField(TypeTreeCursor(tree, plan->children[ordinal]), position);
}


// The per-type paths every other file takes from here (see the header).
#define KESTU_INSTANTIATE_TYPE_TREE_READ_BASIC(T, ...) \
    KESTU_TYPE_TREE_READ_BASIC_PATHS(, T)        \
    KESTU_STORED_NUMBER_CONVERTERS(, T)
// The empty first macro argument makes these instantiation definitions, where the header passes
// extern to declare them. Both expand the same type list, so each extern declaration has its
// definition here.
KESTU_BASIC_TRANSFER_TYPES(KESTU_INSTANTIATE_TYPE_TREE_READ_BASIC)
KESTU_TYPE_TREE_READ_PATHS()
#undef KESTU_INSTANTIATE_TYPE_TREE_READ_BASIC
