/*
 * Puts the collector under pressure from outside: the tests allocate objects, pile up garbage
 * through Churn, force a collection, and then check what survived or what fresh memory holds.
 * Survivors are reached again through GC handles or through an address inside the object. The
 * values Churn writes matter, since an object freed by mistake can be overwritten with them, which
 * turns a lost reference into a failed comparison. The last test covers requests that must return
 * null instead of memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Allocates count pairs of objects and keeps no reference to them. The fields get nonzero values
// so that memory reused without clearing, or taken from a live object, can be told apart from
// zeroed memory.
void Churn(int count)
{
    const TestClasses& classes = GetTestClasses();
    for (int i = 0; i < count; ++i)
    {
        Plain_t* plain = reinterpret_cast<Plain_t*>(vurdel_object_new(classes.plain));
        plain->a = -1;
        plain->b = -1.0;
        Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
        node->value = -1;
    }
}

TEST(VurdelCollector, ReferencesInFieldsEmbeddedValuesAndArraysKeepTheirObjects)
{
    const TestClasses& classes = GetTestClasses();
    VurdelGCHandle holderHandle = 0;
    VurdelGCHandle arrayHandle = 0;
    // The raw pointers are locals of another thread's lambda, so once it has finished this test
    // holds only the two handles.
    RunOnAttachedThread([&] {
        Holder_t* holder = reinterpret_cast<Holder_t*>(vurdel_object_new(classes.holder));
        // The string hangs off a value embedded in the holder, so the collector has to look inside
        // that value to find it.
        holder->tagged.label = vurdel_string_new_wrapper("embedded");
        holder->node = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
        holder->node->name = vurdel_string_new_wrapper("behind a field");
        holderHandle = vurdel_gchandle_new(holder, false);

        // The array stores its elements inline, and each of the 100 strings is reachable only
        // through the label of its element.
        VurdelArray* values = vurdel_array_new(classes.tagged, 100);
        Tagged_t* elements = static_cast<Tagged_t*>(VurdelArrayElements(values));
        for (int i = 0; i < 100; ++i)
            elements[i].label = vurdel_string_new_wrapper(std::to_string(i).c_str());
        arrayHandle = vurdel_gchandle_new(values, false);
    });
    // Three rounds allocate 3 * 20000 * 2 = 120000 objects, giving memory freed in one round the
    // chance to be reused in the next.
    for (int round = 0; round < 3; ++round)
    {
        Churn(20000);
        vurdel_gc_collect(0);
    }
    Holder_t* holder = reinterpret_cast<Holder_t*>(vurdel_gchandle_get_target(holderHandle));
    EXPECT_EQ(vurdel::ToUTF8(holder->tagged.label), "embedded");
    EXPECT_EQ(vurdel::ToUTF8(holder->node->name), "behind a field");
    VurdelArray* values = reinterpret_cast<VurdelArray*>(vurdel_gchandle_get_target(arrayHandle));
    const Tagged_t* elements = static_cast<const Tagged_t*>(VurdelArrayElements(values));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(vurdel::ToUTF8(elements[i].label), std::to_string(i));
    vurdel_gchandle_free(holderHandle);
    vurdel_gchandle_free(arrayHandle);
}

TEST(VurdelCollector, AnAddressInsideAnObjectKeepsItAlive)
{
    const TestClasses& classes = GetTestClasses();
    RunOnAttachedThread([&] {
        VurdelGCHandle weak = 0;
        int32_t* volatile inside = nullptr;
        // Kept out of line so that the pointer to the start of the node stays in a frame that is
        // gone before the collection; only the address of its value field is left behind.
        [&]() __attribute__((noinline)) {
            Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
            node->value = 99;
            weak = vurdel_gchandle_new_weakref(node, false);
            inside = &node->value;
        }();
        Churn(20000);
        vurdel_gc_collect(0);
        // A weak handle does not keep its target alive, so a non-null result here is owed to the
        // interior pointer.
        EXPECT_NE(vurdel_gchandle_get_target(weak), nullptr);
        EXPECT_EQ(*inside, 99);
        vurdel_gchandle_free(weak);
    });
}

TEST(VurdelCollector, ReusedMemoryComesBackZeroed)
{
    const TestClasses& classes = GetTestClasses();
    Churn(50000);  // leaves garbage with every field set
    vurdel_gc_collect(0);
    for (int i = 0; i < 50000; ++i)
    {
        Plain_t* plain = reinterpret_cast<Plain_t*>(vurdel_object_new(classes.plain));
        Node_t* node = reinterpret_cast<Node_t*>(vurdel_object_new(classes.node));
        ASSERT_EQ(plain->a, 0);
        ASSERT_EQ(plain->b, 0.0);
        ASSERT_EQ(plain->monitor, nullptr);
        ASSERT_EQ(node->value, 0);
        ASSERT_EQ(node->next, nullptr);
    }
    VurdelArray* numbers = vurdel_array_new(vurdel::Corlib().int32, 1000);
    const int32_t* elements = static_cast<const int32_t*>(VurdelArrayElements(numbers));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(elements[i], 0);
}

TEST(VurdelCollector, OversizedArraysAreRefused)
{
    // 2^62 elements of 8 bytes need 2^65 bytes, which wraps to 0 in 64-bit arithmetic, so an
    // unchecked product would look like a tiny array.
    EXPECT_EQ(vurdel_array_new(vurdel::Corlib().int64, uintptr_t(1) << 62), nullptr);
    EXPECT_EQ(vurdel_array_new(nullptr, 1), nullptr);
    EXPECT_EQ(vurdel_array_class_get(vurdel::Corlib().voidClass, 1), nullptr);
}
}
