/*
 * Keeps pending callbacks in a multiset ordered by due time and runs those that are due when
 * Update is called with a matching mode mask. Schedule turns a delay into an absolute time using
 * the clock hook, and Update compares that time with the active clock. Callbacks and clean-ups may
 * change the set while it is being walked, so m_WalkNext holds the walk's next position and Remove
 * moves it off a record about to be erased. The run counter keeps calls scheduled during a run out
 * of that same run.
 */
#include "Runtime/Core/GameObjects/DelayedCallManager.h"

#include <cfloat>
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"

namespace
{
DelayedCallClockHook s_ClockHook = nullptr;

DelayedCallClocks ReadClocks()
{
    DelayedCallClocks clocks;
    // A hook that answers false may have written some fields already, so a fresh zeroed set is
    // returned instead.
    if (s_ClockHook == nullptr || !s_ClockHook(clocks))
        return DelayedCallClocks{};
    return clocks;
}

// The time base of a new call: the fixed clock, the frame clock or the
// smaller of the two, as the mode allows it to run.
double TimeBaseFor(int32_t mode)
{
    const DelayedCallClocks time = ReadClocks();
    // With both step bits set the earlier clock wins: fixed 2.00 and frame 2.01 give 2.00. DBL_MAX
    // is only a start value for that comparison; without either bit it is replaced by the active
    // time.
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = time.fixedTime;
    if ((mode & kDelayedCallFrameStep) && time.frameTime < base)
        base = time.frameTime;
    if ((mode & (kDelayedCallFixedStep | kDelayedCallFrameStep)) == 0)
        base = time.activeTime;
    return base;
}

int32_t CurrentFrame() { return ReadClocks().frameCount; }

DelayedCallPassHook s_PassHook = nullptr;
}

void SetDelayedCallPassHook(DelayedCallPassHook hook) { s_PassHook = hook; }

void SetDelayedCallClockHook(DelayedCallClockHook hook) { s_ClockHook = hook; }

