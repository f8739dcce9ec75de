// Arbitrary bytes as a serialized file: opened, every listed object read and
// integrated, everything destroyed again. Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Fuzz/SerializedFile/FuzzSeeds.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Loading/StoredTestClasses.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Objects read per input: enough for every seed, bounded for speed.
constexpr size_t kMaximumObjectsPerInput = 64;
constexpr const char* kInputName = "input.assets";

TemporaryFolder* s_DataFolder = nullptr;

void DestroyLoadedObjects()
{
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
        WriteSerializedFileSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TemporaryFolder::WriteFile(s_DataFolder->Join(kInputName), std::string(reinterpret_cast<const char*>(data), size));
    // A manager of its own per input: no state carries over.
    CreatePersistentManager();
    {
        CapturedLog quiet;
        PersistentManager& manager = GetPersistentManager();
        if (SerializedFile* file = manager.GetSerializedFileByPath(kInputName))
        {
            dynamic_array<int64_t> pathIDs(kMemTempAlloc);
            file->GetObjectPathIDs(pathIDs);
            if (pathIDs.size() > kMaximumObjectsPerInput)
                pathIDs.resize_uninitialized(kMaximumObjectsPerInput);
            for (int64_t pathID : pathIDs)
                ResolveInstanceID(manager.GetInstanceIDForPath(kInputName, pathID));
            // The scene-loading road too: a preallocated block on the loading side.
            dynamic_array<InstanceID> ids(kMemTempAlloc);
            LoadProgress progress;
            manager.LoadFileCompletely(kInputName, &pathIDs, ids, true, progress);
            manager.IntegrateAllLoadedObjects();
        }
        DestroyLoadedObjects();
        AwakeLog().clear();
    }
    DestroyPersistentManager();
    return 0;
}
