/*
 * Checks when a static constructor runs, how its failure reaches later users, and which classes
 * give no instance. The tests take their classes from GetTestClasses, and the run count is shared
 * state that outlives a single check. The waiting between threads is only exercised if nothing has
 * initialized withStatics before the first test starts its threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
TEST(VurdelClassInit, TheStaticConstructorRunsOnceWhileOtherThreadsWaitForIt)
{
    const TestClasses& classes = GetTestClasses();
    Statics_t* statics = static_cast<Statics_t*>(vurdel_class_get_static_field_data(classes.withStatics));
    ASSERT_NE(statics, nullptr);
    std::vector<std::thread> threads;
    // A value of -1 means the thread stored nothing, -2 that allocation gave null. The vector has
    // its full size before any thread starts, so each thread writes its own element without a
    // lock.
    std::vector<int32_t> seen(8, -1);
    for (size_t i = 0; i < seen.size(); ++i)
    {
        threads.emplace_back([&, i] {
            vurdel_thread_attach(vurdel_domain_get());
            VurdelObject* object = vurdel_object_new(classes.withStatics);
            seen[i] = object != nullptr ? statics->counter : -2;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(StaticConstructorRuns().load(), 1);
    for (int32_t value : seen)
        EXPECT_EQ(value, 42);  // nobody went on before the constructor finished
    // Initializing a class that is already initialized succeeds and leaves the run count at 1.
    EXPECT_TRUE(vurdel_runtime_class_init(classes.withStatics, nullptr));
    EXPECT_EQ(StaticConstructorRuns().load(), 1);
}

TEST(VurdelClassInit, AThrowingStaticConstructorFailsEveryUseWithTypeInitialization)
{
    const TestClasses& classes = GetTestClasses();
    EXPECT_EQ(vurdel_object_new(classes.badInit), nullptr);
    // The allocation above already met the failure, so both passes check that later uses still
    // report it, with the original error as the inner exception.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        VurdelException* exception = nullptr;
        EXPECT_FALSE(vurdel_runtime_class_init(classes.badInit, &exception));
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().typeInitializationException);
        EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(exception)), "The type initializer for 'Tests.BadInit' threw an exception.");
        ASSERT_NE(exception->innerException, nullptr);
        EXPECT_EQ(vurdel::ToUTF8(exception->innerException->message), "static constructor failed");
    }
}

TEST(VurdelClassInit, ClassesThatCannotBeInstantiatedGiveNull)
{
    const TestClasses& classes = GetTestClasses();
    EXPECT_EQ(vurdel_object_new(classes.animal), nullptr);   // abstract
    EXPECT_EQ(vurdel_object_new(classes.greeter), nullptr);  // interface
    EXPECT_EQ(vurdel_object_new(vurdel::Corlib().string), nullptr);
    EXPECT_EQ(vurdel_object_new(nullptr), nullptr);
    VurdelObject* boxedZero = vurdel_object_new(classes.point);
    ASSERT_NE(boxedZero, nullptr);
    EXPECT_EQ(static_cast<Point_t*>(vurdel_object_unbox(boxedZero))->y, 0);
}
}
