#pragma once
#include <cstdint>
#include <memory>

// The game service's framework as code reaches it at run time: the bundle
// at its path, its classes by name, and whether a class or its instances
// answer a method (the service offers two generations of several calls).
// Headless, the bundle exists at GameKit's own path unless the service is
// configured missing (GameService.h). Any thread.

constexpr const char* kGameKitFrameworkPath = "/System/Library/Frameworks/GameKit.framework";

enum class GKClassID : uint8_t
{
    GKLeaderboardViewController,
    GKScore,
    GKAchievement,
    GKAchievementDescription,
    GKLeaderboard,
    GKPlayer,
    GKAchievementViewController,
    GKGameCenterViewController,
    GKLocalPlayer,
    kCount,
};

enum class GKSelector : uint8_t
{
#define GAMEKIT_SELECTOR(Name, text, Class, kind, generation) Name,
#include "PlatformLayer/GameKit/GKSelectors.inc"
#undef GAMEKIT_SELECTOR
    kCount,
};

// The selector's own text ("reportScores:withCompletionHandler:").
const char* GKSelectorName(GKSelector selector);

// A class of the framework.
struct GKClass
{
    GKClassID id;
    const char* name;

    // Class methods.
    bool respondsToSelector(GKSelector selector) const;
    // Instance methods, the class's own and its bases'.
    bool instancesRespondToSelector(GKSelector selector) const;
};

// The framework's bundle.
class GameKitBundle
{
public:
    // Null when nothing is installed at the path.
    static GameKitBundle* bundleWithPath(const char* path);
    bool load();
    // Null for a name the framework has no class of, or before load.
    const GKClass* classNamed(const char* name) const;

private:
    bool m_Loaded = false;
};

// How often bundleWithPath was asked, for any path.
int GameKitBundleRequestCount();

// Base of the framework's objects. Objects are shared: completions hand them
// to the service's thread.
class GKObject : public std::enable_shared_from_this<GKObject>
{
public:
    virtual ~GKObject() = default;
    virtual GKClassID classID() const = 0;
    bool respondsToSelector(GKSelector selector) const;
};

// For the framework's methods: true when the service offers the selector;
// otherwise logs an unrecognised selector, as the platform would raise, and
// the caller does nothing.
bool GKRequireSelector(GKSelector selector);
