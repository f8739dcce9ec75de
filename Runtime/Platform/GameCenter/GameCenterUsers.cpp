/*
 * Fetches players from GameKit and feeds them to scripts in batches. LoadFriends and
 * GameCenterLoadUsers wrap the script's callback in a completion, and each route, through
 * identifiers or directly through friend players, either ends early by running it or reaches
 * ProcessUsers. There the script's list is cleared at once on the handler's thread, while player
 * records and photos are queued as actions for the main thread. A shared atomic counter finds the
 * last photo, whose handler runs the completion.
 */
#include "Runtime/Platform/GameCenter/GameCenterUsers.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "PlatformLayer/GameKit/GKPlayer.h"
#include "Runtime/Platform/GameCenter/GameCenterBridge.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Platform/GameCenter/GameCenterValues.h"
#include "Runtime/Platform/GameCenter/GameKitClasses.h"
#include "Runtime/Platform/PlatformStrings.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
// Queues the batch's Trigger call; called exactly once per batch.
using BatchCompletion = std::function<void()>;
using FriendTest = std::function<bool(const GKPlayer& player)>;

// Script method names for one kind of batch. Handlers copy the struct and may outlive the batch's
// function; the pointers stay valid because they refer to string literals.
struct BatchMethods
{
    const char* clear;
    const char* set;
    const char* image;
};
constexpr BatchMethods kFriendMethods = {"ClearFriends", "SetFriends", "SetFriendImage"};
constexpr BatchMethods kUserMethods = {"ClearUsers", "SetUser", "SetUserImage"};

// Managed code runs on the handler's thread for the scope's life.
class AttachedScope
{
public:
    AttachedScope() { AttachCurrentThreadToScripting(m_Scope, GetGameCenterScriptingDomain()); }
    ~AttachedScope() { DetachCurrentThreadFromScripting(m_Scope); }
    AttachedScope(const AttachedScope&) = delete;
    AttachedScope& operator=(const AttachedScope&) = delete;

private:
    ScriptingAttachScope m_Scope;
};

// The image action is queued before the photo is counted, so the closing trigger lands behind all
// images of the batch. The atomic increment gives each handler its own number: with a batchSize of
// 3 only the one that gets 3 calls done.
void LoadUserPhoto(const GKPlayerRef& player, const BatchMethods& methods, int32_t index, int32_t batchSize, const BatchCompletion& done,
                   const std::shared_ptr<std::atomic<int32_t>>& photosBack)
{
    player->loadPhotoForSize(GKPhotoSizeSmall, [methods, index, batchSize, done, photosBack](UIImageRef photo, NSErrorRef error) {
        // The texture is made on the main thread, in the order of the results.
        auto image = std::make_shared<GameCenterImage>(ImageFromPhotoResult(photo.get(), error.get()));
        QueueGameCenterAction([methods, index, image] {
            ScriptMethodCall arguments;
            arguments.AddObject(TextureFromImage(*image));
            arguments.AddInt(index);
            InvokeGameCenterCallback(methods.image, arguments);
        });
        // Every photo result counts, failed or not, so the batch completes.
        if (++*photosBack == batchSize)
            done();
    });
}

// The order matters: clear with the new count first, then for each player queue the record before
// requesting the photo, so an image never precedes its record. The friend test runs here, on the
// handler's thread, and only its result travels with the action.
void ProcessUsers(const GKPlayerList& players, bool friends, const BatchCompletion& done, const FriendTest& isFriend)
{
    const BatchMethods& methods = friends ? kFriendMethods : kUserMethods;
    const int32_t count = static_cast<int32_t>(players.size());
    {
        AttachedScope attached;
        ScriptMethodCall clear;
        clear.AddInt(count);
        InvokeGameCenterCallback(methods.clear, clear);
    }
    // This batch's own count of photos back: batches may overlap.
    const auto photosBack = std::make_shared<std::atomic<int32_t>>(0);
    for (int32_t i = 0; i < count; ++i)
    {
        const GKPlayerRef& player = players[static_cast<size_t>(i)];
        // Each record carries a placeholder texture, made on the main thread.
        QueueGameCenterAction([methods, i, alias = player->alias(), playerID = player->playerID(), friendFlag = isFriend(*player)] {
            GcUserProfileData data{};
            data.userName = NewScriptingStringOrNull(alias);
            data.userID = NewScriptingStringOrNull(playerID);
            data.isFriend = friendFlag ? 1 : 0;
            data.image = CreatePlaceholderUserImage();
            ScriptMethodCall set;
            set.AddStruct(&data);
            set.AddInt(i);
            InvokeGameCenterCallback(methods.set, set);
        });
        LoadUserPhoto(player, methods, i, count, done, photosBack);
    }
    // Without players no photo result will ever reach the count, so the batch is completed here.
    if (count == 0)
        done();
}

// For batches that were fetched as friends and need no lookup.
bool AlwaysFriend(const GKPlayer&) { return true; }

