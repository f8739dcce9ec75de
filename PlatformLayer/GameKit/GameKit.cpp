/*
 * Answers which classes and selectors the framework offers at the moment. Two constant tables
 * describe them, and the selector queries combine a row's class, kind and generation with the
 * service's current switch. Callers get the bundle by path, load it, and only then find classes by
 * name.
 */
#include "PlatformLayer/GameKit/GameKit.h"

#include <atomic>
#include <cstring>

#include "PlatformLayer/Foundation/PlatformLog.h"
#include "PlatformLayer/GameKit/GameServiceInternal.h"

namespace
{
enum SelectorKind : uint8_t
{
    kClass,
    kInstance,
};

enum Generation : uint8_t
{
    kBoth,
    kNewer,
    kOlder,
};

struct SelectorRecord
{
    const char* name;
    GKClassID owner;
    SelectorKind kind;
    Generation generation;
};

// Indexed by GKSelector: the enum and this table expand the same list, so a row and its enumerator
// share one position.
constexpr SelectorRecord kSelectors[] = {
#define GAMEKIT_SELECTOR(Name, text, Class, kind, generation) {text, GKClassID::Class, kind, generation},
#include "PlatformLayer/GameKit/GKSelectors.inc"
#undef GAMEKIT_SELECTOR
};
static_assert(sizeof(kSelectors) / sizeof(kSelectors[0]) == static_cast<size_t>(GKSelector::kCount));

// Searched by name, so the rows need not follow the order of GKClassID.
constexpr GKClass kClasses[] = {
    {GKClassID::GKLeaderboardViewController, "GKLeaderboardViewController"},
    {GKClassID::GKScore, "GKScore"},
    {GKClassID::GKAchievement, "GKAchievement"},
    {GKClassID::GKAchievementDescription, "GKAchievementDescription"},
    {GKClassID::GKLeaderboard, "GKLeaderboard"},
    {GKClassID::GKPlayer, "GKPlayer"},
    {GKClassID::GKAchievementViewController, "GKAchievementViewController"},
    {GKClassID::GKGameCenterViewController, "GKGameCenterViewController"},
    {GKClassID::GKLocalPlayer, "GKLocalPlayer"},
};
static_assert(sizeof(kClasses) / sizeof(kClasses[0]) == static_cast<size_t>(GKClassID::kCount));

std::atomic<int> s_BundleRequests{0};
GameKitBundle s_Bundle;

// The relation runs one way: GKLocalPlayer answers what GKPlayer owns, but GKPlayer does not
// answer what GKLocalPlayer owns.
bool IsKindOf(GKClassID klass, GKClassID base)
{
    return klass == base || (klass == GKClassID::GKLocalPlayer && base == GKClassID::GKPlayer);
}

// Rows marked kBoth or kOlder are offered under either setting; the switch hides kNewer rows
// alone.
bool Offered(const SelectorRecord& record)
{
    return record.generation != kNewer || !gameservice::OlderGenerationOnly();
}

bool Answers(GKClassID klass, GKSelector selector, SelectorKind kind)
{
    const SelectorRecord& record = kSelectors[static_cast<size_t>(selector)];
    return record.kind == kind && IsKindOf(klass, record.owner) && Offered(record);
}
}

// kCount is not a valid argument, as it would index one past the table's end.
const char* GKSelectorName(GKSelector selector)
{
    return kSelectors[static_cast<size_t>(selector)].name;
}

bool GKClass::respondsToSelector(GKSelector selector) const { return Answers(id, selector, kClass); }
bool GKClass::instancesRespondToSelector(GKSelector selector) const { return Answers(id, selector, kInstance); }

GameKitBundle* GameKitBundle::bundleWithPath(const char* path)
{
    // Counted before the checks, so refused and null paths count too.
    ++s_BundleRequests;
    if (path == nullptr || std::strcmp(path, kGameKitFrameworkPath) != 0 || gameservice::ServiceMissing())
        return nullptr;
    // Static storage: callers share this one object, with its loaded flag, and must not delete it.
    return &s_Bundle;
}

bool GameKitBundle::load()
{
    m_Loaded = true;
    return true;
}

const GKClass* GameKitBundle::classNamed(const char* name) const
{
    if (!m_Loaded || name == nullptr)
        return nullptr;
    for (const GKClass& klass : kClasses)
    {
        if (std::strcmp(klass.name, name) == 0)
            return &klass;
    }
    return nullptr;
}

int GameKitBundleRequestCount()
{
    return s_BundleRequests.load();
}

bool GKObject::respondsToSelector(GKSelector selector) const
{
    // classID is virtual, so a local player held through a GKPlayer pointer is still looked up as
    // GKLocalPlayer.
    return Answers(classID(), selector, kInstance);
}

bool GKRequireSelector(GKSelector selector)
{
    // Tests the generation alone; class and kind play no part here.
    if (Offered(kSelectors[static_cast<size_t>(selector)]))
        return true;
    PlatformLog("GameKit: unrecognized selector %s\n", GKSelectorName(selector));
    return false;
}
