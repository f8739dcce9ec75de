/*
 * Looks up players in the service document and drives the local player's sign-in. The local player
 * object holds no identity of its own: each getter reads the document, while other players are
 * snapshots made from it. Sign-in either completes at once or waits for a sign-in view, whose
 * finish leads to finishSignIn. The loaders post their work, check sign-in when it runs, and close
 * the document before calling the handler.
 */
#include "PlatformLayer/GameKit/GKPlayer.h"

#include <algorithm>

#include "PlatformLayer/GameKit/GKGameCenterViewController.h"
#include "PlatformLayer/GameKit/GameServiceInternal.h"
#include "PlatformLayer/UIKit/UIApplication.h"

namespace
{
using gameservice::FindPlayer;

// False for a player without an identifier.
bool IsFriendOfLocalPlayer(gameservice::DocumentAccess& access, const std::optional<std::string>& playerID)
{
    const std::vector<std::string>& friends = access.localPlayer().friends;
    return playerID && std::find(friends.begin(), friends.end(), *playerID) != friends.end();
}

GKPlayerRef MakePlayer(gameservice::DocumentAccess& access, const StoredPlayer& stored)
{
    return std::make_shared<const GKPlayer>(stored.playerID, stored.alias, IsFriendOfLocalPlayer(access, stored.playerID));
}

// The players of the identifiers, in their order, the unknown ones left out.
GKPlayerList PlayersOf(gameservice::DocumentAccess& access, const std::vector<std::string>& identifiers)
{
    GKPlayerList players;
    for (const std::string& identifier : identifiers)
    {
        if (const StoredPlayer* stored = FindPlayer(access, identifier))
            players.push_back(MakePlayer(access, *stored));
    }
    return players;
}

// Saves only when the document had no local player before, so repeated sign-ins do not rewrite it.
// The signed-in flag is set last, once the record has been asked for and any save made.
void SignIn()
{
    gameservice::DocumentAccess access;
    const bool made = !access.document().localPlayer;
    access.localPlayer();
    if (made)
        access.save();
    gameservice::SetSignedIn(true);
}
}

namespace gameservice
{
// Checks the local player before the others, so that record wins if the identifier is also in the
// player list. The result points into the document; use it only while the access is open.
const StoredPlayer* FindPlayer(DocumentAccess& access, const std::string& playerID)
{
    const GameServiceDocument& document = access.document();
    if (document.localPlayer && document.localPlayer->playerID == playerID)
        return &*document.localPlayer;
    for (const StoredPlayer& player : document.players)
    {
        if (player.playerID == playerID)
            return &player;
    }
    return nullptr;
}

// Never null: an unknown identifier gives a player with that identifier and no alias, so a score
// by someone missing from the document can still be shown.
std::shared_ptr<const GKPlayer> PlayerFor(DocumentAccess& access, const std::string& playerID)
{
    if (const StoredPlayer* stored = FindPlayer(access, playerID))
        return MakePlayer(access, *stored);
    return std::make_shared<const GKPlayer>(playerID, std::nullopt, IsFriendOfLocalPlayer(access, playerID));
}
}

GKPlayer::GKPlayer(std::optional<std::string> playerID, std::optional<std::string> alias, bool isFriend)
    : m_PlayerID(std::move(playerID)), m_Alias(std::move(alias)), m_IsFriend(isFriend)
{
}

// The requested size is ignored; the stored photo is delivered as it is. The handler must not be
// empty.
void GKPlayer::loadPhotoForSize(GKPhotoSize, PhotoHandler handler) const
{
    // Copied, so the posted work does not depend on this object staying alive.
    const std::optional<std::string> id = playerID();
    gameservice::PostCompletion([id, handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        std::string path;
        {
            // Only the path is worked out with the document open; the image is loaded after this
            // block.
            gameservice::DocumentAccess access;
            const StoredPlayer* stored = id ? FindPlayer(access, *id) : nullptr;
            if (stored != nullptr && !stored->photo.empty())
                path = access.fileBesideDocument(stored->photo);
        }
        // An unknown player, one without a photo and a file that fails to load all end in the same
        // error.
        UIImageRef photo = path.empty() ? nullptr : UIImage::imageWithContentsOfFile(path);
        handler(photo, photo != nullptr ? nullptr : MakeError("The player has no photo."));
    });
}

void GKPlayer::loadPlayersForIdentifiers(std::vector<std::string> identifiers, PlayersHandler handler)
{
    gameservice::PostCompletion([identifiers = std::move(identifiers), handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        // Holds the known players only, so it may be shorter than the request and cannot be
        // matched to it by index. It is gone once the handler returns.
        GKPlayerList players;
        {
            gameservice::DocumentAccess access;
            players = PlayersOf(access, identifiers);
        }
        handler(&players, nullptr);
    });
}

