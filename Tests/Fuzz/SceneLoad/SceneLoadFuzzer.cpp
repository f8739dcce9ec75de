// Arbitrary bytes as a scene file, loaded the way a scene load does: every
// object read with preallocated instance IDs, handed over, checked and
// awakened in bucket order; then one frame over the loaded world (activity,
// world poses, a message to every active game object) and its destruction
// root by root, as an unload does. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kLevelName = "level0";
// Objects read per input: far more than any seed holds, bounded for speed.
constexpr size_t kMaximumObjectsPerInput = 512;

MessageIdentifier kFuzzFrameMessage("OnFuzzFrame", kMessageSendToScripts);

TemporaryFolder* s_DataFolder = nullptr;
// Keeps the frame's reads from being optimised away.
volatile float s_FrameSink = 0.0f;

Transform* TransformOf(const GameObject& gameObject) { return static_cast<Transform*>(gameObject.GetTransformComponent()); }

// A root with two children, one of which has a child of its own, written in
// every byte order and a few versions.
void WriteSceneSeeds(const char* folder)
{
    GameObject* root = CreateGameObjectWithComponents("Root", {"Transform"});
    GameObject* left = CreateGameObjectWithComponents("Left", {"Transform"});
    GameObject* right = CreateGameObjectWithComponents("Right", {"Transform"});
    GameObject* leaf = CreateGameObjectWithComponents("Leaf", {"Transform"});
    TransformOf(*left)->SetParent(TransformOf(*root));
    TransformOf(*right)->SetParent(TransformOf(*root));
    TransformOf(*leaf)->SetParent(TransformOf(*right));
    TransformOf(*leaf)->SetLocalPosition(Vector3f(1, 2, 3));

    const uint32_t versions[] = {9, 15, 17};
    for (uint32_t version : versions)
    {
        for (int bigEndian = 0; bigEndian < 2; ++bigEndian)
        {
            SerializedFileWriterSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian != 0;
            SerializedFileWriter writer(settings);
            int64_t pathID = 1;
            for (GameObject* gameObject : {root, left, right, leaf})
            {
                writer.AddObject(pathID++, *gameObject);
                writer.AddObject(pathID++, *gameObject->GetTransformComponent());
            }
            writer.WriteFile(Format("%s/scene-v%u-%d", folder, version, bigEndian).c_str());
        }
    }
    DestroyObjectChecked(root);
}

// What a frame asks of the loaded world.
void RunOneFrame()
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, gameObjects);
    float sum = 0.0f;
    for (Object* object : gameObjects)
    {
        GameObject& gameObject = static_cast<GameObject&>(*object);
        if (!gameObject.IsActive())
            continue;
        if (Transform* transform = TransformOf(gameObject))
        {
            const Vector3f position = transform->GetPosition();
            sum += position.x + position.y + position.z + static_cast<float>(transform->GetDepth());
        }
    }
    SendMessageToAllActiveGameObjects(kFuzzFrameMessage);
    s_FrameSink = sum;
}

// Roots first, as an unload destroys a scene, then whatever is left.
void DestroyWorld()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::GameObject, ids);
    for (InstanceID id : ids)
    {
        Object* object = Object::IDToPointer(id);
        if (object == nullptr)
            continue;
        const Transform* transform = TransformOf(static_cast<GameObject&>(*object));
        if (transform != nullptr && transform->GetParent() == nullptr)
            DestroyObjectChecked(object);
    }
    for (InstanceID id : ids)
        DestroyObjectChecked(Object::IDToPointer(id));
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Object, objects);
    for (Object* object : objects)
    {
        if (object->GetInstanceID() > 0)
            Object::DestroyObjectImmediately(object);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartObjectModelForTests();
    CreateFileSystem();
    s_DataFolder = new TemporaryFolder();
    SetCurrentDirectory(s_DataFolder->Path().c_str());
    CreateAsyncReadManager();
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteSceneSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TemporaryFolder::WriteFile(s_DataFolder->Join(kLevelName), std::string(reinterpret_cast<const char*>(data), size));
    // A manager of its own per input: no state carries over.
    CreatePersistentManager();
    {
        CapturedLog quiet;
        PersistentManager& manager = GetPersistentManager();
        if (SerializedFile* file = manager.GetSerializedFileByPath(kLevelName))
        {
            dynamic_array<int64_t> pathIDs(kMemTempAlloc);
            file->GetObjectPathIDs(pathIDs);
            if (pathIDs.size() > kMaximumObjectsPerInput)
                pathIDs.resize_uninitialized(kMaximumObjectsPerInput);
            dynamic_array<InstanceID> ids(kMemTempAlloc);
            LoadProgress progress;
            AwakeAfterLoadQueue queue(kMemTempAlloc);
            {
                Mutex::AutoLock lock(manager.GetLoadMutex());
                manager.LoadFileCompletely(kLevelName, &pathIDs, ids, true, progress);
                manager.TakeLoadedObjects(ids.data(), static_cast<int32_t>(ids.size()), queue);
            }
            queue.RegisterObjects();
            queue.AwakeAll(kAwakeAfterLoadFromFile);
            manager.IntegrateAllLoadedObjects();
            RunOneFrame();
        }
        DestroyWorld();
    }
    DestroyPersistentManager();
    return 0;
}
