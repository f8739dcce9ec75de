#include <benchmark/benchmark.h>

#include <vector>

#include "PlatformLayer/Foundation/NSRunLoop.h"
#include "PlatformLayer/QuartzCore/CADisplayLink.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Time/StartupClock.h"
#include "bench/Support/BenchObjectModel.h"

// One frame of an empty scene, as the headless player runs it (the core
// steps in their slots, the time, delayed-call and input managers, no
// graphics device), driven two ways: by a display link firing on an
// unpaced main run loop, paused for the length of its action as the shell's
// tick is (Shell/Tick/DisplayLink), and by calling PlayerLoop directly
// (Shell/Tick/PlayerLoop). The difference is the shell's cost per tick.
// Reports ticks per second.

namespace
{
double s_Now = 0.0;
double ReadClock(void*) { return s_Now; }

void Step()
{
    s_Now += 1.0 / 60.0;
    PlayerLoop();
}

class EmptyFrame
{
public:
    EmptyFrame()
    {
        StartBenchObjectModel();
        m_SavedCallbacks = GetPlayerLoopCallbacks();
        RegisterCorePlayerLoopCallbacks();
        SetStartupClockSource(&ReadClock, nullptr);
        for (const TypeRecord* type : {&NativeType::TimeManager, &NativeType::DelayedCallManager, &NativeType::InputManager})
        {
            Object* manager = Object::CreateFromType(type, kInstanceIDNone, kMemManager, kCreateObjectDefault);
            manager->Reset();
            manager->AwakeAfterLoad(0);
            m_Managers.push_back(manager);
        }
        SetGameManager(kManagerSlotTimeManager, static_cast<GameManager*>(m_Managers[0]));
        SetGameManager(kManagerSlotDelayedCallManager, static_cast<GameManager*>(m_Managers[1]));
        SetGameManager(kManagerSlotInputManager, static_cast<GameManager*>(m_Managers[2]));
        for (int settle = 0; settle < 3; ++settle)
            Step();
    }
    ~EmptyFrame()
    {
        SetGameManager(kManagerSlotTimeManager, nullptr);
        SetGameManager(kManagerSlotDelayedCallManager, nullptr);
        SetGameManager(kManagerSlotInputManager, nullptr);
        for (Object* manager : m_Managers)
            Object::DestroyObjectImmediately(manager);
        SetStartupClockSource(nullptr, nullptr);
        GetPlayerLoopCallbacks() = m_SavedCallbacks;
    }

private:
    PlayerLoopCallbacks m_SavedCallbacks = {};
    std::vector<Object*> m_Managers;
};

void TickDisplayLink(benchmark::State& state)
{
    EmptyFrame frame;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.reset();
    loop.setPaced(false);
    CADisplayLink* self = nullptr;
    StrongRef<CADisplayLink> link = CADisplayLink::displayLinkWithTarget([&self] {
        // The shell's tick: no tick nests while the frame runs.
        self->setPaused(true);
        Step();
        self->setPaused(false);
    });
    self = link.get();
    link->addToRunLoop(loop, NSRunLoopCommonModes);
    for (auto _ : state)
        loop.runOnce();
    state.SetItemsProcessed(state.iterations());
    if (link->fireCount() != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("the link did not fire at every turn");
    link->invalidate();
    loop.reset();
}

void TickPlayerLoop(benchmark::State& state)
{
    EmptyFrame frame;
    for (auto _ : state)
        Step();
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(TickDisplayLink)->Name("Shell/Tick/DisplayLink");
BENCHMARK(TickPlayerLoop)->Name("Shell/Tick/PlayerLoop");
