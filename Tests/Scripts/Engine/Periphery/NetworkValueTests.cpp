#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/InteropMarshal.h"
#include "Scripts/Engine/Network.h"
#include "Tests/Scripts/Engine/Periphery/PeripheryStandIns.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuEngine;

namespace NetworkValueTests
{
namespace
{
using NetworkValues = PeripheryTest;

TEST_F(NetworkValues, ViewIDsThatDifferOnlyInTheirTypeAreUnequalAndHashApartByTheTypes)
{
    const struct
    {
        NetworkViewID_t a, b;
    } cases[] = {
        {{1, 7, 0}, {1, 7, 1}},
        {{0, 0, 0}, {0, 0, 6}},
        {{-3, 100, 12}, {-3, 100, 5}},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a.m_Type << " against " << c.b.m_Type);
        EXPECT_FALSE(NetworkViewID_op_Equality(c.a, c.b));
        EXPECT_TRUE(NetworkViewID_op_Inequality(c.a, c.b));
        EXPECT_FALSE(NetworkViewID_Equals(&c.a, vurdel::Box(vurdel::ClassOf<NetworkViewID_t>(), &c.b)));
        // The first two fields agree within each case, so their share of the hash cancels out
        // under XOR and just the types are left. For types 12 and 5 the hashes must differ by 12 ^
        // 5 = 9.
        EXPECT_EQ(NetworkViewID_GetHashCode(&c.a) ^ NetworkViewID_GetHashCode(&c.b), c.a.m_Type ^ c.b.m_Type);
        NetworkViewID_t same = c.a;
        EXPECT_TRUE(NetworkViewID_op_Equality(c.a, same));
        EXPECT_TRUE(NetworkViewID_Equals(&c.a, vurdel::Box(vurdel::ClassOf<NetworkViewID_t>(), &same)));
    }
    // Only a boxed view ID can be equal.
    NetworkViewID_t id{1, 2, 3};
    // The number is the XOR of the ID's three fields, 1 ^ 2 ^ 3 = 0. Even so, a boxed int32 must
    // compare unequal, because the class of the box is tested and not just its content.
    int32_t number = 1 ^ 2 ^ 3;
    EXPECT_FALSE(NetworkViewID_Equals(&id, vurdel::Box(vurdel::Corlib().int32, &number)));
    EXPECT_FALSE(NetworkViewID_Equals(&id, nullptr));
}

TEST_F(NetworkValues, APlayerFromAnAddressLogsAndHasIndexZero)
{
    // Starting from 42 shows that the constructor itself writes the index 0.
    NetworkPlayer_t player{42};
    NetworkPlayer_ctor(&player, vurdel::NewString("127.0.0.1"), 25000);
    EXPECT_EQ(player.index, 0);
    const std::vector<std::string> logged = HeardStarting("Log 0 ");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(Text(NetworkPlayer_ToString(&player)), "0");
    EXPECT_EQ(NetworkPlayer_get_unassigned().index, -1);
    NetworkPlayer_t other{0};
    EXPECT_TRUE(NetworkPlayer_op_Equality(player, other));
    EXPECT_TRUE(NetworkPlayer_Equals(&player, vurdel::Box(vurdel::ClassOf<NetworkPlayer_t>(), &other)));
    // The boxed integer holds the same 0 as the player's index, so the class of the box alone
    // makes this unequal.
    EXPECT_FALSE(NetworkPlayer_Equals(&player, vurdel::Box(vurdel::Corlib().int32, &other.index)));
}

TEST_F(NetworkValues, TheLocalPlayersAddressComesFromTheLocalQueries)
{
    const struct
    {
        int32_t index;
        const char* ip;
        int32_t port;
        const char* guid;
    } cases[] = {{2, "local ip", 1, "local guid"}, {0, "ip of 0", 100, "guid of 0"}, {5, "ip of 5", 105, "guid of 5"}};
    // Index 2 is the local player here, and its answers come from the local queries. The others
    // are asked for by index, and their port is 100 plus the index: 0 gives 100 and 5 gives 105.
    for (auto c : cases)
    {
        NetworkPlayer_t player{c.index};
        EXPECT_EQ(Text(NetworkPlayer_get_ipAddress(&player)), c.ip);
        EXPECT_EQ(NetworkPlayer_get_port(&player), c.port);
        EXPECT_EQ(Text(NetworkPlayer_get_guid(&player)), c.guid);
    }
}

TEST_F(NetworkValues, AMessageWithoutViewIDLogsAndAnswersTheNullView)
{
    NetworkMessageInfo_t info{1.5, {3}, {0, 0, 0}};
    EXPECT_EQ(NetworkMessageInfo_get_networkView(&info), nullptr);
    EXPECT_EQ(HeardStarting("Log 0 ").size(), 1u);
    EXPECT_EQ(HeardStarting("NullNetworkView").size(), 1u);
    // Clearing the record lets the next check demand an exact list: an assigned view ID leads to
    // one lookup, with no log line and no null view, even though nothing is found.
    Heard().clear();
    info.m_ViewID = NetworkViewID_t{0, 4, 0};
    EXPECT_EQ(NetworkMessageInfo_get_networkView(&info), nullptr);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Find 4"});
}

TEST_F(NetworkValues, HostDataFlagsStoreOneOrZeroAndReadAnyOtherValueAsSet)
{
    auto* host = Keep(static_cast<HostData_t*>(vurdel::NewObject(vurdel::ClassOf<HostData_t>())));
    // Each row pairs a getter and a setter with the field behind them, so both flags go through
    // the same checks.
    const struct
    {
        bool (*get)(HostData_t*);
        void (*set)(HostData_t*, bool);
        int32_t HostData_t::*field;
    } flags[] = {{&HostData_get_useNat, &HostData_set_useNat, &HostData_t::m_Nat},
                 {&HostData_get_passwordProtected, &HostData_set_passwordProtected, &HostData_t::m_PasswordProtected}};
    for (const auto& flag : flags)
    {
        flag.set(host, true);
        EXPECT_EQ(host->*flag.field, 1);
        flag.set(host, false);
        EXPECT_EQ(host->*flag.field, 0);
        EXPECT_FALSE(flag.get(host));
        // The setters store just 1 or 0, but the field can hold other numbers. 2 and -1 rule out a
        // getter that tests for exactly 1 or for a positive value.
        host->*flag.field = 2;
        EXPECT_TRUE(flag.get(host));
        host->*flag.field = -1;
        EXPECT_TRUE(flag.get(host));
    }
}

TEST_F(NetworkValues, HostDataCannotBeConvertedForPlatformInterop)
{
    VurdelClass* klass = vurdel::ClassOf<HostData_t>();
    auto* host = Keep(static_cast<HostData_t*>(vurdel::NewObject(klass)));
    host->m_GameType = vurdel::NewString("arcade");
    char native[256] = {};
    // Conversion stops with an error that names the field m_IP. The other direction below must
    // give the same message, although the native buffer holds nothing but zeros.
    const CaughtScriptingException to = CatchScriptingException([&] { InteropToNative(klass, host, native); });
    EXPECT_EQ(to.className, "System.Runtime.InteropServices.MarshalDirectiveException");
    EXPECT_EQ(to.message, "Cannot marshal field 'm_IP' of type 'HostData'.");
    const CaughtScriptingException from = CatchScriptingException([&] { InteropFromNative(klass, native, host); });
    EXPECT_EQ(from.message, "Cannot marshal field 'm_IP' of type 'HostData'.");
    // Nothing was converted, so nothing is freed or changed.
    InteropCleanup(klass, native);
    // The game type was set before both attempts. Finding it unchanged shows that the failed
    // conversion from native raised before it overwrote this field.
    EXPECT_EQ(Text(host->m_GameType), "arcade");
}
}
}
