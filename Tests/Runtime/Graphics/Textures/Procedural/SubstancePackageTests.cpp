// Packages: the processor slots and budgets of the hardware-resources record
// (against bytes laid out by hand), and what the kit handle is told when a
// package is activated and idled.
#include "Tests/Runtime/Graphics/Textures/Procedural/ProceduralTestSupport.h"

namespace substance_package_tests
{
// Tests two layers: the functions that compute slots and budgets, which need no system, and the
// system's use of them on packages with real kit handles. Viewing a record as raw bytes lets a
// whole record be compared at once, unused bytes included. A package begins with one reference,
// held by the test that made it, which must release it before the fixture goes. Recording is
// switched on after packages are made, so the lines show activation and release without the setup.
std::vector<uint8_t> BytesOf(const SubstanceHardwareResources& record)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof(record));
}

TEST(SubstancePackageResources, ProcessorSlotsFollowCountAndUsage)
{
    // Usage 2 takes half the processors, rounded down but at least one: 3 gives 1, 0 gives 1, 64
    // gives 32. Usage 1 takes a single slot, and usage 0 takes all 32 even with 8 processors.
    const struct
    {
        int32_t processors;
        int32_t usage;
        int32_t usedSlots; // slots 0 .. usedSlots-1 get 9, the rest 1
    } cases[] = {{1, 2, 1}, {8, 2, 4}, {8, 1, 1}, {8, 0, 32}, {0, 2, 1}, {3, 2, 1}, {64, 2, 32}};
    for (const auto& c : cases)
    {
        const SubstanceHardwareResources record = MakeSubstanceHardwareResources(c.processors, c.usage, 5);
        for (int32_t slot = 0; slot < 32; ++slot)
            EXPECT_EQ(record.processors[slot], slot < c.usedSlots ? 9 : 1) << c.processors << " processors, usage " << c.usage << ", slot " << slot;
    }
}

TEST(SubstancePackageResources, BudgetsByLevel)
{
    // Levels 0 to 2 double from 64 MiB to 128 and 256 MiB, and for these the active flag is not
    // what sets the amount.
    EXPECT_EQ(SubstanceBudgetForLevel(0, true), 67108864u);
    EXPECT_EQ(SubstanceBudgetForLevel(1, false), 134217728u);
    EXPECT_EQ(SubstanceBudgetForLevel(2, true), 268435456u);
    EXPECT_EQ(SubstanceBudgetForLevel(3, true), 0u) << "an active package at level 3 gets 0";
    EXPECT_EQ(SubstanceBudgetForLevel(kSubstanceIdleBudgetStartLevel, false), 1u) << "the idle start level gets 1 byte";
    // Level 7 is outside the listed ones and falls back to the amount of level 0.
    EXPECT_EQ(SubstanceBudgetForLevel(7, true), 67108864u);
}

TEST(SubstancePackageResources, EightProcessorsHalfUsageMatchesTheGoldenRecord)
{
    // 112 bytes: 0 0 0 0, slots 0-3 use (9), slots 4-31 idle (1), zeros to 72,
    // the budget 64 MiB little-endian at 72, zeros to the end.
    std::vector<uint8_t> golden(112, 0);
    // Offsets 4 to 7 are the first four slots and 8 to 35 the other 28, one byte each, which makes
    // 32.
    for (int i = 4; i < 8; ++i)
        golden[static_cast<size_t>(i)] = 9;
    for (int i = 8; i < 36; ++i)
        golden[static_cast<size_t>(i)] = 1;
    // 67108864 is 0x04000000, stored low byte first from offset 72, so its one byte that is not
    // zero lands at 75.
    golden[75] = 0x04;
    EXPECT_EQ(BytesOf(MakeSubstanceHardwareResources(8, 2, 67108864u)), golden);
}

