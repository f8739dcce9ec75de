#include "Tests/Runtime/Platform/GameCenter/Support/GameCenterTestScripts.h"

#include <cstring>
#include <mutex>
#include <pthread.h>

#include "PlatformLayer/GameKit/GameService.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Platform/GameCenter/GameCenterCallbacks.h"
#include "Runtime/Platform/GameCenter/GameCenterScriptingClasses.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Manager/VurdelManager.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
struct Recording
{
    std::mutex mutex;
    std::vector<RecordedCall> calls;
    std::string throwing;
    int frame = 0;
};

Recording& Record()
{
    static Recording recording;
    return recording;
}

struct TestClasses
{
    VurdelImage* image = nullptr;
    VurdelClass* texture2D = nullptr;
    VurdelClass* callback = nullptr;
    VurdelClass* gcLeaderboard = nullptr;
};

const VurdelType* TypeOf(VurdelClass* klass) { return vurdel_class_get_type(klass); }

std::string ThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

std::string Quote(VurdelString* text) { return text != nullptr ? "\"" + vurdel::ToUTF8(text) + "\"" : "null"; }

std::string Describe(VurdelObject* object);

std::string DescribeScore(const GcScoreData& score)
{
    return Quote(score.category) + " " + std::to_string(score.valueLow) + " " + std::to_string(score.valueHigh) + " " + std::to_string(score.date) + " " +
           Quote(score.formattedValue) + " " + Quote(score.playerID) + " " + std::to_string(score.rank);
}

std::string DescribeAchievement(const GcAchievementData& achievement)
{
    return Quote(achievement.identifier) + " " + std::to_string(static_cast<int>(achievement.percentCompleted)) + " " +
           std::to_string(achievement.completed) + " " + std::to_string(achievement.hidden) + " " + std::to_string(achievement.lastReportedDate);
}

template <class Element, class DescribeElement>
std::string DescribeArray(const char* name, VurdelArray* array, DescribeElement describe)
{
    if (array == nullptr)
        return "null";
    std::string text = std::string(name) + "[";
    for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
        text += (i == 0 ? "" : "; ") + describe(*static_cast<const Element*>(ScriptingArrayElementAddress(array, i, sizeof(Element))));
    return text + "]";
}

std::string Describe(VurdelObject* object)
{
    if (object == nullptr)
        return "null";
    VurdelClass* klass = vurdel_object_get_class(object);
    if (std::strcmp(vurdel_class_get_name(klass), "Texture2D") == 0)
    {
        const Texture2D* texture = static_cast<const Texture2D*>(ScriptingObjectGetCachedPtr(object));
        return texture != nullptr ? "texture " + std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()) : "texture unbound";
    }
    if (std::strcmp(vurdel_class_get_name(klass), "Callback") == 0)
        return "cb#" + std::to_string(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + kVurdelObjectHeaderSize));
    return vurdel_class_get_name(klass);
}

void Add(const char* method, std::vector<std::string> arguments)
{
    Recording& recording = Record();
    bool throws = false;
    {
        std::lock_guard<std::mutex> lock(recording.mutex);
        recording.calls.push_back({method, std::move(arguments), ThreadName(), recording.frame});
        throws = recording.throwing == method;
    }
    if (throws)
        vurdel::RaiseInvalidOperation("the script failed");
}

std::string Int(int32_t value) { return std::to_string(value); }

// ---- GameCenterPlatform ---------------------------------------------------------

