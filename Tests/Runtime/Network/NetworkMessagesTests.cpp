/*
 * Finds the first of the nine messages in the global registration list and compares the entries
 * from there on with a table, field by field. The nine must sit next to each other in table order,
 * but other messages may be registered before or after them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/NetworkMessages.h"

TEST(NetworkMessages, NineMessagesAreRegisteredInOrderWithTheirParameterClasses)
{
    struct Expected
    {
        const MessageIdentifier* message;
        const char* name;
        const char* parameterClass;
    };
    using namespace NetworkMessages;
    // A null parameter class marks a message that carries no parameter.
    const Expected table[] = {
        {&kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", "NetworkConnectionError"},
        {&kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", "NetworkDisconnection"},
        {&kOnMasterServerEvent, "OnMasterServerEvent", "MasterServerEvent"},
        {&kOnServerInitialized, "OnServerInitialized", "NetworkPlayer"},
        {&kOnPlayerConnected, "OnPlayerConnected", "NetworkPlayer"},
        {&kOnConnectedToServer, "OnConnectedToServer", nullptr},
        {&kOnPlayerDisconnected, "OnPlayerDisconnected", "NetworkPlayer"},
        {&kOnDisconnectedFromServer, "OnDisconnectedFromServer", "NetworkDisconnection"},
        {&kOnFailedToConnect, "OnFailedToConnect", "NetworkConnectionError"},
    };
    const dynamic_array<MessageIdentifier*>& registered = GetMessageRegistrationList();
    // Starts at the list's size, which stands for not found.
    size_t first = registered.size();
    for (size_t i = 0; i < registered.size(); ++i)
        if (registered[i] == table[0].message)
            first = i;
    // The same as first + 9 <= size, so the indexing below stays in range. With 20 entries, first
    // = 11 gives 20 < 21 and passes, while not found gives 29 < 21 and stops the test.
    ASSERT_LT(first + std::size(table), registered.size() + 1);
    for (size_t i = 0; i < std::size(table); ++i)
    {
        const MessageIdentifier& m = *registered[first + i];
        EXPECT_EQ(&m, table[i].message) << i;
        EXPECT_STREQ(m.messageName, table[i].name);
        EXPECT_EQ(m.options, 1);
        if (table[i].parameterClass == nullptr)
        {
            EXPECT_EQ(m.parameterType, nullptr);
            EXPECT_EQ(m.scriptParameterClassName, nullptr);
        }
        else
        {
            // The native parameter is an int whichever class name is given for scripts.
            EXPECT_EQ(m.parameterType, &NativeType::Int) << m.messageName;
            EXPECT_STREQ(m.scriptParameterClassName, table[i].parameterClass);
        }
    }
}
