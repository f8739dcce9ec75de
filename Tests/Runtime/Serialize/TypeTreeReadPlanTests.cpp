#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializeTraitsStdVector.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadPlan.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"

// The read plan must give what the per-field search gives: every case reads
// the same bytes three times (search only, recording the plan, replaying it)
// and compares what the three objects hold.
namespace
{
struct Inner
{
    DECLARE_SERIALIZE(Inner)
    int32_t a = 1;
    int32_t b = 2;
};

template <class TransferFunction>
void Inner::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
    transfer.Transfer(b, "b");
}

// Inner without "b": a nested difference.
struct InnerA
{
    DECLARE_SERIALIZE(InnerA)
    int32_t a = -1;
};

template <class TransferFunction>
void InnerA::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "a");
}

// The layout the bytes were written with.
struct Stored
{
    DECLARE_SERIALIZE(Stored)
    int32_t id = 17;
    core::string name{"stored name"};
    PlainPoint point;
    float oldSpeed = 2.5f;
    int32_t retired = 99;
    std::vector<core::string> retiredNames{core::string("gone"), core::string("also")};
    int32_t weight = 41;
    bool flag = true;
    dynamic_array<int32_t> values{5, 6, 7};
    std::vector<core::string> names{core::string("a"), core::string("bb")};
    Inner inner;
    uint8_t last = 200;
};

template <class TransferFunction>
void Stored::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(point, "m_Point");
    transfer.Transfer(oldSpeed, "m_OldSpeed");
    transfer.Transfer(retired, "m_Retired");
    transfer.Transfer(retiredNames, "m_RetiredNames");
    transfer.Transfer(weight, "m_Weight");
    transfer.Transfer(flag, "m_Flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(names, "m_Names");
    transfer.Transfer(inner, "m_Inner");
    transfer.Transfer(last, "m_Last");
}

// Every difference at once: fields removed (fixed and variable), added,
// renamed ("Test" registers m_OldSpeed as m_Speed's earlier name), moved to
// the front, converted, and changed inside.
struct Changed
{
    DECLARE_SERIALIZE(Changed)
    dynamic_array<int32_t> values{kMemTempAlloc};
    int32_t id = 0;
    core::string name;
    PlainPoint point;
    float speed = 0;
    float weight = 0;
    bool flag = false;
    std::vector<core::string> names;
    InnerA inner;
    int32_t added = 7;
    uint8_t last = 0;
};

template <class TransferFunction>
void Changed::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(values, "m_Values");
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(point, "m_Point");
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(weight, "m_Weight");
    transfer.Transfer(flag, "m_Flag", kMetaFlagAlignBytes);
    transfer.Align();
    transfer.Transfer(names, "m_Names");
    transfer.Transfer(inner, "m_Inner");
    transfer.Transfer(added, "m_Added");
    transfer.Transfer(last, "m_Last");
}

// Fields dropped from the end and a byte that is now an int: the stored
// tail is skipped, not read.
struct Shortened
{
    DECLARE_SERIALIZE(Shortened)
    int32_t id = 0;
    core::string name;
    int32_t last = 0;
};

template <class TransferFunction>
void Shortened::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(last, "m_Last");
}

// A class that asks for different fields from one object to the next.
struct Switching
{
    bool second = false;
    int32_t id = 0;
    int32_t weight = 0;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        if (second)
            transfer.Transfer(weight, "m_Weight");
        else
            transfer.Transfer(id, "m_Retired");
    }
};

// What a read gives, as bytes: the object written back out, then the position reached.
template <class Current>
std::vector<uint8_t> ReadOnce(TypeTree& tree, const std::vector<uint8_t>& bytes, int32_t flags, size_t blockSize, bool usesPlan)
{
    Current read;
    const size_t end = ReadByTypeTreeThrough(
        tree, bytes,
        [&](TypeTreeReadTransfer& transfer) {
            transfer.SetUsesReadPlan(usesPlan);
            transfer.TransferRoot(read, "Test");
        },
        flags, kMemTempAlloc, blockSize);
    std::vector<uint8_t> result = Write(read);
    EXPECT_LE(end, bytes.size() + 3);
    return result;
}

std::string PlanKinds(const TypeTree& tree)
{
    std::string kinds;
    if (const TypeTreeReadPlan* plan = tree.GetReadPlans())
    {
        for (const TypeTreeReadStep& step : plan->steps)
            kinds += "MSC-"[step.kind];
    }
    return kinds;
}

