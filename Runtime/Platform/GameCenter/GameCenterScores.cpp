/*
 * Turns script requests into GameKit score reports and leaderboard loads, and brings the answers
 * back. PerformCreateLeaderboard first makes the board, at once or after a players' fetch; the
 * request's handler then stores it in the record's slot, sets its identifier, scopes and range,
 * and starts LoadLeaderboardScores. That converts the answer into managed records on the handler's
 * thread and passes them to scripts by direct calls, while the closing callback of a report or a
 * GcLeaderboard request is queued. Record and handlers share the slot, whose mutex guards its
 * pointer.
 */
#include "Runtime/Platform/GameCenter/GameCenterScores.h"

#include <mutex>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GKLeaderboard.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Platform/GameCenter/GameCenterUsers.h"
#include "Runtime/Platform/GameCenter/GameCenterValues.h"
#include "Runtime/Platform/GameCenter/GameCenterViews.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/Platform/PlatformStrings.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Scripting/ScriptingStrings.h"

struct NativeLeaderboardSlot
{
    mutable std::mutex mutex;
    std::shared_ptr<GKLeaderboard> leaderboard;
};

namespace
{
// Creates managed strings, so the calling thread must be attached. Selector checks pick between
// newer and older property names of the score.
void FillScoreData(GcScoreData& data, const GKScore& score)
{
    const bool newer = score.respondsToSelector(GKSelector::scoreLeaderboardIdentifier);
    data.category = NewScriptingStringOrNull(newer ? score.leaderboardIdentifier() : score.category());
    // The 64-bit score crosses as two 32-bit halves: 5000000000 gives valueHigh 1 and valueLow
    // 705032704, and -1 gives -1 in both. Working on unsigned bits makes the shift fill with
    // zeros.
    const uint64_t bits = static_cast<uint64_t>(score.value());
    data.valueLow = static_cast<int32_t>(static_cast<uint32_t>(bits));
    data.valueHigh = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
    data.date = DateSecondsSince1970(score.date());
    data.formattedValue = NewScriptingStringOrNull(score.formattedValue());
    const bool hasPlayer = score.respondsToSelector(GKSelector::scorePlayer);
    // A score that has the player property but no player leaves the ID null; the older playerID is
    // not consulted then.
    data.playerID = NewScriptingStringOrNull(hasPlayer ? (score.player() != nullptr ? score.player()->playerID() : std::nullopt) : score.playerID());
    data.rank = static_cast<int32_t>(score.rank());
}

// The element size here and in ScoreElement must agree, or addresses would drift from the second
// record on.
ScriptingArrayPtr NewScoreArray(size_t length)
{
    return NewValueArray(GetGameCenterScriptingClasses().gcScoreData, length, sizeof(GcScoreData));
}

GcScoreData* ScoreElement(ScriptingArrayPtr array, size_t index)
{
    return static_cast<GcScoreData*>(ScriptingArrayElementAddress(array, index, sizeof(GcScoreData)));
}

// Calls the methods at once, on the handler's attached thread. SetScores is called only if it
// takes exactly one argument; the others go without that check. SetLocalScore is skipped when the
// board has no local player's score.
void DeliverToLeaderboard(ScriptingObjectPtr owner, ScriptingArrayPtr scores, const GKLeaderboard& board)
{
    ScriptMethodCall setScores;
    setScores.AddArray(scores);
    InvokeGcLeaderboardMethod(owner, "SetScores", setScores, true);
    if (const GKScoreRef local = board.localPlayerScore())
    {
        GcScoreData localData{};
        FillScoreData(localData, *local);
        ScriptMethodCall setLocal;
        setLocal.AddStruct(&localData);
        InvokeGcLeaderboardMethod(owner, "SetLocalScore", setLocal, false);
    }
    // A value parameter is read through the value's address; a boxed UInt32
    // would be read from its object header.
    uint32_t maxRange = static_cast<uint32_t>(board.maxRange());
    ScriptMethodCall setMaxRange;
    setMaxRange.AddStruct(&maxRange);
    InvokeGcLeaderboardMethod(owner, "SetMaxRange", setMaxRange, false);
    ScriptMethodCall setTitle;
    // A missing title arrives as an empty string, unlike the score texts, which stay null.
    setTitle.AddString(board.title().value_or(std::string()).c_str());
    InvokeGcLeaderboardMethod(owner, "SetTitle", setTitle, false);
}

// The owner (a GcLeaderboard, held until the scores were handed over: the
// script may drop its leaderboard meanwhile) is null for the plain load.
void LoadLeaderboardScores(const std::shared_ptr<GKLeaderboard>& leaderboard, const GameCenterCallback& owner, bool forGcLeaderboard,
                           const GameCenterCallback& callback)
{
    // Capturing the leaderboard keeps it alive until its load has answered, even if Release
    // emptied the slot meanwhile.
    leaderboard->loadScoresWithCompletionHandler([callback, owner, leaderboard, forGcLeaderboard](const GKScoreList* scores, NSErrorRef error) {
        // The array and strings below are managed, so the thread is attached before the first is
        // made and detached after the last call.
        ScriptingAttachScope scope;
        AttachCurrentThreadToScripting(scope, GetGameCenterScriptingDomain());
        const size_t count = scores != nullptr ? scores->size() : 0;
        ScriptingArrayPtr array = NewScoreArray(count);
        // On an error a GcLeaderboard gets no Set calls, just the queued 0; the plain load still
        // receives its array, empty when no scores came.
        if (error != nullptr)
        {
            PlatformLog("Failed to load scores %s\n", error->localizedDescription().c_str());
            if (forGcLeaderboard)
                QueueGameCenterCallback("LeaderboardCallbackWrapper", callback, {GameCenterValue::Int(0)});
        }
        else
        {
            for (size_t i = 0; i < count; ++i)
            {
                const GKScore& score = *(*scores)[i];
                const std::optional<std::string> formatted = score.formattedValue();
                const std::optional<std::string> playerID = score.player() != nullptr ? score.player()->playerID() : score.playerID();
                PlatformLog("Nr %d: %s - %s - %s\n", static_cast<int>(i), playerID.value_or("(null)").c_str(), formatted.value_or("(null)").c_str(),
                            DescribeDate(score.date()).c_str());
                if (array != nullptr)
                    FillScoreData(*ScoreElement(array, i), score);
            }
            if (forGcLeaderboard)
            {
                // Handed over before the callback is queued, so the script finds the scores in
                // place when it is told of success.
                DeliverToLeaderboard(owner != nullptr ? owner->Get() : nullptr, array, *leaderboard);
                QueueGameCenterCallback("LeaderboardCallbackWrapper", callback, {GameCenterValue::Int(1)});
            }
        }
        if (!forGcLeaderboard)
        {
            ScriptMethodCall arguments;
            arguments.AddObject(callback->Get());
            arguments.AddArray(array);
            InvokeGameCenterCallback("ScoreLoaderCallbackWrapper", arguments);
        }
        DetachCurrentThreadFromScripting(scope);
    });
}

void SetLeaderboardID(GKLeaderboard& leaderboard, const core::string& identifier)
{
    if (leaderboard.respondsToSelector(GKSelector::leaderboardIdentifier))
        leaderboard.setIdentifier(NSStringFromString(identifier));
    else
        leaderboard.setCategory(NSStringFromString(identifier));
}

using LeaderboardHandler = std::function<void(const std::shared_ptr<GKLeaderboard>&)>;

// Calls the handler on the calling thread for a null array or where no fetch is possible, and from
// the fetch's completion otherwise. The handler must work on either thread, and the caller can't
// count on a board when this returns.
void PerformCreateLeaderboard(ScriptingArrayPtr userIDs, LeaderboardHandler handler)
{
    if (userIDs == nullptr)
    {
        handler(GKLeaderboard::init());
        return;
    }
    // The managed strings are copied out before any waiting, so the fetch and its completion never
    // touch the managed array.
    std::vector<std::string> identifiers = NSArrayFromScriptingStrings(userIDs);
    const GKClass* playerClass = GetGameKitPlayerClass();
    const GKClass* leaderboardClass = GetGameKitLeaderboardClass();
    // Players are fetched only where leaderboards can be made from them.
    if (playerClass != nullptr && playerClass->respondsToSelector(GKSelector::loadPlayersForIdentifiers) && leaderboardClass != nullptr &&
        leaderboardClass->instancesRespondToSelector(GKSelector::initWithPlayers))
    {
        GKPlayer::loadPlayersForIdentifiers(std::move(identifiers), [handler](const GKPlayerList* players, NSErrorRef error) {
            if (error != nullptr || players == nullptr)
            {
                PlatformLog("Failed to init leaderboard with player ids %s\n", error != nullptr ? error->localizedDescription().c_str() : "(null)");
                // A failed fetch falls back to a board without chosen players, so the request
                // still goes on to an answer.
                handler(GKLeaderboard::init());
                return;
            }
            handler(GKLeaderboard::initWithPlayers(*players));
        });
        return;
    }
    // Reached only when no fetch was started, so the identifiers have not been moved away.
    handler(GKLeaderboard::initWithPlayerIDs(identifiers));
}
}

