#include <gtest/gtest.h>

#include "PlatformLayer/RakNet/RakPeer.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Network/NetworkViewIDPacking.h"
#include "Tests/Support/Network/NetworkWorldTest.h"

using namespace RakNet;

namespace
{
// A server, two clients and a view of one ID on each of the three.
class NetworkDestroyTest : public NetworkWorldTest
{
protected:
    void SetUpPeers(const NetworkViewID& id)
    {
        server = &MakeServer();
        first = &MakeClient(*server, 1);
        second = &MakeClient(*server, 2);
        onServer = MakeView(*server, "OnServer", id).GetGameObjectPtr()->GetInstanceID();
        onFirst = MakeView(*first, "OnFirst", id).GetGameObjectPtr()->GetInstanceID();
        onSecond = MakeView(*second, "OnSecond", id).GetGameObjectPtr()->GetInstanceID();
    }
    // The first client asks for the view's destruction everywhere.
    void DestroyFromFirst(const NetworkViewID& id)
    {
        BitStream arguments;
        PackViewID(id, arguments);
        ASSERT_TRUE(first->GetPeer().RPC("__RPCNetworkDestroy", &arguments, HIGH_PRIORITY, RELIABLE_ORDERED, 0, AddressOf(*server), false,
                                         nullptr));
        for (int i = 0; i < 5; ++i)
        {
            Frame();
            RunFrame();
        }
    }
    static bool Exists(InstanceID id) { return Object::IDToPointer(id) != nullptr; }

    NetworkManager* server = nullptr;
    NetworkManager* first = nullptr;
    NetworkManager* second = nullptr;
    InstanceID onServer = 0, onFirst = 0, onSecond = 0;
};
} // namespace

TEST_F(NetworkDestroyTest, AClientsOwnViewGoesOnTheServerAndTheOtherClients)
{
    const NetworkViewID own = AllocatedID(2 * 50 + 3);  // in the first client's batch
    SetUpPeers(own);
    DestroyFromFirst(own);
    EXPECT_FALSE(Exists(onServer));
    EXPECT_FALSE(Exists(onSecond)) << "the server passes the call on";
    EXPECT_TRUE(Exists(onFirst)) << "not back to the caller";
}

TEST_F(NetworkDestroyTest, AClientCannotDestroyAViewItDoesNotOwn)
{
    const NetworkViewID servers = AllocatedID(4);
    SetUpPeers(servers);
    DestroyFromFirst(servers);
    EXPECT_TRUE(Exists(onServer));
    EXPECT_TRUE(Exists(onSecond));
    EXPECT_EQ(log.CountContaining("Refused Network.Destroy of view 'AllocatedID: 4' from player 1"), 1u);
}

TEST_F(NetworkDestroyTest, ADestroyOfAViewTheServerLacksIsStillPassedOn)
{
    const NetworkViewID own = AllocatedID(2 * 50 + 7);
    SetUpPeers(own);
    DestroyObjectChecked(Object::IDToPointer(onServer));
    DestroyFromFirst(own);
    EXPECT_EQ(log.CountContaining("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 107' could not be located."),
              1u);
    EXPECT_FALSE(Exists(onSecond)) << "forwarded with group 0";
}
