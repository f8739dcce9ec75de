/*
 * Checks that a vertex declaration cache hands out one declaration per distinct layout and
 * destroys it once. A subclass overrides the create and destroy hooks and counts their calls. New
 * layouts land in a write map, MergeWriteMap moves them to a read map, and a lookup must return
 * the same pointer before and after that move. The last test repeats the lookups from nine
 * threads, with the merge done before they start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/Programs/VertexDeclarationCache.h"

namespace
{
// Counts what the cache makes and destroys.
class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    // Clear has to run here: by the time the base destructor runs, virtual calls no longer reach
    // this class's DestroyVertexDeclaration, and the two counters are gone.
    ~CountingDeclarationCache() override { Clear(); }

    // Atomic because the threaded test can reach the create hook from several threads.
    std::atomic<int> created{0};
    // A multiset, so a declaration destroyed twice counts twice. It has no lock, so Clear may run
    // only when no other thread uses the cache.
    std::multiset<const VertexDeclaration*> destroyed;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& channels) override
    {
        ++created;
        return new VertexDeclaration(channels);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        // Recorded before the delete, while the pointer value is still valid to copy.
        destroyed.insert(declaration);
        delete declaration;
    }
};

// Equal seeds give equal layouts, because the channels not set here are value-initialized.
// Different seeds differ in one field of channel 7, which allows 256 distinct layouts.
VertexChannelsInfo Layout(uint8_t seed)
{
    VertexChannelsInfo layout{};
    layout[0] = ChannelInfo{0, 0, 0, 3};
    layout[3] = ChannelInfo{0, 12, 0, 2};
    layout[7] = ChannelInfo{1, seed, 0, 4};
    return layout;
}

TEST(VertexDeclarationCache, LayoutsDifferingOnlyInTheirLastByteGetTwoDeclarations)
{
    CountingDeclarationCache cache;
    VertexChannelsInfo a = Layout(0);
    VertexChannelsInfo b = a;
    // Changes the final byte alone; a hash or comparison that stopped one byte short would take a
    // and b for the same layout.
    reinterpret_cast<uint8_t*>(&b)[31] = 3;
    ASSERT_EQ(std::memcmp(&a, &b, 31), 0);
    VertexDeclaration* first = cache.GetVertexDeclaration(a);
    VertexDeclaration* second = cache.GetVertexDeclaration(b);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetChannels(), b);
    EXPECT_EQ(cache.created, 2);
}

TEST(VertexDeclarationCache, ALayoutKeepsItsDeclarationAcrossAMerge)
{
    CountingDeclarationCache cache;
    VertexDeclaration* before = cache.GetVertexDeclaration(Layout(4));
    EXPECT_EQ(cache.GetWriteMapSize(), 1u);
    cache.MergeWriteMap();
    EXPECT_EQ(cache.GetWriteMapSize(), 0u);
    EXPECT_EQ(cache.GetReadMapSize(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(4)), before);

    VertexDeclaration* late = cache.GetVertexDeclaration(Layout(8));
    EXPECT_EQ(cache.GetWriteMapSize(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(Layout(8)), late) << "found again through the write map";
    EXPECT_EQ(cache.created, 2);
}

TEST(VertexDeclarationCache, ManyMergesKeepEveryLayoutsDeclaration)
{
    CountingDeclarationCache cache;
    std::vector<VertexDeclaration*> made;
    for (int i = 0; i < 200; ++i)
    {
        VertexChannelsInfo layout = Layout(static_cast<uint8_t>(i));
        layout[1] = ChannelInfo{static_cast<uint8_t>(i >> 3), 0, 0, 1};
        made.push_back(cache.GetVertexDeclaration(layout));
        // Merges after i = 0, 37, 74, 111, 148 and 185, so the read map grows in uneven steps and
        // the last 14 layouts wait for the merge after the loop.
        if (i % 37 == 0)
            cache.MergeWriteMap();
    }
    cache.MergeWriteMap();
    EXPECT_EQ(cache.GetReadMapSize(), 200u);
    for (int i = 0; i < 200; ++i)
    {
        VertexChannelsInfo layout = Layout(static_cast<uint8_t>(i));
        layout[1] = ChannelInfo{static_cast<uint8_t>(i >> 3), 0, 0, 1};
        EXPECT_EQ(cache.GetVertexDeclaration(layout), made[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(cache.created, 200);
}

TEST(VertexDeclarationCache, ClearDestroysEachDeclarationOnceFromBothMaps)
{
    CountingDeclarationCache cache;
    std::set<const VertexDeclaration*> made;
    made.insert(cache.GetVertexDeclaration(Layout(1)));
    made.insert(cache.GetVertexDeclaration(Layout(2)));
    cache.MergeWriteMap();
    // Made after the merge, so Clear meets two declarations in the read map and one in the write
    // map.
    made.insert(cache.GetVertexDeclaration(Layout(3)));
    cache.Clear();
    EXPECT_EQ(cache.destroyed.size(), 3u);
    EXPECT_EQ(std::set<const VertexDeclaration*>(cache.destroyed.begin(), cache.destroyed.end()), made);
    EXPECT_EQ(cache.GetReadMapSize() + cache.GetWriteMapSize(), 0u);
    // A second Clear finds both maps empty and must not destroy anything again.
    cache.Clear();
    EXPECT_EQ(cache.destroyed.size(), 3u);
}

TEST(VertexDeclarationCache, EightReadersAndOneCreatorAgreeOnEveryDeclaration)
{
    CountingDeclarationCache cache;
    constexpr int kMerged = 32;
    constexpr int kNew = 64;
    std::vector<VertexDeclaration*> merged;
    for (int i = 0; i < kMerged; ++i)
        merged.push_back(cache.GetVertexDeclaration(Layout(static_cast<uint8_t>(i))));
    // Seeds 0 to 31 are in the read map before the threads start; seeds 32 to 95 are first
    // requested while they race.
    cache.MergeWriteMap();

    std::atomic<bool> go{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    // Sized up front with one row per reader, so no two threads write the same element and nothing
    // reallocates.
    std::vector<std::vector<VertexDeclaration*>> seenNew(8, std::vector<VertexDeclaration*>(kNew, nullptr));
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < 200; ++round)
            {
                // 7 and 32 share no factor, so each reader visits all 32 merged layouts every 32
                // rounds.
                const int i = (round * 7 + t) % kMerged;
                if (cache.GetVertexDeclaration(Layout(static_cast<uint8_t>(i))) != merged[i])
                    ++mismatches;
                // Readers start five layouts apart and may ask before the creator does, so any of
                // the nine threads can be the one that makes a declaration.
                const int n = (round + t * 5) % kNew;
                seenNew[t][n] = cache.GetVertexDeclaration(Layout(static_cast<uint8_t>(kMerged + n)));
            }
        });
    std::vector<VertexDeclaration*> created(kNew);
    std::thread creator([&] {
        while (!go.load())
            std::this_thread::yield();
        for (int n = 0; n < kNew; ++n)
            created[n] = cache.GetVertexDeclaration(Layout(static_cast<uint8_t>(kMerged + n)));
    });
    go = true;
    for (std::thread& reader : readers)
        reader.join();
    creator.join();

    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(cache.created, kMerged + kNew) << "no layout is made twice";
    for (const std::vector<VertexDeclaration*>& seen : seenNew)
        for (int n = 0; n < kNew; ++n)
        {
            if (seen[n] != nullptr)
            {
                EXPECT_EQ(seen[n], created[n]);
            }
        }
}
} // namespace
