/*
 * Checks that the global new and delete operators are served by the engine's memory manager under
 * one label. A global test environment supplies that manager, and ownership and live counts show
 * where the blocks came from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Support/EngineMemory.h"

namespace
{
::testing::Environment* const s_EngineMemory = ::testing::AddGlobalTestEnvironment(new EngineMemoryEnvironment);

std::string OwnerName(const void* ptr)
{
    const BaseAllocator* owner = GetMemoryManager().GetAllocatorContainingPtr(ptr);
    return owner != nullptr ? owner->GetName() : "none";
}
}

TEST(NewDelete, EveryFormGoesThroughTheNewDeleteLabel)
{
    // The test framework and containers use the same operators, so only the difference from this
    // count is meaningful.
    const uint64_t before = GetLiveAllocationCount(kMemNewDelete);
    int* single = new int(5);
    int* array = new int[100];
    auto* aligned = new (std::align_val_t(128)) std::max_align_t;
    void* nothrow = operator new(40, std::nothrow);
    EXPECT_EQ(OwnerName(single), "IOS new_delete");
    EXPECT_EQ(OwnerName(array), "IOS new_delete");
    EXPECT_EQ(OwnerName(aligned), "IOS new_delete");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 128, 0u);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before + 4);
    delete single;
    delete[] array;
    // The aligned form is called by name because a plain delete expression would not pick it for
    // this type.
    operator delete(aligned, std::align_val_t(128));
    operator delete(nothrow, std::nothrow);
    EXPECT_EQ(GetLiveAllocationCount(kMemNewDelete), before);
}

TEST(NewDelete, AnEmptyRequestStillGivesADistinctBlock)
{
    // Both blocks stay live until they are compared; releasing the first early could let the
    // second reuse its address.
    void* a = operator new(0);
    void* b = operator new(0);
    EXPECT_NE(a, b);
    EXPECT_GE(GetMemoryManager().GetAllocator(kMemNewDelete)->GetAllocationSize(a), 4u);
    operator delete(a);
    operator delete(b);
}

TEST(NewDelete, StandardContainersLiveOnTheManagersAllocators)
{
    std::vector<std::string> texts;
    // Forty characters exceed the usual in-object string storage, so the strings need heap blocks
    // while the vector regrows.
    for (int i = 0; i < 100; ++i)
        texts.push_back(std::string(40, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(OwnerName(texts.data()), "IOS new_delete");
    auto shared = std::make_shared<std::vector<int>>(1000, 7);
    EXPECT_EQ((*shared)[999], 7);
}
