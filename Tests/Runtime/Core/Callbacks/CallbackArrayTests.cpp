#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
std::vector<int> s_Calls;

void RecordOne() { s_Calls.push_back(1); }
void RecordTwo() { s_Calls.push_back(2); }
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
    const int a = 10, b = 20, c = 30;
    callbacks.Register(&RecordUserData, &a);
    callbacks.Register(&RecordUserData, &b);
    callbacks.Register(&RecordUserData, &c);

    EXPECT_EQ(callbacks.Unregister(&RecordUserData, &a + 100), -1);
    EXPECT_EQ(callbacks.GetCount(), 3u);
    EXPECT_EQ(callbacks.Unregister(&RecordUserData, &b), 1);

    callbacks.Invoke();
    EXPECT_EQ(s_Calls, (std::vector<int>{10, 30}));
}

TEST_F(CallbackArrayTest, InvokePassesArgumentsAndCallsWhatARegistrationDuringThePassAdds)
{
    static CallbackArray<int>* s_List;
    CallbackArray<int> callbacks;
    s_List = &callbacks;
    callbacks.Register(+[](int value) {
        s_Calls.push_back(value);
        if (s_List->GetCount() == 1)
            s_List->Register(&RecordArgument);
    });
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
