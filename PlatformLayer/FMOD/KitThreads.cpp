// The kit's own threads: the mixer of the outputs that do not run in real
// time, and the opener of non-blocking sounds. Both wait on their own mutex;
// neither holds the system's lock while it waits.
#include <pthread.h>

#include "PlatformLayer/FMOD/KitInternal.h"

namespace FMOD::Kit
{
namespace
{
// The mixer thread of the non-real-time outputs mixes what update asks for;
// update waits, so nothing else runs while it mixes.
void MixerThreadMain(SystemI* system)
{
    pthread_setname_np(pthread_self(), "FMOD mixer");
    std::unique_lock<std::mutex> guard(system->mixerMutex);
    for (;;)
    {
        // The predicate is tested before sleeping, so blocks requested before the thread got here
        // are not missed. Quit wins over blocks still pending.
        system->mixerWake.wait(guard, [&] { return system->mixerQuit || system->blocksToMix > 0; });
        if (system->mixerQuit)
            return;
        // mixerMutex is released while mixing, since MixBlock takes the system's lock itself.
        guard.unlock();
        MixBlock(*system);
        guard.lock();
        // Counted down after the block is done, so zero means finished, not merely started. A
        // request for 3 goes 2, 1, 0 and wakes the waiter once.
        if (--system->blocksToMix == 0)
            system->mixerDone.notify_all();
    }
}

void OpenThreadMain(SystemI* system)
{
    pthread_setname_np(pthread_self(), "FMOD open");
    std::unique_lock<std::mutex> guard(system->openMutex);
    for (;;)
    {
        system->openWake.wait(guard, [&] { return system->openQuit || !system->openQueue.empty(); });
        // Quit alone is not enough to leave: sounds already queued are opened first.
        if (system->openQueue.empty() && system->openQuit)
            return;
        SoundI* sound = system->openQueue.front();
        system->openQueue.pop_front();
        guard.unlock();
        const FMOD_RESULT result = OpenSound(*system, *sound);
        // The release store pairs with the acquire load in WaitForOpen, so a thread that sees the
        // final state also sees what OpenSound wrote.
        sound->openState.store(result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR, std::memory_order_release);
        guard.lock();
        --system->opensInFlight;
        // Wakes all, because waiters may watch the total count or one sound's state. Taking
        // openMutex after the state store keeps a waiter from missing the change between its test
        // and its sleep.
        system->openDone.notify_all();
    }
}
} // namespace

void StartMixerThread(SystemI& system) { system.mixerThread = std::thread(MixerThreadMain, &system); }

void RunMixer(SystemI& system, unsigned blocks)
{
    if (blocks == 0)
        return;
    std::unique_lock<std::mutex> guard(system.mixerMutex);
    system.blocksToMix += blocks;
    system.mixerWake.notify_one();
    // Holding the system's lock here would deadlock: MixBlock needs it on the other thread.
    system.mixerDone.wait(guard, [&] { return system.blocksToMix == 0; });
}

void StopMixerThread(SystemI& system)
{
    if (!system.mixerThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(system.mixerMutex);
        system.mixerQuit = true;
    }
    system.mixerWake.notify_all();
    system.mixerThread.join();
    // Reset after the join, or a thread started later would return at once.
    system.mixerQuit = false;
    system.blocksToMix = 0;
}

void StartOpenThread(SystemI& system)
{
    // Repeated calls keep the one running thread; assigning over a joinable std::thread would
    // terminate the program.
    if (!system.openThread.joinable())
        system.openThread = std::thread(OpenThreadMain, &system);
}

void StopOpenThread(SystemI& system)
{
    if (!system.openThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(system.openMutex);
        system.openQuit = true;
    }
    system.openWake.notify_all();
    system.openThread.join();
    system.openQuit = false;
}

void QueueOpen(SystemI& system, SoundI* sound)
{
    std::lock_guard<std::mutex> guard(system.openMutex);
    system.openQueue.push_back(sound);
    // Counts sounds queued and being opened. The queue alone would look empty while the last one
    // is still in OpenSound.
    ++system.opensInFlight;
    system.openWake.notify_one();
}

void WaitForOpens(SystemI& system)
{
    std::unique_lock<std::mutex> guard(system.openMutex);
    system.openDone.wait(guard, [&] { return system.opensInFlight == 0; });
}

void WaitForOpen(SystemI& system, SoundI* sound)
{
    std::unique_lock<std::mutex> guard(system.openMutex);
    // Returns on failure as well as success, and at once if the sound has already left the loading
    // state.
    system.openDone.wait(guard, [&] { return sound->openState.load(std::memory_order_acquire) != FMOD_OPENSTATE_LOADING; });
}
} // namespace FMOD::Kit
