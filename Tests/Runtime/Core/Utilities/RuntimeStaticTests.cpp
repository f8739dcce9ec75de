/*
 * Checks how a RuntimeStatic ties the life of its object to a registry. A deferred one is built by
 * RunInitialize and an undeferred one in its constructor, while RunCleanup destroys both. The
 * fixture zeroes two file-wide counters before each test and gives each test its own registry, so
 * constructor and destructor runs can be counted exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Utilities/RuntimeStatic.h"

namespace
{
int s_Constructed = 0;
int s_Destroyed = 0;

struct alignas(64) Tracked
{
    Tracked() { ++s_Constructed; }
    ~Tracked() { ++s_Destroyed; }
    int value = 42;
};

class RuntimeStaticTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Constructed = s_Destroyed = 0; }
    RuntimeInitializeAndCleanupRegistry registry;
};

TEST_F(RuntimeStaticTest, CreatedAtInitialisationUnderItsLabelAndDestroyedAtCleanup)
{
    // Later counts are compared with this one, since the label may already hold other live
    // allocations.
    const uint64_t before = GetLiveAllocationCount(kMemUtility);
    RuntimeStatic<Tracked> object("Tracked", "Tests", kMemUtility, true, 0, alignof(Tracked), registry);
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(registry.GetCount(), 1);

    registry.RunInitialize();
    ASSERT_NE(object.Get(), nullptr);
    EXPECT_EQ(object->value, 42);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object.Get()) % 64, 0u);
    EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before + 1);

    registry.RunCleanup();
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(s_Constructed, 1);
    EXPECT_EQ(s_Destroyed, 1);
    EXPECT_EQ(GetLiveAllocationCount(kMemUtility), before);
}

TEST_F(RuntimeStaticTest, CreatedAtOnceWhenNotDeferredAndInitialisationLeavesItAlone)
{
    RuntimeStatic<Tracked> object("Now", "Tests", kMemUtility, false, 0, alignof(Tracked), registry);
    ASSERT_NE(object.Get(), nullptr);
    Tracked* first = object.Get();
    registry.RunInitialize();
    EXPECT_EQ(object.Get(), first);
    EXPECT_EQ(s_Constructed, 1);
    registry.RunCleanup();
    EXPECT_EQ(s_Destroyed, 1);
}

TEST_F(RuntimeStaticTest, NamesKeepTheirFirst31Characters)
{
    // The name has 36 characters: the letters and 01234 make the 31 that are kept, and 56789 is
    // cut off.
    const char* longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    RuntimeStatic<Tracked> object(longName, "Area", kMemUtility, true, 0, alignof(Tracked), registry);
    EXPECT_EQ(std::strlen(object.GetName()), 31u);
    EXPECT_EQ(std::strncmp(object.GetName(), longName, 31), 0);
    EXPECT_STREQ(object.GetAreaName(), "Area");
    // A null name is accepted and reads back as an empty string.
    RuntimeStatic<Tracked> unnamed(nullptr, nullptr, kMemUtility, true, 0, alignof(Tracked), registry);
    EXPECT_STREQ(unnamed.GetName(), "");
}
}
