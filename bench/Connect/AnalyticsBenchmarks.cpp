/*
 * Times saving an analytics batch against writing the same bytes with stdio. Each benchmark builds
 * its own SaveBench, which fills a batch, saves it once so that the folder exists, and keeps the
 * expected text of the event file for the stdio version. Its destructor removes the folder again.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Runtime/Connect/EventBatch.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Files/FileSystem.h"

// Saving a batch of 300 events (its "s" and "e" files rewritten in place)
// against fopen/fwrite/fclose of the same two files with the same bytes.

namespace
{
using namespace KestuEngine::CloudWebService;

constexpr int kEventCount = 300;

struct SaveBench
{
    SaveBench()
    {
        if (!FileSystemExists())
            CreateFileSystem();
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kestu-bench-analytics-XXXXXX";
        root = mkdtemp(pattern);
        batch.root = core::string(root.c_str());
        batch.header = "{\"appid\":\"bench-project\",\"userid\":\"0123456789abcdef\",\"sessionid\":1234567890,\"platform\":\"IPhonePlayer\"}";
        batch.headerDirty = true;
        for (int i = 0; i < kEventCount; ++i)
        {
            // Adding 1000 keeps the suffix at four digits for all 300 events, from 1000 to 1299.
            const std::string text = "{\"type\":\"custom.v1\",\"msg\":{\"ts\":17000000" + std::to_string(1000 + i) +
                                     ",\"name\":\"level_step\",\"custom_params\":{\"step\":" + std::to_string(i) + ",\"score\":123456}}}";
            QueuedEvent* event = QueuedEvent::Create(core::string(text.c_str()), i % 7 == 0 ? 1u : 0u);
            batch.Add(event);
            // Gives up the reference that came from Create, once the batch has been handed the
            // event.
            event->Release();
            // Mirrors the event file: one event a line, with "(1)" in front of those created with
            // 1, such as events 0, 7 and 14.
            events += (i % 7 == 0 ? "(1)" : "") + text + "\n";
        }
        batch.Save();
        // Read after the first Save, whose folder the stdio version writes into.
        folder = root + "/" + std::string(batch.folderName.c_str());
    }
    ~SaveBench()
    {
        // The batch folder goes first, as rmdir removes only an empty directory.
        batch.Delete(batch.folderName);
        rmdir(root.c_str());
    }

    std::string root;
    std::string folder;
    std::string events;
    EventBatch batch;
};

void WriteWithStdio(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void SaveBatch300Kestu(benchmark::State& state)
{
    SaveBench bench;
    for (auto _ : state)
    {
        // Both flags are raised again before each save, so every iteration asks for the header and
        // the events to be written.
        bench.batch.headerDirty = true;
        bench.batch.dirty = true;
        if (!bench.batch.Save())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.events.size() + bench.batch.header.size()));
}

void SaveBatch300Fwrite(benchmark::State& state)
{
    SaveBench bench;
    // Converted before the loop so that the string copy is not timed.
    const std::string header(bench.batch.header.c_str());
    for (auto _ : state)
    {
        WriteWithStdio(bench.folder + "/s", header);
        WriteWithStdio(bench.folder + "/e", bench.events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.events.size() + header.size()));
}
} // namespace

BENCHMARK(SaveBatch300Kestu)->Name("Analytics/SaveBatch300/kestu");
BENCHMARK(SaveBatch300Fwrite)->Name("Analytics/SaveBatch300/fwrite");