// The base fields stay empty, because the getters below take the identifier and alias from the
// document.
GKLocalPlayer::GKLocalPlayer() : GKPlayer(std::nullopt, std::nullopt, false) {}

std::shared_ptr<GKLocalPlayer> GKLocalPlayer::localPlayer()
{
    static const std::shared_ptr<GKLocalPlayer> player = std::make_shared<GKLocalPlayer>();
    return player;
}

std::optional<std::string> GKLocalPlayer::playerID() const
{
    gameservice::DocumentAccess access;
    return access.localPlayer().playerID;
}

std::optional<std::string> GKLocalPlayer::alias() const
{
    gameservice::DocumentAccess access;
    return access.localPlayer().alias;
}

bool GKLocalPlayer::isAuthenticated() const
{
    return gameservice::IsSignedIn();
}

bool GKLocalPlayer::isUnderage() const
{
    gameservice::DocumentAccess access;
    return access.localPlayer().underage;
}

// Unlike the older call, this runs the handler before it returns. An empty handler just removes
// the current one and starts no sign-in.
void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    if (!GKRequireSelector(GKSelector::setAuthenticateHandler))
        return;
    m_AuthenticateHandler = std::move(handler);
    if (!m_AuthenticateHandler)
        return;
    // Once signed in, a new handler skips the view and is told of success straight away.
    if (gameservice::SignInNeeded() && !gameservice::IsSignedIn())
    {
        StrongRef<GKSignInViewController> view = MakeObject<GKSignInViewController>();
        // Copied: the handler may install a new one while it runs.
        AuthenticateHandler current = m_AuthenticateHandler;
        // A view with a null error asks the handler to present it. The handler is called again,
        // with two nulls, when finishSignIn runs.
        current(view.get(), nullptr);
        return;
    }
    SignIn();
    // Copied for the same reason as above: replacing the member during the call would destroy the
    // function being run.
    AuthenticateHandler current = m_AuthenticateHandler;
    current(nullptr, nullptr);
}

// Without a view the completion is posted, and sign-in happens only when that work runs, so
// isAuthenticated may still be false right after this call. With a view, the completion waits for
// finishSignIn.
void GKLocalPlayer::authenticateWithCompletionHandler(std::function<void(NSErrorRef error)> handler)
{
    if (!GKRequireSelector(GKSelector::authenticateWithCompletionHandler))
        return;
    if (gameservice::SignInNeeded() && !gameservice::IsSignedIn())
    {
        // The older generation shows its sign-in view itself.
        m_PendingCompletion = std::move(handler);
        StrongRef<GKSignInViewController> view = MakeObject<GKSignInViewController>();
        // Needs a root view controller to be in place, as it is used without a check.
        UIApplication::sharedApplication().rootViewController()->presentViewController(view.get(), true);
        return;
    }
    gameservice::PostCompletion([handler = std::move(handler)] {
        SignIn();
        if (handler)
            handler(nullptr);
    });
}

// Serves both generations: the pending completion is posted, while the authenticate handler runs
// directly. Sign-in comes first, so both find the player signed in.
void GKLocalPlayer::finishSignIn()
{
    SignIn();
    if (m_PendingCompletion)
    {
        gameservice::PostCompletion([handler = std::move(m_PendingCompletion)] { handler(nullptr); });
        // A moved-from std::function has no specified content, so it is emptied here to keep a
        // later finish from running the completion again.
        m_PendingCompletion = nullptr;
    }
    if (m_AuthenticateHandler)
    {
        AuthenticateHandler current = m_AuthenticateHandler;
        current(nullptr, nullptr);
    }
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(PlayersHandler handler) const
{
    if (!GKRequireSelector(GKSelector::loadFriendPlayersWithCompletionHandler))
        return;
    gameservice::PostCompletion([handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        GKPlayerList players;
        {
            gameservice::DocumentAccess access;
            // Friends whose identifiers are not in the document are dropped.
            players = PlayersOf(access, access.localPlayer().friends);
        }
        handler(&players, nullptr);
    });
}

// Gives the friend identifiers as stored, including those with no player record, so it can return
// more entries than loadFriendPlayersWithCompletionHandler.
void GKLocalPlayer::loadFriendsWithCompletionHandler(IdentifiersHandler handler) const
{
    gameservice::PostCompletion([handler = std::move(handler)] {
        if (!gameservice::IsSignedIn())
        {
            handler(nullptr, gameservice::NotSignedInError());
            return;
        }
        std::vector<std::string> identifiers;
        {
            gameservice::DocumentAccess access;
            // Copied out of the document, since the handler runs after the access is closed.
            identifiers = access.localPlayer().friends;
        }
        handler(&identifiers, nullptr);
    });
}