class SubstancePackageTest : public ProceduralTest
{
protected:
    // A package with a real kit handle over a one-output link.
    SubstancePackage* MakePackage()
    {
        const float red[4] = {1, 0, 0, 1};
        const SubstanceGraph graph = MakeSolidAssembly({10}, red);
        const std::vector<uint8_t> assembly = WriteSubstanceGraph(graph, false);
        SubstanceLinkerContext* context = nullptr;
        SubstanceLinkerHandle* linker = nullptr;
        // Fatal assertions need a function that returns void, so this helper uses EXPECT and
        // carries on after a failure.
        EXPECT_EQ(substanceLinkerContextInit(&context, kSubstanceLinkerApiVersion, kSubstanceLinkerPlatform), 0);
        EXPECT_EQ(substanceLinkerHandleInit(&linker, context), 0);
        EXPECT_EQ(substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()), 0);
        const void* data = nullptr;
        size_t size = 0;
        EXPECT_EQ(substanceLinkerHandleLink(linker, &data, &size), 0);
        SubstancePackage* package = CreateSubstancePackage();
        // The data comes from the linker handle, so the package takes it before that handle is
        // released. The kit handle is then built on the package's own pointer.
        EXPECT_TRUE(package->TakeLinkedData(data, size));
        substanceLinkerHandleRelease(linker);
        substanceLinkerContextRelease(context);
        EXPECT_EQ(substanceHandleInit(&package->handle, system->GetKitContext(), package->linkedData, package->linkedDataSize, system), 0);
        return package;
    }
};

TEST_F(SubstancePackageTest, ActivationRaisesOneBudgetAndIdlesThePreviousPackage)
{
    // A fixed count makes the expected record the same on any machine: 8 processors at usage 2
    // give four slots in use.
    system->SetProcessorCountForTests(8);
    SubstancePackage* first = MakePackage();
    SubstancePackage* second = MakePackage();
    SubstanceKitSetRecording(true);
    system->ActivatePackage(first);
    EXPECT_EQ(substanceHandleGetHardwareResources(first->handle)->memoryBudget, 67108864u);
    system->ActivatePackage(second);
    EXPECT_EQ(substanceHandleGetHardwareResources(first->handle)->memoryBudget, 1u) << "idled at its start level";
    EXPECT_EQ(substanceHandleGetHardwareResources(second->handle)->memoryBudget, 67108864u);
    // Activating the active one sets its budget again without idling it first.
    system->ActivatePackage(second);
    const std::vector<std::string> lines = SubstanceKitTakeRecord();
    size_t budgets = 0;
    size_t starts = 0;
    for (const std::string& line : lines)
    {
        budgets += line.rfind("substanceHandleSetHardwareResources(", 0) == 0 ? 1 : 0;
        starts += line.rfind("substanceHandleStart(", 0) == 0 ? 1 : 0;
    }
    // One for the first package, two for the switch (idle the first, raise the second), and one
    // for activating the second again. Idling it first would have made five.
    EXPECT_EQ(budgets, 4u);
    EXPECT_EQ(starts, 4u) << "each new budget takes effect through a start";
    EXPECT_EQ(BytesOf(*substanceHandleGetHardwareResources(second->handle)), BytesOf(MakeSubstanceHardwareResources(8, 2, 67108864u)));
    first->Release();
    second->Release();
}

TEST_F(SubstancePackageTest, BudgetFailuresAreLoggedAndChangeNothingElse)
{
    SubstancePackage* package = MakePackage();
    // The two errors are armed together. Both messages appear, so the start is still tried after
    // setting the resources has failed.
    SubstanceKitFailCall("substanceHandleSetHardwareResources", 3);
    SubstanceKitFailCall("substanceHandleStart", 4);
    system->SetPackageMemoryBudget(package, true, false);
    EXPECT_EQ(log.CountContaining("Failed to set substance memory budget"), 1u);
    EXPECT_EQ(log.CountContaining("Failed to update substance memory budget"), 1u);
    EXPECT_NE(package->handle, nullptr);
    package->Release();
}

TEST_F(SubstancePackageTest, TheLastReleaseForgetsUsersAndReleasesTheHandle)
{
    SubstancePackage* package = MakePackage();
    SubstanceHandle* handle = package->handle;
    // Users are kept by the system under the handle, not in the package, so the last release has
    // to clear them there.
    system->AddPackageUser(handle, 5);
    system->ActivatePackage(package);
    package->Retain();
    package->Release();
    // Retain and Release cancel out and leave one reference, so the user must still be listed.
    EXPECT_EQ(system->GetPackageUsers(handle).count(5), 1u);
    SubstanceKitSetRecording(true);
    package->Release();
    const std::vector<std::string> lines = SubstanceKitTakeRecord();
    // The package is the active one, yet its release makes a single kit call: no budget is lowered
    // and no start is made first.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("substanceHandleRelease(", 0), 0u);
    // The handle has been released by now and serves purely as a lookup key.
    EXPECT_TRUE(system->GetPackageUsers(handle).empty());
}
} // namespace substance_package_tests
