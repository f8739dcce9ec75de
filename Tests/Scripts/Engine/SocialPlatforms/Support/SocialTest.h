#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/GameKit/GameServiceStore.h"
#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"
#include "Tests/Support/TemporaryFolder.h"

// The social platform's statics as a first use finds them: no active
// platform, no local user, empty lists.
void ResetSocialPlatformStatics();
// The end of a case that used the platform: the service forgets its
// requests (held completions are dropped) and starts empty in memory, the
// answers already queued run, the statics are reset and the textures the
// profiles made are destroyed.
void ForgetSocialPlatform();
// A service in test mode (completions held): the held completions, and the
// answers they queue for the player loop, until none is left.
void SettleGameService();
// The document the service wrote at the path (a failure to read it fails
// the case).
GameServiceDocument StoredGameService(const std::string& path);

// The social classes in a scripted world over the local game service: a
// document in a fresh folder, completions held until Drain, a fixed clock,
// and the platform's statics as a first use finds them. Callbacks record
// what they hear as "tag(arguments)" in Heard(), with the frame they ran in.
class SocialTest : public ScriptedWorldTest
{
protected:
    static constexpr double kNow = 1700000000.0;

    // The extra image (a game's) is loaded beside the engine's and the
    // listeners' by the first case of the process.
    explicit SocialTest(ScriptingImagePtr extraImage = nullptr);
    ~SocialTest() override;

    void UseDocument(const std::string& json, bool missing = false);
    std::string StorePath() const { return folder.Join("service.json"); }
    // The service's held completions, run on its thread.
    int Drain();
    // One frame's game-service step.
    void ServiceFrame();

    // Action<bool>, Action<bool, string>, Action<I...[]> of the social
    // interface named ("IAchievement", "IUserProfile", ...): each records its
    // tag and what it received (arrays as their length).
    VurdelObject* BoolCallback(const char* tag);
    VurdelObject* BoolTextCallback(const char* tag);
    VurdelObject* ArrayCallback(const char* tag, const char* elementInterface);
    VurdelObject* AchievementsCallback(const char* tag) { return ArrayCallback(tag, "IAchievement"); }

public:
    struct HeardCall
    {
        std::string text;
        int frame;
    };
    static std::vector<HeardCall>& Heard();
    static std::vector<std::string> HeardTexts();
    // The array the last array callback received.
    static VurdelArray*& LastArray();

protected:
    int frame = 0;
    TemporaryFolder folder;
};
