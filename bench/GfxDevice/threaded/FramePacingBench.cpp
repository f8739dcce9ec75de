#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

// Frame pacing: the main thread spends 3 ms on its own work per frame and
// the device takes 5 ms to present. Direct, the main thread presents itself
// and waits the whole 5 ms; threaded, the render thread presents while the
// main thread works on the next frame, and the main thread only waits for
// what is left of the previous present. The counter is the main thread's
// wait per frame (time inside the device's frame calls).

namespace
{
using Clock = std::chrono::steady_clock;

struct SlowPresentDevice : RecordingGfxDevice
{
    void PresentFrame() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ClearLog(); // the log would only grow
    }
};

void SpinFor(std::chrono::microseconds duration)
{
    const Clock::time_point end = Clock::now() + duration;
    while (Clock::now() < end)
    {
    }
}

void FramePacing(benchmark::State& state, bool threaded)
{
    SlowPresentDevice real;
    {
        GfxDeviceClient client(kMemGfxDevice, threaded, threaded ? kGfxCreateThreaded : 0, threaded ? kGfxClientRingSize : 0);
        client.ConnectToRealDevice(&real);
        GfxDeviceWorker* worker = KESTU_NEW(GfxDeviceWorker, kMemGfxDevice)(kGfxDisplayListNestingLimit, &client.GetMainStream());
        client.HandRealDeviceToWorker(worker);
        if (threaded)
            worker->StartThread();
        double waited = 0;
        for (auto _ : state)
        {
            SpinFor(std::chrono::microseconds(3000));
            const Clock::time_point start = Clock::now();
            client.BeginFrame();
            client.SetViewport(RectInt{0, 0, 64, 64});
            client.EndFrame();
            client.PresentFrame();
            waited += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        state.counters["wait_ms_per_frame"] = waited / static_cast<double>(state.iterations());
        client.FlushCommands();
    }
}
}

BENCHMARK_CAPTURE(FramePacing, threaded, true)->Name("GfxStream/FramePacing/threaded")->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK_CAPTURE(FramePacing, direct, false)->Name("GfxStream/FramePacing/direct")->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
