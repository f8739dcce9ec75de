#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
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
struct Listener_t : VurdelBehaviour_t
{
};

// What Game.Listener heard: "<message>" or "<message>:<argument>".
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void Listener_OnConnectedToServer(Listener_t*) { Heard().push_back("OnConnectedToServer"); }
void Listener_OnDisconnectedFromServer(Listener_t*, int32_t info) { Heard().push_back("OnDisconnectedFromServer:" + std::to_string(info)); }

ScriptingClassPtr BuildListener()
{
    RegisterInternalCallList();
    static ScriptingImagePtr engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - NetworkScripts.dll", "KestuEngine");
    builder.Class<Listener_t>("public class Game.Listener : VurdelBehaviour")
        .Method<&Listener_OnConnectedToServer>("private void OnConnectedToServer()")
        .Method<&Listener_OnDisconnectedFromServer>("private void OnDisconnectedFromServer(NetworkDisconnection info)");
    static ScriptingImagePtr image = BuildTestImageOrAbort(builder, "the network script test image");
    LoadTestScriptImages({engine, image});
    return vurdel_class_from_name(image, "Game", "Listener");
}

ScriptingClassPtr Listener()
{
    static const ScriptingClassPtr listener = BuildListener();
    return listener;
}

class NetworkMessageScripts : public ScriptedWorldTest
{
protected:
    NetworkMessageScripts() : ScriptedWorldTest((Listener(), kImagesLoaded)) { Heard().clear(); }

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
    SendMessageToAllActiveGameObjects(NetworkMessages::kOnDisconnectedFromServer, MessageData(&NativeType::Int, int32_t{20}));
    EXPECT_EQ(Heard(), std::vector<std::string>{"OnDisconnectedFromServer:20"});
}
}