// The returned copy shares ownership: the board stays usable for the caller even if Release runs
// right after.
std::shared_ptr<GKLeaderboard> NativeLeaderboard::GetLeaderboard() const
{
    std::lock_guard<std::mutex> lock(slot->mutex);
    return slot->leaderboard;
}

// Asks the board after the lock is released. False while no board is made, as during the players'
// fetch, and after Release.
bool NativeLeaderboard::IsLoading() const
{
    const std::shared_ptr<GKLeaderboard> leaderboard = GetLeaderboard();
    return leaderboard != nullptr && leaderboard->isLoading();
}

void NativeLeaderboard::Release()
{
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->leaderboard.reset();
}

// The slot is made with the record, because the record's methods lock its mutex without checking
// for null.
NativeLeaderboard* NewNativeLeaderboard(ScriptingObjectPtr owner)
{
    NativeLeaderboard* record = KESTU_NEW(NativeLeaderboard, kMemNewDelete)();
    record->owner = owner;
    record->slot = std::make_shared<NativeLeaderboardSlot>();
    return record;
}

void DeleteNativeLeaderboard(NativeLeaderboard* record)
{
    KESTU_DELETE(record, kMemNewDelete);
}

// Where there is no score class this returns with nothing queued. The completion only queues
// native values, so it does not attach its thread.
void GameCenterReportScore(int64_t value, const core::string& leaderboardID, ScriptingObjectPtr callbackObject)
{
    const GKClass* scoreClass = GetGameKitScoreClass();
    if (scoreClass == nullptr)
        return;
    const GKScoreRef score = scoreClass->instancesRespondToSelector(GKSelector::initWithLeaderboardIdentifier)
                                 ? GKScore::initWithLeaderboardIdentifier(NSStringFromString(leaderboardID))
                                 : GKScore::initWithCategory(NSStringFromString(leaderboardID));
    score->setValue(value);
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    GKScore::CompletionHandler completion = [callback](NSErrorRef error) {
        QueueGameCenterCallback("ScoreCallbackWrapper", callback, {GameCenterValue::Int(error == nullptr ? 1 : 0)});
    };
    if (scoreClass->respondsToSelector(GKSelector::reportScores))
        GKScore::reportScores({score}, std::move(completion));
    else
        score->reportScoreWithCompletionHandler(std::move(completion));
}

