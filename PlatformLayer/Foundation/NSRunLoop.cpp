/*
 * Turns work performed earlier, input pumps and timer sources into one repeated turn on the
 * calling thread. run() repeats runOnce(), which empties the block list, pumps the inputs, finds
 * the earliest timer, waits for it when paced and fires what is due between the two observer
 * rounds. Lists are copied or swapped out before they are walked, because what they call may
 * change them. The clock and the wait can be replaced, and both must then use the same time scale.
 */
#include "PlatformLayer/Foundation/NSRunLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// How long an idle turn waits before looking again (a paused display link
// waits for input that may resume it).
constexpr double kIdleWaitSeconds = 1.0 / 240.0;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SleepUntilSteady(double until)
{
    const double now = SteadySeconds();
    if (until > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(until - now));
}
} // namespace

NSRunLoop& NSRunLoop::mainRunLoop()
{
    static NSRunLoop loop;
    return loop;
}

void NSRunLoop::addTimerSource(NSRunLoopTimerSource* source, const char*)
{
    // A source added twice is kept once, so it fires once a turn. The loop holds a bare pointer:
    // remove the source before it is destroyed.
    if (source != nullptr && std::find(m_Timers.begin(), m_Timers.end(), source) == m_Timers.end())
        m_Timers.push_back(source);
}

void NSRunLoop::removeTimerSource(NSRunLoopTimerSource* source)
{
    std::erase(m_Timers, source);
}

int32_t NSRunLoop::addInputSource(Block pump)
{
    // Inputs carry activity 0, which no Activity value uses; RunEntries(m_Inputs, 0) therefore
    // matches them all.
    m_Inputs.push_back(Entry{m_NextToken, 0, std::move(pump)});
    return m_NextToken++;
}

void NSRunLoop::removeInputSource(int32_t token)
{
    std::erase_if(m_Inputs, [token](const Entry& entry) { return entry.token == token; });
}

int32_t NSRunLoop::addObserver(Activity activity, Block observer)
{
    m_Observers.push_back(Entry{m_NextToken, activity, std::move(observer)});
    return m_NextToken++;
}

void NSRunLoop::removeObserver(int32_t token)
{
    std::erase_if(m_Observers, [token](const Entry& entry) { return entry.token == token; });
}

void NSRunLoop::performBlock(Block block)
{
    m_Blocks.push_back(std::move(block));
}

void NSRunLoop::runPendingBlocks()
{
    // The swap leaves an empty list, so a block that performs itself again runs at the next call
    // instead of looping here.
    std::vector<Block> blocks;
    blocks.swap(m_Blocks);
    for (const Block& block : blocks)
        block();
}

void NSRunLoop::acceptInputForMode(const char*, double)
{
    RunEntries(m_Inputs, 0);
}

void NSRunLoop::setClock(Clock now, Wait wait)
{
    m_Clock = std::move(now);
    m_Wait = std::move(wait);
}

double NSRunLoop::currentTime() const
{
    return m_Clock ? m_Clock() : SteadySeconds();
}

void NSRunLoop::RunEntries(const std::vector<Entry>& entries, int32_t activity)
{
    // Copies: an entry may add or remove entries.
    const std::vector<Entry> copies = entries;
    for (const Entry& entry : copies)
    {
        if (entry.activity == activity)
            entry.block();
    }
}

bool NSRunLoop::runOnce()
{
    bool worked = false;
    std::vector<Block> blocks;
    blocks.swap(m_Blocks);
    for (const Block& block : blocks)
    {
        block();
        worked = true;
    }
    RunEntries(m_Inputs, 0);

    double earliest = NSRunLoopTimerSource::kNever;
    for (const NSRunLoopTimerSource* timer : m_Timers)
        earliest = std::min(earliest, timer->nextFireTime());
    // With no timer or only paused ones no observer runs, and the result tells whether a block
    // ran; inputs do not count.
    if (earliest == NSRunLoopTimerSource::kNever)
        return worked;
    double now = currentTime();
    if (m_Paced && earliest > now)
    {
        // Blocks the inputs performed go first.
        if (!m_Blocks.empty())
            return true;
        if (m_Wait)
            m_Wait(earliest);
        else
            SleepUntilSteady(earliest);
        // A wait may end early: due at 10.016 with the clock at 10.015, now becomes 10.016 and the
        // timer still passes the test below.
        now = std::max(currentTime(), earliest);
    }

    RunEntries(m_Observers, kBeforeTimers);
    const std::vector<NSRunLoopTimerSource*> timers = m_Timers;
    for (NSRunLoopTimerSource* timer : timers)
    {
        // A timer an earlier one removed does not fire.
        if (std::find(m_Timers.begin(), m_Timers.end(), timer) == m_Timers.end())
            continue;
        // Asked again here, since an observer or an earlier timer may have paused or moved it.
        const double due = timer->nextFireTime();
        if (due != NSRunLoopTimerSource::kNever && (!m_Paced || due <= now))
            timer->fire(now);
    }
    RunEntries(m_Observers, kAfterTimers);
    return true;
}

void NSRunLoop::run()
{
    // A stop that came before the run (a window closed while it was being
    // set up) ends it at once: clearing it here would lose it.
    while (!m_Stopped && (!m_Timers.empty() || !m_Blocks.empty()))
    {
        if (!runOnce() && !m_Stopped)
        {
            const double until = currentTime() + kIdleWaitSeconds;
            if (m_Wait)
                m_Wait(until);
            else
                SleepUntilSteady(until);
        }
    }
    m_Stopped = false;
}

void NSRunLoop::reset()
{
    // The token counter is left alone, so a token from before the reset cannot remove a newer
    // entry.
    m_Timers.clear();
    m_Inputs.clear();
    m_Observers.clear();
    m_Blocks.clear();
    m_Paced = false;
    m_Stopped = false;
    m_Clock = nullptr;
    m_Wait = nullptr;
}