DelayedCallManager::DelayedCallManager(MemoryLabel label)
    : GlobalGameManager(label), m_Records(EarlierTime(), LabelledAllocator<DelayedCallRecord>(label)), m_RunCounter(0)
{
    // The end position means that no walk is running; Remove then has nothing to step over.
    m_WalkNext = m_Records.end();
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::MainThreadCleanup()
{
    ClearAll();
    GlobalGameManager::MainThreadCleanup();
}

void DelayedCallManager::Remove(Records::iterator record)
{
    if (record == m_WalkNext)
        ++m_WalkNext;
    m_Records.erase(record);
}

void DelayedCallManager::Schedule(DelayedCallFunction callback, InstanceID objectID, void* userData, DelayedCallCleanup cleanup,
                                  int32_t mode, float delay, float repeatRate)
{
    if (std::isnan(delay) || std::isnan(repeatRate))
    {
        LogMessageWithLocation("A delayed call with a delay or repeat rate that is not a number was refused; it would never run.", 0,
                               __FILE__, __LINE__, kLogModeWarning, objectID);
        // The caller has handed over the user data, so a refused call still has to release it.
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }
    DelayedCallRecord record;
    record.time = TimeBaseFor(mode) + static_cast<double>(delay);
    // Scheduled in frame 100 with the next-frame option, the call waits for frame 101. Without the
    // option, -1 lets any frame counter from 0 up pass the test in Update.
    record.frame = (mode & kDelayedCallNextFrame) ? CurrentFrame() + 1 : -1;
    record.repeatRate = repeatRate;
    record.repeat = repeatRate != 0.0f;
    record.userData = userData;
    record.callback = callback;
    record.cleanup = cleanup;
    record.objectID = objectID;
    record.mode = mode;
    // Carries this run's counter: a call scheduled by a callback waits for the next run.
    record.timeStamp = m_RunCounter;
    m_Records.insert(record);
}

void DelayedCallManager::Update(int32_t modeMask)
{
    // The hook runs before the counter is raised, so calls it schedules carry the previous stamp
    // and can still run in this pass.
    if (s_PassHook != nullptr)
        s_PassHook();
    const DelayedCallClocks clocks = ReadClocks();
    const double now = clocks.activeTime;
    const int32_t frame = clocks.frameCount;

    // If this raises the counter to 7, calls scheduled by callbacks of this run are stamped 7 and
    // skipped below; the next run is 8 and may take them.
    ++m_RunCounter;
    // The walk stops at the first call not yet due.
    for (Records::iterator record = m_Records.begin(); record != m_Records.end() && record->time <= now; record = m_WalkNext)
    {
        // Set before any callback runs, because the callback may cancel the very record the walk
        // would visit next.
        m_WalkNext = std::next(record);
        // A skipped record stays in the set for a later run.
        if ((record->mode & modeMask) == 0 || record->timeStamp == m_RunCounter || frame < record->frame)
            continue;

        Object* object = Object::IDToPointer(record->objectID);
        // A repeating call whose object is gone falls through to the removal below, which also
        // runs its clean-up.
        if (object != nullptr && record->repeat)
        {
            // The same record moves to its next time; it keeps its time stamp.
            Records::node_type node = m_Records.extract(record);
            DelayedCallRecord& repeated = node.value();
            // Counted from the due time, not from now, so lateness doesn't add up: due at 10.0
            // with rate 0.5 and run at 10.2, it is next due at 10.5. A call far behind can come up
            // again in this walk if its new place lies beyond m_WalkNext.
            repeated.time += static_cast<double>(repeated.repeatRate);
            if (repeated.mode & kDelayedCallNextFrame)
                repeated.frame = CurrentFrame() + 1;
            const DelayedCallFunction callback = repeated.callback;
            void* userData = repeated.userData;
            // Back in the set before the callback, so that the callback can cancel its own
            // repetition. That would free the record, which is why callback and user data were
            // copied and `repeated` isn't touched afterwards.
            m_Records.insert(std::move(node));
            callback(object, userData);
            continue;
        }

        // A single call leaves the set before its callback runs. A cancel made inside the callback
        // then can't find it and run its clean-up a second time.
        const DelayedCallRecord due = *record;
        Remove(record);
        if (object == nullptr)
        {
            if (due.cleanup != nullptr)
                due.cleanup(due.userData);
            continue;
        }
        const int32_t result = due.callback(object, due.userData);
        if (due.cleanup != nullptr && result == 1)
            due.cleanup(due.userData);
    }
    m_WalkNext = m_Records.end();
}

template <class Matches>
void DelayedCallManager::RemoveMatching(Matches matches)
{
    // Every match leaves the set before any clean-up runs: a clean-up may
    // schedule or cancel calls itself.
    dynamic_array<DelayedCallRecord> removed(kMemTempAlloc);
    for (Records::iterator record = m_Records.begin(); record != m_Records.end();)
    {
        // Steps on before the erase, which invalidates the iterator to the erased record.
        Records::iterator current = record++;
        if (!matches(*current))
            continue;
        removed.push_back(*current);
        Remove(current);
    }
    for (const DelayedCallRecord& record : removed)
    {
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
}

void DelayedCallManager::CancelDelayedCalls(InstanceID objectID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData)
{
    RemoveMatching([&](const DelayedCallRecord& record) {
        // The match function runs during the removal walk, so it must not schedule or cancel calls
        // itself.
        return record.objectID == objectID && record.callback == callback && (match == nullptr || match(record.userData, matchData) != 0);
    });
}

void DelayedCallManager::CancelDelayedCallsOfEither(InstanceID objectID, DelayedCallFunction a, DelayedCallFunction b)
{
    RemoveMatching([&](const DelayedCallRecord& record) { return record.objectID == objectID && (record.callback == a || record.callback == b); });
}

bool DelayedCallManager::HasDelayedCall(InstanceID objectID, DelayedCallFunction callback, DelayedCallMatch match, void* matchData) const
{
    for (const DelayedCallRecord& record : m_Records)
    {
        if (record.objectID != objectID || record.callback != callback)
            continue;
        if (match == nullptr || (match(record.userData, matchData) & 1) != 0)
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // Taken out first: a callback run here may schedule new calls, which
    // then stay for later instead of being dropped without their clean-up.
    Records cleared(std::move(m_Records));
    m_Records.clear();
    // When a callback of Update calls ClearAll, this makes the interrupted walk end as soon as
    // that callback returns.
    m_WalkNext = m_Records.end();
    for (const DelayedCallRecord& record : cleared)
    {
        // Due time, frame and repetition are ignored here: a marked call runs once, now.
        if (record.mode & kDelayedCallOnClear)
        {
            if (Object* object = Object::IDToPointer(record.objectID))
                record.callback(object, record.userData);
        }
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(GetGameManager(kManagerSlotDelayedCallManager));
}

DelayedCallManager& GetDelayedCallManager()
{
    return *GetDelayedCallManagerPtr();
}

void ScheduleDelayedCall(DelayedCallFunction callback, InstanceID objectID, void* userData, DelayedCallCleanup cleanup, int32_t mode,
                         float delay, float repeatRate)
{
    DelayedCallManager* manager = GetDelayedCallManagerPtr();
    if (manager != nullptr)
        manager->Schedule(callback, objectID, userData, cleanup, mode, delay, repeatRate);
    else if (cleanup != nullptr)
        cleanup(userData);
}

int32_t DestroyDelayedCallback(Object* object, void*)
{
    DestroyObjectChecked(object);
    return 0;
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // The record holds the instance ID, not the pointer, so an object destroyed earlier by other
    // means is simply not found when the call comes due. With both step bits the due time counts
    // from the smaller clock: fixed 4.98, frame 5.00 and a delay of 2 give 6.98, and the first
    // matching pass after that destroys it.
    ScheduleDelayedCall(&DestroyDelayedCallback, object != nullptr ? object->GetInstanceID() : kInstanceIDNone, nullptr, nullptr,
                        kDelayedCallFixedStep | kDelayedCallFrameStep | kDelayedCallOnClear, delay, 0.0f);
}

KESTU_REGISTER_NATIVE_CLASS(DelayedCallManager);
