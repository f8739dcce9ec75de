#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Serialize/SerializeTraitsStdVector.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadPlan.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Runtime/Serialize/TransferTestSupport.h"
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
