/*
 * Looks up the game service's classes by name in a framework bundle loaded at run time. The
 * accessors go through one helper, which triggers the load when its table entry is still null. One
 * class list generates both the table's members and their lookups, so the two cannot drift apart.
 */
#include "Runtime/Platform/GameCenter/GameKitClasses.h"

#include "PlatformLayer/GameKit/GameKit.h"

namespace
{
// In the order they are looked up; the two older view controllers are
// looked up but never used.
#define GAMEKIT_CLASSES(X)            \
    X(GKLeaderboardViewController)    \
    X(GKScore)                        \
    X(GKAchievement)                  \
    X(GKAchievementDescription)       \
    X(GKLeaderboard)                  \
    X(GKPlayer)                       \
    X(GKAchievementViewController)    \
    X(GKGameCenterViewController)     \
    X(GKLocalPlayer)

struct GameKitClassTable
{
#define GAMEKIT_CLASS_MEMBER(Name) const GKClass* Name = nullptr;
    GAMEKIT_CLASSES(GAMEKIT_CLASS_MEMBER)
#undef GAMEKIT_CLASS_MEMBER
    bool loadAttempted = false;
};

GameKitClassTable s_Classes;

// Takes the table entry by reference: LoadGameKit fills the table in between, and a pointer passed
// by value would still be null on the first use.
const GKClass* Accessed(const GKClass* const& entry)
{
    if (entry == nullptr)
        LoadGameKit();
    return entry;
}
}

void LoadGameKit()
{
    if (s_Classes.loadAttempted)
        return;
    GameKitBundle* bundle = GameKitBundle::bundleWithPath(kGameKitFrameworkPath);
    if (bundle != nullptr && bundle->load())
    {
// The list's name serves as member and, through #, as the string looked up.
#define GAMEKIT_CLASS_LOOKUP(Name) s_Classes.Name = bundle->classNamed(#Name);
        GAMEKIT_CLASSES(GAMEKIT_CLASS_LOOKUP)
#undef GAMEKIT_CLASS_LOOKUP
    }
    // Set after a failure too, so later accessors return null without asking for the bundle again.
    s_Classes.loadAttempted = true;
}

const GKClass* GetGameKitGameCenterViewControllerClass() { return Accessed(s_Classes.GKGameCenterViewController); }
const GKClass* GetGameKitScoreClass() { return Accessed(s_Classes.GKScore); }
const GKClass* GetGameKitAchievementClass() { return Accessed(s_Classes.GKAchievement); }
const GKClass* GetGameKitAchievementDescriptionClass() { return Accessed(s_Classes.GKAchievementDescription); }
const GKClass* GetGameKitLeaderboardClass() { return Accessed(s_Classes.GKLeaderboard); }
const GKClass* GetGameKitPlayerClass() { return Accessed(s_Classes.GKPlayer); }
const GKClass* GetGameKitLocalPlayerClass() { return Accessed(s_Classes.GKLocalPlayer); }
