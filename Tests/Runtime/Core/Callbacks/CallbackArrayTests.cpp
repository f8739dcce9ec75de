/*
 * Checks two registries of function pointers: CallbackArray, which calls in registration order,
 * and RuntimeInitializeAndCleanupRegistry, which sorts by a number and cleans up in reverse. The
 * registered functions append to s_Calls or s_Order, so comparing the vector checks both who was
 * called and in what order. Both registries have a fixed limit, but the first refuses with a
 * logged message while the second ends the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
std::vector<int> s_Calls;

void RecordOne() { s_Calls.push_back(1); }
void RecordTwo() { s_Calls.push_back(2); }
// The pointer is read at the time of the call, so the int behind it must live until the last
// Invoke.
void RecordUserData(const void* userData) { s_Calls.push_back(*static_cast<const int*>(userData)); }
void RecordArgument(int value) { s_Calls.push_back(value); }

class CallbackArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Calls.clear(); }
};

TEST_F(CallbackArrayTest, RegistrationPastTheLimitIsRefusedWithItsMessageAndNeverCalled)
{
    CapturedLog log;
    CallbackArray<> callbacks;
    for (unsigned i = 0; i < kMaxCallback; ++i)
        ASSERT_TRUE(callbacks.Register(&RecordOne));
    EXPECT_EQ(log.Entries().size(), 0u);

    // A different function is used for the refused registration, so that counting the 2s after
    // Invoke shows whether it slipped in.
    EXPECT_FALSE(callbacks.Register(&RecordTwo));
    EXPECT_EQ(callbacks.GetCount(), kMaxCallback);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(log.Entries()[0].line, 172);
    EXPECT_EQ(log.Entries()[0].mode, 17u);

    callbacks.Invoke();
    EXPECT_EQ(s_Calls.size(), kMaxCallback);
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), 2), 0);
}

TEST_F(CallbackArrayTest, UnregisterKeepsTheOrderOfTheOthersAndNeedsTheSameUserData)
{
    CallbackArray<> callbacks;
    const int a = 10, b = 20, c = 30, other = 0;
    callbacks.Register(&RecordUserData, &a);
    callbacks.Register(&RecordUserData, &b);
    callbacks.Register(&RecordUserData, &c);

    // The function matches but the user data does not, so nothing is removed and -1 comes back.
    // Removing b, which sits at index 1, returns 1.
    EXPECT_EQ(callbacks.Unregister(&RecordUserData, &other), -1);
    EXPECT_EQ(callbacks.GetCount(), 3u);
    EXPECT_EQ(callbacks.Unregister(&RecordUserData, &b), 1);

    callbacks.Invoke();
    EXPECT_EQ(s_Calls, (std::vector<int>{10, 30}));
}

TEST_F(CallbackArrayTest, InvokePassesArgumentsAndCallsWhatARegistrationDuringThePassAdds)
{
    // A lambda that becomes a plain function pointer cannot capture, so it reaches the array
    // through a static.
    static CallbackArray<int>* s_List;
    CallbackArray<int> callbacks;
    s_List = &callbacks;
    callbacks.Register(+[](int value) {
        s_Calls.push_back(value);
        if (s_List->GetCount() == 1)
            s_List->Register(&RecordArgument);
    });
    // The lambda records 7 and, being alone in the array, registers RecordArgument. Invoke must
    // see the grown count and call it in this pass with the same argument, giving {7, 7}. The
    // count check stops further registrations.
    callbacks.Invoke(7);
    EXPECT_EQ(s_Calls, (std::vector<int>{7, 7}));
}

TEST_F(CallbackArrayTest, TheSameFunctionMayBeRegisteredTwice)
{
    CallbackArray<> callbacks;
    callbacks.Register(&RecordOne);
    callbacks.Register(&RecordTwo);
    callbacks.Register(&RecordOne);
    callbacks.Invoke();
    EXPECT_EQ(s_Calls, (std::vector<int>{1, 2, 1}));
}
}

#include <cstdio>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
std::vector<int> s_Order;
void Initialize(void* userData) { s_Order.push_back(*static_cast<int*>(userData)); }
// Records the negated value, so clean-up calls can be told from initialise calls in the same list.
void Cleanup(void* userData) { s_Order.push_back(-*static_cast<int*>(userData)); }

TEST(RuntimeInitializeAndCleanup, InitialiseSortsByOrderOnceAndCleanUpRunsBackwards)
{
    s_Order.clear();
    static RuntimeInitializeAndCleanupRegistry registry;
    // The values match the orders 5 and -3 in size, but minusThree holds 3, so a positive number
    // in s_Order still means Initialize.
    static int five = 5, minusThree = 3, late = 7;
    registry.Register(&Initialize, &Cleanup, 5, &five);
    registry.Register(&Initialize, &Cleanup, -3, &minusThree);

    // A clean-up without a run walks the registration order backwards.
    registry.RunCleanup();
    EXPECT_EQ(s_Order, (std::vector<int>{-3, -5}));

    s_Order.clear();
    registry.RunInitialize();
    registry.RunInitialize();
    // Order -3 runs before order 5 although it was registered later, and the second RunInitialize
    // adds nothing.
    EXPECT_EQ(s_Order, (std::vector<int>{3, 5}));

    s_Order.clear();
    registry.RunCleanup();
    // The run has sorted the entries, so clean-up now goes backwards through -3, 5, the opposite
    // of the result before the run.
    EXPECT_EQ(s_Order, (std::vector<int>{-5, -3}));
    (void)late;
}

TEST(RuntimeInitializeAndCleanup, EntriesAddedDuringTheRunRunInTheSamePass)
{
    s_Order.clear();
    static RuntimeInitializeAndCleanupRegistry registry;
    static int one = 1, added = 2;
    static RuntimeInitializeAndCleanupRegistry* s_Registry = &registry;
    // The added entry has order -100, lower than the running one at 0. It must neither be lost nor
    // disturb the position of the pass: it runs next, giving {1, 2}.
    registry.Register(+[](void*) {
        s_Order.push_back(1);
        s_Registry->Register(&Initialize, nullptr, -100, &added);
    }, nullptr, 0, &one);
    registry.RunInitialize();
    EXPECT_EQ(s_Order, (std::vector<int>{1, 2}));
}

TEST(RuntimeInitializeAndCleanupDeathTest, TheRegistrationPastTheLimitEndsTheProcess)
{
    // EXPECT_EXIT runs the block in a child process and matches the text on stderr, which is why
    // the hook prints there. The loop includes the limit itself, so with 500 it makes 501
    // registrations and the last one ends the process.
    EXPECT_EXIT(
        {
            SetConsoleHook([](int, const char* format, va_list args) {
                std::vfprintf(stderr, format, args);
                return false;
            });
            static RuntimeInitializeAndCleanupRegistry registry;
            for (int i = 0; i <= kMaxRuntimeInitializeAndCleanup; ++i)
                registry.Register(nullptr, nullptr, i, nullptr);
        },
        ::testing::ExitedWithCode(255), "RegisterRuntimeInitializeAndCleanup::Register has reached the limit 500 MaxLimit 500");
}
}
