#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSError.h"
#include "PlatformLayer/GameKit/GameServiceStore.h"

class GKPlayer;

// What the framework's classes share of the service. Any thread.
namespace gameservice
{
bool ServiceMissing();
bool OlderGenerationOnly();
bool SignInNeeded();
double Now();

// Runs the block on the thread "GameService", or holds it in test mode.
void PostCompletion(std::function<void()> block);

// The document and the sign-in, under the service's lock.
class DocumentAccess
{
public:
    DocumentAccess();
    GameServiceDocument& document();
    // The local player's record, made with a default identity when the
    // document has none.
    StoredLocalPlayer& localPlayer();
    // Writes the document after a change (failures are logged).
    void save();
    // FileBesideDocument, for a caller holding the lock.
    std::string fileBesideDocument(const std::string& name) const;

private:
    std::unique_lock<std::mutex> m_Lock;
};

bool IsSignedIn();
void SetSignedIn(bool signedIn);

// The path of a file beside the document; empty when there is no document
// or the name is no plain file name.
std::string FileBesideDocument(const std::string& name);

// The player of an identifier as the framework hands it out; a player the
// document does not know keeps the identifier alone.
std::shared_ptr<const GKPlayer> PlayerFor(DocumentAccess& access, const std::string& playerID);
const StoredPlayer* FindPlayer(DocumentAccess& access, const std::string& playerID);

StoredLeaderboard* FindLeaderboard(DocumentAccess& access, const std::string& identifier);
// A board's scores within the time scope (seconds back from now: a day, a
// week, all) and player scope (everyone, or the local player and friends),
// best first: higher values, then earlier dates. Ranks count from 1.
struct RankedScore
{
    const StoredScore* score;
    int64_t rank;
};
std::vector<RankedScore> RankedScores(DocumentAccess& access, const StoredLeaderboard& board, int32_t timeScope, int32_t playerScope);

// Errors the service reports.
NSErrorRef NotSignedInError();
NSErrorRef NotFoundError(const char* what, const std::string& identifier);
}