void GameCenterLoadScores(const core::string& leaderboardID, ScriptingObjectPtr callback)
{
    if (GetGameKitLeaderboardClass() == nullptr)
        return;
    const GKLeaderboardRef leaderboard = GKLeaderboard::init();
    SetLeaderboardID(*leaderboard, leaderboardID);
    leaderboard->setTimeScope(GKLeaderboardTimeScopeAllTime);
    // Ranks count from 1, so location 1 with length 1 asks for the best entry alone.
    leaderboard->setRange({1, 1});
    LoadLeaderboardScores(leaderboard, nullptr, false, HoldGameCenterCallback(callback));
}

void GcLeaderboardLoadScores(NativeLeaderboard* record, ScriptingArrayPtr userIDs, const core::string& leaderboardID, int32_t from, int32_t count,
                             int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callbackObject)
{
    if (record == nullptr || GetGameKitLeaderboardClass() == nullptr)
        return;
    // The request's objects are held until the leaderboard is made: that
    // may wait for the players' fetch on the service's thread.
    const GameCenterCallback owner = HoldGameCenterCallback(record->owner);
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    const core::string identifier(leaderboardID.c_str(), leaderboardID.size());
    const std::shared_ptr<NativeLeaderboardSlot> slot = record->slot;
    PerformCreateLeaderboard(userIDs, [slot, owner, callback, identifier, from, count, playerScope, timeScope](const GKLeaderboardRef& leaderboard) {
        {
            // Locked only for the assignment; setup and loading run unlocked, so a script polling
            // IsLoading does not wait for them.
            std::lock_guard<std::mutex> lock(slot->mutex);
            slot->leaderboard = leaderboard;
        }
        SetLeaderboardID(*leaderboard, identifier);
        leaderboard->setTimeScope(timeScope);
        leaderboard->setPlayerScope(playerScope);
        // Going through unsigned keeps the upper 32 bits zero instead of extending a sign; from 1
        // and count 25 give {1, 25}.
        leaderboard->setRange({static_cast<uint64_t>(static_cast<uint32_t>(from)), static_cast<uint64_t>(static_cast<uint32_t>(count))});
        LoadLeaderboardScores(leaderboard, owner, true, callback);
    });
}

void GameCenterShowLeaderboardUI()
{
    LeaderboardWrapper::Shared().showLeaderboardUI(std::nullopt, GKLeaderboardTimeScopeAllTime);
}

// Uses the same shared wrapper as the general view; the time scope is passed on unchanged.
void GameCenterShowSpecificLeaderboardUI(const core::string& leaderboardID, int32_t timeScope)
{
    LeaderboardWrapper::Shared().showLeaderboardUI(NSStringFromString(leaderboardID), timeScope);
}