// Per step, how many steps the run it starts spans (0 inside a run or outside any).
std::string PlanRuns(const TypeTree& tree)
{
    std::string runs;
    if (const TypeTreeReadPlan* plan = tree.GetReadPlans())
    {
        for (const TypeTreeReadStep& step : plan->steps)
            runs += static_cast<char>('0' + step.runSteps);
    }
    return runs;
}

template <class Current>
void ExpectPlanReadsAsSearch(const char* what, const char* expectedKinds, const char* expectedRuns, const char* expectedSwappedRuns)
{
    for (const bool swapped : {false, true})
    {
        Stored stored;
        TypeTree tree;
        BuildTypeTree(tree, stored, "Test");
        const std::vector<uint8_t> whole = swapped ? WriteSwapped(stored) : Write(stored);
        const int32_t flags = swapped ? kTransferSwapEndianness : kTransferNoFlags;
        // Whole, cut inside the last fields, cut to a half: damaged objects
        // read as far as the search reads them.
        for (const size_t cut : {size_t(0), size_t(5), whole.size() / 2})
        {
            for (const size_t blockSize : {size_t(16), size_t(4096)})
            {
                SCOPED_TRACE(testing::Message() << what << (swapped ? ", swapped" : "") << ", cut " << cut << ", blocks of " << blockSize);
                const std::vector<uint8_t> bytes(whole.begin(), whole.end() - static_cast<ptrdiff_t>(cut));
                TypeTree planned;
                planned.CopyFrom(tree);
                CapturedLog log;
                const std::vector<uint8_t> searched = ReadOnce<Current>(tree, bytes, flags, blockSize, false);
                const std::vector<uint8_t> recorded = ReadOnce<Current>(planned, bytes, flags, blockSize, true);
                const std::vector<uint8_t> replayed = ReadOnce<Current>(planned, bytes, flags, blockSize, true);
                EXPECT_EQ(recorded, searched);
                EXPECT_EQ(replayed, searched);
                if (cut == 0)
                {
                    EXPECT_EQ(PlanKinds(planned), expectedKinds);
                    EXPECT_EQ(PlanRuns(planned), swapped ? expectedSwappedRuns : expectedRuns);
                }
            }
        }
    }
}
}

TEST(TypeTreeReadPlan, ReadsWhatTheSearchReadsOverLayoutDifferences)
{
    // S: read by the stream back end, C: converted, M: not stored, -: searched.
    // Arrays of strings and changed structures are searched. Runs of plain
    // fields end at padding (m_Flag), at a field that is not plain, and where
    // the next field read is not the next one stored; byte-swapped plain
    // structures (m_Point) are read field by field, outside runs.
    ExpectPlanReadsAsSearch<Stored>("the same layout", "SSSSS-SSS-SS", "103000200001", "100200200001");
    ExpectPlanReadsAsSearch<Changed>("every difference", "SSSSSCS--MS", "01020010001", "01001010001");
    ExpectPlanReadsAsSearch<Shortened>("a shortened layout", "SSC", "100", "100");
}

TEST(TypeTreeReadPlan, RunsReadBoolsAsTheSearchReadsThem)
{
    // The byte that holds m_Flag, found as the one byte two writes differ in,
    // set to a value other than 0 and 1: the search and the run that copies
    // m_Flag (it follows the converted m_Weight) both read it as true.
    Stored stored;
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    std::vector<uint8_t> bytes = Write(stored);
    stored.flag = false;
    const std::vector<uint8_t> cleared = Write(stored);
    ASSERT_EQ(bytes.size(), cleared.size());
    size_t flagAt = bytes.size();
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] != cleared[i])
            flagAt = i;
    }
    ASSERT_LT(flagAt, bytes.size());
    bytes[flagAt] = 7;
    // Recorded, then replayed with the run in one block and across blocks.
    for (const size_t blockSize : {size_t(4096), size_t(4096), size_t(16)})
    {
        Changed copy;
        ReadByTypeTree(tree, bytes, copy, kTransferNoFlags, blockSize);
        EXPECT_TRUE(copy.flag) << "blocks of " << blockSize;
        EXPECT_EQ(copy.weight, 41.0f) << "blocks of " << blockSize;
        EXPECT_EQ(copy.last, 200) << "blocks of " << blockSize;
    }
    EXPECT_EQ(PlanRuns(tree), "01020010001");
}

