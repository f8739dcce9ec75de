#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// The modes a source is added for. The loop runs in one mode only, so the
// names are kept for the callers' sake.
inline constexpr const char NSDefaultRunLoopMode[] = "kCFRunLoopDefaultMode";
inline constexpr const char NSRunLoopCommonModes[] = "kCFRunLoopCommonModes";

// A source the loop fires on a schedule (the display links): the loop asks
// when it next wants to fire and fires it then. Main thread.
class NSRunLoopTimerSource
{
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    // The loop time (seconds) at which the source next fires; kNever while it
    // waits for nothing (paused).
    virtual double nextFireTime() const = 0;
    // Fired at the loop time now.
    virtual void fire(double now) = 0;

protected:
    ~NSRunLoopTimerSource() = default;
};

// The main thread's run loop. One turn runs, in this order: the blocks
// performed since the last turn, every input source (the desktop window's
// event pump), and, when a timer source is due, the before-timers
// observers, the due timers and the after-timers observers. Paced, a turn
// waits until the earliest timer is due; unpaced (runs of a fixed frame
// count) every timer that is not paused is due at every turn, so frames
// follow each other as fast as they go. Main thread.
class NSRunLoop
{
public:
    using Block = std::function<void()>;
    using Clock = std::function<double()>;
    using Wait = std::function<void(double until)>;

    enum Activity : int32_t
    {
        kBeforeTimers = 1,
        kAfterTimers = 2,
    };

    static NSRunLoop& mainRunLoop();
    static NSRunLoop& currentRunLoop() { return mainRunLoop(); }

    void addTimerSource(NSRunLoopTimerSource* source, const char* mode);
    void removeTimerSource(NSRunLoopTimerSource* source);
    bool hasTimerSources() const { return !m_Timers.empty(); }

    // The token removes the source or observer again.
    int32_t addInputSource(Block pump);
    void removeInputSource(int32_t token);
    int32_t addObserver(Activity activity, Block observer);
    void removeObserver(int32_t token);

    // Runs at the start of the next turn (work scheduled after a delay of 0,
    // or asynchronously on the main queue).
    void performBlock(Block block);
    // Runs the blocks performed so far, and nothing else.
    void runPendingBlocks();
    // Services the input sources once without waiting: the date is when the
    // caller stops waiting, and a date that has passed waits for nothing.
    void acceptInputForMode(const char* mode, double beforeDate);

    // Unpaced at first.
    void setPaced(bool paced) { m_Paced = paced; }
    bool isPaced() const { return m_Paced; }
    // The loop's clock and its way to wait for a time of it; null puts the
    // steady clock and a sleep back.
    void setClock(Clock now, Wait wait);
    double currentTime() const;

    // One turn; false when there was nothing to do (no block, no timer due
    // or pending).
    bool runOnce();
    // Turns until stop() is called or neither a timer source nor a block
    // is left; a stop() made while the loop was not running ends the next
    // run before its first turn. Each run consumes the stop that ended it.
    void run();
    void stop() { m_Stopped = true; }
    // Forgets every source, observer and block (between tests).
    void reset();

private:
    struct Entry
    {
        int32_t token;
        int32_t activity;
        Block block;
    };

    void RunEntries(const std::vector<Entry>& entries, int32_t activity);

    std::vector<NSRunLoopTimerSource*> m_Timers;
    std::vector<Entry> m_Inputs;
    std::vector<Entry> m_Observers;
    std::vector<Block> m_Blocks;
    Clock m_Clock;
    Wait m_Wait;
    int32_t m_NextToken = 1;
    bool m_Paced = false;
    bool m_Stopped = false;
};
