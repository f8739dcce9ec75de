#pragma once
#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/InstanceID.h"

// The points of the frame at which a delayed call may run, and two options.
enum DelayedCallMode : int32_t
{
    kDelayedCallFixedStep = 1,        // in the fixed-step phase; timed from the fixed clock
    kDelayedCallFrameStep = 2,        // after the script update passes; timed from the frame clock
    kDelayedCallFrameStart = 4,       // early in the frame, before the fixed-step phase
    kDelayedCallNextFrame = 8,        // option: never in the frame it was scheduled (or last ran) in
    kDelayedCallAfterSceneLoad = 16,  // when a scene load completes
    kDelayedCallFrameEnd = 32,        // at the end of the frame, after rendering
    kDelayedCallOnClear = 64,         // option: still runs when the manager is cleared, if its object exists
};

// After a call that does not repeat, 1 asks the manager to run the clean-up;
// anything else means the callback took care of the user data.
using DelayedCallFunction = int32_t (*)(Object* object, void* userData);
using DelayedCallCleanup = void (*)(void* userData);
// Non-zero when the record's user data matches.
using DelayedCallMatch = int32_t (*)(void* userData, void* matchData);

struct DelayedCallRecord
{
    double time;               // due time on the time manager's clocks
    int32_t frame;             // not before this frame counter; -1 none
    float repeatRate;          // seconds between runs of a repeating call
    bool repeat;
    void* userData;
    DelayedCallFunction callback;
    DelayedCallCleanup cleanup;
    InstanceID objectID;       // the call is dropped once this object is gone
    int32_t mode;
    int32_t timeStamp;         // run counter when it was scheduled
};

// Runs callbacks later: at a time on the engine clock, optionally again at a
// fixed rate, and only at the points of the frame their mode allows. Every
// call belongs to an object by instance ID and is dropped, with its clean-up,
// once that object is gone. Callbacks may schedule and cancel any calls.
// Main thread only.
class DelayedCallManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(DelayedCallManager, GlobalGameManager)

public:
    explicit DelayedCallManager(MemoryLabel label);
    // Frees the records without running callbacks or clean-ups.
    ~DelayedCallManager() override;
    // ClearAll, then leaves the manager slot.
    void MainThreadCleanup() override;

    // Runs the due calls whose mode shares a bit with the mask.
    virtual void Update(int32_t modeMask);

    void Schedule(DelayedCallFunction callback, InstanceID objectID, void* userData, DelayedCallCleanup cleanup, int32_t mode, float delay,
                  float repeatRate);
    // Removes, then cleans up, every call of the object with the callback
    // whose user data matches (all of them without a match function).
    void CancelDelayedCalls(InstanceID objectID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData);
    void CancelDelayedCallsOfEither(InstanceID objectID, DelayedCallFunction a, DelayedCallFunction b);
    // Only bit 0 of the match function's answer counts here.
    bool HasDelayedCall(InstanceID objectID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData) const;
    // Runs the calls marked kDelayedCallOnClear whose object exists, then
    // every clean-up once, and drops every record.
    void ClearAll();

    size_t GetScheduledCount() const { return m_Records.size(); }

private:
    struct EarlierTime
    {
        bool operator()(const DelayedCallRecord& a, const DelayedCallRecord& b) const { return a.time < b.time; }
    };
    // Equal times keep their scheduling order: a multiset inserts after equals.
    using Records = std::multiset<DelayedCallRecord, EarlierTime, LabelledAllocator<DelayedCallRecord>>;

    // Every removal goes through here so a walk never stands on a freed record.
    void Remove(Records::iterator record);
    template <class Matches>
    void RemoveMatching(Matches matches);

    Records m_Records;
    Records::iterator m_WalkNext;
    int32_t m_RunCounter;
};

// Schedules on the manager in slot 8. A delay or repeat rate that is not a
// number would never come due and would break the order of the calls: such a
// call is refused with a warning and its clean-up runs at once.
void ScheduleDelayedCall(DelayedCallFunction callback, InstanceID objectID, void* userData, DelayedCallCleanup cleanup, int32_t mode,
                         float delay, float repeatRate = 0.0f);

// Runs at the start of every pass, before any call of the pass: the scripting
// bridge releases there what other threads handed back to the main thread.
// Null (the default) to remove. Main thread, at start-up and shut-down.
using DelayedCallPassHook = void (*)();
void SetDelayedCallPassHook(DelayedCallPassHook hook);

// The clocks new calls are timed by. The time manager is built on the object
// model, so it provides them through this hook while the program starts;
// without one (or while it answers false: no time manager) every clock reads
// 0. Main thread.
struct DelayedCallClocks
{
    double fixedTime = 0.0;
    double frameTime = 0.0;
    double activeTime = 0.0;
    int32_t frameCount = 0;
};
using DelayedCallClockHook = bool (*)(DelayedCallClocks& clocks);
void SetDelayedCallClockHook(DelayedCallClockHook hook);

DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

// Destroys the object after the delay, at a fixed or a frame step; a pending
// destroy still happens when the manager is cleared.
void DestroyObjectDelayed(Object* object, float delay);
int32_t DestroyDelayedCallback(Object* object, void* userData);