namespace
{
// One object of a stream read as a serialized file reads it: a transfer of
// its own over its range; the object written back out, and the position reached.
template <class Current>
std::vector<uint8_t> ReadObjectAt(TypeTree& tree, ByteCacher& cacher, size_t position, size_t size, bool usesPlan, size_t& end)
{
    Current read;
    TypeTreeReadTransfer transfer;
    transfer.Begin(tree.Root(), position, size, kTransferNoFlags, kMemTempAlloc);
    transfer.GetCachedReader().InitRead(cacher, position, size);
    transfer.SetUsesReadPlan(usesPlan);
    transfer.TransferRoot(read, "Test");
    end = transfer.GetCachedReader().End();
    return Write(read);
}
}

// Objects of different sizes back to back, read one by one: their ranges
// start and end inside blocks, on block edges and across them, and the last
// one is cut short. The plan's copies come from the locked block, so every
// such place must read as the search reads it.
TEST(TypeTreeReadPlan, ReadsObjectsAnywhereInTheBlocksAsTheSearchDoes)
{
    Stored layout;
    TypeTree tree;
    BuildTypeTree(tree, layout, "Test");
    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;
    for (int i = 0; i < 12; ++i)
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        starts.push_back(bytes.size());
        Stored object;
        object.id = i;
        object.name = core::string(std::string(static_cast<size_t>(i), 'n').c_str());
        object.weight = 3 * i;
        const std::vector<uint8_t> one = Write(object);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    for (const size_t blockSize : {size_t(8), size_t(12), size_t(20), size_t(28), size_t(64), size_t(4096)})
    {
        ByteCacher cacher(bytes, blockSize);
        TypeTree planned;
        planned.CopyFrom(tree);
        CapturedLog log;
        for (size_t i = 0; i < starts.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "object " << i << ", blocks of " << blockSize);
            const size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size() - 5;
            size_t searchedEnd = 0;
            size_t plannedEnd = 0;
            const std::vector<uint8_t> searched = ReadObjectAt<Changed>(tree, cacher, starts[i], end - starts[i], false, searchedEnd);
            const std::vector<uint8_t> read = ReadObjectAt<Changed>(planned, cacher, starts[i], end - starts[i], true, plannedEnd);
            EXPECT_EQ(read, searched);
            EXPECT_EQ(plannedEnd, searchedEnd);
        }
        EXPECT_EQ(PlanKinds(planned), "SSSSSCS--MS");
    }
}

TEST(TypeTreeReadPlan, PlansAreKeptPerClassAndRootTypeAndDroppedWhenTheTreeChanges)
{
    Stored stored;
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    const std::vector<uint8_t> bytes = Write(stored);
    ReadByTypeTree(tree, bytes, *std::make_unique<Changed>());
    ReadByTypeTree(tree, bytes, *std::make_unique<Changed>());
    ReadByTypeTree(tree, bytes, *std::make_unique<Shortened>());
    ReadByTypeTree(tree, bytes, *std::make_unique<Shortened>(), 0, 16, "Other");
    int plans = 0;
    for (const TypeTreeReadPlan* plan = tree.GetReadPlans(); plan != nullptr; plan = plan->next)
        ++plans;
    EXPECT_EQ(plans, 3);
    tree.AddChild(tree.Root());
    EXPECT_EQ(tree.GetReadPlans(), nullptr);
}

TEST(TypeTreeReadPlan, AnObjectOffTheRecordedPathFallsBackToTheSearch)
{
    Stored stored;
    TypeTree tree;
    BuildTypeTree(tree, stored, "Test");
    const std::vector<uint8_t> bytes = Write(stored);
    Switching first;
    ReadByTypeTree(tree, bytes, first);
    EXPECT_EQ(first.id, 99);
    Switching other;
    other.second = true;
    ReadByTypeTree(tree, bytes, other);
    EXPECT_EQ(other.id, 17);
    EXPECT_EQ(other.weight, 41);
}

namespace
{
// A stored layout of fixed-size fields only.
struct FixedStored
{
    DECLARE_SERIALIZE(FixedStored)
    int32_t a = 0;
    float oldSpeed = 0;
    int16_t small = 0;
    int32_t extra = 0;
    int32_t b = 0;
};

template <class TransferFunction>
void FixedStored::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(a, "m_A");
    transfer.Transfer(oldSpeed, "m_OldSpeed");
    transfer.Transfer(small, "m_Small");
    transfer.Transfer(extra, "m_Extra");
    transfer.Transfer(b, "m_B");
}

