/*
 * Sends the native network messages to active game objects and checks that a script class hears
 * them with the right argument. The class is assembled at run time in a test image whose methods
 * are native functions that append to one shared list. The image is built once, on first use, and
 * must be loaded before the fixture's base is constructed. Each test adds a listener, sends, and
 * reads the list straight away, since delivery happens during the send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Scripts/Engine/Behaviour.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
// Adds no fields to its base: what was heard goes to the list shared by the process, not to the
// instance.
struct Listener_t : VurdelBehaviour_t
{
};

// What Game.Listener heard: "<message>" or "<message>:<argument>".
std::vector<std::string>& Heard()
{
    // Outlives the single test, so the fixture's constructor has to empty it.
    static std::vector<std::string> heard;
    return heard;
}

void Listener_OnConnectedToServer(Listener_t*) { Heard().push_back("OnConnectedToServer"); }
// The script signature declares an enum, but the value arrives here as its plain int32_t. A sent
// 20 is recorded as "OnDisconnectedFromServer:20".
void Listener_OnDisconnectedFromServer(Listener_t*, int32_t info) { Heard().push_back("OnDisconnectedFromServer:" + std::to_string(info)); }
void Listener_OnFailedToConnect(Listener_t*, int32_t error) { Heard().push_back("OnFailedToConnect:" + std::to_string(error)); }
void Listener_OnFailedToConnectToMasterServer(Listener_t*, int32_t error)
{
    Heard().push_back("OnFailedToConnectToMasterServer:" + std::to_string(error));
}
void Listener_OnMasterServerEvent(Listener_t*, int32_t event) { Heard().push_back("OnMasterServerEvent:" + std::to_string(event)); }

// The order matters: internal calls are registered first, the engine image is opened, the test
// image is built, both are loaded together, and only then is the class looked up. The images are
// static because they are used for the rest of the process.
ScriptingClassPtr BuildListener()
{
    RegisterInternalCallList();
    static ScriptingImagePtr engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - NetworkScripts.dll", "KestuEngine");
    // Each signature string must fit the native function bound to it. The methods are private, so
    // the tests also show that messages reach private methods.
    builder.Class<Listener_t>("public class Game.Listener : VurdelBehaviour")
        .Method<&Listener_OnConnectedToServer>("private void OnConnectedToServer()")
        .Method<&Listener_OnDisconnectedFromServer>("private void OnDisconnectedFromServer(NetworkDisconnection info)")
        .Method<&Listener_OnFailedToConnect>("private void OnFailedToConnect(NetworkConnectionError error)")
        .Method<&Listener_OnFailedToConnectToMasterServer>("private void OnFailedToConnectToMasterServer(NetworkConnectionError error)")
        .Method<&Listener_OnMasterServerEvent>("private void OnMasterServerEvent(MasterServerEvent masterServerEvent)");
    static ScriptingImagePtr image = BuildTestImageOrAbort(builder, "the network script test image");
    LoadTestScriptImages({engine, image});
    return vurdel_class_from_name(image, "Game", "Listener");
}

ScriptingClassPtr Listener()
{
    // A static local is initialized on the first call alone, so later tests reuse the class
    // instead of building the image a second time.
    static const ScriptingClassPtr listener = BuildListener();
    return listener;
}

class NetworkMessageScripts : public ScriptedWorldTest
{
protected:
    // The comma expression makes Listener() run before kImagesLoaded is passed on, so the images
    // are in place when the base constructor starts. The list is emptied afterwards, in the body.
    NetworkMessageScripts() : ScriptedWorldTest((Listener(), kImagesLoaded)) { Heard().clear(); }

    // Has to come before the send, as a message reaches just the game objects that exist at that
    // moment.
    void MakeListener()
    {
        GameObject& gameObject = MakeGameObject("Listener");
        AddComponent(gameObject, &NativeType::VurdelBehaviour, Listener());
    }
};

TEST_F(NetworkMessageScripts, ConnectedToServerReachesAMethodWithoutParameters)
{
    MakeListener();
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnConnectedToServer);
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnConnectedToServer"});
}

TEST_F(NetworkMessageScripts, AMethodTakingTheParameterClassReceivesTheIntSent)
{
    MakeListener();
    // The message carries a plain Int while the method takes NetworkDisconnection; delivery has to
    // accept the int for the enum parameter.
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnDisconnectedFromServer, MessageData(&NativeType::Int, int32_t{20}));
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnDisconnectedFromServer:20"});
}
}

// The script enums of the values the connection messages carry: each value
// of the engine's vocabulary has its name, and each message reaches a method
// that takes its enum.
TEST_F(NetworkMessageScripts, TheConnectionErrorAndMasterServerEventEnumsNameEveryValue)
{
    struct Case
    {
        const char* type;
        // Signed, since some connection errors are negative.
        int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {"NetworkConnectionError", 15, "NoAnswer"},
        {"NetworkConnectionError", 16, "AlreadyConnected"},
        {"NetworkConnectionError", 18, "TargetFull"},
        {"NetworkConnectionError", 21, "PublicKeyMismatch"},
        {"NetworkConnectionError", 22, "Banned"},
        {"NetworkConnectionError", 23, "WrongPassword"},
        {"NetworkConnectionError", 69, "NatTargetNotConnected"},
        {"NetworkConnectionError", 71, "NatTargetLost"},
        {"NetworkConnectionError", 73, "NatPunchthroughFailed"},
        {"NetworkConnectionError", -2, "SocketOrThreadFailed"},
        {"NetworkConnectionError", -3, "ConnectRefused"},
        {"NetworkConnectionError", -5, "DirectConnectFailed"},
        {"MasterServerEvent", 0, "RegistrationRefusedEmptyGameType"},
        {"MasterServerEvent", 1, "RegistrationRefusedEmptyGameName"},
        {"MasterServerEvent", 2, "RegistrationRefusedServerNotRunning"},
        {"MasterServerEvent", 3, "RegistrationSucceeded"},
        {"MasterServerEvent", 4, "HostListReceived"},
        {"NetworkDisconnection", 19, "Disconnected"},
        {"NetworkDisconnection", 20, "ConnectionLost"},
    };
    static ScriptingImagePtr engine = OpenEngineScriptImage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VurdelClass* type = vurdel_class_from_name(engine, "KestuEngine", c.type);
        // Stops the test here, because the lines below would use the class pointer.
        ASSERT_NE(type, nullptr) << c.type;
        ASSERT_TRUE(vurdel_class_is_enum(type));
        // Boxes the number as the enum type and asks for its text. The expected name comes out
        // only if the enum has a member with that value: 23 must read "WrongPassword".
        EXPECT_EQ(vurdel::ToUTF8(vurdel::ObjectToString(vurdel::Box(type, &c.value))), c.name);
    }

    MakeListener();
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnFailedToConnect, MessageData(&NativeType::Int, int32_t{23}));
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnFailedToConnectToMasterServer, MessageData(&NativeType::Int, int32_t{-5}));
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnMasterServerEvent, MessageData(&NativeType::Int, int32_t{4}));
    // By the table above, 23 is WrongPassword, -5 is DirectConnectFailed and 4 is
    // HostListReceived. The exact list also proves that each message reached one method and that
    // they arrived in sending order.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"OnFailedToConnect:23", "OnFailedToConnectToMasterServer:-5", "OnMasterServerEvent:4"}));
}
