/*
 * Checks how version texts and memory sizes are turned into numbers, using fixed inputs, and
 * checks the values of the running device only for consistency with each other.
 */
#include <gtest/gtest.h>

#include "Runtime/PlayerLoop/SystemInformation.h"
#include "Runtime/Settings/DeviceInformation.h"

namespace
{
struct VersionCase
{
    const char* text;
    int number;
};

class OSVersionNumber : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(OSVersionNumber, CountsMajorMinorAndPatchWithMissingPartsZero)
{
    EXPECT_EQ(OSVersionNumberFromText(GetParam().text), GetParam().number);
}

// Each part gets two decimal digits: "10.3.1" gives 10 * 10000 + 3 * 100 + 1 = 100301. A trailing
// newline is ignored, and null or text without a number gives 0.
INSTANTIATE_TEST_SUITE_P(SystemInformation, OSVersionNumber,
                         ::testing::Values(VersionCase{"10.3.1", 100301}, VersionCase{"9.3", 90300}, VersionCase{"7", 70000},
                                           VersionCase{"11.0.2\n", 110002}, VersionCase{"", 0}, VersionCase{"beta", 0},
                                           VersionCase{nullptr, 0}));

TEST(SystemInformation, GraphicsMemoryIsAQuarterOfThePhysicalMemoryRoundedUpToAPowerOfTwo)
{
    // 3072 / 4 = 768 goes up to 1024, while 2048 / 4 = 512 is a power of two already and stays.
    EXPECT_EQ(GraphicsMemoryMBForPhysical(3072), 1024);
    EXPECT_EQ(GraphicsMemoryMBForPhysical(2048), 512);
    EXPECT_EQ(GraphicsMemoryMBForPhysical(1500), 512);
    EXPECT_EQ(GraphicsMemoryMBForPhysical(0), 0);
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_EQ(GetGraphicsMemoryMB(), GraphicsMemoryMBForPhysical(GetPhysicalMemoryMB()));
}

TEST(SystemInformation, TheOperatingSystemNameJoinsNameAndVersion)
{
    // A std::string must not be built from null, hence the fallbacks.
    const std::string expected = std::string(GetSystemName() ? GetSystemName() : "") + " " + (GetSystemVersion() ? GetSystemVersion() : "");
    EXPECT_EQ(std::string(GetOperatingSystemName().c_str()), expected);
    EXPECT_FALSE(GetProcessorTypeName().empty());
    EXPECT_EQ(GetProcessorFrequencyMHz(), 0);
}
}
