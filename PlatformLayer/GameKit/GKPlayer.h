#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSError.h"
#include "PlatformLayer/GameKit/GameKit.h"
#include "PlatformLayer/UIKit/UIImage.h"

class UIViewController;

enum GKPhotoSize : int32_t
{
    GKPhotoSizeSmall = 0,
    GKPhotoSizeNormal = 1,
};

class GKPlayer;
using GKPlayerRef = std::shared_ptr<const GKPlayer>;
using GKPlayerList = std::vector<GKPlayerRef>;

// A player the service knows: immutable once made. Completion handlers run
// on the service's thread.
class GKPlayer : public GKObject
{
public:
    GKPlayer(std::optional<std::string> playerID, std::optional<std::string> alias, bool isFriend);

    GKClassID classID() const override { return GKClassID::GKPlayer; }
    // None when the service has no text for it.
    virtual std::optional<std::string> playerID() const { return m_PlayerID; }
    virtual std::optional<std::string> alias() const { return m_Alias; }
    // Whether the local player counts the player among friends (older
    // generation).
    bool isFriend() const { return m_IsFriend; }

    using PhotoHandler = std::function<void(UIImageRef photo, NSErrorRef error)>;
    // The photo, or an error when the player has none or it cannot be read.
    void loadPhotoForSize(GKPhotoSize size, PhotoHandler handler) const;

    // Null players with an error; unknown identifiers are left out.
    using PlayersHandler = std::function<void(const GKPlayerList* players, NSErrorRef error)>;
    static void loadPlayersForIdentifiers(std::vector<std::string> identifiers, PlayersHandler handler);

private:
    std::optional<std::string> m_PlayerID;
    std::optional<std::string> m_Alias;
    bool m_IsFriend;
};

// The player signed in on this device. One object for the process; its
// identity is read from the service on every query.
class GKLocalPlayer : public GKPlayer
{
public:
    static std::shared_ptr<GKLocalPlayer> localPlayer();

    GKClassID classID() const override { return GKClassID::GKLocalPlayer; }
    std::optional<std::string> playerID() const override;
    std::optional<std::string> alias() const override;
    bool isAuthenticated() const;
    bool isUnderage() const;

    // Newer generation: the service keeps the handler and calls it on the
    // main thread, at once from here and again after the sign-in view was
    // finished: with a view controller the caller should present, then
    // without one once the outcome is known (isAuthenticated tells which).
    using AuthenticateHandler = std::function<void(UIViewController* viewController, NSErrorRef error)>;
    void setAuthenticateHandler(AuthenticateHandler handler);
    // Older generation: signs in, showing the sign-in view itself when one
    // is needed; the handler runs on the service's thread.
    void authenticateWithCompletionHandler(std::function<void(NSErrorRef error)> handler);

    // Newer generation: the friends as players.
    void loadFriendPlayersWithCompletionHandler(PlayersHandler handler) const;
    // Older generation: the friends' identifiers.
    using IdentifiersHandler = std::function<void(const std::vector<std::string>* identifiers, NSErrorRef error)>;
    void loadFriendsWithCompletionHandler(IdentifiersHandler handler) const;

    // The sign-in view finished: signs in and reports to whoever asked.
    void finishSignIn();

    GKLocalPlayer();

private:
    AuthenticateHandler m_AuthenticateHandler;  // main thread
    std::function<void(NSErrorRef)> m_PendingCompletion;  // main thread
};