void AuthenticateCallbackWrapper(int32_t result, VurdelString* error) { Add("AuthenticateCallbackWrapper", {Int(result), Quote(error)}); }
void ClearAchievementDescriptions(int32_t count) { Add("ClearAchievementDescriptions", {Int(count)}); }
void ClearFriends(int32_t count) { Add("ClearFriends", {Int(count)}); }
void ClearUsers(int32_t count) { Add("ClearUsers", {Int(count)}); }
std::string DescribeUser(const GcUserProfileData& user)
{
    return "user{" + Quote(user.userName) + " " + Quote(user.userID) + " " + Int(user.isFriend) + " " + Describe(user.image) + "}";
}
void SetFriends(GcUserProfileData user, int32_t index) { Add("SetFriends", {DescribeUser(user), Int(index)}); }
void SetUser(GcUserProfileData user, int32_t index) { Add("SetUser", {DescribeUser(user), Int(index)}); }
void SetAchievementDescription(GcAchievementDescriptionData description, int32_t index)
{
    Add("SetAchievementDescription", {"description{" + Quote(description.identifier) + " " + Quote(description.title) + " " + Describe(description.image) +
                                          " " + Quote(description.achievedDescription) + " " + Quote(description.unachievedDescription) + " " +
                                          Int(description.hidden) + " " + Int(description.points) + "}",
                                      Int(index)});
}
void SetAchievementDescriptionImage(VurdelObject* image, int32_t index) { Add("SetAchievementDescriptionImage", {Describe(image), Int(index)}); }
void SetFriendImage(VurdelObject* image, int32_t index) { Add("SetFriendImage", {Describe(image), Int(index)}); }
void SetUserImage(VurdelObject* image, int32_t index) { Add("SetUserImage", {Describe(image), Int(index)}); }
void TriggerAchievementDescriptionCallback(VurdelObject* callback) { Add("TriggerAchievementDescriptionCallback", {Describe(callback)}); }
void TriggerUsersCallbackWrapper(VurdelObject* callback) { Add("TriggerUsersCallbackWrapper", {Describe(callback)}); }
void TriggerFriendsCallbackWrapper(VurdelObject* callback, int32_t result) { Add("TriggerFriendsCallbackWrapper", {Describe(callback), Int(result)}); }
void TriggerResetAchievementCallback(int32_t result) { Add("TriggerResetAchievementCallback", {Int(result)}); }
void AchievementCallbackWrapper(VurdelObject* callback, VurdelArray* achievements)
{
    Add("AchievementCallbackWrapper", {Describe(callback), DescribeArray<GcAchievementData>("achievements", achievements, &DescribeAchievement)});
}
void ScoreLoaderCallbackWrapper(VurdelObject* callback, VurdelArray* scores)
{
    Add("ScoreLoaderCallbackWrapper", {Describe(callback), DescribeArray<GcScoreData>("scores", scores, &DescribeScore)});
}
void ProgressCallbackWrapper(VurdelObject* callback, int32_t result) { Add("ProgressCallbackWrapper", {Describe(callback), Int(result)}); }
void ScoreCallbackWrapper(VurdelObject* callback, int32_t result) { Add("ScoreCallbackWrapper", {Describe(callback), Int(result)}); }
void LeaderboardCallbackWrapper(VurdelObject* callback, int32_t result) { Add("LeaderboardCallbackWrapper", {Describe(callback), Int(result)}); }
void PopulateLocalUser() { Add("PopulateLocalUser", {}); }
void SafeSetUserImage() { Add("SafeSetUserImage", {}); }

// ---- GcLeaderboard ----------------------------------------------------------------

void SetScores(VurdelObject*, VurdelArray* scores) { Add("SetScores", {DescribeArray<GcScoreData>("scores", scores, &DescribeScore)}); }
void SetLocalScore(VurdelObject*, GcScoreData score) { Add("SetLocalScore", {"score{" + DescribeScore(score) + "}"}); }
void SetMaxRange(VurdelObject*, uint32_t range) { Add("SetMaxRange", {std::to_string(range)}); }
void SetTitle(VurdelObject*, VurdelString* title) { Add("SetTitle", {Quote(title)}); }

