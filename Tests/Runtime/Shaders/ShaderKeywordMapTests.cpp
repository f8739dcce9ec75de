/*
 * Checks how ShaderKeywordMap hands out indices: built-in names first, new names in order of
 * creation, and one shared index once the map is full. Create both looks a name up and adds it, so
 * each case leaves its names behind for the next. The first case therefore needs a map nobody has
 * added to, the threaded one measures against the current count, and the last one uses up the
 * remaining room.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderLimits.h"
#include "Tests/Support/CapturedLog.h"

// The map is process-wide and only grows: the cases run in file order and
// the limit case comes last.

TEST(ShaderKeywordMap, TheEnginesKeywordsHoldTheFirstIndicesAfterStartUp)
{
    // A keyword created before this case would shift the exact indices expected from 32 on, so the
    // case stops here if the count is off.
    ASSERT_EQ(ShaderKeywordMap::GetCount(), kBuiltinShaderKeywordCount);
    EXPECT_EQ(ShaderKeywordMap::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordMap::Create("FOG_EXP2"), 18);
    EXPECT_EQ(ShaderKeywordMap::Create("EDITOR_VISUALIZATION"), 31);
    EXPECT_EQ(ShaderKeywordMap::GetCount(), kBuiltinShaderKeywordCount); // nothing created
    EXPECT_STREQ(ShaderKeywordMap::GetName(22), "KESTU_HDR_ON");
    EXPECT_STREQ(ShaderKeywordMap::GetName(40), ""); // never handed out

    EXPECT_EQ(ShaderKeywordMap::Create("_FIRST_PROJECT_KEYWORD"), 32);
    EXPECT_EQ(ShaderKeywordMap::Create("_SECOND_PROJECT_KEYWORD"), 33);
    EXPECT_EQ(ShaderKeywordMap::Create("_FIRST_PROJECT_KEYWORD"), 32);
    EXPECT_STREQ(ShaderKeywordMap::GetName(33), "_SECOND_PROJECT_KEYWORD");
    // Names are case-sensitive.
    EXPECT_EQ(ShaderKeywordMap::Create("spot"), 34);
}

TEST(ShaderKeywordMap, TwoThreadsCreatingOneNewNameGetOneIndex)
{
    for (int round = 0; round < 16; ++round)
    {
        // A fresh name each round makes both threads try to add it; a known name would only be
        // looked up.
        const std::string name = "_RACE_" + std::to_string(round);
        const int32_t countBefore = ShaderKeywordMap::GetCount();
        std::atomic<int> ready{0};
        int32_t results[2] = {-1, -1};
        auto create = [&](int slot) {
            // Each thread announces itself and spins until the other has arrived, so that the two
            // Create calls overlap as closely as possible.
            ready.fetch_add(1);
            while (ready.load() < 2) {}
            results[slot] = ShaderKeywordMap::Create(name.c_str());
        };
        std::thread first(create, 0);
        std::thread second(create, 1);
        first.join();
        second.join();
        EXPECT_EQ(results[0], results[1]) << name;
        // The new name takes the next free index, which equals the old count: with 35 names
        // before, both threads get 35 and the count becomes 36.
        EXPECT_EQ(results[0], countBefore) << name;
        EXPECT_EQ(ShaderKeywordMap::GetCount(), countBefore + 1) << name;
    }
}

TEST(ShaderKeywordMap, PastTheLimitANewNameIsLoggedOnceAndAliasesTheLastIndex)
{
    std::string lastName;
    // Bounded by the count, not by i, since earlier cases have already used some of the 256
    // places. The last name made gets index 255.
    for (int i = 0; ShaderKeywordMap::GetCount() < kMaxShaderKeywords; ++i)
    {
        lastName = "_FILL_" + std::to_string(i);
        ShaderKeywordMap::Create(lastName.c_str());
    }
    EXPECT_STREQ(ShaderKeywordMap::GetName(kMaxShaderKeywords - 1), lastName.c_str());

    CapturedLog log;
    EXPECT_EQ(ShaderKeywordMap::Create("_ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywordMap::Create("_ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywordMap::GetCount(), kMaxShaderKeywords);
    ASSERT_EQ(log.Entries().size(), 1u);
    const std::string& message = log.Entries()[0].message;
    // rfind with position 0 is a prefix test: the list of keywords goes on after the first two and
    // is not compared further.
    EXPECT_EQ(message.rfind("Maximum number (256) of shader keywords exceeded, keyword _ONE_TOO_MANY will be ignored.\n"
                            "You will have to delete some shaders or make them use less keywords.\n"
                            "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE ",
                            0),
              0u)
        << message;
    EXPECT_EQ(log.Entries()[0].mode, 0x100u);
    // The 256th name keeps its index and its text.
    EXPECT_STREQ(ShaderKeywordMap::GetName(255), lastName.c_str());
    // A full map still finds the names it holds. This lookup logs nothing, so the final count of
    // two entries belongs to the two rejected names.
    EXPECT_EQ(ShaderKeywordMap::Create(lastName.c_str()), 255);
    // Another new name is a new message.
    EXPECT_EQ(ShaderKeywordMap::Create("_TWO_TOO_MANY"), 255);
    EXPECT_EQ(log.Entries().size(), 2u);
}