// Asks for the last stored field first, then an earlier one, one under its
// new name, one widened, that one again and one never stored; m_Extra is
// stored but not asked for.
struct FixedReordered
{
    DECLARE_SERIALIZE(FixedReordered)
    int32_t b = -1;
    int32_t a = -1;
    float speed = -1;
    int32_t small = -1;
    int32_t smallAgain = -1;
    int32_t missing = 77;
};

template <class TransferFunction>
void FixedReordered::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(b, "m_B");
    transfer.Transfer(a, "m_A");
    transfer.Transfer(speed, "m_Speed");
    transfer.Transfer(small, "m_Small");
    transfer.Transfer(smallAgain, "m_Small");
    transfer.Transfer(missing, "m_Missing");
}

// A stored layout with counts between the two fields asked for.
struct CountedStored
{
    DECLARE_SERIALIZE(CountedStored)
    int32_t id = 0;
    core::string gone;
    std::vector<core::string> names;
    int32_t value = 0;
};

template <class TransferFunction>
void CountedStored::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(gone, "m_Gone");
    transfer.Transfer(names, "m_Names");
    transfer.Transfer(value, "m_Value");
}

struct CountedCurrent
{
    DECLARE_SERIALIZE(CountedCurrent)
    int32_t id = -1;
    int32_t value = -1;
};

template <class TransferFunction>
void CountedCurrent::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(value, "m_Value");
}

// Per step where its field is found: A after the last one (by adding sizes),
// W after the last one (walking over stored counts), G the last one again,
// F from the object's start, - by the search, . not at all.
std::string PlanPlacements(const TypeTree& tree)
{
    std::string placements;
    if (const TypeTreeReadPlan* plan = tree.GetReadPlans())
    {
        for (const TypeTreeReadStep& step : plan->steps)
        {
            if (step.kind == kTypeTreeReadStepMissing)
                placements += '.';
            else if (step.placement == kTypeTreeReadPlaceAfter)
                placements += step.skipReads ? 'W' : 'A';
            else
                placements += "-?GF"[step.placement];
        }
    }
    return placements;
}

// Between a string and the field after the stored counts, one the stored
// layout lacks.
struct CountedWithAdded
{
    DECLARE_SERIALIZE(CountedWithAdded)
    int32_t id = -1;
    core::string gone;
    int32_t added = 5;
    int32_t value = -1;
};

template <class TransferFunction>
void CountedWithAdded::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(id, "m_ID");
    transfer.Transfer(gone, "m_Gone");
    transfer.Transfer(added, "m_Added");
    transfer.Transfer(value, "m_Value");
}

void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// CountedStored's bytes: m_ID 7, m_Gone "xyz" (padded to 4), m_Names {"ab", "c"}, m_Value 42.
std::vector<uint8_t> CountedBytes()
{
    std::vector<uint8_t> bytes;
    AppendLittleEndian(bytes, 7, 4);
    AppendLittleEndian(bytes, 3, 4);
    for (const char c : {'x', 'y', 'z', '\0'})
        bytes.push_back(static_cast<uint8_t>(c));
    AppendLittleEndian(bytes, 2, 4);
    AppendLittleEndian(bytes, 2, 4);
    for (const char c : {'a', 'b', '\0', '\0'})
        bytes.push_back(static_cast<uint8_t>(c));
    AppendLittleEndian(bytes, 1, 4);
    for (const char c : {'c', '\0', '\0', '\0'})
        bytes.push_back(static_cast<uint8_t>(c));
    AppendLittleEndian(bytes, 42, 4);
    return bytes;
}
}

TEST(TypeTreeReadPlan, PlacesReorderedRenamedWidenedAndMissingFieldsOverHandLaidBytes)
{
    FixedStored layout;
    TypeTree tree;
    BuildTypeTree(tree, layout, "Test");
    // m_A 11, m_OldSpeed 2.5f, m_Small -3 (2 bytes, no padding), m_Extra 99, m_B 5.
    std::vector<uint8_t> bytes;
    AppendLittleEndian(bytes, 11, 4);
    AppendLittleEndian(bytes, 0x40200000u, 4);
    AppendLittleEndian(bytes, 0xFFFDu, 2);
    AppendLittleEndian(bytes, 99, 4);
    AppendLittleEndian(bytes, 5, 4);
    ASSERT_EQ(bytes.size(), 18u);
    // Recorded, then replayed within one block and across blocks of 4.
    for (const size_t blockSize : {size_t(4096), size_t(4096), size_t(4)})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << blockSize);
        FixedReordered read;
        ReadByTypeTree(tree, bytes, read, kTransferNoFlags, blockSize);
        EXPECT_EQ(read.b, 5);
        EXPECT_EQ(read.a, 11);
        EXPECT_EQ(read.speed, 2.5f);
        EXPECT_EQ(read.small, -3);
        EXPECT_EQ(read.smallAgain, -3);
        EXPECT_EQ(read.missing, 77);
    }
    // m_A comes before the field read last and m_OldSpeed is found by its
    // earlier name: both by the search's restart from the first child.
    EXPECT_EQ(PlanKinds(tree), "SSSCCM");
    EXPECT_EQ(PlanPlacements(tree), "AFFAG.");
}