TestClasses BuildClasses()
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    TestClasses c;
    c.image = vurdel::CreateImage("KestuEngine.dll");
    const VurdelType* string = TypeOf(corlib.string);
    const VurdelType* int32 = TypeOf(corlib.int32);
    const VurdelType* object = TypeOf(corlib.object);

    vurdel::ClassBuilder engineObject(c.image, "KestuEngine", "Object");
    VurdelClass* engineObjectClass = engineObject.Field("m_CachedPtr", TypeOf(corlib.intPtr)).Build();
    vurdel::ClassBuilder texture(c.image, "KestuEngine", "Texture");
    VurdelClass* textureClass = texture.Parent(engineObjectClass).Build();
    vurdel::ClassBuilder texture2D(c.image, "KestuEngine", "Texture2D");
    c.texture2D = texture2D.Parent(textureClass).Build();
    const VurdelType* textureType = TypeOf(c.texture2D);

    vurdel::ClassBuilder callback(c.image, "KestuEngine.Tests", "Callback");
    c.callback = callback.Field("tag", int32).Build();

    const char* gameCenter = "KestuEngine.SocialPlatforms.GameCenter";
    vurdel::ClassBuilder score(c.image, gameCenter, "GcScoreData");
    VurdelClass* scoreClass = score.ValueType()
                                  .Field("m_Category", string)
                                  .Field("m_ValueLow", int32)
                                  .Field("m_ValueHigh", int32)
                                  .Field("m_Date", int32)
                                  .Field("m_FormattedValue", string)
                                  .Field("m_PlayerID", string)
                                  .Field("m_Rank", int32)
                                  .Build();
    vurdel::ClassBuilder achievement(c.image, gameCenter, "GcAchievementData");
    VurdelClass* achievementClass = achievement.ValueType()
                                        .Field("m_Identifier", string)
                                        .Field("m_PercentCompleted", TypeOf(corlib.doubleClass))
                                        .Field("m_Completed", int32)
                                        .Field("m_Hidden", int32)
                                        .Field("m_LastReportedDate", int32)
                                        .Build();
    vurdel::ClassBuilder description(c.image, gameCenter, "GcAchievementDescriptionData");
    VurdelClass* descriptionClass = description.ValueType()
                                        .Field("m_Identifier", string)
                                        .Field("m_Title", string)
                                        .Field("m_Image", textureType)
                                        .Field("m_AchievedDescription", string)
                                        .Field("m_UnachievedDescription", string)
                                        .Field("m_Hidden", int32)
                                        .Field("m_Points", int32)
                                        .Build();
    vurdel::ClassBuilder user(c.image, gameCenter, "GcUserProfileData");
    VurdelClass* userClass = user.ValueType()
                                 .Field("userName", string)
                                 .Field("userID", string)
                                 .Field("isFriend", int32)
                                 .Field("image", textureType)
                                 .Build();

    const VurdelType* scores = TypeOf(vurdel_array_class_get(scoreClass, 1));
    vurdel::ClassBuilder platform(c.image, gameCenter, "GameCenterPlatform");
    platform.Method(vurdel::StaticMethod("AuthenticateCallbackWrapper", &AuthenticateCallbackWrapper, nullptr, {int32, string}))
        .Method(vurdel::StaticMethod("ClearAchievementDescriptions", &ClearAchievementDescriptions, nullptr, {int32}))
        .Method(vurdel::StaticMethod("ClearFriends", &ClearFriends, nullptr, {int32}))
        .Method(vurdel::StaticMethod("ClearUsers", &ClearUsers, nullptr, {int32}))
        .Method(vurdel::StaticMethod("SetFriends", &SetFriends, nullptr, {TypeOf(userClass), int32}))
        .Method(vurdel::StaticMethod("SetUser", &SetUser, nullptr, {TypeOf(userClass), int32}))
        .Method(vurdel::StaticMethod("SetAchievementDescription", &SetAchievementDescription, nullptr, {TypeOf(descriptionClass), int32}))
        .Method(vurdel::StaticMethod("SetAchievementDescriptionImage", &SetAchievementDescriptionImage, nullptr, {textureType, int32}))
        .Method(vurdel::StaticMethod("SetFriendImage", &SetFriendImage, nullptr, {textureType, int32}))
        .Method(vurdel::StaticMethod("SetUserImage", &SetUserImage, nullptr, {textureType, int32}))
        .Method(vurdel::StaticMethod("TriggerAchievementDescriptionCallback", &TriggerAchievementDescriptionCallback, nullptr, {object}))
        .Method(vurdel::StaticMethod("TriggerUsersCallbackWrapper", &TriggerUsersCallbackWrapper, nullptr, {object}))
        .Method(vurdel::StaticMethod("TriggerFriendsCallbackWrapper", &TriggerFriendsCallbackWrapper, nullptr, {object, int32}))
        .Method(vurdel::StaticMethod("TriggerResetAchievementCallback", &TriggerResetAchievementCallback, nullptr, {int32}))
        .Method(vurdel::StaticMethod("AchievementCallbackWrapper", &AchievementCallbackWrapper, nullptr,
                                     {object, TypeOf(vurdel_array_class_get(achievementClass, 1))}))
        .Method(vurdel::StaticMethod("ScoreLoaderCallbackWrapper", &ScoreLoaderCallbackWrapper, nullptr, {object, scores}))
        .Method(vurdel::StaticMethod("ProgressCallbackWrapper", &ProgressCallbackWrapper, nullptr, {object, int32}))
        .Method(vurdel::StaticMethod("ScoreCallbackWrapper", &ScoreCallbackWrapper, nullptr, {object, int32}))
        .Method(vurdel::StaticMethod("LeaderboardCallbackWrapper", &LeaderboardCallbackWrapper, nullptr, {object, int32}))
        .Method(vurdel::StaticMethod("PopulateLocalUser", &PopulateLocalUser, nullptr, {}))
        .Method(vurdel::StaticMethod("SafeSetUserImage", &SafeSetUserImage, nullptr, {}));
    platform.Build();

    vurdel::ClassBuilder leaderboard(c.image, gameCenter, "GcLeaderboard");
    c.gcLeaderboard = leaderboard.Field("m_InternalLeaderboard", TypeOf(corlib.intPtr))
                          .Method(vurdel::InstanceMethod("SetScores", &SetScores, nullptr, {scores}))
                          .Method(vurdel::InstanceMethod("SetLocalScore", &SetLocalScore, nullptr, {TypeOf(scoreClass)}))
                          .Method(vurdel::InstanceMethod("SetMaxRange", &SetMaxRange, nullptr, {TypeOf(corlib.uint32)}))
                          .Method(vurdel::InstanceMethod("SetTitle", &SetTitle, nullptr, {string}))
                          .Build();
    return c;
}