// Marks the players whose ID is among the friends' IDs. A null friend list marks nobody, and a
// player without an ID is not a friend.
void ProcessNonFriendUsersUsingNewAPI(const GKPlayerList& players, const BatchCompletion& done, const GKPlayerList* friendPlayers)
{
    // Sorted by byte order, without duplicates.
    auto friendIDs = std::make_shared<std::vector<std::string>>();
    if (friendPlayers != nullptr)
    {
        for (const GKPlayerRef& friendPlayer : *friendPlayers)
        {
            if (std::optional<std::string> id = friendPlayer->playerID())
                friendIDs->push_back(std::move(*id));
        }
    }
    std::sort(friendIDs->begin(), friendIDs->end());
    // unique drops only neighbouring duplicates, hence the sort before it: b, a, b becomes a, b, b
    // and then a, b. The binary search needs the same order.
    friendIDs->erase(std::unique(friendIDs->begin(), friendIDs->end()), friendIDs->end());
    ProcessUsers(players, false, done, [friendIDs](const GKPlayer& player) {
        const std::optional<std::string> id = player.playerID();
        return id && std::binary_search(friendIDs->begin(), friendIDs->end(), *id);
    });
}

// An empty request, an error or an empty answer completes the batch without calling the clear
// method, so the script's list is left as it was. Players that arrive together with an error are
// dropped.
void LoadUserIds(std::vector<std::string> identifiers, bool friends, const BatchCompletion& done)
{
    if (identifiers.empty())
    {
        done();
        return;
    }
    GKPlayer::loadPlayersForIdentifiers(std::move(identifiers), [friends, done](const GKPlayerList* players, NSErrorRef error) {
        if (players == nullptr || players->empty() || error != nullptr)
        {
            done();
            return;
        }
        if (friends)
        {
            ProcessUsers(*players, true, done, &AlwaysFriend);
            return;
        }
        const std::shared_ptr<GKLocalPlayer> local = GKLocalPlayer::localPlayer();
        if (local->respondsToSelector(GKSelector::loadFriendPlayersWithCompletionHandler))
        {
            // Copied because the friends' answer comes in a later handler, after this one's list
            // may be gone.
            const GKPlayerList fetched = *players;
            local->loadFriendPlayersWithCompletionHandler([fetched, done](const GKPlayerList* friendPlayers, NSErrorRef) {
                ProcessNonFriendUsersUsingNewAPI(fetched, done, friendPlayers);
            });
            return;
        }
        ProcessUsers(*players, false, done, [](const GKPlayer& player) { return player.isFriend(); });
    });
}
}

// The result holds no managed memory, so callers can pass it to handlers on other threads.
std::vector<std::string> NSArrayFromScriptingStrings(ScriptingArrayPtr strings)
{
    std::vector<std::string> result;
    const uint32_t length = ScriptingArrayLength(strings);
    result.reserve(length);
    for (uint32_t i = 0; i < length; ++i)
    {
        ScriptingStringPtr element = reinterpret_cast<ScriptingStringPtr>(*ScriptingArrayGetReference(strings, i));
        result.push_back(NSStringFromString(ScriptingStringToString(element)));
    }
    return result;
}

void GameCenterBridge::LoadFriends(ScriptingObjectPtr callbackObject)
{
    if (!supported)
        return;
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    const BatchCompletion done = [callback] { QueueGameCenterCallback("TriggerFriendsCallbackWrapper", callback, {GameCenterValue::Int(1)}); };
    const std::shared_ptr<GKLocalPlayer> local = GKLocalPlayer::localPlayer();
    if (local->respondsToSelector(GKSelector::loadFriendPlayersWithCompletionHandler))
    {
        // A null answer counts as an empty list: ClearFriends gets 0 and the trigger is still
        // queued.
        local->loadFriendPlayersWithCompletionHandler([done](const GKPlayerList* players, NSErrorRef) {
            ProcessUsers(players != nullptr ? *players : GKPlayerList(), true, done, &AlwaysFriend);
        });
        return;
    }
    // The older route yields identifiers only, so the players take a second fetch in LoadUserIds.
    local->loadFriendsWithCompletionHandler([done](const std::vector<std::string>* identifiers, NSErrorRef) {
        LoadUserIds(identifiers != nullptr ? *identifiers : std::vector<std::string>(), true, done);
    });
}

// Without a player class nothing is fetched or queued. The identifiers are copied out before
// returning, so the script's array is not needed afterwards.
void GameCenterLoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callbackObject)
{
    if (GetGameKitPlayerClass() == nullptr)
        return;
    const GameCenterCallback callback = HoldGameCenterCallback(callbackObject);
    const BatchCompletion done = [callback] { QueueGameCenterCallback("TriggerUsersCallbackWrapper", callback, {}); };
    LoadUserIds(NSArrayFromScriptingStrings(userIDs), false, done);
}
