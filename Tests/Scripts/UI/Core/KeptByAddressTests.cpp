#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "Runtime/Core/Objects/ObjectStructureVersion.h"
#include "Scripts/UI/Core/KeptByAddress.h"

using KestuEngine::UI::KeptByAddress;

namespace
{
struct Thing
{
    char bytes[96];
};

// A few hundred objects scattered through the heap, as a scene's are, asked
// in turn: nearly every answer kept stays found until the structure count
// moves, and a key kept again answers anew.
TEST(KeptByAddress, AFewHundredObjectsAskedInTurnAllKeepTheirAnswersUntilTheCountMoves)
{
    auto table = std::make_unique<KeptByAddress<Thing, int>>();
    std::vector<Thing> heap(100000);
    std::vector<size_t> picks(heap.size());
    std::iota(picks.begin(), picks.end(), size_t{0});
    std::shuffle(picks.begin(), picks.end(), std::mt19937(12345));
    picks.resize(200);
    std::vector<Thing*> things;
    for (size_t pick : picks)
        things.push_back(&heap[pick]);
    const uint64_t version = ObjectStructureVersion::Current();
    for (size_t i = 0; i < things.size(); ++i)
        table->Keep(things[i], static_cast<int>(i), version);
    int found = 0;
    for (size_t i = 0; i < things.size(); ++i)
        if (const int* answer = table->Find(things[i]); answer != nullptr && *answer == static_cast<int>(i))
            ++found;
    // One slot per address would keep about 165 of them; four ways to a set
    // lose the few that fall in a set already holding four.
    EXPECT_GE(found, 190);

    table->Keep(things[7], -7, version);
    ASSERT_NE(table->Find(things[7]), nullptr);
    EXPECT_EQ(*table->Find(things[7]), -7);

    ObjectStructureVersion::MarkChanged();
    EXPECT_EQ(table->Find(things[7]), nullptr);
    // Kept under the count read before the change: stale at once.
    table->Keep(things[8], 8, version);
    EXPECT_EQ(table->Find(things[8]), nullptr);
    table->Keep(things[8], 80, ObjectStructureVersion::Current());
    ASSERT_NE(table->Find(things[8]), nullptr);
    EXPECT_EQ(*table->Find(things[8]), 80);
}

// Keys of one set: a key kept again holds its one slot, and the fifth key
// takes the place of the oldest.
TEST(KeptByAddress, AKeyKeptAgainHoldsOneSlotAndAFullSetGivesUpItsOldest)
{
    using Table = KeptByAddress<Thing, int>;
    auto table = std::make_unique<Table>();
    std::vector<Thing> pool(8192);
    std::vector<const Thing*> keys{&pool[0]};
    for (size_t i = 1; i < pool.size() && keys.size() < 5; ++i)
        if (Table::SetIndex(&pool[i]) == Table::SetIndex(keys[0]))
            keys.push_back(&pool[i]);
    ASSERT_EQ(keys.size(), 5u);
    const uint64_t version = ObjectStructureVersion::Current();
    for (int k = 0; k < 4; ++k)
        table->Keep(keys[k], k, version);
    table->Keep(keys[1], 10, version);
    for (int k = 0; k < 4; ++k)
        ASSERT_NE(table->Find(keys[k]), nullptr) << k;
    EXPECT_EQ(*table->Find(keys[1]), 10);
    table->Keep(keys[4], 4, version);
    EXPECT_EQ(table->Find(keys[0]), nullptr);
    for (int k = 1; k < 5; ++k)
        EXPECT_NE(table->Find(keys[k]), nullptr) << k;
}
}