// Built once per binary: the classes, then a scripting manager that opens
// the image (it pairs Texture2D with its managed class) and the build
// settings the focus changes need.
const TestClasses& Classes()
{
    static const TestClasses classes = [] {
        TestClasses built = BuildClasses();
        VurdelManager* manager = NewTestObject<VurdelManager>();
        manager->m_AssemblyNames.push_back(core::string("KestuEngine.dll"));
        manager->AwakeAfterLoad(0);
        SetGameManager(kManagerSlotBuildSettings, NewTestObject<BuildSettings>());
        return built;
    }();
    return classes;
}
}

std::string MainThreadName()
{
    static const std::string name = ThreadName();
    return name;
}

std::string RecordedCall::Text() const
{
    std::string text = method + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i == 0 ? "" : ", ") + arguments[i];
    return text + ")";
}

GameCenterTest::GameCenterTest()
{
    MainThreadName();
    Classes();
    GetGameCenterScriptingClasses();
    UseDocument("");
    while (GetPendingGameCenterCallbackCount() > 0)
        RunPendingGameCenterCallback();
    ClearCalls();
}

GameCenterTest::~GameCenterTest()
{
    Drain();
    while (GetPendingGameCenterCallbackCount() > 0)
        RunPendingGameCenterCallback();
    SetThrowingMethod("");
    ConfigureGameService(GameServiceOptions());
    // The service's images live until destroyed, as engine objects do.
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::Texture2D, textures);
    for (Object* texture : textures)
        Object::DestroyObjectImmediately(texture);
}

void GameCenterTest::UseDocument(const std::string& json)
{
    if (!json.empty())
        TemporaryFolder::WriteFile(StorePath(), json);
    GameServiceOptions options;
    options.storePath = StorePath();
    options.holdCompletions = true;
    options.clock = [] { return kNow; };
    ConfigureGameService(options);
}

int GameCenterTest::Drain() { return DrainGameServiceCompletions(); }

void GameCenterTest::RunFrame()
{
    RunPendingGameCenterCallback();
    std::lock_guard<std::mutex> lock(Record().mutex);
    ++Record().frame;
}

int GameCenterTest::RunFramesUntilIdle()
{
    int frames = 0;
    while (GetPendingGameCenterCallbackCount() > 0)
    {
        RunFrame();
        ++frames;
    }
    return frames;
}

int GameCenterTest::Frame() const
{
    std::lock_guard<std::mutex> lock(Record().mutex);
    return Record().frame;
}

ScriptingObjectPtr GameCenterTest::NewCallback(int tag)
{
    ScriptingObjectPtr callback = ScriptingObjectNew(Classes().callback);
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(callback) + kVurdelObjectHeaderSize) = tag;
    return callback;
}

ScriptingObjectPtr GameCenterTest::NewGcLeaderboard() { return ScriptingObjectNew(Classes().gcLeaderboard); }

ScriptingArrayPtr GameCenterTest::NewStringArray(const std::vector<std::string>& texts)
{
    ScriptingArrayPtr array = ScriptingArrayNew(vurdel::Corlib().string, texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        ScriptingArraySetReference(array, i, reinterpret_cast<ScriptingObjectPtr>(vurdel::NewString(texts[i].c_str())));
    return array;
}

std::vector<RecordedCall> GameCenterTest::Calls() const
{
    std::lock_guard<std::mutex> lock(Record().mutex);
    return Record().calls;
}

std::vector<std::string> GameCenterTest::CallTexts() const
{
    std::vector<std::string> texts;
    for (const RecordedCall& call : Calls())
        texts.push_back(call.Text());
    return texts;
}

void GameCenterTest::ClearCalls()
{
    std::lock_guard<std::mutex> lock(Record().mutex);
    Record().calls.clear();
}

void GameCenterTest::SetThrowingMethod(const std::string& method)
{
    std::lock_guard<std::mutex> lock(Record().mutex);
    Record().throwing = method;
}
