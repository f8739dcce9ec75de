/*
 * Races several threads against the shared parts of the graphics layer: the native texture map,
 * the identifier counters, the creation of the streaming buffer, the reservation of plugin event
 * numbers and the ownership of the real device. Most tests start a group of threads, join them and
 * only then compare what each one stored in its own slots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Every thread gets its own copy of the body and its index. All are joined before the return, so a
// body may capture the caller's locals by reference.
template <typename Body>
void RunOnThreads(int count, Body body)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(body, i);
    for (std::thread& thread : threads)
        thread.join();
}

TEST(GfxDeviceThreads, ReadersAndWritersShareTheNativeTextureMap)
{
    TextureIdMap::Initialize();
    constexpr int kIds = 64;
    static int natives[kIds];
    for (int i = 0; i < kIds; ++i)
        TextureIdMap::UpdateTexture(static_cast<TextureID>(100 + i), &natives[i]);

    std::atomic<int> wrongAnswers{0};
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        // Even identifiers come and go; odd ones stay put.
        for (int round = 0; round < 200; ++round)
        {
            for (int i = 0; i < kIds; i += 2)
            {
                // Even rounds remove and odd rounds add again, so the last round, 199, leaves
                // every identifier registered.
                if (round % 2 == 0)
                    TextureIdMap::RemoveTexture(static_cast<TextureID>(100 + i));
                else
                    TextureIdMap::UpdateTexture(static_cast<TextureID>(100 + i), &natives[i]);
            }
        }
        writing = false;
    });
    RunOnThreads(4, [&](int) {
        // The loop tests its condition last, so each reader checks the whole map at least once
        // even if the writer has already finished.
        do
        {
            for (int i = 0; i < kIds; ++i)
            {
                void* found = TextureIdMap::QueryNativeTexture(static_cast<TextureID>(100 + i));
                // An even identifier may be missing for the moment, but a pointer belonging to
                // another entry is wrong for either kind.
                const bool right = found == &natives[i] || (found == nullptr && i % 2 == 0);
                if (!right)
                    ++wrongAnswers;
            }
        } while (writing);
    });
    writer.join();
    EXPECT_EQ(wrongAnswers, 0);
    TextureIdMap::Destroy();
}

TEST(GfxDeviceThreads, IdentifiersFromManyThreadsAreDistinct)
{
    constexpr int kPerThread = 1000;
    std::vector<TextureID> ids(8 * kPerThread);
    RunOnThreads(8, [&](int thread) {
        // Each thread fills its own range, thread 2 for instance 2000 to 2999, so the vector needs
        // no lock.
        for (int i = 0; i < kPerThread; ++i)
            ids[thread * kPerThread + i] = CreateTextureID();
    });
    std::sort(ids.begin(), ids.end());
    // After sorting, a duplicate would sit next to its twin.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST(GfxDeviceThreads, TheStreamingBufferIsMadeOnceWhenThreadsRaceForIt)
{
    RecordingGfxDevice device;
    std::vector<DynamicVBO*> seen(8, nullptr);
    RunOnThreads(8, [&](int thread) { seen[thread] = device.GetDynamicVBO(); });
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(std::set<DynamicVBO*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(device.LogOf({"CreateDynamicVBO"}).size(), 1u);
}

TEST(GfxDeviceThreads, EventIdentifiersAreReservedAtomically)
{
    InitializePluginInterfaceRegistry();
    RegisterPluginGraphicsInterface();
    auto* graphics = static_cast<PluginGraphicsInterface*>(GetPluginInterfaces()->FindInterface(kPluginGraphicsInterfaceGUID));
    // Reserving nothing reads the current position without moving it.
    const int32_t start = graphics->ReserveEventIds(0);
    std::vector<int32_t> answers(4 * 100);
    RunOnThreads(4, [&](int thread) {
        for (int i = 0; i < 100; ++i)
            answers[thread * 100 + i] = graphics->ReserveEventIds(3);
    });
    std::sort(answers.begin(), answers.end());
    // Each call answers with the position after its own reservation. The 400 sorted answers
    // therefore run from start + 3 to start + 1200 in steps of 3; a lost update would repeat a
    // value.
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], start + 3 * static_cast<int32_t>(i + 1));
    CleanupPluginInterfaceRegistry();
}

TEST(GfxDeviceThreads, OnlyTheOwnerOfARegisteredRealDeviceOwnsIt)
{
    RecordingGfxDevice real;
    bool ownerOnOtherThread = true;
    std::thread([&] { ownerOnOtherThread = IsRealGfxDeviceThreadOwner(); }).join();
    EXPECT_TRUE(ownerOnOtherThread) << "no real device: every thread may call";

    // Registering a device also makes the calling thread its owner.
    SetRealGfxDevice(&real);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    EXPECT_EQ(&GetRealGfxDevice(), &real);
    std::thread([&] {
        ownerOnOtherThread = IsRealGfxDeviceThreadOwner();
        // Comes after the query, so the answer stored above is from before this thread took
        // ownership.
        SetRealGfxDeviceThreadOwner();
    }).join();
    EXPECT_FALSE(ownerOnOtherThread);
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner()) << "the other thread took it";
    // Done while the device still exists, so the global does not outlive it. With no real device,
    // the ownership taken by the other thread no longer counts.
    SetRealGfxDevice(nullptr);
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
}
}
