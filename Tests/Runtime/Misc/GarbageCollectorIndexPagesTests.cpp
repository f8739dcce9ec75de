#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/GarbageCollectorIndexPages.h"

namespace
{
struct PagesCase
{
    const char* name;
    std::vector<InstanceID> ids;
    bool active;
};
}

// Runs of IDs are mapped to their positions (the first of a duplicate wins,
// 0 is left out, IDs between and around them are absent); IDs too far apart
// for their count leave the pages inactive, for the hash table to take.
TEST(GarbageCollectorIndexPages, RunsOfIDsMapToTheirPositionsAndScatteredOnesAreRefused)
{
    std::vector<InstanceID> twoRuns;
    for (InstanceID id = -20; id > -20 - 2 * 3000; id -= 2)
        twoRuns.push_back(id);
    for (InstanceID id = -4000000; id > -4000000 - 2 * 500; id -= 2)
        twoRuns.push_back(id);
    std::vector<InstanceID> scattered;
    for (int i = 0; i < 200; ++i)
        scattered.push_back(static_cast<InstanceID>(-2 - 2 * static_cast<int64_t>(i) * 9000001 % 2000000000));
    const PagesCase cases[] = {
        {"runtime and persistent IDs, mixed parity", {-6, -4, 0, 7, 8, 12, -4, 3}, true},
        {"two runs far apart", twoRuns, true},
        {"one ID per far page", scattered, false},
    };
    for (const PagesCase& c : cases)
    {
        GarbageCollectorIndexPages pages;
        ASSERT_EQ(pages.Build(c.ids.data(), c.ids.size()), c.active) << c.name;
        EXPECT_EQ(pages.IsActive(), c.active) << c.name;
        if (!c.active)
            continue;
        for (size_t i = 0; i < c.ids.size(); ++i)
        {
            if (c.ids[i] == kInstanceIDNone)
                continue;
            size_t first = 0;
            while (c.ids[first] != c.ids[i])
                ++first;
            EXPECT_EQ(pages.Find(c.ids[i]), static_cast<int32_t>(first)) << c.name << " ID " << c.ids[i];
        }
        for (InstanceID absent : {kInstanceIDNone, -2, 1, 5, 14, -30000, -5000000, 2147483647, -2147483647 - 1})
        {
            bool listed = false;
            for (InstanceID id : c.ids)
                listed = listed || (id == absent && id != kInstanceIDNone);
            if (!listed)
                EXPECT_EQ(pages.Find(absent), -1) << c.name << " ID " << absent;
        }
    }
}
