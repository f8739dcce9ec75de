// kestu-content-scripttest --out DIR: the content builder's data, then level0
// replaced by one game object with the end-to-end behaviours: a Waiter,
// whose event holds a mode-1 listener (Hello) and a mode-3 one (Number with
// 3), a Thrower and a Loader; and level1, the scene the Loader loads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Scripts/Engine/KestuEvents.h"
#include "Tools/Content/MadeObjects.h"
#include "Tools/Content/PlayerDataWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using namespace KestuEngine;

void AddListener(KestuTypedEvent_t* theEvent, VurdelObject* target, const char* method, int32_t mode, int32_t argument)
{
    SerializedListener_t* listener = NewSerializedListener();
    listener->m_Target = static_cast<Object_t*>(target);
    listener->m_MethodName = vurdel_string_new_wrapper(method);
    listener->m_Mode = mode;
    listener->m_Arguments->m_IntArgument = argument;
    vurdel::ListAdd(theEvent->m_PersistentCalls->m_Calls, &listener);
}

// The behaviour of the linked end-to-end script class of that name on the
// game object.
VurdelBehaviour* AddLinkedBehaviour(GameObject& gameObject, const char* className, SerializedFileWriter& writer, MadeObjects& made)
{
    VurdelAssembly* assembly = vurdel_domain_assembly_open(vurdel_domain_get(), "Assembly - EndToEnd.dll");
    ScriptingClassPtr klass = assembly != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(assembly), "EndToEnd", className) : nullptr;
    return AddLinkedScriptBehaviour(gameObject, klass, writer, made);
}

bool WriteEndToEndScene(const std::string& path, std::string& error)
{
    // The data writer's own scripting manager took the images and tables
    // away with it.
    PrepareScriptFieldTransfers();
    SerializedFileWriter writer;
    MadeObjects made;
    GameObject* gameObject = CreateGameObject("Waiter", true, 0, {"Transform"});
    VurdelBehaviour* waiter = AddLinkedBehaviour(*gameObject, "Waiter", writer, made);
    VurdelBehaviour* thrower = AddLinkedBehaviour(*gameObject, "Thrower", writer, made);
    VurdelBehaviour* loader = AddLinkedBehaviour(*gameObject, "Loader", writer, made);
    // Made last, it goes first, before the scripts its behaviours name.
    made.Keep(gameObject);
    bool written = waiter != nullptr && thrower != nullptr && loader != nullptr;
    if (!written)
        error = "the end-to-end scripts are not linked";
    else
    {
        VurdelObject* instance = waiter->GetInstance();
        VurdelField* field = vurdel_class_get_field_from_name(vurdel_object_get_class(instance), "onReady");
        auto** onReady = reinterpret_cast<KestuTypedEvent_t**>(reinterpret_cast<char*>(instance) + vurdel_field_get_offset(field));
        AddListener(*onReady, instance, "Hello", kListenerModeVoid, 0);
        AddListener(*onReady, instance, "Number", kListenerModeInt, 3);

        writer.AddObject(1, *gameObject);
        writer.AddObject(2, *gameObject->QueryComponent<Transform>());
        writer.AddObject(3, *waiter);
        writer.AddObject(4, *thrower);
        writer.AddObject(5, *loader);
        written = writer.WriteFile(path);
        if (!written)
            error = "cannot write " + path;
    }
    return written;
}

// level1: one game object "Second".
bool WriteSecondScene(const std::string& path, std::string& error)
{
    SerializedFileWriter writer;
    GameObject* gameObject = CreateGameObject("Second", true, 0, {"Transform"});
    writer.AddObject(1, *gameObject);
    writer.AddObject(2, *gameObject->QueryComponent<Transform>());
    const bool written = writer.WriteFile(path);
    if (!written)
        error = "cannot write " + path;
    DestroyObjectChecked(gameObject);
    return written;
}
}

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0)
    {
        std::fprintf(stderr, "usage: kestu-content-scripttest --out DIR\n");
        return 1;
    }
    const std::string data = std::string(argv[2]) + "/" + kDataFolderName;
    // The content builder's start-up: the player's object model and the
    // scripting runtime over the declarations linked in.
    if (!StartScriptingRuntime("", "", argc, argv))
        return 1;
    RuntimeInitialize();
    InitializeEngine();
    InitializeEngineGraphics();

    std::string error;
    const bool written = WritePlayerData(data, error, {"Assets/Scenes/Second.kestu"}) && WriteEndToEndScene(data + "/" + kFirstSceneName, error) &&
                         WriteSecondScene(data + "/level1", error);
    if (!written)
        std::fprintf(stderr, "kestu-content-scripttest: %s\n", error.c_str());

    CleanupEngine();
    StopScriptingRuntime();
    DestroyJobSystem();
    DestroyAsyncReadManager();
    RuntimeCleanup();
    return written ? 0 : 1;
}
