/*
 * Compares three ways of getting the same set of game objects or their bytes: a load through the
 * persistent manager, creation in code, and a raw file read. The benchmarks share one
 * LoadingSetUp, which writes the file into a temporary folder on first use and removes it at exit.
 * Each loading pass must destroy what it loaded and close the file before the next pass can load
 * it again, and that clean-up is kept out of the timing. All three count game objects as items, so
 * their rates line up.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "bench/Support/BenchObjectModel.h"

// Loading a file of 10000 game objects, each with its transform, through the
// persistent manager (open, produce, read, resolve references, integrate and
// awaken), against making the same objects in code and against reading the
// same file's bytes. Reports game objects per second.

namespace
{
constexpr int kGameObjectCount = 10000;
constexpr const char* kFileName = "gameobjects.assets";

// Owns the temporary folder, the file in it and the two managers that loading needs. The file
// system is created only if none exists yet and is left in place by the destructor.
struct LoadingSetUp
{
    LoadingSetUp()
    {
        // Shared with the other benchmarks of this binary: started once.
        StartBenchObjectModel();
        // mkdtemp overwrites the X characters with the name it picks, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/kestu-bench-XXXXXX";
        folder = mkdtemp(pattern);
        if (!FileSystemExists())
            CreateFileSystem();
        // Makes the bare file name enough for the benchmarks, which never pass the folder
        // themselves.
        SetCurrentDirectory(folder.c_str());
        CreateAsyncReadManager();
        CreatePersistentManager();

        SerializedFileWriter writer;
        std::vector<GameObject*> made;
        for (int i = 0; i < kGameObjectCount; ++i)
        {
            GameObject* gameObject = CreateGameObjectWithComponents("Spawned", {"Transform"});
            made.push_back(gameObject);
            // Identifiers run in pairs from 1: object 0 gets 1 and its transform 2, and object
            // 9999 gets 19999 and its transform 20000.
            writer.AddObject(2 * i + 1, *gameObject);
            writer.AddObject(2 * i + 2, *gameObject->GetComponentAtIndex(0));
        }
        writer.WriteFile(folder + "/" + kFileName);
        // The originals go once the file is written, so they do not stay alive beside the objects
        // loaded from it.
        for (GameObject* gameObject : made)
            DestroyObjectChecked(gameObject);
    }

    ~LoadingSetUp()
    {
        DestroyPersistentManager();
        DestroyAsyncReadManager();
        // rmdir removes only an empty directory, so the file has to go first.
        std::remove((folder + "/" + kFileName).c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
};

LoadingSetUp& SetUp()
{
    // A function-local static is built on the first call, so the file is written once even though
    // the benchmark library may run a function several times to settle its iteration count.
    static LoadingSetUp setUp;
    return setUp;
}

// Answers how many game objects were loaded.
size_t DestroyLoaded()
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, gameObjects);
    size_t destroyed = 0;
    for (Object* object : gameObjects)
    {
        // Objects with an instance ID of zero or below are neither destroyed nor counted.
        if (object->GetInstanceID() > 0)
        {
            DestroyObjectChecked(object);
            ++destroyed;
        }
    }
    return destroyed;
}

void BM_LoadSerializedFile(benchmark::State& state)
{
    SetUp();
    PersistentManager& manager = GetPersistentManager();
    size_t loaded = 0;
    for (auto _ : state)
    {
        manager.LoadFileCompletelyAndIntegrate(kFileName);
        state.PauseTiming();
        loaded = DestroyLoaded();
        manager.CloseFile(kFileName, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    // Holds the count from the last iteration alone; a complete load shows 10000.
    state.counters["loaded"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadSerializedFile)->Name("Load/SerializedFile/PersistentManager")->Unit(benchmark::kMillisecond);

// The peer: the same 10000 game objects, each with its transform, made in
// code (produced, set up, registered and awakened) instead of read.
void BM_BuildInCode(benchmark::State& state)
{
    SetUp();
    std::vector<GameObject*> made;
    // Reserving once keeps vector growth out of the timed loop, and clear() below keeps the
    // capacity for the next pass.
    made.reserve(kGameObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kGameObjectCount; ++i)
            made.push_back(CreateGameObjectWithComponents("Spawned", {"Transform"}));
        state.PauseTiming();
        for (GameObject* gameObject : made)
            DestroyObjectChecked(gameObject);
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
}
BENCHMARK(BM_BuildInCode)->Name("Load/SerializedFile/BuildInCode")->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    SetUp();
    std::vector<uint8_t> buffer;
    const core::string path = GetFileSystem().ResolvePath(kFileName);
    for (auto _ : state)
    {
        FileEntry entry(path);
        FileAccessor accessor;
        uint64_t read = 0;
        const uint64_t size = entry.Size();
        // Sizes the buffer on the first pass; while the file size stays the same, later passes
        // neither allocate nor clear it.
        buffer.resize(size);
        if (accessor.Open(entry, kFileModeRead))
            accessor.ReadAt(0, size, buffer.data(), &read);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(read);
    }
    // Counts game objects, not bytes, so that this rate can be read against the other two; the
    // byte size goes into its own counter.
    state.SetItemsProcessed(state.iterations() * kGameObjectCount);
    state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_ReadFileBytes)->Name("Load/SerializedFile/FileBytes")->Unit(benchmark::kMillisecond);
}