TEST(TypeTreeReadPlan, WalksOverStoredCountsAsTheSearchDoes)
{
    CountedStored layout;
    TypeTree tree;
    BuildTypeTree(tree, layout, "Test");
    const std::vector<uint8_t> bytes = CountedBytes();
    for (const size_t blockSize : {size_t(4096), size_t(4096), size_t(8)})
    {
        CountedCurrent read;
        ReadByTypeTree(tree, bytes, read, kTransferNoFlags, blockSize);
        EXPECT_EQ(read.id, 7) << "blocks of " << blockSize;
        EXPECT_EQ(read.value, 42) << "blocks of " << blockSize;
    }
    EXPECT_EQ(PlanPlacements(tree), "AW");

    // Cut inside the counted fields, or with a count that cannot fit: the
    // replayed plan reads what the search reads, reports included.
    std::vector<uint8_t> damagedCount = bytes;
    damagedCount[16] = 0x7F;
    for (const std::vector<uint8_t>& damaged : {std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22), damagedCount})
    {
        for (const size_t blockSize : {size_t(4), size_t(8), size_t(4096)})
        {
            SCOPED_TRACE(testing::Message() << damaged.size() << " bytes, blocks of " << blockSize);
            CapturedLog log;
            CountedCurrent searched;
            const size_t searchedEnd = ReadByTypeTreeThrough(
                tree, damaged,
                [&](TypeTreeReadTransfer& transfer) {
                    transfer.SetUsesReadPlan(false);
                    transfer.TransferRoot(searched, "Test");
                },
                kTransferNoFlags, kMemTempAlloc, blockSize);
            const std::string searchedLog = log.Console();
            log.Clear();
            CountedCurrent replayed;
            const size_t replayedEnd = ReadByTypeTree(tree, damaged, replayed, kTransferNoFlags, blockSize);
            EXPECT_EQ(replayed.id, searched.id);
            EXPECT_EQ(replayed.value, searched.value);
            EXPECT_EQ(replayedEnd, searchedEnd);
            EXPECT_EQ(log.Console(), searchedLog);
        }
    }
}

// The walk over stored counts starts from the field found last, which the
// step of a field the stored layout lacks does not move: damaged or not, the
// replayed plan reads what the search reads.
TEST(TypeTreeReadPlan, WalksFromTheFieldFoundLastPastOnesNotStored)
{
    CountedStored layout;
    TypeTree tree;
    BuildTypeTree(tree, layout, "Test");
    const std::vector<uint8_t> bytes = CountedBytes();
    std::vector<uint8_t> damagedCount = bytes;
    damagedCount[16] = 0x7F;
    for (const std::vector<uint8_t>& read : {bytes, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 22), damagedCount})
    {
        for (const size_t blockSize : {size_t(4), size_t(8), size_t(4096)})
        {
            SCOPED_TRACE(testing::Message() << read.size() << " bytes, blocks of " << blockSize);
            TypeTree planned;
            planned.CopyFrom(tree);
            CapturedLog log;
            const std::vector<uint8_t> searched = ReadOnce<CountedWithAdded>(tree, read, kTransferNoFlags, blockSize, false);
            const std::vector<uint8_t> recorded = ReadOnce<CountedWithAdded>(planned, read, kTransferNoFlags, blockSize, true);
            const std::vector<uint8_t> replayed = ReadOnce<CountedWithAdded>(planned, read, kTransferNoFlags, blockSize, true);
            EXPECT_EQ(recorded, searched);
            EXPECT_EQ(replayed, searched);
            EXPECT_EQ(PlanPlacements(planned), "AA.W");
        }
    }
    CountedWithAdded whole;
    ReadByTypeTree(tree, bytes, whole);
    ReadByTypeTree(tree, bytes, whole);
    EXPECT_EQ(whole.id, 7);
    EXPECT_EQ(whole.gone, "xyz");
    EXPECT_EQ(whole.added, 5);
    EXPECT_EQ(whole.value, 42);
}
